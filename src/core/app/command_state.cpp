#include "app/command_state.h"

#include "app/app.h"

CommandStates ComputeCommandStates(const App& app, bool viewHasSelection)
{
    CommandStates s;
    const bool haveFile = !app.WavFileName.empty();
    const bool haveCues = app.CueCount > 0;
    s.Read = haveFile;
    s.Write = haveFile && haveCues;
    s.DeleteCueList = haveFile;
    s.Export = haveCues;
    s.Offset = haveCues;
    s.CopySel = viewHasSelection;
    s.Editor = haveFile;
    s.Play = app.WavFileValid && IsPlayableFile(app.WavFileName);
    s.Playing = app.Player.Playing;
    s.PlayDown = app.Player.Playing && app.Player.Paused;
    s.Stop = app.Player.Playing;
    s.Stepper = haveCues;
    s.StepperMax = app.CueCount;
    s.TrackBar = app.WavFileValid || haveCues || app.Player.Playing;

    // Editing has not been built yet: the edit page's states stay false, so it offers
    // nothing it could not keep.
    return s;
}
