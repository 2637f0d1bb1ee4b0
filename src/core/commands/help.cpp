/*
 * Opens the manual and the product web site through app.ShellPort; a manual that fails to open is
 * reported in a box with its path, while for the web site no outcome is looked at.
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
    const std::string manual = ManualPath(executableDir);
    if (!app.ShellPort.OpenDocumentChecked(manual))
        app.Ui.MessageBox("The manual '" + manual +
                              "' could not be opened: no web browser or program for HTML files is set up. "
                              "Please open it with a browser.",
                          "Error", MbIcon::Error, MbButtons::Ok);
}

void OpenWebSite(App& app) { app.ShellPort.OpenDocument(ProductWebSite); }
