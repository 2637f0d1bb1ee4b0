/*
 * Moves a frame to a nearby CD frame or zero crossing as the stored SnapCues setting says, and
 * gives the frame back unchanged when snapping is off or the audio cannot be read.
 */
#include "commands/snapping.h"

#include "app/app.h"

CueSnap SnapSetting(const App& app) { return CueSnapOf(app.Config.SnapCues); }

void ToggleCueSnap(App& app, CueSnap snap)
{
    app.Config.SnapCues = int32_t(SnapSetting(app) == snap ? CueSnap::None : snap);
}

int64_t SnappedFrame(App& app, int64_t frame)
{
    if (!app.WavFileValid || frame < 0)
        return frame;
    switch (SnapSetting(app)) {
    case CueSnap::None: return frame;
    case CueSnap::CdFrames: return NearestCdFrame(frame, app.WavFileSampleRate, app.WavFileSamples);
    case CueSnap::ZeroCrossings: break;
    }
    // Only zero crossings need the samples, so the file is opened for this mode alone, anew on
    // each call.
    auto file = app.Files.OpenRead(app.WavFileName);
    if (!file)
        return frame;
    const AudioData data = LocateAudioData(*file);
    if (!data.Ok)
        return frame;
    // A negative result means that no crossing was found.
    const int64_t found = ZeroCrossingNear(FileFrameReader(*file, data), data.Frames, data.Format.nChannels,
                                           int32_t(data.Format.nSamplesPerSec), frame);
    return found >= 0 ? found : frame;
}
