#pragma once
// The steps of their own that rows of the format table name: asked of the person
// between the reading and the taking of the cues, or before an export's file is chosen.
#include <optional>
#include <string>

#include "formats/cue_sheet_export.h"
#include "formats/exchange_format.h"

class App;

// Before anything of an import: what the step keeps for the whole run.
void BeginImportStep(App& app, ImportStep step);
// After a parse that read: false when the user cancels (the list stays).
bool RunImportStep(App& app, ImportStep step, ParsedCues& parsed);

// What an export step decides: the file to write (an empty path asks with the save
// dialog, proposing ProposedName), the FILE line's type word, what follows the write.
struct ExportPlan {
    std::string Path;
    std::string ProposedName;
    std::string AudioFileType = "WAVE";
    bool Burn = false;  // the cue sheet goes to the burning program
    std::optional<CueSheetGains> Gains{};  // measured for the cue sheet's REM lines
};
// Before the document is exported and the save dialog asked: false when the user cancels.
bool RunExportStep(App& app, ExportStep step, ExportPlan& plan);
// After the file is written.
void FinishExportStep(App& app, ExportStep step, const ExportPlan& plan);
