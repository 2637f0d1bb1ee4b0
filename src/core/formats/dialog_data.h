#pragma once
// Plain data the modal dialogs of the exchange formats take and return.
#include <string>

// The owner prefix dialog: in, the proposal; out, the text entered.
struct PrefixDialogData {
    std::string Prefix;
};

// The cue sheet options dialog. Each option carries the name of its settings key
// without "CueSheet"; the dialog keeps its own file tag and full audio file name
// between uses, as the export hands over only what it owns.
struct CueSheetDialogData {
    // In: the audio file handed to the dialog. Out: the audio file chosen, the
    // typed name in the folder of the one handed in when it names none.
    std::string AudioFile;
    std::string FileTag = "WAVE";  // out: the file type word of the FILE line
    std::string Title;             // CD title
    std::string Performer;         // CD performer
    bool AbsolutePath = false;
    bool IncludeCDText = true;
    bool UseCueNotesAsTrackPerformer = true;
    bool IfCueNoteEmptyUseAlbumPerformer = true;
    bool InsertGaps = false;
    bool GapIsPreGap = true;
    std::string GapTime = "2";
    bool GapOnlyExceptForFirstLastTrack = false;
    bool GapOnly = true;
    bool GapFirst = true;
    bool Index0 = true;
    std::string Index0Time = "10";
    bool AddOffset = false;
    std::string OffsetTime = "0";
    bool ReplayGain = false;       // REM REPLAYGAIN lines measured from the WAV file
    char DecimalSeparator = '.';   // in: how the times must be typed
    std::string DiscIds;           // in: the disc's IDs as lines, to read and copy
    bool BurnRequested = false;    // out: closed with Save and Burn
};

// The burning application dialog.
struct BurnDialogData {
    std::string ApplPath;
    std::string ApplArguments;
};
