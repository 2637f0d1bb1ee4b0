#include "commands/burn.h"

#include "app/app.h"
#include "app/shell_start.h"
#include "formats/dialog_data.h"

void LaunchBurningApplication(App& app, const std::string& cueSheetPath)
{
    BurnDialogData d{app.Config.BurnApplPath, app.Config.BurnApplArguments};
    if (!app.Ui.BurnDialog(d))
        return;
    app.Config.BurnApplPath = d.ApplPath;
    app.Config.BurnApplArguments = d.ApplArguments;
    // The dialog refuses an empty path; one set elsewhere still starts nothing.
    if (UnquoteProgramPath(d.ApplPath).empty())
        return;
    ShellStartTemplate(app.ShellPort, d.ApplPath, d.ApplArguments, cueSheetPath);
}
