#pragma once
// What the cue sheet options dialog derives and checks, without any widget.
#include <functional>
#include <string>

#include "formats/dialog_data.h"
#include "settings/settings_store.h"

extern const char* const EmptyAudioFileQuestion;  // caption "Warning", Yes/No
extern const char* const InvalidNumberMessage;    // caption "Error"

// The options of the settings as the dialog's controls, and back.
CueSheetDialogData CueSheetDialogFromOptions(const Settings& options);
void CueSheetOptionsFromDialog(const CueSheetDialogData& d, Settings& options);

// What the audio file edit shows for the full name handed in.
std::string ShownAudioFile(const std::string& fullAudioFileName, bool absolutePath);

// The edit's folder, or the handed-in file's folder when the edit names none,
// followed by the edit's file name.
std::string GetAudioFile(const std::string& editText, const std::string& fullAudioFileName);

// What a change of the audio file name derives.
struct AudioFileNameDerivation {
    bool HasName = false;  // false: title and performer stay as they are
    std::string Title;
    std::string Performer;
    std::string FileTag;   // "MP3" or "WAVE"
};
AudioFileNameDerivation DeriveFromAudioFileName(const std::string& text);

// "Artist - Album" -> performer "Artist", title "Album"; without "-" all is title.
void SplitPerformerTitle(const std::string& name, std::string& performer, std::string& title);

enum class CueSheetCloseVerdict { Allow, FocusAudioFile, FocusGapTime, FocusOffsetTime };

// The checks when the dialog is about to close. closeBySave is cleared; Cancel
// (closeBySave unset) always closes. askEmptyName answers the empty name question
// (true = Yes); showInvalidNumber shows the number message.
CueSheetCloseVerdict CueSheetCloseQuery(bool& closeBySave, const CueSheetDialogData& controls,
                                        const std::string& editAudioFileName,
                                        const std::function<bool()>& askEmptyName,
                                        const std::function<void()>& showInvalidNumber);
