// The playback engine against a scripted device: which frames reach the device for
// each cue and option, jumps, pauses, stops and continuous playback.
#include <gtest/gtest.h>

#include <cstring>

#include "commands/playback.h"
#include "fake_wave_out.h"
#include "riff/memory_files.h"
#include "wav_builder.h"

namespace {

// A 32-bit mono PCM file whose sample n holds n, so every byte sent names its frame.
std::string RampWav(uint32_t frames, uint32_t rate = 1000)
{
    std::string data(size_t(frames) * 4, '\0');
    // The index is copied in the host's byte order, and Stretches reads it back the same way, so
    // the two must change together.
    for (uint32_t i = 0; i < frames; ++i)
        std::memcpy(&data[size_t(i) * 4], &i, 4);
    return Riff(FmtChunk(1, 1, rate, 32) + Chunk("data", data));
}

// A run of consecutive frames, from First to First + Count - 1. The defaulted comparison lets
// whole lists of runs be compared at once.
struct Stretch {
    int64_t First = -1, Count = 0;
    bool operator==(const Stretch&) const = default;
};
// Makes a failed comparison print as [1000 +500] instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Stretch& s) { return os << "[" << s.First << " +" << s.Count << "]"; }

// The frames of the ramp a session received, as contiguous stretches.
std::vector<Stretch> Stretches(const std::string& bytes)
{
    std::vector<Stretch> out;
    // Steps in whole four-byte frames; an incomplete frame at the end is left out.
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        uint32_t frame;
        std::memcpy(&frame, &bytes[i], 4);
        // A frame that does not follow the last one starts a new run, whether it jumps ahead or
        // back: 2000, 2001, 5400 gives [2000 +2] and [5400 +1].
        if (!out.empty() && out.back().First + out.back().Count == frame)
            ++out.back().Count;
        else
            out.push_back({frame, 1});
    }
    return out;
}

// Joins the document to a scripted device and files in memory. Device is built with T.Loop and A
// refers into T, so T has to be declared first.
struct PlayerFixture : ::testing::Test {
    TestApp T;
    FakeWaveOut Device{T.Loop};
    MemoryFileSystem Files;
    App& A = T.A;

    // The device and the files go before the document: stop using them first.
    ~PlayerFixture() override { A.Player.Shutdown(); }
    PlayerFixture()
    {
        A.Player.SetDevice(Device);
        A.Player.SetFiles(Files);
        // The seek and roll-back tests count on this size: starting fills two buffers, or 2000
        // frames, and each buffer played brings in 1000 more.
        A.Player.AllocateBuffers(2, 4000);  // 1000 frames of the ramp per buffer
        // The audition times are text in seconds; 10 s is 10000 frames at the ramp's usual rate of
        // 1000.
        A.Config.CuePlayerPreAuditionTime = "10";
        A.Config.CuePlayerPostAuditionTime = "10";
    }
    // Sets the document's idea of the file next to its bytes. The two may disagree, which some
    // tests use: a broken file still counts as valid until the player opens it.
    void UseFile(const std::string& bytes, uint32_t rate, uint32_t frames, const std::string& name = "/song.wav")
    {
        Files.Put(name, bytes);
        A.WavFileName = name;
        A.WavFileValid = true;
        A.WavFileSamples = int32_t(frames);
        A.WavFileSampleRate = int32_t(rate);
    }
    // Overwrites entries from the front and leaves later ones in place; CueCount is what ends the
    // list. The command state is refreshed last, when count and rate are set.
    void SetCues(std::vector<CUEARRAY> cues, int32_t rate = 1000)
    {
        for (size_t i = 0; i < cues.size(); ++i)
            A.Cues[i] = cues[i];
        A.CueCount = int32_t(cues.size());
        A.SampleRate = rate;
        A.RefreshCommandState();
    }
    // One list of runs for each device session, so chained cues can be told from a jump within one
    // cue.
    std::vector<std::vector<Stretch>> PlayedSessions()
    {
        std::vector<std::vector<Stretch>> out;
        for (const auto& s : Device.Sessions)
            out.push_back(Stretches(s.Bytes));
        return out;
    }
    // Asks the player and the device separately, since a player that thinks it is idle could still
    // have left the device open.
    void ExpectIdleAndClosed()
    {
        EXPECT_FALSE(A.Player.Playing);
        EXPECT_FALSE(A.Player.OutputOpen());
        EXPECT_FALSE(Device.IsOpen);
    }
};

struct StretchCase {
    const char* name;
    std::vector<CUEARRAY> cues;
    int32_t listRate;
    int play;          // cue index, -1 = the whole file
    int cuePoints;     // 1 next, 2 end of file, 3 not at all
    bool extend;
    int extendFlags;
    int track;
    Stretch expected;
};

TEST_F(PlayerFixture, SendsExactlyTheStretchOfEachCue)
{
    // The audition times are 10000 frames. A lead-in from 3000 would begin at -7000, so it starts
    // at 0 and sends 3000 + 500 frames. From 12000 it begins at 2000, and the tail to 22500 is cut
    // at 20000, leaving 18000. A list at 500 Hz doubles offset and length on a 1000 Hz file: 1000
    // and 501 become 2000 and 1002.
    const StretchCase cases[] = {
        {"range", {MakeCue(1000, 500)}, 1000, 0, 1, false, 0, 0, {1000, 500}},
        {"point to next cue", {MakeCue(1000, 0), MakeCue(3000, 0)}, 1000, 0, 1, false, 0, 0, {1000, 2000}},
        {"last point to end", {MakeCue(1000, 0), MakeCue(3000, 0)}, 1000, 1, 1, false, 0, 0, {3000, 17000}},
        {"point to end of file", {MakeCue(1000, 0), MakeCue(3000, 0)}, 1000, 0, 2, false, 0, 0, {1000, 19000}},
        {"point not at all: the frame before", {MakeCue(1000, 0)}, 1000, 0, 3, false, 0, 0, {999, 1}},
        {"point not at all at frame 0", {MakeCue(0, 0)}, 1000, 0, 3, false, 0, 0, {0, 1}},
        {"range past the end", {MakeCue(19000, 5000)}, 1000, 0, 1, false, 0, 0, {19000, 1000}},
        {"lead-in clamped at 0", {MakeCue(3000, 500)}, 1000, 0, 1, true, ExtendBegin, 0, {0, 3500}},
        {"lead-in and tail cut at the end", {MakeCue(12000, 500)}, 1000, 0, 1, true, ExtendBegin + ExtendEnd, 0, {2000, 18000}},
        {"tail only", {MakeCue(3000, 500)}, 1000, 0, 1, true, ExtendEnd, 0, {3000, 10500}},
        {"extension off ignores the flags", {MakeCue(3000, 500)}, 1000, 0, 1, false, 17, 0, {3000, 500}},
        {"whole file, never extended", {MakeCue(3000, 500)}, 1000, -1, 1, true, 17, 0, {0, 20000}},
        {"next cue earlier: to the end", {MakeCue(5000, 0), MakeCue(1000, 0)}, 1000, 0, 1, false, 0, 0, {5000, 15000}},
        {"list rate 0: file rate", {MakeCue(1000, 500)}, 0, 0, 1, false, 0, 0, {1000, 500}},
        {"list at 500 Hz", {MakeCue(1000, 501)}, 500, 0, 1, false, 0, 0, {2000, 1002}},
        {"track bar half way", {MakeCue(1000, 680)}, 1000, 0, 1, false, 0, 34, {1340, 340}},
        {"track bar at the end: last frame", {MakeCue(1000, 680)}, 1000, 0, 1, false, 0, 68, {1679, 1}},
    };
    // 20000 frames at 1000 Hz; this end is what cuts the ranges, tails and last points in the
    // table.
    UseFile(RampWav(20000), 1000, 20000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The device is shared by the cases, and the checks below expect a single session.
        Device.Sessions.clear();
        SetCues(c.cues, c.listRate);
        A.Config.CuePlayerPlayCuePoints = c.cuePoints;
        A.Config.CuePlayerPrePostAudition = c.extend;
        A.Config.CuePlayerAutoContinue = false;
        // The bar runs to 68. At 34, half of a 680-frame cue is skipped: 1000 + 340 = 1340, with
        // 340 left. At 68 nothing would be left, so the last frame, 1679, is played.
        A.PlayerReadout.TrackPosition = c.track;
        A.Player.ExtendFlags = c.extendFlags;
        // An index of -1 plays the whole file, to which the audition times are not applied even
        // when the option is on.
        A.Player.StartCue(c.play);
        EXPECT_TRUE(A.Player.Playing);
        Device.PlayAll();
        ASSERT_EQ(Device.Sessions.size(), 1u);
        EXPECT_EQ(Stretches(Device.Sessions[0].Bytes), std::vector<Stretch>{c.expected});
        ExpectIdleAndClosed();
        EXPECT_TRUE(T.Ui.Boxes.empty());
    }
}

TEST_F(PlayerFixture, ListAt44100AgainstFileAt48000ConvertsWithTruncation)
{
    UseFile(RampWav(96000, 48000), 48000, 96000);
    // The second point does no more than end the first: 66151 - 44101 = 22050 list samples.
    SetCues({MakeCue(44101, 0), MakeCue(66151, 0)}, 44100);
    A.Player.StartCue(0);
    Device.PlayAll();
    // 44101 * 48000 / 44100 = 48001.08; 22050 * 48000 / 44100 = 24000
    ASSERT_EQ(Device.Sessions.size(), 1u);
    EXPECT_EQ(Stretches(Device.Sessions[0].Bytes), std::vector<Stretch>({{48001, 24000}}));
    // The device runs at the file's rate; the list's rate serves to convert offsets.
    EXPECT_EQ(Device.Sessions[0].Format.SamplesPerSec, 48000u);
}

TEST_F(PlayerFixture, ContinuousPlaybackExtendsOnlyTheOuterEnds)
{
    UseFile(RampWav(20000), 1000, 20000);
    SetCues({MakeCue(1000, 0), MakeCue(2000, 0), MakeCue(3000, 0), MakeCue(4000, 0), MakeCue(5000, 1000)});
    A.Config.CuePlayerAutoContinue = true;
    A.Config.CuePlayerPrePostAudition = true;
    A.Config.CuePlayerPreAuditionTime = "0.5";
    A.Config.CuePlayerPostAuditionTime = "0.25";
    // The stepper counts from 1, so this starts at the second cue, frame 2000, with three more to
    // follow.
    A.PlayerReadout.SetStepper(2, 5);
    ButtonPlayClick(A);
    Device.PlayAll();
    // The lead-in of 500 frames goes before the first cue played, 2000 - 500 = 1500, and the tail
    // of 250 after the last one, 1000 + 250. Extending the cues between would repeat audio at the
    // joins.
    std::vector<std::vector<Stretch>> expected = {
        {{1500, 1500}}, {{3000, 1000}}, {{4000, 1000}}, {{5000, 1250}}};
    EXPECT_EQ(PlayedSessions(), expected);
    // When the chain has run out, the stepper goes back to the first cue.
    EXPECT_EQ(A.PlayerReadout.StepperPosition, 1);
    ExpectIdleAndClosed();
}

TEST_F(PlayerFixture, StopOrANewStartNeverContinuesTheChain)
{
    UseFile(RampWav(20000), 1000, 20000);
    SetCues({MakeCue(1000, 3000), MakeCue(8000, 3000), MakeCue(15000, 3000)});
    A.Config.CuePlayerAutoContinue = true;

    A.Player.StartCue(0);
    Device.PlayOne();
    ButtonStopClick(A);
    // Playing ends at once, before the device has given back its buffers; those arrive with the
    // events processed below and must not start the next cue.
    EXPECT_FALSE(A.Player.Playing);
    T.Loop.ProcessPendingEvents();  // the reset hands the buffers back
    Device.PlayAll();
    EXPECT_EQ(Device.Sessions.size(), 1u);
    ExpectIdleAndClosed();

    // A new start while playing: the old run ends without chaining, the new one chains.
    Device.Sessions.clear();
    A.Player.StartCue(0);
    Device.PlayOne();
    A.Player.StartCue(1);
    Device.PlayAll();
    // The interrupted run of cue 0, then cue 1, then cue 2 chained after it. Had the old run
    // chained as well, there would be more sessions.
    ASSERT_EQ(Device.Sessions.size(), 3u);
    EXPECT_EQ(Stretches(Device.Sessions[1].Bytes), std::vector<Stretch>({{8000, 3000}}));
    EXPECT_EQ(Stretches(Device.Sessions[2].Bytes), std::vector<Stretch>({{15000, 3000}}));
    ExpectIdleAndClosed();
}

TEST_F(PlayerFixture, SeekWhilePlayingJumpsToTheFrame)
{
    UseFile(RampWav(20000), 1000, 20000);
    SetCues({MakeCue(2000, 6800)});
    A.Player.StartCue(0);
    Device.PlayOne();  // 1000 frames played, the third buffer queued
    A.PlayerReadout.DisplayIdle = true;
    TrackBarPlayChange(A, 34);  // half way: 2000 + 3400
    // The request is just noted here. The jump comes when the next returned buffer is filled
    // again.
    EXPECT_EQ(A.Player.SeekRequest, 5400);
    Device.PlayAll();
    const auto s = Stretches(Device.Sessions[0].Bytes);
    ASSERT_EQ(s.size(), 2u);
    // The start filled frames 2000 to 3999 and the buffer played brought in 4000 to 4999. These
    // 3000 are already queued and still go out before the jump.
    EXPECT_EQ(s[0], (Stretch{2000, 3000}));
    // The cue's end at 8800 stays in force after the jump: 8800 - 5400 = 3400 frames.
    EXPECT_EQ(s[1], (Stretch{5400, 3400}));
    EXPECT_EQ(A.Player.LastSeek, 5400);
    ExpectIdleAndClosed();
}

TEST_F(PlayerFixture, SeekAfterEverythingWasReadStillJumps)
{
    UseFile(RampWav(20000), 1000, 20000);
    SetCues({MakeCue(2000, 1500)});
    A.Player.StartCue(0);  // both buffers hold the whole stretch
    // 1500 frames fit in two buffers, so there is nothing left to read. The pending seek must
    // still be looked at when a buffer returns, before the run counts as finished.
    EXPECT_EQ(A.Player.FramesToRead, 0);
    A.Player.RequestSeek(2100);
    Device.PlayAll();
    const auto s = Stretches(Device.Sessions[0].Bytes);
    ASSERT_EQ(s.size(), 2u);
    // From 2100 to the cue's end at 3500, which gives 1400 frames.
    EXPECT_EQ(s[1], (Stretch{2100, 1400}));
}

TEST_F(PlayerFixture, RollBackOnResumeJumpsBackAFullRingAndTheRollBackTime)
{
    struct Case {
        int32_t begin;
        const char* rollBack;
        int played;
        int64_t expected;
    } cases[] = {
        // read position 9000 + 3 * 1000 - 2 * 1000 - 1000 (1 s)
        {9000, "1", 1, 9000 + 3000 - 2000 - 1000},
        {9000, "2,5", 1, 9000 + 3000 - 2000 - 2500},
        {1000, "10", 1, 0},  // never below frame 0
    };
    UseFile(RampWav(20000), 1000, 20000);
    // With a comma as the decimal separator, "2,5" reads as 2.5 s, or 2500 frames.
    A.DecimalSeparator = ',';
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rollBack);
        Device.Sessions.clear();
        SetCues({MakeCue(c.begin, 8000)});
        A.Config.CuePlayerRollBackOnReleasePause = true;
        A.Config.CuePlayerRollBackTime = c.rollBack;
        A.Player.StartCue(0);
        for (int i = 0; i < c.played; ++i)
            Device.PlayOne();
        // The same button starts, pauses and resumes, depending on the player's state.
        ButtonPlayClick(A);  // pause
        EXPECT_TRUE(A.Player.Paused);
        EXPECT_TRUE(T.Ui.States.PlayDown);
        // A paused device hands back no buffer, so the read position stays where it was until the
        // resume.
        EXPECT_FALSE(Device.PlayOne());
        ButtonPlayClick(A);  // resume
        EXPECT_FALSE(A.Player.Paused);
        // The read position is ahead of what was heard by the two queued buffers. 9000 + 3000 -
        // 2000 = 10000 is the frame reached, and the roll-back time is taken from there. With 2.5
        // s this gives 7500, before the cue's start at 9000: frame 0 is the limit, not the cue.
        EXPECT_EQ(A.Player.LastSeek, c.expected);
        const auto s = Stretches(Device.Sessions[0].Bytes);
        ASSERT_GE(s.size(), 2u);
        EXPECT_EQ(s[1].First, c.expected);
        // Ends the run and lets its buffers come back before the next case clears the sessions.
        ButtonStopClick(A);
        T.Loop.ProcessPendingEvents();
        ExpectIdleAndClosed();
    }
}

TEST_F(PlayerFixture, BufferSmallerThanAFrameStopsAtOnceAndCloses)
{
    UseFile(RampWav(20000), 1000, 20000);
    SetCues({MakeCue(1000, 0), MakeCue(3000, 0)});
    A.Config.CuePlayerAutoContinue = true;
    // Three bytes cannot hold one four-byte frame, so no buffer can be filled. Without an abort
    // the run would have nothing to send and nothing to wait for.
    A.Player.AllocateBuffers(2, 3);
    A.Player.StartCue(0);
    EXPECT_TRUE(A.Player.PlaybackAborted);
    ExpectIdleAndClosed();
    // The device was opened and closed without data. A second session would mean that continuous
    // playback had gone on to the next cue after the abort.
    EXPECT_EQ(Device.Sessions.size(), 1u);
    EXPECT_TRUE(Device.Sessions[0].Bytes.empty());
    EXPECT_FALSE(T.Ui.States.Stop);
}

TEST_F(PlayerFixture, DataSizeBeyondTheFilePlaysToTheRealEndAndContinues)
{
    std::string data(4000 * 4, '\0');
    for (uint32_t i = 0; i < 4000; ++i)
        std::memcpy(&data[size_t(i) * 4], &i, 4);
    // The data chunk claims 10000 frames; the file holds 4000.
    UseFile(Riff(FmtChunk(1, 1, 1000, 32) + ChunkWithSize("data", 40000, data)), 1000, 10000);
    SetCues({MakeCue(1000, 0), MakeCue(3000, 0)});
    A.Config.CuePlayerAutoContinue = true;
    A.Player.StartCue(0);
    // The header's 40000 bytes would make 10000 frames; the count is cut to the 16000 bytes that
    // are there.
    EXPECT_EQ(A.Player.PlayTotalFrames, 4000);
    Device.PlayAll();
    // The last point runs to the real end, 4000 - 3000 = 1000 frames, and counts as a normal
    // finish, so the chain is not aborted.
    std::vector<std::vector<Stretch>> expected = {{{1000, 2000}}, {{3000, 1000}}};
    EXPECT_EQ(PlayedSessions(), expected);
    EXPECT_FALSE(A.Player.PlaybackAborted);
}

TEST_F(PlayerFixture, FrameSizeComesFromTheSampleContainer)
{
    // A block align that splits evenly among the channels gives the container: 6 / 2 = 3 bytes, 8
    // / 2 = 4 bytes. For 16-bit stereo, 1 is too small and 5 is no multiple of the sample size, so
    // the size is worked out from the bits instead: 2 * 2 = 4.
    struct Case {
        const char* name;
        uint16_t bits, channels, blockAlign;
        int frameBytes, container;
    } cases[] = {
        {"12-bit mono", 12, 1, 2, 2, 2},
        {"20-bit stereo", 20, 2, 6, 6, 3},
        {"24 in 32 stereo", 24, 2, 8, 8, 4},
        {"8-bit stereo", 8, 2, 2, 2, 1},
        {"block align too small", 16, 2, 1, 4, 2},
        {"block align not whole samples", 16, 2, 5, 4, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device.Sessions.clear();
        // Put together by hand so that the block align can contradict the channels and bits.
        std::string fmt = U16(1) + U16(c.channels) + U32(1000) + U32(1000u * c.blockAlign) + U16(c.blockAlign) +
                          U16(c.bits);
        UseFile(Riff(Chunk("fmt ", fmt) + Chunk("data", SampleBytes(size_t(c.frameBytes) * 100))), 1000, 100);
        SetCues({MakeCue(10, 20)});
        A.Player.StartCue(0);
        EXPECT_EQ(A.Player.PlayFrameBytes, c.frameBytes);
        Device.PlayAll();
        ASSERT_EQ(Device.Sessions.size(), 1u);
        EXPECT_EQ(Device.Sessions[0].Format.ContainerBytes, c.container);
        // Ten frames skipped and twenty sent. A wrong frame size would shift both the start and
        // the length.
        EXPECT_EQ(Device.Sessions[0].Bytes, SampleBytes(size_t(c.frameBytes) * 100).substr(10 * c.frameBytes, 20 * c.frameBytes));
    }
}

// An extensible format plays as its sub-format, with its valid bits in their container;
// an RF64 file's data size comes from ds64.
TEST_F(PlayerFixture, ExtensibleAndRf64FilesPlayAsTheirSubFormat)
{
    // bits is the size of the container and validBits the part in use; they differ in the first
    // case.
    struct Case {
        const char* name;
        uint16_t subTag, channels, bits, validBits;
        bool rf64;
        int frameBytes;
    } cases[] = {
        {"24 valid bits in 32, stereo", 1, 2, 32, 24, false, 8},
        {"float mono", 3, 1, 32, 32, false, 4},
        {"RF64, 24-bit 6 channels", 1, 6, 24, 24, true, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device.Sessions.clear();
        const std::string data = SampleBytes(size_t(c.frameBytes) * 100);
        const std::string fmt = ExtensibleFmt(c.subTag, c.channels, 1000, c.bits, c.validBits);
        // In the RF64 case the data chunk's own size field, bytes 4 to 7, is filled with
        // 0xFFFFFFFF, and the true size is passed on for ds64. The 100 frames expected below can
        // then come from ds64 alone.
        UseFile(c.rf64 ? Rf64(fmt + Chunk("data", data).replace(4, 4, U32(0xFFFFFFFF)), data.size())
                       : Riff(fmt + Chunk("data", data)),
                1000, 100);
        SetCues({MakeCue(10, 20)});
        A.Player.StartCue(0);
        EXPECT_EQ(A.Player.PlayTotalFrames, 100);
        Device.PlayAll();
        ASSERT_EQ(Device.Sessions.size(), 1u);
        // The device is given the sub-format's tag, not the extensible one, and the valid bits and
        // container bytes as separate values.
        EXPECT_EQ(Device.Sessions[0].Format.FormatTag, c.subTag);
        EXPECT_EQ(Device.Sessions[0].Format.ContainerBytes, c.bits / 8);
        EXPECT_EQ(Device.Sessions[0].Format.BitsPerSample, c.validBits);
        EXPECT_EQ(Device.Sessions[0].Bytes, data.substr(10 * size_t(c.frameBytes), 20 * size_t(c.frameBytes)));
    }
}

TEST_F(PlayerFixture, FailuresShowOneBoxAndLeaveThePlayerIdle)
{
    // The first five files fail on their header, the next on its cue: 100 frames are numbered 0 to
    // 99, so frame 100 is outside. The last two are refused by the device, at the query and at the
    // open, and the device's own text for the code is shown.
    struct Case {
        const char* name;
        std::string file;
        std::vector<CUEARRAY> cues;
        int queryResult, openResult;
        std::string box;
    } cases[] = {
        {"no data chunk", Riff(FmtChunk(1, 1, 1000, 32)), {MakeCue(0, 10)}, 0, 0, "Invalid WAV file header."},
        {"format tag 2", Riff(FmtChunk(2, 1, 1000, 16) + DataChunk(100)), {MakeCue(0, 10)}, 0, 0,
         "Invalid WAV file header."},
        {"rate 0", Riff(FmtChunk(1, 1, 0, 16) + DataChunk(100)), {MakeCue(0, 10)}, 0, 0, "Invalid WAV file header."},
        {"empty data", Riff(FmtChunk(1, 1, 1000, 16) + DataChunk(0)), {MakeCue(0, 10)}, 0, 0,
         "Invalid WAV file header."},
        {"not a RIFF file", "garbage", {MakeCue(0, 10)}, 0, 0, "Invalid WAV file header."},
        {"cue beyond the data", RampWav(100), {MakeCue(100, 10)}, 0, 0, "Cue offset is beyond WAV data."},
        {"format refused", RampWav(100), {MakeCue(0, 10)}, 7, 0, "Device error 7."},
        {"no device", RampWav(100), {MakeCue(0, 10)}, 0, 9, "Device error 9."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        T.Ui.Boxes.clear();
        // The document counts the file as valid even when its bytes are not, so the error has to
        // come from the player opening it.
        UseFile(c.file, 1000, 100);
        SetCues(c.cues);
        A.PlayerReadout.SetStepper(1, 1);
        // Set for every case, so that a failure does not carry over to the next one.
        Device.QueryResult = c.queryResult;
        Device.OpenResult = c.openResult;
        // Goes through the button instead of StartCue, because the button must also come up again
        // after the failure.
        ButtonPlayClick(A);
        ASSERT_EQ(T.Ui.Boxes.size(), 1u);
        EXPECT_EQ(T.Ui.Boxes[0].Text, c.box);
        EXPECT_EQ(T.Ui.Boxes[0].Caption, "Error");
        EXPECT_EQ(T.Ui.Boxes[0].Icon, MbIcon::Error);
        ExpectIdleAndClosed();
        EXPECT_FALSE(T.Ui.States.PlayDown);
    }
}

TEST_F(PlayerFixture, NothingHappensForFilesThatCannotPlay)
{
    UseFile(RampWav(100), 1000, 100, "/song.wv");
    SetCues({MakeCue(0, 10)});
    A.Player.StartCue(0);
    // The file is playable from here on, so what stops the next two starts is first the index and
    // then the cleared valid flag. Both end silently, without a box.
    A.WavFileName = "/song.WAV";
    Files.Put("/song.WAV", RampWav(100));
    A.Player.StartCue(1);  // beyond the list
    A.WavFileValid = false;
    A.Player.StartCue(0);
    EXPECT_TRUE(Device.Sessions.empty());
    EXPECT_TRUE(T.Ui.Boxes.empty());
    // The ending is compared without regard to case and belongs to the last part of the path; a
    // folder named a.wav does not count.
    EXPECT_TRUE(IsPlayableFile("/a/B.Wav"));
    EXPECT_FALSE(IsPlayableFile("/a.wav/b"));
    EXPECT_FALSE(IsPlayableFile(""));
}

// A virtual 8-bit mono file of 3.5 GiB: more frames than int32 holds.
class HugeFile : public RiffFile {
public:
    // More than an int32 holds, 2147483647, but below 4294967296, so the plain 32-bit RIFF sizes
    // still fit.
    static constexpr int64_t DataBytes = 3758096384;  // 3.5 GiB
    // The content is computed from the position. Nothing has to be stored, and the test can work
    // out the byte expected at a given place.
    static unsigned char ByteAt(int64_t dataPos) { return (unsigned char)((uint64_t(dataPos) * 2654435761u) >> 13); }
    size_t Read(void* buffer, size_t count) override
    {
        auto* out = static_cast<unsigned char*>(buffer);
        size_t n = 0;
        // The first 44 bytes are the header: 12 for RIFF and WAVE, 24 for the format chunk, 8 for
        // the data chunk's head. At the end of the data the count comes back short.
        for (; n < count && pos_ < 44 + DataBytes; ++n, ++pos_)
            out[n] = pos_ < 44 ? (unsigned char)header_[size_t(pos_)] : ByteAt(pos_ - 44);
        return n;
    }
    bool Write(const void*, size_t) override { return false; }
    // A negative position fails and leaves the old one. The comma expression moves and then gives
    // true, even when the position is 0.
    bool Seek(int64_t p) override { return p >= 0 && (pos_ = p, true); }
    int64_t Tell() override { return pos_; }
    int64_t Length() override { return 44 + DataBytes; }
    bool Flush() override { return true; }
    bool Close() override { return true; }
    bool Truncate(int64_t) override { return false; }
    bool Sync() override { return true; }
    FileIdentity Identity() override { return {}; }

private:
    // The RIFF size is 4 + 24 + 8 + DataBytes, that is 36 more than the data. The sizes describe
    // data that Read makes up.
    std::string header_ = ChunkWithSize("RIFF", uint32_t(36 + DataBytes), "WAVE" + FmtChunk(1, 1, 8000, 8)) +
                          "data" + U32(uint32_t(DataBytes));
    int64_t pos_ = 0;
};
// Gives a new HugeFile, with a position of its own, for any path opened for reading, and refuses
// what would change a file.
class HugeFiles : public FileSystemPort {
public:
    std::unique_ptr<RiffFile> Open(const std::string&, bool readWrite, OpenError*) override
    {
        return readWrite ? nullptr : std::make_unique<HugeFile>();
    }
    std::unique_ptr<RiffFile> CreateNew(const std::string&, OpenError*) override { return nullptr; }
    bool Exists(const std::string&) override { return true; }
    bool IdentityOf(const std::string&, FileIdentity&) override { return false; }
    bool Remove(const std::string&) override { return false; }
    bool Rename(const std::string&, const std::string&) override { return false; }
    bool SyncFolder(const std::string&) override { return false; }
};

TEST_F(PlayerFixture, CuesBeyondTwoGigaFramesPlayAtTheRightPlace)
{
    HugeFiles huge;
    A.Player.SetFiles(huge);
    A.WavFileName = "/huge.wav";
    A.WavFileValid = true;
    A.WavFileSampleRate = 8000;
    // As an int32 this is 3500000000 - 4294967296 = -794967296. The player has to read the stored
    // offset as unsigned to get the frame back.
    const uint32_t begin = 3500000000u;  // stored as a negative int32
    SetCues({MakeCue(int32_t(begin), 0)}, 8000);
    A.Player.StartCue(0);
    EXPECT_EQ(A.Player.PlayTotalFrames, HugeFile::DataBytes);
    // A point without a following cue runs to the end: 3758096384 - 3500000000 = 258096384 frames.
    EXPECT_EQ(A.Player.PlayLength, HugeFile::DataBytes - begin);
    ASSERT_EQ(Device.Sessions.size(), 1u);
    const std::string& got = Device.Sessions[0].Bytes;
    // No buffer has been played yet, so this is the first filling: two buffers of 4000 bytes, at
    // one byte a frame.
    ASSERT_EQ(got.size(), 8000u);
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_EQ((unsigned char)got[i], HugeFile::ByteAt(int64_t(begin) + int64_t(i))) << i;
    // Playback has to end inside the test: huge is a local and is gone before the fixture's
    // destructor shuts the player down.
    ButtonStopClick(A);
    T.Loop.ProcessPendingEvents();
    ExpectIdleAndClosed();
}

}  // namespace
