/*
 * Runs the burning dialog, stores what it returns in the configuration and starts the chosen
 * program on the cue sheet, and also converts program paths between their quoted and plain forms.
 */
#include "formats/burn_commands.h"

#include "app/app.h"
#include "app/shell_start.h"
#include "formats/dialog_data.h"

const char* const DefaultBurnArguments = "\"%s\"";

void LaunchBurningApplication(App& app, const std::string& cueSheetPath)
{
    BurnDialogData d{app.Config.BurnApplPath, app.Config.BurnApplArguments};
    if (!app.Ui.BurnDialog(d))
        return;
    // Stored before the path is checked, so a confirmed dialog is remembered even when nothing is
    // started.
    app.Config.BurnApplPath = d.ApplPath;
    app.Config.BurnApplArguments = d.ApplArguments;
    // The dialog refuses an empty path; one set elsewhere still starts nothing.
    if (UnquoteProgramPath(d.ApplPath).empty())
        return;
    ShellStartTemplate(app.ShellPort, d.ApplPath, d.ApplArguments, cueSheetPath);
}

std::string BurnBrowseFileName(const std::string& editPath)
{
    size_t b = editPath.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    std::string p = editPath.substr(b, editPath.find_last_not_of(' ') - b + 1);
    if (!p.empty() && p.front() == '"')
        p.erase(0, 1);
    // Tested again because a text of one lone quote is already empty after the erase above.
    if (!p.empty() && p.back() == '"')
        p.pop_back();
    return p;
}

std::string QuotedProgramPath(const std::string& chosen) { return "\"" + chosen + "\""; }
