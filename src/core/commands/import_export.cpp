// The exchange formats of the program's first versions, by name, for their callers.
#include "commands/import_export.h"

#include "commands/exchange.h"
#include "formats/audacity_labels.h"
#include "formats/cue_list_file.h"
#include "formats/cue_sheet_format.h"

// Each function here ties a name to one row of the format table. The path, empty or not, and the
// returned count pass through unchanged, so a change to dialogs, undo or messages belongs in
// ImportWithFormat and ExportWithFormat, where it reaches the other formats too.
int ImportCueListFile(App& app, const std::string& path) { return ImportWithFormat(app, CueListFileFormat, path); }
int ExportCueListFile(App& app, const std::string& path) { return ExportWithFormat(app, CueListFileFormat, path); }
int ImportCueSheet(App& app, const std::string& path) { return ImportWithFormat(app, CueSheetFormat, path); }
int ExportCueSheet(App& app, const std::string& path) { return ExportWithFormat(app, CueSheetFormat, path); }
int ImportAudacityLabels(App& app, const std::string& path)
{
    return ImportWithFormat(app, AudacityLabelsFormat, path);
}
int ExportAudacityLabels(App& app, const std::string& path)
{
    return ExportWithFormat(app, AudacityLabelsFormat, path);
}
