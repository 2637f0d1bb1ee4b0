/*
 * Turns button, key, track bar and menu actions into calls on the cue player and changes of its
 * readout. The readout's stepper position is shared by these commands: 0 stands for the whole file
 * and n for cue n, so StartCue gets the position minus one, and -1 plays the whole file. A
 * ChosenFrame that is not negative is a point picked in the file; the play button prefers it to
 * the stepper, and moving the stepper or the track bar clears it.
 */
#include "commands/playback.h"

#include <algorithm>

#include "app/app.h"
#include "app/player_host.h"

namespace {
// A new run extends only its outer ends: the lead-in always, the tail only when no
// further cue follows by itself.
int FirstExtendFlags(const App& app)
{
    return app.Config.CuePlayerAutoContinue ? ExtendBegin : ExtendBegin + ExtendEnd;
}

// Lets pending events run before the caller starts again, so that nothing still queued from the
// old run is handled in the middle of the new one.
void StopForNewStart(App& app)
{
    app.Player.PlaybackAborted = true;
    app.Player.StopPlayback();
    app.Loop.ProcessPendingEvents();
}
}

void ButtonPlayClick(App& app)
{
    if (app.Player.Playing) {
        app.Player.PauseResume();
        return;
    }
    if (app.PlayerReadout.ChosenFrame >= 0) {
        PointPlayerAt(app, app.PlayerReadout.ChosenFrame, true);
        return;
    }
    app.Player.ExtendFlags = FirstExtendFlags(app);
    app.Player.StartCue(app.PlayerReadout.StepperPosition - 1);
    if (!app.Player.Playing)
        app.RefreshCommandState();  // also releases the toggle button
}

void ButtonStopClick(App& app)
{
    app.Player.PlaybackAborted = true;
    app.Player.StopPlayback();
}

void UpDownPlayClick(App& app, bool up)
{
    PlayerDisplay& d = app.PlayerReadout;
    // The stepper wraps around: past the last cue comes the whole file.
    const int max = d.StepperMaximum;
    // With a maximum of 12, up from 12 gives 13 and wraps to 0; down from 0 gives -1 and wraps to
    // 12.
    int p = d.StepperPosition + (up ? 1 : -1);
    if (p > max)
        p = 0;
    else if (p < 0)
        p = max;
    d.ChosenFrame = -1;
    d.SetStepper(p, max);
    d.SetTrackPosition(0);
    if (!app.Player.Playing) {
        UpdatePlayerDisplay(app);
        return;
    }
    StopForNewStart(app);
    if (d.StepperPosition == app.CueCount)
        app.Player.ExtendFlags = ExtendEnd;
    app.Player.StartCue(d.StepperPosition - 1);
}

void TrackBarPlayChange(App& app, int position)
{
    PlayerDisplay& d = app.PlayerReadout;
    if (!d.DisplayIdle)
        return;  // moved by the drawing itself
    d.TrackPosition = position;
    d.ChosenFrame = -1;
    const CueEngine& e = app.Player;
    // The position is a share of what plays, not of the file: halfway along a run of 441000 frames
    // that begins at frame 88200 seeks to 308700.
    if (e.Playing)
        app.Player.RequestSeek(e.PlayBegin + e.PlayLength * position / TrackBarMaximum);
    else
        UpdatePlayerDisplay(app);
}

int CueUnderCaret(App& app)
{
    if (app.CueCount == 0)
        return -1;
    // Counted on the rendered blocks, so labels that break lines do not shift it.
    const int cue = CueAtViewLine(app.CurrentView(), app.ViewWindow().ViewCaretLine());
    // A line that belongs to no cue in the list counts as no cue, so callers need to test only for
    // -1.
    return cue < app.CueCount ? cue : -1;
}

void PlayCueUnderCursor(App& app, bool play, CuePage page, int gridRow)
{
    int k = -1;
    if (page == CuePage::View)
        k = CueUnderCaret(app);
    else if (page == CuePage::Edit)
        k = gridRow;
    // Also ends the call for CuePage::Other, which leaves k at -1, and for a grid row outside the
    // list.
    if (k < 0 || k >= app.CueCount)
        return;
    if (app.Player.Playing)
        StopForNewStart(app);
    PlayerDisplay& d = app.PlayerReadout;
    d.ChosenFrame = -1;
    d.SetTrackPosition(0);
    d.SetStepper(k + 1, app.CueCount);
    UpdatePlayerDisplay(app);
    if (play) {
        app.Player.ExtendFlags = FirstExtendFlags(app);
        app.Player.StartCue(k);
    }
}

void StartStopPlaying(App& app, CuePage page, int gridRow)
{
    // While playing, `play` is false, so a cue under the cursor stops the run and is only pointed
    // at.
    PlayCueUnderCursor(app, !app.Player.Playing, page, gridRow);
}

void PlayCueNormal(App& app, CuePage page, int gridRow)
{
    app.Config.CuePlayerPrePostAudition = false;
    PlayCueUnderCursor(app, true, page, gridRow);
}

void PlayCueExtended(App& app, CuePage page, int gridRow)
{
    app.Config.CuePlayerPrePostAudition = true;
    PlayCueUnderCursor(app, true, page, gridRow);
}

namespace {
// A template, so that one switch gives a writable field for the setter and a const one for the
// query.
template <class S> auto& OptionField(S& c, PlayerOption option)
{
    switch (option) {
    case PlayerOption::AutoContinue: return c.CuePlayerAutoContinue;
    case PlayerOption::PrePostAudition: return c.CuePlayerPrePostAudition;
    case PlayerOption::RollBackOnReleasePause: return c.CuePlayerRollBackOnReleasePause;
    case PlayerOption::DisplayTotalTime: return c.CuePlayerDisplayTotalTime;
    case PlayerOption::DisplayRemainingTime: break;
    }
    return c.CuePlayerDisplayRemainingTime;
}
}

void SetPlayerOption(App& app, PlayerOption option, bool on)
{
    OptionField(app.Config, option) = on;
    if (option == PlayerOption::DisplayTotalTime || option == PlayerOption::DisplayRemainingTime)
        UpdatePlayerDisplay(app);
}

bool PlayerOptionChecked(const App& app, PlayerOption option)
{
    return OptionField(app.Config, option);
}

void SetPlayCuePoints(App& app, int mode)
{
    if (mode < 1 || mode > 3)
        return;
    app.Config.CuePlayerPlayCuePoints = mode;
    UpdatePlayerDisplay(app);
}

void PointPlayerAt(App& app, int64_t frame, bool play)
{
    if (!app.WavFileValid)
        return;
    // The inner maximum keeps the upper bound at 0 for a file without samples, as std::clamp needs
    // bounds in order.
    frame = std::clamp<int64_t>(frame, 0, std::max<int64_t>(app.WavFileSamples - 1, 0));
    CueEngine& e = app.Player;
    PlayerDisplay& d = app.PlayerReadout;
    // The end is exclusive: for a run of 500 frames from 1000, frame 1499 is a seek and 1500 a new
    // start.
    if (e.Playing && !play && frame >= e.PlayBegin && frame < e.PlayBegin + e.PlayLength) {
        e.RequestSeek(frame);
        return;
    }
    // Remembered before the stop, so that an interrupted run goes on from the new frame even when
    // `play` is false.
    const bool wasPlaying = e.Playing;
    if (wasPlaying)
        StopForNewStart(app);
    d.ChosenFrame = frame;
    if (!play && !wasPlaying) {
        UpdatePlayerDisplay(app);
        return;
    }
    // The whole file from the stepper's first place, then a seek to the frame.
    d.SetStepper(0, app.CueCount);
    d.SetTrackPosition(0);
    e.ExtendFlags = 0;
    e.StartCue(-1);
    // The seek needs a run that has started; after a failed start the refresh releases the play
    // button instead.
    if (e.Playing)
        e.RequestSeek(frame);
    else
        app.RefreshCommandState();
}

std::vector<std::string> ListWaveOutDevices(App& app) { return app.Player.ListWaveOutDevices(); }

void ToggleLoop(App& app)
{
    app.Player.Loop = !app.Player.Loop;
    app.SetStatusMessage(app.Player.Loop ? "The cue is played in a loop" : "The loop is off");
}
