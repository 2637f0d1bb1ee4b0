// The player's display: the panel texts, the quantities they come from, the stepper,
// the cue under the caret and the keys that play it.
#include <gtest/gtest.h>

#include "app/player_host.h"
#include "commands/playback.h"
#include "fake_wave_out.h"
#include "riff/memory_files.h"
#include "wav_builder.h"

namespace {

// One row of the panel table. The values are listed in the order Offset, Rate, Length, Absolute,
// Total, counted in samples, with -1 for a quantity that is not known. The text is compared whole,
// so the padding blanks count as well.
struct PanelCase {
    const char* name;
    PanelValues values;
    PanelContext context;
    const char* text;
};

// Builds an idle context: nothing is playing unless the caller sets it, so the panel shows no
// lead-in sign and no < or > mark.
PanelContext Ctx(int stepper, bool total = false, bool remaining = false)
{
    PanelContext c;
    c.Stepper = stepper;
    c.DisplayTotalTime = total;
    c.DisplayRemainingTime = remaining;
    return c;
}

// A cue's range and the start of playback are given apart because a lead-in starts playback before
// the cue. The shown time is PlayBegin + Offset - RangeBegin: with 1000 + 200 - 2000 = -800 at
// rate 100 the panel reads -00:08.0 and <. With 1000 + 1200 - 1000 = 1200, past the range length
// of 500, it reads 00:12.0 and >.
PanelContext PlayingCtx(int stepper, int64_t rangeBegin, int64_t rangeLength, int64_t playBegin)
{
    PanelContext c = Ctx(stepper);
    c.Playing = true;
    c.RangeBegin = rangeBegin;
    c.RangeLength = rangeLength;
    c.PlayBegin = playBegin;
    return c;
}

TEST(PlayerPanel, Texts)
{
    // Seconds are samples divided by the rate: 65300 / 1000 = 65.3 gives 01:05.3. Minutes are
    // split off before the tenths are rounded, so 5997 / 100 = 59.97 gives 00:60.0 with no carry
    // into the minutes. There is no hour field, so 7200 s stays 120:00.0. An unknown total or a
    // rate of 0 gives dashes instead of a number.
    const PanelCase cases[] = {
        {"cue 7 at 65.3 s", {65300, 1000, 100000, 70000, 200000}, Ctx(7), "  07   01:05.3  "},
        {"nothing known", {}, Ctx(0), "----   ----:----.--"},
        {"whole file at 0", {0, 44100, 441000, 0, 441000}, Ctx(0), "  File: 00:00.0  "},
        {"whole file remaining", {0, 44100, 441000, 0, 441000}, Ctx(0, false, true), "  File: 00:10.0  "},
        {"59.97 s rounds up in the seconds", {5997, 100, 10000, 5997, 10000}, Ctx(3), "  03   00:60.0  "},
        {"total time unknown", {0, 44100, 10, -1, -1}, Ctx(7, true), "07   ----:----.--"},
        {"total time", {100, 100, 500, 1500, 3000}, Ctx(2, true), "  02   00:15.0  "},
        {"total remaining", {100, 100, 500, 1500, 3000}, Ctx(2, true, true), "  02   00:15.0  "},
        {"lead-in: negative with <", {200, 100, 1500, 1200, 9000}, PlayingCtx(4, 2000, 500, 1000),
         "  04  -00:08.0<"},
        {"after the cue: >", {1200, 100, 1500, 2700, 9000}, PlayingCtx(4, 1000, 500, 1000), "  04   00:12.0>"},
        {"long times keep counting minutes", {720000, 100, 800000, 720000, 800000}, Ctx(12), "  12   120:00.0  "},
        {"no rate", {0, 0, 100, 0, 100}, Ctx(1), "01   ----:----.--"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(DrawPlayerPanel(c.values, c.context).Text, c.text);
    }
    // The separator comes from the context, not from the C locale, so this case gives the same
    // result on machines with other regional settings.
    PanelContext comma = Ctx(7);
    comma.DecimalSeparator = ',';
    EXPECT_STREQ(DrawPlayerPanel({65300, 1000, 100000, 70000, 200000}, comma).Text, "  07   01:05,3  ");
}

TEST(PlayerPanel, TrackBarFollowsOnlyWhilePlayingAfterAFullRing)
{
    // A position is expected just where the track bar moves. Its full scale is 68: (20 + 67) * 68
    // / 100 = 59 in whole numbers, while offset 100 would give 113 and is held at 68, and a
    // negative offset is held at 0. A length of 0 must be caught before the division, and it moves
    // the bar to 0 even when idle.
    struct Case {
        const char* name;
        int64_t offset, length;
        bool playing, follows;
        bool moves;
        int position;
    } cases[] = {
        {"idle keeps the user's setting", 50, 100, false, true, false, 0},
        {"playing, ring not yet full", 50, 100, true, false, false, 0},
        {"playing", 20, 100, true, true, true, (20 + 67) * 68 / 100},
        {"at most the maximum", 100, 100, true, true, true, 68},
        {"lead-in never below 0", -500, 100, true, true, true, 0},
        {"empty stretch: 0", 0, 0, false, false, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PanelContext ctx = Ctx(1);
        ctx.Playing = c.playing;
        ctx.TrackFollows = c.follows;
        PanelDrawing d = DrawPlayerPanel({c.offset, 100, c.length, c.offset, 1000}, ctx);
        // When the drawing says not to move the track bar, its TrackPosition has no meaning and is
        // left unchecked.
        EXPECT_EQ(d.MoveTrack, c.moves);
        if (c.moves) {
            EXPECT_EQ(d.TrackPosition, c.position);
        }
    }
}

TEST(PlayerPanel, IdleQuantities)
{
    // MakeCue takes a position and a length, and a length of 0 makes the cue a point. Positions
    // count at the list's rate of 44100, so the cues stand at 1, 2 and 4 seconds.
    CUEARRAY cues[] = {MakeCue(44100, 0), MakeCue(88200, 22050), MakeCue(176400, 0)};
    // The mode decides how far a point plays: 1 to the next cue, 2 to the end of the file, 3 not
    // at all. A stretch that ends with the file is measured at the file's rate: the last point at
    // 176400 / 44100 = 4 s is sample 192000 at 48000, leaving 288000. Absolute and Total stay at
    // the list's rate, so the file's 480000 samples, 10 s, become 441000. Track position 34 of 68
    // is half the file, 240000.
    struct Case {
        const char* name;
        int stepper, mode, track;
        bool valid;
        int32_t listRate;
        PanelValues expected;
    } cases[] = {
        {"whole file", 0, 1, 0, true, 44100, {0, 48000, 480000, 0, 480000}},
        {"whole file half way", 0, 1, 34, true, 44100, {240000, 48000, 480000, 240000, 480000}},
        {"no file, stepper 0", 0, 1, 0, false, 44100, {-1, -1, -1, -1, -1}},
        {"point to next", 1, 1, 0, true, 44100, {0, 44100, 44100, 44100, 441000}},
        {"range", 2, 1, 0, true, 44100, {0, 44100, 22050, 88200, 441000}},
        {"last point: to the end at the file's rate", 3, 1, 0, true, 44100,
         {0, 48000, 480000 - 192000, 176400, 441000}},
        {"point to end of file", 1, 2, 0, true, 44100, {0, 48000, 480000 - 48000, 44100, 441000}},
        {"point not at all", 1, 3, 0, true, 44100, {0, 44100, 0, 44100, 441000}},
        {"last point without file", 3, 1, 0, false, 44100, {0, 44100, 0, 176400, -1}},
        {"list rate 0 counts at the file's rate", 3, 1, 0, true, 0, {0, 48000, 480000 - 176400, 176400, 480000}},
        {"beyond the list", 4, 1, 0, true, 44100, {-1, -1, -1, -1, 441000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IdleDisplayInput in;
        in.Stepper = c.stepper;
        in.List = {cues, 3, c.listRate};
        in.WavFileValid = c.valid;
        // Without a valid file the length and rate are 0, so the expected -1 has to come from
        // WavFileValid and not from leftover numbers.
        in.WavFileSamples = c.valid ? 480000 : 0;
        in.WavFileSampleRate = c.valid ? 48000 : 0;
        in.PlayCuePoints = c.mode;
        in.TrackPosition = c.track;
        const PanelValues v = IdleDisplayValues(in);
        EXPECT_EQ(v.Offset, c.expected.Offset);
        EXPECT_EQ(v.Rate, c.expected.Rate);
        EXPECT_EQ(v.Length, c.expected.Length);
        EXPECT_EQ(v.Absolute, c.expected.Absolute);
        EXPECT_EQ(v.Total, c.expected.Total);
    }
}

struct CommandsFixture : ::testing::Test {
    // T has to be declared first: Device is built on its loop and A refers into it. Members are
    // destroyed in reverse order, so T also outlives both.
    TestApp T;
    FakeWaveOut Device{T.Loop};
    MemoryFileSystem Files;
    App& A = T.A;
    // Stands in for the window and keeps the last text and track position it was given. Track
    // stays -1 until a position is shown, which tells "not shown yet" from position 0.
    struct Panel : PlayerPanel {
        std::string Text;
        int Track = -1;
        void ShowPanelText(const char* text) override { Text = text; }
        void ShowTrackPosition(int p) override { Track = p; }
    } PanelView;

    // The device and the files go before the document: stop using them first.
    ~CommandsFixture() override { A.Player.Shutdown(); }
    CommandsFixture()
    {
        A.Player.SetDevice(Device);
        A.Player.SetFiles(Files);
        A.PlayerReadout.Panel = &PanelView;
        // 20000 frames of two 16-bit channels, 4 bytes each. At 1000 frames a second that is 20 s,
        // and a sample number equals a time in milliseconds. The sample count and rate set by hand
        // below have to agree with this file.
        std::string data(20000 * 4, '\1');
        Files.Put("/song.wav", Riff(FmtChunk(1, 2, 1000, 16) + Chunk("data", data)));
        A.WavFileName = "/song.wav";
        A.WavFileValid = true;
        A.WavFileSamples = 20000;
        A.WavFileSampleRate = 1000;
    }
    // Overwrites the front of the cue array and lets CueCount set the end, so entries left from a
    // longer list no longer count. RenderCueList comes last because it works from the new list;
    // the rendered line numbers and the stepper's limit follow from it.
    void SetCues(std::vector<CUEARRAY> cues)
    {
        for (size_t i = 0; i < cues.size(); ++i)
            A.Cues[i] = cues[i];
        A.CueCount = int32_t(cues.size());
        A.SampleRate = 1000;
        A.RenderCueList();
    }
};

TEST_F(CommandsFixture, NoFileAndNoCuesShowDashesWithTheStepperAtZero)
{
    // The fixture starts with a valid file, so it is taken away first, and the refresh then brings
    // the panel and button states up to date.
    A.WavFileValid = false;
    A.WavFileName.clear();
    A.RefreshCommandState();
    EXPECT_EQ(PanelView.Text, "----   ----:----.--");
    EXPECT_EQ(A.PlayerReadout.StepperPosition, 0);
    EXPECT_FALSE(T.Ui.States.Stepper);
    EXPECT_FALSE(T.Ui.States.Play);
    EXPECT_EQ(A.PlayerReadout.PositionForEdit, -1);
    EXPECT_EQ(A.PlayerReadout.RateForEdit, -1);
}

TEST_F(CommandsFixture, StepperWrapsAndFollowsTheListLength)
{
    SetCues({MakeCue(1000, 0), MakeCue(2000, 0), MakeCue(3000, 0)});
    EXPECT_EQ(A.PlayerReadout.StepperMaximum, 3);
    EXPECT_EQ(A.PlayerReadout.StepperPosition, 0);
    EXPECT_EQ(PanelView.Text, "  File: 00:00.0  ");
    // Three cues make four positions, since 0 stands for the whole file. Stepping up from 3
    // therefore lands on 0, and the two steps down below go from 1 through 0 to 3.
    const int expected[] = {1, 2, 3, 0, 1};
    for (int e : expected) {
        UpDownPlayClick(A, true);
        EXPECT_EQ(A.PlayerReadout.StepperPosition, e);
    }
    UpDownPlayClick(A, false);
    UpDownPlayClick(A, false);
    EXPECT_EQ(A.PlayerReadout.StepperPosition, 3);
    EXPECT_EQ(PanelView.Text, "  03   00:00.0  ");
    // The edit commands get the cue's place in the file, 3000, although the panel shows the time
    // within the cue, 0.
    EXPECT_EQ(A.PlayerReadout.PositionForEdit, 3000);
    EXPECT_EQ(A.PlayerReadout.RateForEdit, 1000);
    // Fewer cues pull the stepper back to the last one.
    SetCues({MakeCue(1000, 0), MakeCue(2000, 0)});
    EXPECT_EQ(A.PlayerReadout.StepperPosition, 2);
}

TEST_F(CommandsFixture, SteppingWhilePlayingPlaysTheNewCue)
{
    // The stepper counts cues from 1 while PlayCueIndex counts from 0, with -1 for the whole file.
    // Stepper 2 is thus index 1. The second session shows that the step opened the device anew for
    // the new cue.
    SetCues({MakeCue(1000, 100), MakeCue(2000, 100)});
    A.PlayerReadout.SetStepper(1, 2);
    ButtonPlayClick(A);
    EXPECT_TRUE(A.Player.Playing);
    EXPECT_TRUE(T.Ui.States.Playing);
    EXPECT_TRUE(T.Ui.States.Stop);
    UpDownPlayClick(A, true);
    EXPECT_TRUE(A.Player.Playing);
    EXPECT_EQ(A.Player.PlayCueIndex, 1);
    // The last cue gets its tail.
    EXPECT_EQ(Device.Sessions.size(), 2u);
    UpDownPlayClick(A, true);  // wraps to the whole file
    EXPECT_EQ(A.Player.PlayCueIndex, -1);
    EXPECT_EQ(A.Player.PlayLength, 20000);
}

TEST_F(CommandsFixture, CueUnderCaretCountsRenderedLinesOfEachBlock)
{
    // The header puts lines ahead of the first block, which gives the case first - 1 a line that
    // belongs to no cue.
    A.Config.Format.FormatHeaderEnabled = true;
    SetCues({MakeCue(1000, 0, "two%nllines"), MakeCue(2000, 0, "one"), MakeCue(3000, 500, "range")});
    ASSERT_EQ(A.Rendered.CueFirstLine.size(), 3u);
    const int first = A.Rendered.CueFirstLine[0];
    const int second = A.Rendered.CueFirstLine[1];
    ASSERT_GT(second - first, 1) << "the label's line break adds a line to the first block";
    // A block runs from its first line up to, but not including, the next block's first line, so
    // second - 1 still belongs to cue 0. CueBlocksEnd is the first line after the last block.
    struct Case {
        int line, cue;
    } cases[] = {{first - 1, -1}, {first, 0}, {second - 1, 0}, {second, 1}, {A.Rendered.CueFirstLine[2], 2},
                 {A.Rendered.CueBlocksEnd, -1}, {100000, -1}};
    for (const auto& c : cases) {
        T.Ui.CaretLine = c.line;
        EXPECT_EQ(CueUnderCaret(A), c.cue) << "line " << c.line;
    }
}

TEST_F(CommandsFixture, KeysPlayTheCueUnderTheCursor)
{
    SetCues({MakeCue(1000, 100), MakeCue(2000, 100), MakeCue(3000, 100)});
    // Space on the grid's second row starts cue 2.
    StartStopPlaying(A, CuePage::Edit, 1);
    EXPECT_TRUE(A.Player.Playing);
    EXPECT_EQ(A.Player.PlayCueIndex, 1);
    EXPECT_EQ(A.PlayerReadout.StepperPosition, 2);
    // Space on a header line while playing: no cue, playback goes on.
    T.Ui.CaretLine = 0;
    ASSERT_EQ(CueUnderCaret(A), -1);
    StartStopPlaying(A, CuePage::View, -1);
    EXPECT_TRUE(A.Player.Playing);
    // Space on a cue while playing: stops and points at it.
    T.Ui.CaretLine = A.Rendered.CueFirstLine[2];
    StartStopPlaying(A, CuePage::View, -1);
    EXPECT_FALSE(A.Player.Playing);
    EXPECT_EQ(A.PlayerReadout.StepperPosition, 3);
    // F7 turns the extension on for later plays, F6 off.
    PlayCueExtended(A, CuePage::Edit, 0);
    EXPECT_TRUE(A.Config.CuePlayerPrePostAudition);
    EXPECT_EQ(A.Player.PlayBegin, 0);  // 1000 less the 10 s lead-in, clamped
    PlayCueNormal(A, CuePage::Edit, 0);
    EXPECT_FALSE(A.Config.CuePlayerPrePostAudition);
    EXPECT_EQ(A.Player.PlayBegin, 1000);
    // A grid row beyond the list, or another page, does nothing.
    ButtonStopClick(A);
    PlayCueUnderCursor(A, true, CuePage::Edit, 3);
    PlayCueUnderCursor(A, true, CuePage::Other, 0);
    // Playback was stopped just before, so Playing could be true here only if one of the two calls
    // had started it. Row 3 is the first row past the cues 0 to 2.
    EXPECT_FALSE(A.Player.Playing);
}

TEST_F(CommandsFixture, AfterStopTheDisplayShowsWherePlayWillStart)
{
    A.Player.AllocateBuffers(2, 400);  // 100 frames a buffer
    SetCues({MakeCue(1000, 5000), MakeCue(8000, 100)});
    A.PlayerReadout.SetStepper(1, 2);
    ButtonPlayClick(A);
    ASSERT_TRUE(A.Player.Playing);
    // Far enough for the track bar to follow the playback.
    for (int i = 0; i < 200 && PanelView.Track <= 0 && A.Player.Playing; ++i) {
        // PlayOne finishes one buffer by calling the player directly, and the loop then runs
        // whatever that call posted. Both are needed in each round for the display to keep up.
        Device.PlayOne();
        T.Loop.ProcessPendingEvents();
    }
    // The loop also ends when playback runs out or after 200 rounds, so these checks prove that
    // the display did move. Without them the checks after the stop could pass on a panel that
    // never left the start.
    ASSERT_TRUE(A.Player.Playing);
    ASSERT_GT(PanelView.Track, 0);
    ASSERT_GT(A.PlayerReadout.PositionForEdit, 1000) << "the display followed the playback";
    ButtonStopClick(A);
    // Runs events the stop left in the queue, so that a late one which moves the display again
    // would be caught below.
    T.Loop.ProcessPendingEvents();
    EXPECT_FALSE(A.Player.Playing);
    // Track bar, display and the position taken by the edit commands agree on the start.
    EXPECT_EQ(PanelView.Track, 0);
    EXPECT_EQ(PanelView.Text, "  01   00:00.0  ");
    EXPECT_EQ(A.PlayerReadout.PositionForEdit, 1000);
}

TEST_F(CommandsFixture, DeviceChosenByNameWhereItExists)
{
    // The fake device lists "Speakers" as 0 and "USB Audio" as 1. A name that is not found gives
    // the default device, even though the stored number 1 would be a valid one.
    struct Case {
        const char* name;
        int32_t storedNumber;
        int expected;
    } cases[] = {
        {"USB Audio", 0, 1},      // the number moved; the name wins
        {"Speakers", 5, 0},
        {"Gone", 1, WaveOut::DefaultDevice},
        {"", 1, WaveOut::DefaultDevice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        A.Config.WaveMapperName = c.name;
        A.Config.WaveMapper = c.storedNumber;
        EXPECT_EQ(ChosenWaveOutDevice(A), c.expected);
    }
    SetCues({MakeCue(1000, 100)});
    A.Config.WaveMapperName = "USB Audio";
    PlayCueUnderCursor(A, true, CuePage::Edit, 0);
    ASSERT_EQ(Device.Sessions.size(), 1u);
    EXPECT_EQ(Device.Sessions[0].Device, 1);
    EXPECT_EQ(A.Config.WaveMapper, 1);
}

TEST_F(CommandsFixture, OptionsAreStoredInTheSettings)
{
    SetPlayerOption(A, PlayerOption::AutoContinue, true);
    SetPlayerOption(A, PlayerOption::RollBackOnReleasePause, true);
    SetPlayerOption(A, PlayerOption::DisplayRemainingTime, true);
    SetPlayCuePoints(A, 2);
    SetPlayCuePoints(A, 9);  // ignored
    EXPECT_TRUE(A.Config.CuePlayerAutoContinue);
    EXPECT_TRUE(A.Config.CuePlayerRollBackOnReleasePause);
    EXPECT_TRUE(A.Config.CuePlayerDisplayRemainingTime);
    EXPECT_FALSE(A.Config.CuePlayerDisplayTotalTime);
    EXPECT_EQ(A.Config.CuePlayerPlayCuePoints, 2);
    // With no cues the stepper is at the whole file, and 20000 samples at 1000 remain, 20.0 s. The
    // text shows that setting an option redraws the panel at once.
    EXPECT_EQ(PanelView.Text, "  File: 00:20.0  ");
}

}  // namespace

namespace {

// While the time format shows timecode, the panel shows the position in the file so,
// from the file's TimeReference; the remaining time stays minutes and seconds.
TEST(PlayerDisplay, ShowsTimecodeOfThePositionInTheFile)
{
    // The time reference of 36000 s puts the file's first sample at 10:00:00:00. One frame at 25 a
    // second is 48000 / 25 = 1920 samples, so position 48000 * 3 + 1920 reads 10:00:03:01. The
    // offset within the cue, 1 s, plays no part.
    const TimecodeClock clock{*TimecodeRateNamed("25"), 36000ull * 48000};
    PanelContext c;
    c.Stepper = 2;
    c.Timecode = &clock;
    EXPECT_STREQ(DrawPlayerPanel({48000, 48000, 96000, 48000 * 3 + 1920, 480000}, c).Text, "  02   10:00:03:01");
    c.DisplayRemainingTime = true;
    EXPECT_STRNE(DrawPlayerPanel({48000, 48000, 96000, 48000 * 3, 480000}, c).Text, "  02   10:00:03:00");
}

}  // namespace
