/*
 * Finds the manual from the program's folder and passes it, or the web site, to the desktop to
 * open.
 */
#include "commands/help.h"

#include "app/app.h"
#include "base/install_layout.h"

std::string ManualPath(const std::string& executableDir)
{
    return ManualFile(executableDir);
}

void OpenManual(App& app, const std::string& executableDir)
{
    app.ShellPort.OpenDocument(ManualPath(executableDir));
}

void OpenWebSite(App& app) { app.ShellPort.OpenDocument(ProductWebSite); }
