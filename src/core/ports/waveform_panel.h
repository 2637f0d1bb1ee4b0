#pragma once
// The waveform strip as the core drives it: which file to draw, that its peaks or the
// cue list or its selection changed, and where the player is. User moves come back to the core's
// editing and player commands.
#include <cstdint>
#include <string>

class WaveformPanel {
public:
    virtual ~WaveformPanel() = default;
    // Another file was selected; an invalid one shows no audio.
    virtual void ShowAudioFile(const std::string& path, bool valid) { (void)path, (void)valid; }
    // The document's peaks of the file changed (App::Peaks); newFile: of another file or
    // length, so the whole of it is fitted in. Permille: how far the scan has read.
    virtual void ShowSummary(bool newFile) { (void)newFile; }
    virtual void ShowScanProgress(int permille) { (void)permille; }
    // The cues, their rate or the current cue may have changed.
    virtual void ShowCueList() {}
    // Only the cue `index` changed (its fields or place), just before ShowCueList: what
    // the strip knows of the others still holds.
    virtual void ShowCueChange(int32_t index) { (void)index; }
    // The player's position (frames at `rate`, -1 unknown) and whether it plays.
    virtual void ShowPlayPosition(int64_t frame, int32_t rate, bool playing) { (void)frame, (void)rate, (void)playing; }
};
