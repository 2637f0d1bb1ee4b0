// Where dragged and marked cues land: quiet zero crossings found in samples and read
// through the file, and CD frame starts at the usual rates.
#include <gtest/gtest.h>

#include <cmath>

#include "audio_scan/cue_snap.h"
#include "riff/memory_files.h"
#include "wav_builder.h"

namespace {

struct CrossingCase {
    const char* Name;
    std::vector<int16_t> Samples;  // interleaved
    int32_t Channels;
    int64_t Frame;
    int64_t Reach;
    int64_t Expected;
};

TEST(ZeroCrossing, NearestQuietCrossingWithinReach)
{
    const std::vector<CrossingCase> cases = {
        {"a sign change two frames later", {-900, -300, -100, 50, 400, 900}, 1, 1, 3, 3},
        {"an exact zero counts", {-900, -300, 0, 700, 900, 900}, 1, 4, 3, 2},
        {"the zero, not the frame leaving it", {-900, -300, 0, -200, -700}, 1, 4, 3, 2},
        {"the frame itself when it crosses", {-900, -30, 20, 900}, 1, 2, 3, 2},
        {"the earlier of two equally near", {-500, 300, 900, -200, -900}, 1, 2, 2, 1},
        {"too far away", {-900, -300, -100, 50, 400, 900}, 1, 0, 2, -1},
        {"a crossing too loud to be quiet", {-30000, 30000, 30000, 30000}, 1, 2, 3, -1},
        {"no sign change at all", {900, 800, 700, 800, 900}, 1, 2, 2, -1},
        // Left crosses at frame 2 while right is loud; both are quiet at frame 4.
        {"every channel quiet at once", {-400, 9000, -100, 8000, 100, 7000, 300, 2000, 500, -100}, 2, 2, 3, 4},
        {"silence: where it is", {0, 0, 0, 0, 0, 0}, 2, 1, 2, 1},
    };
    // The samples from file frame 100 on: their first frame has none before it.
    for (const CrossingCase& c : cases)
        EXPECT_EQ(NearestZeroCrossing(c.Samples, c.Channels, 100, 100 + c.Frame, c.Reach),
                  c.Expected < 0 ? -1 : 100 + c.Expected)
            << c.Name;
    // The file's first frame follows silence: a cue can always begin the file.
    EXPECT_EQ(NearestZeroCrossing({-900, -300, -100, 50, 400}, 1, 0, 1, 3), 0);
}

// A stereo 50 Hz sine at 44 100 Hz crossing zero at `crossing` (and every 441 frames
// from it), with a loud constant from `loudFrom` on.
std::string SineWav(int64_t frames, int64_t crossing, int64_t loudFrom)
{
    std::string data;
    for (int64_t n = 0; n < frames; ++n) {
        const double v = n >= loudFrom ? 0.6 : 0.6 * std::sin(2 * M_PI * 50 * double(n - crossing) / 44100);
        const auto s = uint16_t(int16_t(std::lround(v * 32767)));
        data += U16(s) + U16(s);
    }
    return Riff(FmtChunk(1, 2, 44100, 16) + Chunk("data", data));
}

TEST(ZeroCrossing, ReadThroughTheFileWithin5Ms)
{
    MemoryFileSystem files;
    files.Put("a.wav", SineWav(44100, 10000, 30000));
    auto file = files.OpenRead("a.wav");
    const AudioData data = LocateAudioData(*file);
    const FrameReader reader = FileFrameReader(*file, data);
    const auto near = [&](int64_t frame) { return ZeroCrossingNear(reader, data.Frames, 2, 44100, frame); };
    EXPECT_EQ(near(10100), 10000);
    EXPECT_EQ(near(9850), 10000);
    EXPECT_EQ(near(10000 + 441 - 20), 10441);
    // Within the loud constant no crossing lies within 220 frames.
    EXPECT_EQ(near(31000), -1);
    // The end of the file and past it.
    EXPECT_EQ(near(44100), -1);
    EXPECT_EQ(near(-1), -1);
    // A reader that fails: no snap.
    EXPECT_EQ(ZeroCrossingNear([](int64_t, int64_t, std::vector<int16_t>&) { return false; }, 44100, 2, 44100, 10100),
              -1);
}

TEST(CdFrameSnap, NearestFrameStartAtCommonRates)
{
    struct Case {
        int64_t Frame;
        int32_t Rate;
        int64_t Frames;
        int64_t Expected;
    };
    const std::vector<Case> cases = {
        {0, 44100, 441000, 0},       {293, 44100, 441000, 0},      {294, 44100, 441000, 588},
        {600, 44100, 441000, 588},   {44100, 44100, 441000, 44100}, {44393, 44100, 441000, 44100},
        {44395, 44100, 441000, 44688}, {330, 48000, 480000, 640},   {319, 48000, 480000, 0},
        {150, 22050, 220500, 294},   {110, 8000, 80000, 107},       {210, 8000, 80000, 213},
        // Never past the end of the file: the last start before it.
        {1000, 44100, 1000, 588},    {1176, 44100, 1176, 1176},     {-5, 44100, 1000, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestCdFrame(c.Frame, c.Rate, c.Frames), c.Expected) << c.Frame << " at " << c.Rate;
}

TEST(CdFrameSnap, StoredSnapValues)
{
    EXPECT_EQ(CueSnapOf(0), CueSnap::None);
    EXPECT_EQ(CueSnapOf(1), CueSnap::ZeroCrossings);
    EXPECT_EQ(CueSnapOf(2), CueSnap::CdFrames);
    EXPECT_EQ(CueSnapOf(7), CueSnap::None);
    EXPECT_EQ(CueSnapOf(-1), CueSnap::None);
}

}  // namespace
