/*
 * Connects the cue player's engine to the document. AppPlayerHost answers the engine's questions
 * from the App and passes its notifications on: a state change refreshes the command states, a
 * position change redraws the display. UpdatePlayerDisplay gathers the values from the engine or
 * from the idle controls, then hands them to the panel and the waveform strip.
 */
#include "app/player_host.h"

#include <algorithm>

#include "app/app.h"
#include "formats/number_parsing.h"

namespace {
// Times are stored as text in the user's notation; text that is no number counts as 0 seconds.
double SecondsSetting(const std::string& text, char decimalSeparator)
{
    auto v = TextToNumber(text, decimalSeparator);
    return v ? double(*v) : 0.0;
}

// Lends the App's own cue storage, so a view must not be kept across a change that reallocates
// Cues. The count is the smaller of CueCount and the records held: 5 counted with 3 held gives 3.
CueListView CueListOf(const App& app)
{
    return {app.Cues.data(), std::min<int32_t>(app.CueCount, int32_t(app.Cues.size())), app.SampleRate};
}

class AppPlayerHost : public CueEngineHost {
public:
    explicit AppPlayerHost(App& app) : app_(app) {}
    CueListView CueList() override { return CueListOf(app_); }
    const std::string& WavFileName() override { return app_.WavFileName; }
    bool WavFileValid() override { return app_.WavFileValid; }
    PlayerOptions Options() override { return CurrentPlayerOptions(app_); }
    int DeviceNumber() override { return ChosenWaveOutDevice(app_); }
    int TrackPosition() override { return app_.PlayerReadout.TrackPosition; }
    void SetTrackPosition(int position) override { app_.PlayerReadout.SetTrackPosition(position); }
    void SetStepperPosition(int position) override
    {
        // Passes the present maximum back in, so only the position changes.
        app_.PlayerReadout.SetStepper(position, app_.PlayerReadout.StepperMaximum);
    }
    void PlayerStateChanged() override { app_.RefreshCommandState(); }
    void PlayerPositionChanged() override { UpdatePlayerDisplay(app_); }
    void ProcessPendingEvents() override { app_.Loop.ProcessPendingEvents(); }
    void ShowError(const std::string& text) override
    {
        app_.Ui.MessageBox(text, "Error", MbIcon::Error, MbButtons::Ok);
    }

private:
    App& app_;
};
}

std::unique_ptr<CueEngineHost> MakePlayerHost(App& app) { return std::make_unique<AppPlayerHost>(app); }

PlayerOptions CurrentPlayerOptions(const App& app)
{
    const Settings& c = app.Config;
    PlayerOptions o;
    o.AutoContinue = c.CuePlayerAutoContinue;
    o.PlayCuePoints = c.CuePlayerPlayCuePoints;
    o.PrePostAudition = c.CuePlayerPrePostAudition;
    o.PreAuditionSeconds = SecondsSetting(c.CuePlayerPreAuditionTime, app.DecimalSeparator);
    o.PostAuditionSeconds = SecondsSetting(c.CuePlayerPostAuditionTime, app.DecimalSeparator);
    o.RollBackOnReleasePause = c.CuePlayerRollBackOnReleasePause;
    o.RollBackSeconds = SecondsSetting(c.CuePlayerRollBackTime, app.DecimalSeparator);
    return o;
}

// Matches the stored name exactly, and the first of equal names wins. The index found is written
// back to the settings, which is why the App is not const; without a match the stored number stays
// as it was.
int ChosenWaveOutDevice(App& app)
{
    // Device numbers move when a USB interface comes or goes; the name does not.
    const std::string& name = app.Config.WaveMapperName;
    if (name.empty())
        return WaveOut::DefaultDevice;
    const std::vector<std::string> names = app.Player.ListWaveOutDevices();
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == name) {
            app.Config.WaveMapper = int32_t(i);
            return int(i);
        }
    }
    return WaveOut::DefaultDevice;
}

void UpdatePlayerDisplay(App& app)
{
    const CueEngine& e = app.Player;
    PlayerDisplay& d = app.PlayerReadout;
    PanelValues v;
    if (e.Playing) {
        v.Offset = e.PlayPosition;
        v.Rate = e.PlaySampleRate;
        v.Length = e.PlayLength;
        // PlayPosition counts from PlayBegin: a begin of 44100 and a position of 22050 give 66150
        // in the file.
        v.Absolute = e.PlayBegin + e.PlayPosition;
        v.Total = e.PlayTotalFrames;
    } else {
        IdleDisplayInput in;
        in.Stepper = d.StepperPosition;
        in.List = CueListOf(app);
        in.WavFileValid = app.WavFileValid;
        in.WavFileSamples = app.WavFileSamples;
        in.WavFileSampleRate = app.WavFileSampleRate;
        in.PlayCuePoints = app.Config.CuePlayerPlayCuePoints;
        in.TrackPosition = d.TrackPosition;
        v = IdleDisplayValues(in);
        // A negative ChosenFrame means no place is chosen. Otherwise it overrides the idle values
        // just computed, with the whole file as the length.
        if (d.ChosenFrame >= 0 && app.WavFileValid && app.WavFileSampleRate > 0) {
            // A place clicked on the waveform, within the whole file.
            v.Offset = v.Absolute = std::min(d.ChosenFrame, app.WavFileSamples);
            v.Rate = app.WavFileSampleRate;
            v.Length = v.Total = app.WavFileSamples;
        }
    }
    PanelContext c;
    c.Stepper = d.StepperPosition;
    c.DisplayTotalTime = app.Config.CuePlayerDisplayTotalTime;
    c.DisplayRemainingTime = app.Config.CuePlayerDisplayRemainingTime;
    c.Playing = e.Playing;
    c.RangeBegin = e.RangeBegin;
    c.RangeLength = e.RangeLength;
    c.PlayBegin = e.PlayBegin;
    // With 2 buffers, a SeekRequest of -2 or less lets the track bar follow; -1 and above do not.
    c.TrackFollows = e.SeekRequest <= -e.WaveBuffers;
    c.DecimalSeparator = app.DecimalSeparator;
    // Declared outside the condition below because the context keeps a pointer to it until Render
    // has run.
    const TimecodeClock clock = app.Timecode();
    const std::string& time = app.Config.Format.FormatTime;
    if (time.find("%t") != std::string::npos || time.find("%T") != std::string::npos)
        c.Timecode = &clock;
    d.Render(v, c);
    if (app.Waveform)
        app.Waveform->ShowPlayPosition(v.Absolute, v.Rate, e.Playing);
}

// Sets the stepper's range first, since the display is drawn from the stepper's position.
void RefreshPlayerControls(App& app)
{
    PlayerDisplay& d = app.PlayerReadout;
    d.SetStepper(d.StepperPosition, app.CueCount);
    UpdatePlayerDisplay(app);
}
