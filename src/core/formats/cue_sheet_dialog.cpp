/*
 * Holds the logic behind the cue sheet options dialog, free of widgets. Settings are copied into
 * the dialog's data and back, the audio file name is shown with or without its folder and
 * completed again by GetAudioFile, and a changed name yields performer, title and file type.
 * CueSheetCloseQuery decides whether the dialog may close, asking and reporting through the
 * callbacks it is given. The functions keep no state; the one flag that changes, closeBySave,
 * belongs to the caller.
 */
#include "formats/cue_sheet_dialog.h"

#include "base/paths.h"
#include "formats/number_parsing.h"
#include "formats/text_lines.h"

const char* const EmptyAudioFileQuestion =
    "You didn't enter a name for an audio file!\nDo you really want to save the Cue Sheet without a filename?";
const char* const InvalidNumberMessage = "Please enter a valid number!\n";

// Mirrors CueSheetOptionsFromDialog: an option added to one must be added to the other, or it is
// lost on the way. The times are copied unchecked; DecimalSeparator is not set here, though
// CueSheetCloseQuery needs it to read them.
CueSheetDialogData CueSheetDialogFromOptions(const Settings& o)
{
    CueSheetDialogData d;
    d.AbsolutePath = o.CueSheetAbsolutePath;
    d.IncludeCDText = o.CueSheetIncludeCDText;
    d.UseCueNotesAsTrackPerformer = o.CueSheetUseCueNotesAsTrackPerformer;
    d.IfCueNoteEmptyUseAlbumPerformer = o.CueSheetIfCueNoteEmptyUseAlbumPerformer;
    d.InsertGaps = o.CueSheetInsertGaps;
    d.GapIsPreGap = o.CueSheetGapIsPreGap;
    d.GapTime = o.CueSheetGapTime;
    d.GapOnlyExceptForFirstLastTrack = o.CueSheetGapOnlyExceptForFirstLastTrack;
    d.GapOnly = o.CueSheetGapOnly;
    d.GapFirst = o.CueSheetGapFirst;
    d.Index0 = o.CueSheetIndex0;
    d.ReplayGain = o.CueSheetReplayGain;
    d.Index0Time = o.CueSheetIndex0Time;
    d.AddOffset = o.CueSheetAddOffset;
    d.OffsetTime = o.CueSheetOffsetTime;
    return d;
}

void CueSheetOptionsFromDialog(const CueSheetDialogData& d, Settings& o)
{
    o.CueSheetAbsolutePath = d.AbsolutePath;
    o.CueSheetIncludeCDText = d.IncludeCDText;
    o.CueSheetUseCueNotesAsTrackPerformer = d.UseCueNotesAsTrackPerformer;
    o.CueSheetIfCueNoteEmptyUseAlbumPerformer = d.IfCueNoteEmptyUseAlbumPerformer;
    o.CueSheetInsertGaps = d.InsertGaps;
    o.CueSheetGapIsPreGap = d.GapIsPreGap;
    o.CueSheetGapTime = d.GapTime;
    o.CueSheetGapOnlyExceptForFirstLastTrack = d.GapOnlyExceptForFirstLastTrack;
    o.CueSheetGapOnly = d.GapOnly;
    o.CueSheetGapFirst = d.GapFirst;
    o.CueSheetIndex0 = d.Index0;
    o.CueSheetReplayGain = d.ReplayGain;
    o.CueSheetIndex0Time = d.Index0Time;
    o.CueSheetAddOffset = d.AddOffset;
    o.CueSheetOffsetTime = d.OffsetTime;
}

std::string ShownAudioFile(const std::string& fullAudioFileName, bool absolutePath)
{
    return absolutePath ? fullAudioFileName : FileNamePart(fullAudioFileName);
}

namespace {
// The folder with its final separator, "" when the path names none.
std::string FolderWithSeparator(const std::string& path)
{
    // Relies on FileNamePart returning the tail of the path, so what remains in front of it is the
    // folder.
    return path.substr(0, path.size() - FileNamePart(path).size());
}
}

std::string GetAudioFile(const std::string& editText, const std::string& fullAudioFileName)
{
    std::string folder = FolderWithSeparator(editText);
    if (folder.empty())
        folder = FolderWithSeparator(fullAudioFileName);
    return folder + FileNamePart(editText);
}

void SplitPerformerTitle(const std::string& name, std::string& performer, std::string& title)
{
    // The first dash splits, even inside a word: "Lo-Fi - Mix" gives performer "Lo" and title "Fi
    // - Mix".
    size_t dash = name.find('-');
    if (dash == std::string::npos) {
        title = name;
        performer.clear();
    } else {
        performer = TrimControls(name.substr(0, dash));
        title = TrimControls(name.substr(dash + 1));
    }
}

AudioFileNameDerivation DeriveFromAudioFileName(const std::string& text)
{
    AudioFileNameDerivation d;
    const std::string ext = ExtensionOf(text);
    const std::string fileName = FileNamePart(text);
    const std::string name = fileName.substr(0, fileName.size() - ext.size());
    // With nothing left in front of the extension HasName stays false, but the file type below is
    // derived all the same.
    if (!name.empty()) {
        d.HasName = true;
        SplitPerformerTitle(name, d.Performer, d.Title);
    }
    d.FileTag = AsciiLower(ext) == ".mp3" ? "MP3" : "WAVE";
    return d;
}

CueSheetCloseVerdict CueSheetCloseQuery(bool& closeBySave, const CueSheetDialogData& c,
                                        const std::string& editAudioFileName,
                                        const std::function<bool()>& askEmptyName,
                                        const std::function<void()>& showInvalidNumber)
{
    if (!closeBySave)
        return CueSheetCloseVerdict::Allow;
    // Cleared before the checks, so that after a refused save a Cancel still closes the dialog.
    // Each new attempt to save has to set it again.
    closeBySave = false;
    if (editAudioFileName.empty() && !askEmptyName())
        return CueSheetCloseVerdict::FocusAudioFile;
    // A time counts only while its option is on, so unreadable text in an unused field does not
    // hold up the save. The first failure returns, which limits an attempt to one number message.
    if (c.InsertGaps && !TextToNumber(c.GapTime, c.DecimalSeparator)) {
        showInvalidNumber();
        return CueSheetCloseVerdict::FocusGapTime;
    }
    if (c.AddOffset && !TextToNumber(c.OffsetTime, c.DecimalSeparator)) {
        showInvalidNumber();
        return CueSheetCloseVerdict::FocusOffsetTime;
    }
    return CueSheetCloseVerdict::Allow;
}
