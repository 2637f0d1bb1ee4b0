#include "commands/help.h"

#include <filesystem>

#include "app/app.h"

std::string ManualPath(const std::string& executableDir)
{
    return (std::filesystem::path(executableDir) / "manual" / "manual.html").string();
}

void OpenManual(App& app, const std::string& executableDir)
{
    app.ShellPort.OpenDocument(ManualPath(executableDir));
}

void OpenWebSite(App& app) { app.ShellPort.OpenDocument(ProductWebSite); }
