#pragma once
// The cue player's controls as the core drives them: the display panel, the track bar
// and the cue stepper. The front end shows what it is told; user moves come back to
// the core's player commands.
class PlayerPanel {
public:
    virtual ~PlayerPanel() = default;
    virtual void ShowPanelText(const char* text) { (void)text; }
    virtual void ShowTrackPosition(int position) { (void)position; }
    virtual void ShowStepper(int position, int maximum) { (void)position, (void)maximum; }
};
