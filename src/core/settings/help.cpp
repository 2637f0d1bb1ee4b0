/*
 * Opens the manual, expected in a "manual" folder below the executable's, and the web site, both
 * through the app's shell port.
 */
#include "settings/help.h"

#include <filesystem>

#include "app/app.h"

#ifndef SONOMARKRIX_WEBSITE
// A build that defines this macro itself replaces the address.
#define SONOMARKRIX_WEBSITE "https://sonomarkrix.example.org/"
#endif

const char* const ProductWebSite = SONOMARKRIX_WEBSITE;

std::string ManualPath(const std::string& executableDir)
{
    return (std::filesystem::path(executableDir) / "manual" / "manual.html").string();
}

void OpenManual(App& app, const std::string& executableDir)
{
    app.ShellPort.OpenDocument(ManualPath(executableDir));
}

void OpenWebSite(App& app) { app.ShellPort.OpenDocument(ProductWebSite); }
