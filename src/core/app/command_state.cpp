/*
 * Derives the enabled state of the commands from the document, the player and the two flags passed
 * in. It only reads the App, so the result is a snapshot that has to be computed again once a file
 * is selected, cues change or playback starts or ends. Most rules combine three facts: a WAV file
 * is named, that file is valid, the list has cues.
 */
#include "app/command_state.h"

#include "app/app.h"

CommandStates ComputeCommandStates(const App& app, bool viewHasSelection, bool gridCue)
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
    // Playing stays true during a pause, so pausing leaves Stop enabled.
    s.PlayDown = app.Player.Playing && app.Player.Paused;
    s.Stop = app.Player.Playing;
    s.Stepper = haveCues;
    s.StepperMax = app.CueCount;
    s.TrackBar = app.WavFileValid || haveCues || app.Player.Playing;

    // The edit page acts on the grid's current cue; set begin and end also need a file
    // whose position the player shows.
    s.EditCueFields = gridCue;
    s.EditCueTimes = gridCue;
    s.SetCueBoundary = gridCue && app.WavFileValid;
    s.AddCue = true;
    s.DuplicateCue = gridCue;
    s.DeleteCue = gridCue;
    // Reads s.Play, so it has to come after that is set.
    s.PlayGridCue = gridCue && s.Play;
    s.GenCues = true;
    s.FindTracks = app.WavFileValid;
    s.MeasureLoudness = app.WavFileValid;
    s.DiscCheck = app.CueCount > 0;
    s.Split = app.WavFileValid && app.CueCount > 0 && !app.JobRunning;
    s.Join = !app.JobRunning;
    s.Undo = app.Editing.History.CanUndo();
    s.Redo = app.Editing.History.CanRedo();
    s.UndoWhat = app.Editing.History.UndoWhat();
    s.RedoWhat = app.Editing.History.RedoWhat();
    return s;
}
