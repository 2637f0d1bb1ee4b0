#pragma once
// Every enabled state the front end shows, computed in one place.
#include <string>

struct CommandStates {
    bool Read = false;           // MenuRead, ButtonRead
    bool Write = false;          // MenuWrite, ButtonWrite
    bool DeleteCueList = false;  // MenuDeleteCueList
    bool Export = false;         // the three exports (menus and buttons)
    bool Offset = false;         // MenuOffset
    bool CopySel = false;        // MenuCopySel
    bool Editor = false;         // ButtonEditor, MenuEditor
    bool Play = false;           // ButtonPlay
    bool PlayDown = false;       // ButtonPlay shown down (paused)
    bool Playing = false;        // ButtonPlay's pause glyph and hints
    bool Stop = false;           // ButtonStop
    bool Stepper = false;        // UpDownPlay
    int StepperMax = 0;
    bool TrackBar = false;       // TrackBarPlay

    // ---- edit page -------------------------------------------------------------
    // Each needs a cue selected in the grid (its current row); add needs none.
    bool EditCueFields = false;  // ComboBoxCueType, EditCueLabel, EditCueDescription
    bool EditCueTimes = false;   // EditCueBegin/End/Length and their up/down pairs
    bool SetCueBoundary = false; // ButtonSetCueBegin/End, their popup items, F9, F10
    bool AddCue = false;         // ButtonAddCue, its popup item, F8
    bool DuplicateCue = false;   // ButtonDuplicateCue, its popup item, Ins
    bool DeleteCue = false;      // ButtonDeleteCue, its popup item, Del
    bool GenCues = false;        // MenuGenCues
    bool FindTracks = false;     // MenuFindTracks, ButtonFindTracks: a WAV file with audio
    bool MeasureLoudness = false;  // MenuMeasureLoudness: the same
    bool DiscCheck = false;      // MenuCheckCd, MenuDiscId: cues to make a disc of
    bool Split = false;          // MenuSplit, ButtonSplit: such a file, cues, no split or join running
    bool Join = false;           // MenuJoin: no split or join running
    bool PlayGridCue = false;    // the grid popup's play items

    // ---- undo and redo -------------------------------------------------------------
    bool Undo = false;           // MenuUndo, Ctrl+Z
    bool Redo = false;           // MenuRedo, Ctrl+Shift+Z, Ctrl+Y
    std::string UndoWhat, RedoWhat;  // "Set begin", ... for the items' captions

    bool operator==(const CommandStates&) const = default;
};

class App;
// viewHasSelection: text is selected in the view; gridCue: the grid's current row is a cue.
CommandStates ComputeCommandStates(const App& app, bool viewHasSelection, bool gridCue);
