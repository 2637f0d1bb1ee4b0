// Tracks found in generated recordings whose pauses are known to the frame. Sound is a
// square wave at half scale, so its first and last frames are exact; with the file at
// hand positions must be exact, from the summary alone within one analysis block.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <random>

#include "audio_scan/track_finder.h"
#include "riff/memory_files.h"
#include "wav_builder.h"

namespace {

// An analysis block of at least 20 ms is at least 160 frames at this rate.
constexpr int Rate = 8000;
// Leaves headroom: with the largest offset used below, -0.2, the wave spans -0.7 to 0.3 and is not
// clipped in Wav.
constexpr double Loud = 0.5;

enum class Sample { U8, S16, S24, F32 };

struct Segment {
    bool Sound;
    double Seconds;
};

// Disturbances that Render lays over the layout; the defaults leave the recording clean. A
// negative LeftQuietFrom means no quiet passage.
struct Extras {
    double Dc = 0;             // added to every sample of every channel
    double Dither = 0;         // uniform noise of this peak everywhere
    std::vector<double> Clicks = {};  // seconds: one full-scale sample on the last channel
    // Seconds [from, to): the first channel holds silence there (a mono passage).
    double LeftQuietFrom = -1, LeftQuietTo = -1;
    double Fade = 0;           // seconds of linear fade-in and fade-out of each sound
};

// Rounds to the nearest frame, so a product a hair below a whole number does not lose a frame:
// 27.515 s is frame 220120 and 27.5275 s is frame 220220.
int64_t F(double seconds) { return int64_t(std::llround(seconds * Rate)); }

std::vector<std::vector<double>> Render(const std::vector<Segment>& layout, int channels, const Extras& x)
{
    // Each segment is rounded on its own, as in the loop below; rounding the summed seconds
    // instead could leave the buffer a frame short.
    int64_t total = 0;
    for (const Segment& s : layout)
        total += F(s.Seconds);
    std::vector<std::vector<double>> out(size_t(channels), std::vector<double>(size_t(total), 0.0));
    // The fixed seed gives the same noise in each call, so a failing case can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-x.Dither, x.Dither);
    int64_t at = 0;
    for (const Segment& s : layout) {
        const int64_t n = F(s.Seconds);
        const int64_t fade = F(x.Fade);
        if (s.Sound)
            for (int64_t i = 0; i < n; ++i) {
                double a = Loud;
                // The smaller of the two ramps wins, and the first and last frames are 0. With
                // Fade = 2 the ramp is 16000 frames long: frame 101 is 0.5 * 101 / 16000 =
                // 0.003156 and frame 102 is 0.003188, so the threshold of 0.00316 lies between
                // them.
                if (fade > 0)
                    a *= std::min({1.0, double(i) / double(fade), double(n - 1 - i) / double(fade)});
                // The sign flips every 20 frames counted from the start of the sound, so a sound
                // without fade is at full level from its first frame. 25 s hold 5000 whole periods
                // of 40 frames, whose mean is 0, so the sound adds no offset of its own.
                const double v = (i / 20) % 2 ? -a : a;
                for (int c = 0; c < channels; ++c)
                    out[size_t(c)][size_t(at + i)] = v;
            }
        // Pauses move the position too; their samples keep the 0 they were created with.
        at += n;
    }
    // Only channel 0 is silenced, and the passage must lie within the recording, since the index
    // is not checked.
    if (x.LeftQuietFrom >= 0)
        for (int64_t i = F(x.LeftQuietFrom); i < F(x.LeftQuietTo); ++i)
            out[0][size_t(i)] = 0;
    // The sample is replaced, not added to. In a mono recording the last channel is the only one,
    // and a click must lie inside the recording.
    for (double c : x.Clicks)
        out[size_t(channels - 1)][size_t(F(c))] = 0.9;
    // Offset and noise come last so that they also lie on the pauses, the clicks and the quiet
    // channel. Without dither the pauses stay perfectly constant.
    for (auto& channel : out)
        for (double& v : channel)
            v += x.Dc + (x.Dither > 0 ? noise(random) : 0.0);
    return out;
}

std::string Wav(Sample kind, const std::vector<std::vector<double>>& audio)
{
    // Needs at least one channel, and as many samples in the others as in the first, whose length
    // drives the loop. The samples are interleaved frame by frame.
    const int channels = int(audio.size());
    std::string data;
    for (size_t i = 0; i < audio[0].size(); ++i)
        for (int c = 0; c < channels; ++c) {
            // Offset and noise may push a sample past full scale, which would wrap round to the
            // other sign in the integer formats.
            const double v = std::clamp(audio[size_t(c)][i], -1.0, 1.0);
            switch (kind) {
            // 8-bit WAV samples are unsigned around 128: silence is 128, 0.5 gives 64 + 128 = 192
            // and -0.5 gives 64.
            case Sample::U8: data += char(std::lround(v * 127) + 128); break;
            case Sample::S16: data += U16(uint16_t(int16_t(std::lround(v * 32767)))); break;
            case Sample::S24: {
                // The value fits in 24 bits, so the fourth byte only repeats the sign and can be
                // cut off.
                const int32_t s = int32_t(std::lround(v * 8388607));
                data += U32(uint32_t(s)).substr(0, 3);
                break;
            }
            case Sample::F32: {
                const float f = float(v);
                data += std::string(reinterpret_cast<const char*>(&f), 4);
                break;
            }
            }
        }
    const uint16_t bits = kind == Sample::U8 ? 8 : kind == Sample::S16 ? 16 : kind == Sample::S24 ? 24 : 32;
    // Format tag 3 is IEEE float, 1 is integer PCM.
    return Riff(FmtChunk(kind == Sample::F32 ? 3 : 1, uint16_t(channels), Rate, bits) + Chunk("data", data));
}

// Two searches over one summary. BlockFrames is the size of the finest block left after levels
// were dropped, which ExpectTracks needs to judge the tolerance.
struct Found {
    TrackFindResult Exact;    // with the file
    TrackFindResult Summary;  // from the finest blocks alone
    int64_t BlockFrames = 0;
};

// `coarser` levels dropped from the summary: the same file seen through larger blocks.
Found Find(const std::string& wav, const TrackFindSettings& settings, size_t coarser = 0)
{
    MemoryFileSystem files;
    files.Put("a.wav", wav);
    auto file = files.OpenRead("a.wav");
    ScanResult scan = ScanPeaks(*file);
    // EXPECT, because the ASSERT macros return without a value and this function has to return
    // one.
    EXPECT_EQ(scan.Status, ScanStatus::Ok);
    // At least one level has to stay, or Finest() would have nothing to return. Levels are dropped
    // from the front, where the finest ones are.
    coarser = std::min(coarser, scan.Summary.Levels.size() - 1);
    scan.Summary.Levels.erase(scan.Summary.Levels.begin(), scan.Summary.Levels.begin() + long(coarser));
    Found f;
    f.BlockFrames = scan.Summary.Finest().FramesPerBlock;
    // The reader lets the search look at single frames; the call after it gets no reader and can
    // only answer in whole blocks.
    f.Exact = FindTracks(scan.Summary, settings, FileFrameReader(*file, LocateAudioData(*file)));
    f.Summary = FindTracks(scan.Summary, settings);
    return f;
}

// Sound start and end of each expected track, in seconds.
struct Expected {
    // SoundEnd is the frame after the last loud one: a sound ending at 26 s has its last frame at
    // 207999 and SoundEnd 208000.
    double SoundStart, SoundEnd;
};

void ExpectTracks(const Found& f, const std::vector<Expected>& expected, const TrackFindSettings& settings,
                  int64_t slack = 0)
{
    // A failed ASSERT leaves only this helper; the calling test goes on with its next case.
    ASSERT_EQ(f.Exact.Status, ScanStatus::Ok);
    EXPECT_EQ(f.Exact.Tolerance, 0);
    // Analysis blocks: finest blocks joined up to at least 20 ms.
    const int64_t block = f.Summary.Tolerance;
    // The analysis block must be the smallest multiple of the finest block that reaches 160
    // frames. If the finest were 64 frames, 192 would pass, but 256 would not, since 256 - 64 is
    // not below 160. A finest block above 160 frames has to be used alone.
    EXPECT_EQ(block % f.BlockFrames, 0);
    EXPECT_GE(block, Rate / 50);
    EXPECT_LT(block - f.BlockFrames, std::max<int64_t>(Rate / 50, f.BlockFrames));
    ASSERT_EQ(f.Exact.Tracks.size(), expected.size());
    ASSERT_EQ(f.Summary.Tracks.size(), expected.size());
    int64_t pauseStart = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("track " + std::to_string(i + 1));
        const FoundTrack& t = f.Exact.Tracks[i];
        EXPECT_NEAR(double(t.SoundStart), double(F(expected[i].SoundStart)), double(slack));
        EXPECT_NEAR(double(t.SoundEnd), double(F(expected[i].SoundEnd)), double(slack));
        // The expected start is built from the sound start just found, so slack does not count
        // twice. The lead-in must not reach into the sound before: with 10 s of lead-in, sound at
        // 39.5 s would start at 29.5 s, but the pause begins at 36.5 s and that is the start.
        EXPECT_EQ(t.Start, std::max(t.SoundStart - F(settings.LeadIn), pauseStart));
        pauseStart = t.SoundEnd;
        // From the summary: the start of the block holding the first loud frame, the
        // end of the block holding the last.
        const FoundTrack& b = f.Summary.Tracks[i];
        // The summary may widen a track, by less than one block at each end, but must not cut into
        // its sound.
        EXPECT_LE(b.SoundStart, t.SoundStart);
        EXPECT_GT(b.SoundStart + block, t.SoundStart);
        EXPECT_GE(b.SoundEnd, t.SoundEnd);
        EXPECT_LT(b.SoundEnd - block, t.SoundEnd);
    }
}

// 83 s in all. With the default settings a 3 s pause divides and a 25 s track stands alone, while
// a pause of 1.5 s and a track of 10 s are too short, as later cases show.
const std::vector<Segment> ThreeTracks = {{false, 1}, {true, 25}, {false, 3}, {true, 25}, {false, 3},
                                          {true, 25}, {false, 1}};
const std::vector<Expected> ThreeTracksAt = {{1, 26}, {29, 54}, {57, 82}};

TEST(TrackFinder, EveryFormatAndChannelCount)
{
    // Silence becomes one constant value in each format and half scale stays far above the
    // threshold, so the expected frames are the same for all.
    const std::pair<const char*, Sample> formats[] = {
        {"8-bit", Sample::U8}, {"16-bit", Sample::S16}, {"24-bit", Sample::S24}, {"float", Sample::F32}};
    for (const auto& [name, kind] : formats)
        for (int channels : {1, 2}) {
            SCOPED_TRACE(std::string(name) + (channels == 1 ? " mono" : " stereo"));
            const TrackFindSettings settings;
            ExpectTracks(Find(Wav(kind, Render(ThreeTracks, channels, {})), settings), ThreeTracksAt, settings);
        }
}

TEST(TrackFinder, WhatRealTransfersHold)
{
    struct Case {
        const char* Name;
        Sample Kind;
        int Channels;
        std::vector<Segment> Layout;
        Extras Extra;
        std::vector<Expected> Tracks;
        int64_t Slack;  // frames: a fade crosses the threshold between two samples
    };
    // Each row would move or lose a boundary if the finder took a shortcut. An offset of 0.1 is
    // far above the threshold of 0.00316, so comparing raw samples with it would find no pause.
    // Both noise levels, 0.001 and 0.0025, stay below it. A passage with one silent channel is no
    // pause, even when it lasts 10 s. A track that is too short joins the one before it, or the
    // next if it is the first.
    const Case cases[] = {
        {"DC offset of -20 dBFS", Sample::S16, 2, ThreeTracks, {.Dc = 0.1}, ThreeTracksAt, 0},
        {"negative DC offset, 8-bit", Sample::U8, 1, ThreeTracks, {.Dc = -0.2}, ThreeTracksAt, 0},
        {"dither at -60 dBFS", Sample::S24, 2, ThreeTracks, {.Dither = 0.001}, ThreeTracksAt, 0},
        {"hiss peaking at -52 dBFS", Sample::F32, 2, ThreeTracks, {.Dither = 0.0025}, ThreeTracksAt, 0},
        // Each half of the pause is shorter than the shortest silence: a click that
        // split it would join the tracks.
        {"a click in each pause", Sample::S16, 2, ThreeTracks, {.Clicks = {27.5, 55.5}}, ThreeTracksAt, 0},
        {"a crackle of 100 frames across two blocks", Sample::S16, 2, ThreeTracks, {.Clicks = {27.515, 27.5275}},
         ThreeTracksAt, 0},
        {"clicks before the first and after the last track", Sample::S16, 1,
         {{false, 3}, {true, 25}, {false, 3}, {true, 25}, {false, 3}},
         {.Clicks = {0.5, 57.5}}, {{3, 28}, {31, 56}}, 0},
        {"one channel silent for a whole track", Sample::S16, 2, ThreeTracks,
         {.LeftQuietFrom = 29, .LeftQuietTo = 54}, ThreeTracksAt, 0},
        {"one channel silent for longer than a pause inside a track", Sample::S24, 2, ThreeTracks,
         {.LeftQuietFrom = 5, .LeftQuietTo = 15}, ThreeTracksAt, 0},
        {"sound from the very first to the very last frame", Sample::S16, 2,
         {{true, 25}, {false, 3}, {true, 25}}, {}, {{0, 25}, {28, 53}}, 0},
        {"long silence before and after", Sample::F32, 1,
         {{false, 10}, {true, 25}, {false, 3}, {true, 25}, {false, 10}}, {}, {{10, 35}, {38, 63}}, 0},
        {"no pause at all", Sample::S16, 2, {{true, 60}}, {}, {{0, 60}}, 0},
        {"a pause shorter than the shortest silence", Sample::S16, 1,
         {{true, 25}, {false, 1.5}, {true, 25}}, {}, {{0, 51.5}}, 0},
        {"a short track joins the one before", Sample::S16, 1,
         {{true, 25}, {false, 3}, {true, 5}, {false, 3}, {true, 25}}, {}, {{0, 33}, {36, 61}}, 0},
        {"a short first track joins the next", Sample::S16, 1,
         {{false, 2}, {true, 5}, {false, 3}, {true, 25}, {false, 3}, {true, 25}}, {}, {{2, 35}, {38, 63}}, 0},
        {"short tracks in a row join into one", Sample::S16, 1,
         {{true, 25}, {false, 3}, {true, 8}, {false, 3}, {true, 8}, {false, 3}, {true, 25}}, {}, {{0, 47}, {50, 75}}, 0},
        {"a single track shorter than the shortest track stays", Sample::S16, 1,
         {{false, 1}, {true, 5}, {false, 1}}, {}, {{1, 6}}, 0},
        {"silence only", Sample::S16, 2, {{false, 30}}, {.Dither = 0.001}, {}, 0},
        // The threshold (0.00316) is crossed 102 frames into a 2 s fade from 0 to 0.5.
        {"fade-in and fade-out", Sample::S16, 2, ThreeTracks, {.Fade = 2},
         {{1 + 102.0 / Rate, 26 - 102.0 / Rate}, {29 + 102.0 / Rate, 54 - 102.0 / Rate},
          {57 + 102.0 / Rate, 82 - 102.0 / Rate}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const TrackFindSettings settings;
        // Dropping levels may make the summary's blocks larger, but the result with the file at
        // hand must not change.
        for (size_t coarser : {0, 2}) {
            SCOPED_TRACE("levels dropped: " + std::to_string(coarser));
            ExpectTracks(Find(Wav(c.Kind, Render(c.Layout, c.Channels, c.Extra)), settings, coarser), c.Tracks,
                         settings, c.Slack);
        }
    }
}

TEST(TrackFinder, SettingsMoveTheDecisions)
{
    // Sound from 0 to 25, 26.5 to 36.5 and 39.5 to 64.5 s. All cases share this one recording, so
    // only the settings can change the result.
    const std::vector<Segment> layout = {{true, 25}, {false, 1.5}, {true, 10}, {false, 3}, {true, 25}};
    const std::string wav = Wav(Sample::S16, Render(layout, 2, {}));
    struct Case {
        const char* Name;
        TrackFindSettings Settings;
        std::vector<Expected> Tracks;
    };
    // 1.0 s lies below the 1.5 s pause and 3.5 s above the 3 s one. Finding the short pause is not
    // enough: the 10 s track stands alone only when ShortestTrack is lowered to 5 as well. -3 dB
    // is 0.708, above the wave's 0.5.
    const Case cases[] = {
        {"defaults: the short pause and the short track do not count", {}, {{0, 36.5}, {39.5, 64.5}}},
        {"a shorter shortest silence finds the short pause", {.ShortestSilence = 1.0, .ShortestTrack = 5},
         {{0, 25}, {26.5, 36.5}, {39.5, 64.5}}},
        {"a longer shortest silence finds no pause", {.ShortestSilence = 3.5}, {{0, 64.5}}},
        {"the 10 s track joins the one before", {.ShortestSilence = 1.0}, {{0, 36.5}, {39.5, 64.5}}},
        {"a threshold above the sound finds nothing", {.ThresholdDb = -3}, {}},
        {"a lead-in longer than the pause stops at the pause's start", {.LeadIn = 10}, {{0, 36.5}, {39.5, 64.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        ExpectTracks(Find(wav, c.Settings), c.Tracks, c.Settings);
    }
}

TEST(TrackFinder, InvalidSettingsFindNothing)
{
    // NaN compares false with every bound, so a check for too low or too high alone would let it
    // through.
    const TrackFindSettings bad[] = {
        {.ThresholdDb = -121}, {.ThresholdDb = 0.5}, {.ThresholdDb = NAN}, {.ShortestSilence = 0},
        {.ShortestSilence = INFINITY}, {.ShortestTrack = -1}, {.LeadIn = -0.1},
    };
    const std::string wav = Wav(Sample::S16, Render(ThreeTracks, 1, {}));
    for (const TrackFindSettings& s : bad) {
        EXPECT_FALSE(TrackFindSettingsValid(s));
        // Find still scans the file with success; it is the search that has to refuse the
        // settings.
        EXPECT_TRUE(Find(wav, s).Exact.Tracks.empty());
    }
    // Both ends of the threshold range belong to it, and a lead-in of 0 is allowed.
    EXPECT_TRUE(TrackFindSettingsValid({.ThresholdDb = -120, .LeadIn = 0}));
    EXPECT_TRUE(TrackFindSettingsValid({.ThresholdDb = 0}));
}

TEST(TrackFinder, FromTheFileWithProgressAndCancel)
{
    const std::string wav = Wav(Sample::S16, Render(ThreeTracks, 2, {}));
    MemoryFileSystem files;
    files.Put("a.wav", wav);
    auto file = files.OpenRead("a.wav");
    int64_t last = 0, total = 0;
    ScanControl control;
    control.Progress = [&](int64_t done, int64_t all) {
        last = done;
        total = all;
    };
    const TrackFindResult r = FindTracksInFile(*file, {}, control);
    ASSERT_EQ(r.Status, ScanStatus::Ok);
    ASSERT_EQ(r.Tracks.size(), 3u);
    EXPECT_EQ(r.Tracks[1].SoundStart, F(29));
    // The default lead-in of 0.5 s before the sound at 29 s.
    EXPECT_EQ(r.Tracks[1].Start, F(28.5));
    // The last report must reach the total, which counts frames: 83 s are 664000.
    EXPECT_EQ(last, total);
    EXPECT_EQ(total, F(83));

    // Set before the call, so the search must notice it without any progress. The control holds
    // only a pointer, so the flag has to outlive the call.
    std::atomic<bool> cancel{true};
    control.Cancel = &cancel;
    EXPECT_EQ(FindTracksInFile(*file, {}, control).Status, ScanStatus::Cancelled);

    // Content without a RIFF header is reported through the status, like a cancelled search.
    files.Put("b.wav", "not audio");
    EXPECT_EQ(FindTracksInFile(*files.OpenRead("b.wav"), {}).Status, ScanStatus::NotWav);
}

}  // namespace
