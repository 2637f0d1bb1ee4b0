/*
 * Builds the one table that describes the program's commands: their menu items, buttons, shortcuts
 * and command line switches. CommandTable joins the rows of four functions and then those made
 * from the exchange formats, once, on its first call. The rows do no work themselves; their Run
 * functions pass the call on to the command modules. For the command line, FindSwitch recognises
 * an argument, TakeSwitchValues collects what belongs to it, and the row's Switch.Run gets these
 * values. SwitchUsage writes the help from the same rows, so a switch added to the table appears
 * there too.
 */
#include "commands/file_info.h"
#include "commands/wav_check_run.h"
#include "commands/command_table.h"

#include "app/app.h"
#include "commands/cd_disc.h"
#include "commands/dispatch.h"
#include "commands/editing.h"
#include "commands/exchange.h"
#include "commands/find_tracks.h"
#include "commands/help.h"
#include "commands/playback.h"
#include "commands/import_export.h"
#include "commands/measure_loudness.h"
#include "commands/preferences.h"
#include "commands/snapping.h"
#include "commands/split_files.h"
#include "commands/view_output.h"
#include "commands/wav_cues.h"
#include "formats/format_table.h"

namespace {
using Values = std::vector<std::string>;
// The first value, or an empty string when the switch was given none. The empty string is static
// because a reference is returned and must outlive the call.
const std::string& First(const Values& v)
{
    static const std::string none;
    return v.empty() ? none : v.front();
}

// Each row names only the fields it needs and the others keep their defaults. The named fields
// must stand in the order in which the struct declares them, or the initializer does not compile.
std::vector<CommandRow> FileRows()
{
    std::vector<CommandRow> rows;
    rows.push_back({.ObjectName = "MenuOpen", .Caption = "&Open WAV file...", .Menu = CommandMenu::File,
                    .Shortcuts = {"Ctrl+O"}, .ButtonName = "ButtonOpen", .ButtonCaption = "WAV",
                    .ButtonHint = "Open a WAV file (Ctrl+O)", .Icon = ButtonIcon::Open, .ButtonOrder = 10,
                    .Run = [](App& app) { OpenAudioFile(app, ""); }});
    // The window fills it from the settings' recent files.
    rows.push_back({.ObjectName = "MenuRecentFiles", .Caption = "&Recent files", .Menu = CommandMenu::File,
                    .Kind = CommandKind::Submenu});
    // Both need what finding tracks needs: a WAV file with audio.
    rows.push_back({.ObjectName = "MenuFileInfo", .Caption = "File &information...", .Menu = CommandMenu::File,
                    .Enabled = &CommandStates::FindTracks, .Run = [](App& app) { ShowFileInformation(app); },
                    .Switch = {.Name = "--info", .Synopsis = "--info [--set KEY=VALUE]... FILE...",
                               .Usage = "show what WAV files hold beside their cues (bext, INFO, cart, chunks),\n"
                                        "after setting KEY (description, originator, originator-reference,\n"
                                        "date, time, title, artist, album, comment; an empty VALUE clears it)",
                               .Rest = true, .Run = [](App& app, const Values& v) { InfoSwitch(app, v); }}});
    // The menu item checks the selected file, while the switch works on the files and folders
    // named after it. The false tells CheckSwitch to report only; --repair below passes true.
    rows.push_back({.ObjectName = "MenuCheckFile", .Caption = "&Check file...", .Menu = CommandMenu::File,
                    .Enabled = &CommandStates::FindTracks, .Run = [](App& app) { CheckSelectedFile(app); },
                    .Switch = {.Name = "--check", .Synopsis = "--check [--json] [--jobs N] FILE_OR_FOLDER...",
                               .Usage = "check the RIFF structure and cue metadata of WAV files (folders:\n"
                                        "recursively, links not followed), N files at once (default: the\n"
                                        "cores); as the first argument, exit status 1 when a warning or an\n"
                                        "error was found",
                               .Rest = true, .Run = [](App& app, const Values& v) { CheckSwitch(app, v, false); }}});
    // Has no caption or menu, only a switch. It shares CheckSwitch with --check and takes the same
    // arguments.
    rows.push_back({.ObjectName = "SwitchRepair",
                    .Switch = {.Name = "--repair", .Synopsis = "--repair [--json] [--jobs N] FILE_OR_FOLDER...",
                               .Usage = "the same, and rewrite what is repairable (never an audio byte)",
                               .Rest = true, .Run = [](App& app, const Values& v) { CheckSwitch(app, v, true); }}});
    rows.push_back({.ObjectName = "MenuImport", .Caption = "Import", .Menu = CommandMenu::File,
                    .SeparatorBefore = true, .Kind = CommandKind::Submenu, .Opens = CommandMenu::Import});
    rows.push_back({.ObjectName = "MenuExport", .Caption = "Export", .Menu = CommandMenu::File,
                    .Kind = CommandKind::Submenu, .Opens = CommandMenu::Export});
    // Inline lets the template follow in the same argument after "=". A plain "--split" has no
    // value, so First hands SplitSwitch an empty string.
    rows.push_back(
        {.ObjectName = "MenuSplit", .Caption = "Sp&lit into track files...", .Menu = CommandMenu::File,
         .SeparatorBefore = true, .Enabled = &CommandStates::Split, .Run = [](App& app) { SplitIntoTrackFiles(app); },
         .Switch = {.Name = "--split", .Synopsis = "--split[=TEMPLATE]",
                    .Usage = "write each track of the selected WAV file's cue list into a file of\n"
                             "its own beside it, named by TEMPLATE (default: the Split dialog's,\n"
                             "first '%n - %t.wav'): %n track number, %t label, %A album title,\n"
                             "%P album performer; .wav or .flac chooses the file type; a folder in\n"
                             "front of it (from the WAV file's folder when relative) receives them",
                    .Inline = true,
                    .Run = [](App& app, const Values& v) { SplitSwitch(app, First(v)); }}});
    // With Rest, all arguments up to the next known switch arrive in one list, the output file
    // first. JoinSwitch has to tell the parts apart itself.
    rows.push_back({.ObjectName = "MenuJoin", .Caption = "&Join files...", .Menu = CommandMenu::File,
                    .Enabled = &CommandStates::Join, .Run = [](App& app) { JoinFiles(app); },
                    .Switch = {.Name = "--join", .Synopsis = "--join OUT.wav FILE... [SHEET.cue]",
                               .Usage = "join WAV files of one format into OUT.wav with a cue at each file's\n"
                                        "start (and a cue sheet of them when SHEET.cue is given)",
                               .Rest = true,
                               .Run = [](App& app, const Values& v) { JoinSwitch(app, v); }}});
    // The menu passes an empty name, the switch the argument after it. When -t is the last
    // argument there is no value, and SaveText gets an empty name just as from the menu.
    rows.push_back({.ObjectName = "MenuSaveTextFile", .Caption = "Save &text window...", .Menu = CommandMenu::File,
                    .SeparatorBefore = true, .Shortcuts = {"Ctrl+T"}, .ButtonName = "ButtonSaveTextFile",
                    .ButtonCaption = "Text", .ButtonHint = "Save text from View window (Ctrl+T)",
                    .ButtonOrder = 900, .Run = [](App& app) { SaveText(app, ""); },
                    .Switch = {.Name = "-t", .Synopsis = "-t FILE",
                               .Usage = "save the text of the view to FILE (.txt: plain text, else rich text)",
                               .Following = 1,
                               .Run = [](App& app, const Values& v) { SaveText(app, First(v)); }}});
    // Button orders leave gaps between the groups: 10 to 30 for the WAV file's buttons, from 100
    // for the exchange formats and from 900 for the text window's and the external application's.
    rows.push_back({.ObjectName = "MenuPrint", .Caption = "&Print text window", .Menu = CommandMenu::File,
                    .Shortcuts = {"Ctrl+P"}, .ButtonName = "ButtonPrint", .ButtonCaption = "Print",
                    .ButtonHint = "Print text from View window (Ctrl+P)", .ButtonOrder = 920,
                    .Run = [](App& app) { PrintText(app); }});
    // This row has no Run, as do several others below, so code that starts a command from the
    // table must test for one before calling it.
    rows.push_back({.ObjectName = "MenuExit", .Caption = "&Exit", .Menu = CommandMenu::File,
                    .SeparatorBefore = true});
    return rows;
}

std::vector<CommandRow> EditRows()
{
    std::vector<CommandRow> rows;
    rows.push_back({.ObjectName = "MenuUndo", .Caption = "&Undo", .Menu = CommandMenu::Edit,
                    .Shortcuts = {"Ctrl+Z"}, .Enabled = &CommandStates::Undo,
                    .Run = [](App& app) { UndoCueEdit(app); }});
    // Two shortcuts lead to the same command; the list may hold more than one key.
    rows.push_back({.ObjectName = "MenuRedo", .Caption = "R&edo", .Menu = CommandMenu::Edit,
                    .Shortcuts = {"Ctrl+Shift+Z", "Ctrl+Y"}, .Enabled = &CommandStates::Redo,
                    .Run = [](App& app) { RedoCueEdit(app); }});
    rows.push_back({.ObjectName = "MenuRead", .Caption = "&Read Cue List from WAV file", .Menu = CommandMenu::Edit,
                    .SeparatorBefore = true, .Shortcuts = {"Ctrl+R"}, .ButtonName = "ButtonRead",
                    .ButtonCaption = "WAV", .ButtonHint = "Read Cue List from WAV file (Ctrl+R)",
                    .Icon = ButtonIcon::Import, .ButtonOrder = 20, .Enabled = &CommandStates::Read,
                    .Run = [](App& app) { ReadCueListFromWav(app, app.WavFileName); },
                    .Switch = {.Name = "-r", .Synopsis = "-r", .Usage = "read the cue list from the selected WAV file",
                               .Run = [](App& app, const Values&) {
                                   // The switch makes its own test for a selected file and passes
                                   // its name on, so the message can say which switch needed it.
                                   if (NeedsSelectedWav(app, "-r"))
                                       ReadCueListFromWav(app, app.WavFileName);
                               }}});
    rows.push_back({.ObjectName = "MenuWrite", .Caption = "&Write Cue List to WAV file", .Menu = CommandMenu::Edit,
                    .Shortcuts = {"Ctrl+W"}, .ButtonName = "ButtonWrite", .ButtonCaption = "WAV",
                    .ButtonHint = "Write Cue List to WAV file (Ctrl+W)", .Icon = ButtonIcon::Export,
                    .ButtonOrder = 30, .Enabled = &CommandStates::Write,
                    .Run = [](App& app) { WriteCueListToWav(app, app.WavFileName); },
                    .Switch = {.Name = "-w", .Synopsis = "-w", .Usage = "write the cue list into the selected WAV file",
                               .Run = [](App& app, const Values&) {
                                   // The selected file is tested first, so its absence is noticed
                                   // even when the list is empty. With a file but no cues nothing
                                   // is written, and the cues already in the file stay.
                                   if (NeedsSelectedWav(app, "-w") && app.CueCount > 0)
                                       WriteCueListToWav(app, app.WavFileName);
                               }}});
    rows.push_back({.ObjectName = "MenuCopySel", .Caption = "&Copy selected text to clipboard",
                    .Menu = CommandMenu::Edit, .SeparatorBefore = true, .Shortcuts = {"Ctrl+C"},
                    .Enabled = &CommandStates::CopySel, .Run = [](App& app) { CopySelectedText(app); }});
    rows.push_back({.ObjectName = "MenuCopy", .Caption = "Copy text window to clipbo&ard", .Menu = CommandMenu::Edit,
                    .Shortcuts = {"Ctrl+A"}, .ButtonName = "ButtonCopy", .ButtonCaption = "Copy",
                    .ButtonHint = "Copy text from View window to clipboard (Ctrl+A)", .ButtonOrder = 910,
                    .Run = [](App& app) { CopyAllText(app); }});
    // The external applications' slots: the window fills the submenu.
    rows.push_back({.ObjectName = "MenuEditor", .Caption = "&Start external application", .Menu = CommandMenu::Edit,
                    .SeparatorBefore = true, .Kind = CommandKind::Submenu, .Enabled = &CommandStates::Editor});
    rows.push_back({.ObjectName = "MenuOffset", .Caption = "Add &offset to Cue markers...", .Menu = CommandMenu::Edit,
                    .SeparatorBefore = true, .Enabled = &CommandStates::Offset,
                    .Run = [](App& app) { AddOffsetToCues(app); }});
    rows.push_back({.ObjectName = "MenuGenCues", .Caption = "&Generate Cues...", .Menu = CommandMenu::Edit,
                    .Enabled = &CommandStates::GenCues, .Run = [](App& app) { GenerateCues(app); }});
    // The values come as one string, commas included: "--find-tracks=-50,2,20" gives "-50,2,20",
    // which FindTracksSwitch has to take apart. Without "=" it gets an empty string.
    rows.push_back(
        {.ObjectName = "MenuFindTracks", .Caption = "Find &tracks...", .Menu = CommandMenu::Edit,
         .Enabled = &CommandStates::FindTracks, .Run = [](App& app) { FindTracksInWav(app); },
         .Switch = {.Name = "--find-tracks", .Synopsis = "--find-tracks[=THRESHOLD_DB,SILENCE_S,TRACK_S]",
                    .Usage = "add a cue at the start of each track of the selected WAV file, found\n"
                             "at its pauses: silent under THRESHOLD_DB dBFS (-120..0) on every\n"
                             "channel for at least SILENCE_S seconds, tracks at least TRACK_S\n"
                             "seconds long (for example --find-tracks=-50,2,20); without values,\n"
                             "and for lead-in, labels and cue type, the Find tracks dialog's\n"
                             "stored settings. Add -w after it to write the cues into the file",
                    .Inline = true,
                    .Run = [](App& app, const Values& v) { FindTracksSwitch(app, First(v)); }}});
    // Menu and switch run the same function, so a change to it shows in both.
    rows.push_back(
        {.ObjectName = "MenuMeasureLoudness", .Caption = "Measure &loudness", .Menu = CommandMenu::Edit,
         .SeparatorBefore = true, .Enabled = &CommandStates::MeasureLoudness,
         .Run = [](App& app) { MeasureAndShowLoudness(app); },
         .Switch = {.Name = "--loudness", .Synopsis = "--loudness",
                    .Usage = "measure the loudness (EBU R128) of the selected WAV file: each cue's\n"
                             "stretch (a range its length, a point up to the next cue) and the whole\n"
                             "file, as integrated loudness (LUFS), loudness range (LU), true peak (dBTP)",
                    .Run = [](App& app, const Values&) { MeasureAndShowLoudness(app); }}});
    // Uses the same state as measuring, not one that asks for finished figures, since the command
    // measures first when there are none.
    rows.push_back(
        {.ObjectName = "MenuWriteLoudness", .Caption = "Write loudness to &bext", .Menu = CommandMenu::Edit,
         .Enabled = &CommandStates::MeasureLoudness, .Run = [](App& app) { WriteLoudnessToBext(app); },
         .Switch = {.Name = "--write-loudness", .Synopsis = "--write-loudness",
                    .Usage = "write the selected WAV file's loudness into its bext chunk's loudness\n"
                             "fields (version 2), measured first when --loudness has not",
                    .Run = [](App& app, const Values&) { WriteLoudnessToBext(app); }}});
    // The two ways in differ: the menu only shows the issues, while the switch may also end the
    // command line. A change to the checks themselves belongs below both.
    rows.push_back(
        {.ObjectName = "MenuCheckCd", .Caption = "C&heck CD...", .Menu = CommandMenu::Edit,
         .Enabled = &CommandStates::DiscCheck, .Run = [](App& app) { ShowDiscCheck(app); },
         .Switch = {.Name = "--check-cd", .Synopsis = "--check-cd",
                    .Usage = "check the disc the cue sheet export would make against the CD rules\n"
                             "(track length, 99 tracks, the blank's length, CD frames, overlaps,\n"
                             "ISRC and catalogue forms); any issue is an error unless --force is given",
                    .Run = [](App& app, const Values&) { CheckCdSwitch(app); }}});
    rows.push_back(
        {.ObjectName = "MenuDiscId", .Caption = "Disc &ID...", .Menu = CommandMenu::Edit,
         .Enabled = &CommandStates::DiscCheck, .Run = [](App& app) { ShowDiscIds(app); },
         .Switch = {.Name = "--disc-id", .Synopsis = "--disc-id",
                    .Usage = "print the MusicBrainz disc ID, the FreeDB ID and the submission address\n"
                             "of that disc (the selected WAV file gives its length)",
                    .Run = [](App& app, const Values&) { ShowDiscIds(app); }}});
    // Carries no switch, so FindSwitch never leads here and the command line cannot start this
    // deletion.
    rows.push_back({.ObjectName = "MenuDeleteCueList", .Caption = "&Delete Cue List from WAV file...",
                    .Menu = CommandMenu::Edit, .Enabled = &CommandStates::DeleteCueList,
                    .Run = [](App& app) { DeleteCueListFromWav(app, app.WavFileName); }});
    // Not in a menu: the button starts the chosen external application.
    rows.push_back({.ObjectName = "ButtonEditor", .ButtonName = "ButtonEditor", .ButtonCaption = "Start",
                    .ButtonHint = "Start external application (Alt+1...0). Right-click to configure!",
                    .ButtonOrder = 930, .Enabled = &CommandStates::Editor,
                    .Run = [](App& app) { StartExternalApplication(app); }});
    return rows;
}

// The rows of the View, Preferences and Help menus, and those under Hidden, which exist for their
// shortcuts. Many have no Run because the window carries them out; their object names are what
// ties them to it, so renaming one here needs the same change there.
std::vector<CommandRow> OtherMenuRows()
{
    std::vector<CommandRow> rows;
    rows.push_back({.ObjectName = "MenuShowWaveform", .Caption = "Show &waveform", .Menu = CommandMenu::View,
                    .Kind = CommandKind::Checkable});
    rows.push_back({.ObjectName = "MenuShowLoudness", .Caption = "Show &loudness columns", .Menu = CommandMenu::View,
                    .Kind = CommandKind::Checkable});
    rows.push_back({.ObjectName = "MenuDisplayFormat", .Caption = "&Display format", .Menu = CommandMenu::Preferences,
                    .Kind = CommandKind::Submenu});
    rows.push_back({.ObjectName = "MenuSettings", .Caption = "&Settings...", .Menu = CommandMenu::Preferences,
                    .Run = [](App& app) { RunSettingsDialog(app, SettingsPage::Options); }});
    // The manual is found from the window program's folder: the window opens it.
    rows.push_back({.ObjectName = "MenuShowTips", .Caption = "&Manual", .Menu = CommandMenu::Help,
                    .Shortcuts = {"F1"}});
    rows.push_back({.ObjectName = "MenuGotoWebsite", .Caption = "Go to &Web site / Download",
                    .Menu = CommandMenu::Help, .Run = [](App& app) { OpenWebSite(app); }});
    rows.push_back({.ObjectName = "MenuAbout", .Caption = "&About Sonomarkrix...", .Menu = CommandMenu::Help,
                    .SeparatorBefore = true});
    // Keys that work anywhere in the window: the player's and the Edit page's (the window runs them).
    rows.push_back({.ObjectName = "MenuStartStopPlaying", .Caption = "Start / Stop playing",
                    .Menu = CommandMenu::Hidden, .Shortcuts = {"Space"}});
    rows.push_back({.ObjectName = "MenuPlayNormal", .Caption = "Play cue &normal", .Menu = CommandMenu::Hidden,
                    .Shortcuts = {"F6"}});
    rows.push_back({.ObjectName = "MenuPlayExtended", .Caption = "Play cue e&xtended", .Menu = CommandMenu::Hidden,
                    .Shortcuts = {"F7"}});
    rows.push_back({.ObjectName = "MenuAddCue", .Caption = "Add cue", .Menu = CommandMenu::Hidden,
                    .Shortcuts = {"F8"}, .Enabled = &CommandStates::AddCue});
    // Unlike the player's other keys around it, this one has a Run of its own.
    rows.push_back({.ObjectName = "MenuLoop", .Caption = "&Loop the cue", .Menu = CommandMenu::Hidden,
                    .Shortcuts = {"L"}, .Run = [](App& app) { ToggleLoop(app); }});
    // Pressed and released: the window times it (held over half a second: a range).
    rows.push_back({.ObjectName = "MenuDropCue", .Caption = "&Mark a cue while playing", .Menu = CommandMenu::Hidden,
                    .Shortcuts = {"M"}});
    rows.push_back({.ObjectName = "MenuZoomToFit", .Caption = "Zoom to &fit", .Menu = CommandMenu::View,
                    .Shortcuts = {"0"}});
    rows.push_back({.ObjectName = "MenuZoomToCue", .Caption = "&Zoom to the current cue", .Menu = CommandMenu::View,
                    .Shortcuts = {"Z"}});
    // One of the two or neither: the window shows the stored choice on both items.
    rows.push_back({.ObjectName = "MenuSnapZeroCrossings", .Caption = "&Snap to zero crossings",
                    .Menu = CommandMenu::View, .SeparatorBefore = true, .Kind = CommandKind::Checkable,
                    .Run = [](App& app) { ToggleCueSnap(app, CueSnap::ZeroCrossings); }});
    rows.push_back({.ObjectName = "MenuSnapCdFrames", .Caption = "Snap to &CD frames", .Menu = CommandMenu::View,
                    .Kind = CommandKind::Checkable, .Run = [](App& app) { ToggleCueSnap(app, CueSnap::CdFrames); }});
    // Begin and end share one state, so both keys are available or neither is.
    rows.push_back({.ObjectName = "MenuSetBegin", .Caption = "Set &begin", .Menu = CommandMenu::Hidden,
                    .Shortcuts = {"F9"}, .Enabled = &CommandStates::SetCueBoundary});
    rows.push_back({.ObjectName = "MenuSetEnd", .Caption = "Set &end", .Menu = CommandMenu::Hidden,
                    .Shortcuts = {"F10"}, .Enabled = &CommandStates::SetCueBoundary});
    return rows;
}

// Switches of the command line alone.
std::vector<CommandRow> SwitchRows()
{
    std::vector<CommandRow> rows;
    // Following = 1 takes the next argument as the name, so a preset name with blanks has to be
    // quoted in the shell.
    rows.push_back({.ObjectName = "SwitchDisplayFormat",
                    .Switch = {.Name = "-d", .Synopsis = "-d NAME", .Usage = "select the display format preset NAME",
                               .Following = 1,
                               .Run = [](App& app, const Values& v) { app.SelectPresetByName(First(v)); }}});
    // Puts the line back to importing after an -e; without one before it, it changes nothing
    // unless the flag was set elsewhere.
    rows.push_back({.ObjectName = "SwitchImport",
                    .Switch = {.Name = "-i", .Synopsis = "-i", .Usage = "import the next file (the default)",
                               .Run = [](App& app, const Values&) { app.CommandLine.ExportNext = false; }}});
    rows.push_back({.ObjectName = "SwitchExport",
                    .Switch = {.Name = "-e", .Synopsis = "-e",
                               .Usage = "export the cue list to the next file (when the list is not empty)",
                               .Run = [](App& app, const Values&) {
                                   // With an empty list the flag is left as it is. The test is
                                   // made when the switch is reached, so cues have to be read or
                                   // imported earlier on the line to count.
                                   if (app.CueCount > 0)
                                       app.CommandLine.ExportNext = true;
                               }}});
    rows.push_back({.ObjectName = "SwitchCueSheetDialog",
                    .Switch = {.Name = "-q", .Synopsis = "-q",
                               .Usage = "export the cue sheet interactively (needs the window program)",
                               .Run = [](App& app, const Values&) {
                                   // The empty path is what makes the export interactive. An empty
                                   // list opens nothing.
                                   if (app.CueCount > 0)
                                       ExportCueSheet(app, "");
                               }}});
    // Only sets a flag, so it has to stand before the -w it is meant for.
    rows.push_back({.ObjectName = "SwitchReplaceEdited",
                    .Switch = {.Name = "--replace-edited", .Synopsis = "--replace-edited",
                               .Usage = "a later -w replaces the file's cues that sit where cues of the list\n"
                                        "sit but have other labels, notes or types (else both are kept)",
                               .Run = [](App& app, const Values&) { app.ReplaceEditedCues = true; }}});
    // Looking the key up is the whole effect: the subscript creates the entry, and its presence
    // marks the option as given. The line looks idle but must not be removed.
    rows.push_back({.ObjectName = "SwitchOpen",
                    .Switch = {.Name = "--open", .Synopsis = "--open",
                               .Usage = "each WAV file named after it is selected with its cues read (-r)",
                               .Run = [](App& app, const Values&) { app.CommandLine.Options["--open"]; }}});
    // Run does nothing on purpose, because the switch counts wherever it stands, even behind the
    // check it concerns. The row is still needed: through it FindSwitch knows the word, a list of
    // files before it ends there, and the help shows it.
    rows.push_back({.ObjectName = "SwitchForce",
                    .Switch = {.Name = "--force", .Synopsis = "--force",
                               .Usage = "wherever it stands: the disc checks report and the line goes on",
                               .Run = [](App&, const Values&) {}}});
    // A flag for the switches after it: it has to be set before --split or --join runs.
    rows.push_back({.ObjectName = "SwitchOverwrite",
                    .Switch = {.Name = "--overwrite", .Synopsis = "--overwrite",
                               .Usage = "let --split and --join replace existing files",
                               .Run = [](App& app, const Values&) { app.OverwriteFiles = true; }}});
    rows.push_back({.ObjectName = "SwitchExit",
                    .Switch = {.Name = "-x", .Synopsis = "-x", .Usage = "end; the settings are saved when autosave is on",
                               .Run = [](App& app, const Values&) {
                                   // The flag records the wish to close and the call asks the user
                                   // interface to do it; both are set, whichever of them the
                                   // caller looks at.
                                   app.CloseRequested = true;
                                   app.Ui.RequestClose();
                               }}});
    return rows;
}

// A dialog title as a button hint: "Import list..." becomes "Import list". The length is tested
// first because size() - 3 would wrap around for a shorter title. The title must not be null.
std::string WithoutDots(const char* title)
{
    std::string s = title;
    if (s.size() >= 3 && s.compare(s.size() - 3, 3, "...") == 0)
        s.resize(s.size() - 3);
    return s;
}

// File > Import and File > Export and their buttons, from the format table.
void AddFormatRows(std::vector<CommandRow>& rows)
{
    // Counts up only for rows that have a button, so the numbers have no gaps: a first format with
    // both buttons gets 100 for its import and 101 for its export. The 900s belong to the text
    // buttons, which are to stay behind these.
    int order = 100;
    for (const ExchangeFormat* f : ExchangeFormats()) {
        for (const bool exporting : {false, true}) {
            const char* action = exporting ? f->ExportAction : f->ImportAction;
            // Both conditions are needed for a row: the format names an action for this direction
            // and its Direction allows it. A format that only exports thus gets no import item.
            if (!action || !(exporting ? Exports(f->Direction) : Imports(f->Direction)))
                continue;
            const char* key = exporting ? f->ExportKey : f->ImportKey;
            CommandRow row{.ObjectName = action,
                           .Caption = f->MenuCaption ? f->MenuCaption : f->Name,
                           .Menu = exporting ? CommandMenu::Export : CommandMenu::Import};
            // A null key means no shortcut. It must not get into the list, whose strings cannot be
            // made from a null pointer.
            if (key)
                row.Shortcuts = {key};
            row.ButtonName = exporting ? f->ExportButton : f->ImportButton;
            // Without a button name the hint, icon and order keep their defaults, and no order
            // number is used up.
            if (row.ButtonName) {
                row.ButtonCaption = f->ButtonCaption;
                // The shortcut is added in brackets, as in the rows written by hand: the title
                // "Import list..." with the key "Ctrl+I" gives "Import list (Ctrl+I)".
                row.ButtonHint = WithoutDots(exporting ? f->ExportTitle : f->ImportTitle);
                if (key)
                    row.ButtonHint += std::string(" (") + key + ")";
                row.Icon = exporting ? ButtonIcon::Export : ButtonIcon::Import;
                row.ButtonOrder = order++;
            }
            if (exporting) {
                // Only exports depend on a state; the import rows keep the default, since they do
                // not need a list to start from.
                row.Enabled = &CommandStates::Export;
                // Captures the pointer, not the loop's variable by reference, which would be gone
                // when the command runs. The format itself has to live as long as the table, that
                // is until the program ends.
                row.Run = [f](App& app) { ExportWithFormat(app, *f, ""); };
            } else {
                row.Run = [f](App& app) { ImportWithFormat(app, *f, ""); };
            }
            rows.push_back(std::move(row));
        }
    }
}
}  // namespace

const std::vector<CommandRow>& CommandTable()
{
    // Built by the first call and constant from then on, so pointers to its rows stay valid until
    // the program ends. The functions that make the rows must not call CommandTable, FindCommand
    // or FindSwitch while building: entering the initialization of a static again from within
    // itself is undefined. Inside a Run function such a call is fine, since that runs later.
    static const std::vector<CommandRow> table = [] {
        std::vector<CommandRow> rows;
        // The order of the parts is the order of the rows, and so that of the switches in the
        // help. Each part returns a list of its own, from which the rows are moved.
        for (auto* part : {&FileRows, &EditRows, &OtherMenuRows, &SwitchRows})
            for (CommandRow& row : part())
                rows.push_back(std::move(row));
        AddFormatRows(rows);
        return rows;
    }();
    return table;
}

// Compares the name exactly, case included, and returns the first match, or null for an unknown
// name. An object name used twice would hide the later row.
const CommandRow* FindCommand(const std::string& objectName)
{
    for (const CommandRow& row : CommandTable())
        if (objectName == row.ObjectName)
            return &row;
    return nullptr;
}

// The titles of the menus, with Import and Export listed right after File, whose submenus they
// are. A menu added to CommandMenu needs an entry here as well to have a title.
const std::vector<CommandMenuTitle>& CommandMenus()
{
    static const std::vector<CommandMenuTitle> menus{
        {CommandMenu::File, "&File"},       {CommandMenu::Import, "Import"},  {CommandMenu::Export, "Export"},
        {CommandMenu::Edit, "&Edit"},       {CommandMenu::View, "&View"},     {CommandMenu::Preferences, "&Preferences"},
        {CommandMenu::Help, "&Help"},       {CommandMenu::Hidden, "(Hidden)"},
    };
    return menus;
}

// The row whose switch the argument is, or null when it is none, such as a file name.
// TakeSwitchValues also uses it to find where a list of values ends.
const CommandRow* FindSwitch(const std::string& arg)
{
    // Case does not matter for the name, so "-R" is "-r". Only this copy is lowered: the values
    // are later cut from the original argument, where "%A" and "%a" must stay different.
    const std::string sw = AsciiLower(arg);
    for (const CommandRow& row : CommandTable()) {
        const CommandSwitch& s = row.Switch;
        // Most rows of the menus have no switch, and a string_view made from a null pointer is
        // undefined.
        if (!s.Name)
            continue;
        const std::string_view name = s.Name;
        // A longer argument matches only an Inline switch with "=" right behind the name:
        // "--split=x" is "--split", but "--splitx" is nothing. For the same reason "--check" does
        // not catch "--check-cd".
        if (sw == name || (s.Inline && sw.size() > name.size() && sw.starts_with(name) && sw[name.size()] == '='))
            return &row;
    }
    return nullptr;
}

// Collects the values of the switch at args[i] and moves i to the last argument it took, so the
// caller's own step forward lands on the next unread one. args[i] must be an argument that
// FindSwitch matched to this switch.
std::vector<std::string> TakeSwitchValues(const CommandSwitch& sw, const std::vector<std::string>& args, size_t& i)
{
    std::vector<std::string> values;
    const std::string& arg = args[i];
    // Being longer than the name means there is a "=", as FindSwitch has tested. For
    // "--split=a.wav" the name has 7 characters and the value starts at 8. "--split=" gives one
    // empty value, which First makes equal to none.
    if (sw.Inline && arg.size() > std::string(sw.Name).size())
        values.push_back(arg.substr(std::string(sw.Name).size() + 1));
    // These are taken as they stand, without asking whether they are switches themselves. At the
    // end of the line there may be fewer than Following, so a Run must cope with a missing one;
    // First does.
    for (int n = 0; n < sw.Following && i + 1 < args.size(); ++n)
        values.push_back(args[++i]);
    // Only a known switch ends the list; other words with dashes stay in it. That is how options
    // such as --json reach their command: "--check --json a.wav -x" gives "--json" and "a.wav" and
    // leaves -x to the caller. Giving such an option a row of its own would cut the list short
    // there.
    while (sw.Rest && i + 1 < args.size() && !FindSwitch(args[i + 1]))
        values.push_back(args[++i]);
    return values;
}

namespace {
// Adds one entry of the help: the synopsis indented by two, the usage in a column of its own
// starting at 14. The line breaks inside usage are kept, each new line being indented to that
// column.
void AppendUsage(std::string& text, const std::string& synopsis, const std::string& usage)
{
    constexpr size_t column = 14;
    text += "  " + synopsis;
    bool first = true;
    size_t start = 0;
    // The "<=" gives an empty usage one round, so its entry still ends properly. After the last
    // line start is size() + 1, which ends the loop.
    while (start <= usage.size()) {
        size_t end = usage.find('\n', start);
        if (end == std::string::npos)
            end = usage.size();
        const std::string line = usage.substr(start, end - start);
        // A synopsis of up to 10 characters shares its line with the usage: "--check-cd" has 10, 2
        // + 10 = 12 is below 13, and 14 - 2 - 10 = 2 blanks follow. "--overwrite" has 11, so its
        // usage starts on the next line. The test also keeps the subtraction from going below
        // zero.
        if (first && 2 + synopsis.size() < column - 1)
            text += std::string(column - 2 - synopsis.size(), ' ');
        else
            text += "\n" + std::string(column, ' ');
        text += line;
        first = false;
        start = end + 1;
    }
    text += "\n";
}
}  // namespace

namespace {
// Lines of at most `width` characters, broken at blanks.
std::string Wrapped(const std::string& text, size_t width = 64)
{
    std::string out;
    // Both are positions in out. Breaking replaces a blank and adds nothing, so they never shift.
    size_t lineStart = 0, lastBlank = std::string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == ' ')
            lastBlank = out.size() - 1;
        // The test comes after the character was added, so the break is made as soon as a line is
        // one too long. A word longer than the width has no blank to break at and stays whole, its
        // line ending at the next blank. A blank at the very start of a line is not used, as it
        // would leave an empty line.
        if (out.size() - lineStart > width && lastBlank != std::string::npos && lastBlank > lineStart) {
            // What was written after that blank becomes the start of the new line. It holds no
            // blank itself, so the search for one starts afresh.
            out[lastBlank] = '\n';
            lineStart = lastBlank + 1;
            lastBlank = std::string::npos;
        }
    }
    return out;
}
}  // namespace

// The help text for the command line: first what is not a switch, file names and the standard
// streams, then the table's switches in the order of their rows.
std::string SwitchUsage()
{
    std::string text;
    // Only this text is wrapped by code, because the lists of extensions come from the format
    // table and change in length with it. The 64 characters and the column at 14 make lines of at
    // most 78, as long as no single word is longer.
    AppendUsage(text, "FILE",
                Wrapped("a .wav/.wv file is selected; a " + ExtensionList(FormatDirection::Import) +
                        " file is imported (exported after -e); after -e also " +
                        ExtensionList(FormatDirection::Export, true) + " (chapters)"));
    AppendUsage(text, "- | -.EXT", "standard input (import) or output (after -e), as JSON or as .EXT");
    // Rows without a switch are passed over. A missing usage becomes an empty text, since a string
    // cannot be made from a null pointer.
    for (const CommandRow& row : CommandTable())
        if (row.Switch.Name)
            AppendUsage(text, row.Switch.Synopsis, row.Switch.Usage ? row.Switch.Usage : "");
    return text;
}
