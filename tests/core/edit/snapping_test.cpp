// Cues marked while playing land as the snap setting says: on the zero crossing of a
// generated file, on a CD frame, or where they were marked; the menu items' choice.
#include <gtest/gtest.h>

#include <cmath>

#include "commands/dispatch.h"
#include "commands/editing.h"
#include "commands/snapping.h"
#include "fakes.h"
#include "wav_builder.h"

namespace {

// Mono 44 100 Hz, 1 s: a 50 Hz sine crossing zero at 10000 and every 441 frames from
// there, a loud constant from 30000 on.
struct SineDocument : TestApp {
    SineDocument()
    {
        std::string data;
        for (int n = 0; n < 44100; ++n) {
            const double v = n >= 30000 ? 0.6 : 0.6 * std::sin(2 * M_PI * 50 * (n - 10000) / 44100.0);
            data += U16(uint16_t(int16_t(std::lround(v * 32767))));
        }
        WriteFile(Path("sine.wav"), Riff(FmtChunk(1, 1, 44100, 16) + Chunk("data", data)));
        OpenAudioFile(A, Path("sine.wav"));
    }
};

TEST(Snapping, MarkedCuesLandAsTheSettingSays)
{
    struct Case {
        int32_t Snap;
        int64_t Begin, End;
        int32_t Rate;
        int32_t ExpectedBegin, ExpectedLength;
    };
    const std::vector<Case> cases = {
        {0, 10100, -1, 44100, 10100, 0},
        {1, 10100, -1, 44100, 10000, 0},
        {1, 10100, 10500, 44100, 10000, 441},  // a range: both ends
        {1, 31000, -1, 44100, 31000, 0},       // no crossing within 5 ms
        {2, 10100, -1, 44100, 9996, 0},        // 17 CD frames
        {2, 10100, 22000, 44100, 9996, 21756 - 9996},
        // A player position at another rate: snapped in the file's frames.
        {1, 20200, -1, 88200, 10000, 0},
        {7, 10100, -1, 44100, 10100, 0},  // an unknown stored value snaps nowhere
    };
    for (const Case& c : cases) {
        SineDocument d;
        d.A.Config.SnapCues = c.Snap;
        DropCue(d.A, c.Begin, c.End, c.Rate);
        ASSERT_EQ(d.A.CueCount, 1);
        EXPECT_EQ(d.A.Cues[0].SampleOffset, c.ExpectedBegin) << c.Snap << " " << c.Begin;
        EXPECT_EQ(d.A.Cues[0].NumberOfSamples, c.ExpectedLength) << c.Snap << " " << c.Begin;
    }
}

TEST(Snapping, WithoutAFileOrWithAFileGoneNothingMoves)
{
    TestApp none;
    none.A.Config.SnapCues = 1;
    EXPECT_EQ(SnappedFrame(none.A, 10100), 10100);
    SineDocument d;
    d.A.Config.SnapCues = 1;
    std::remove(d.Path("sine.wav").c_str());
    EXPECT_EQ(SnappedFrame(d.A, 10100), 10100);
}

TEST(Snapping, TheTwoItemsAreOneChoice)
{
    TestApp t;
    ToggleCueSnap(t.A, CueSnap::ZeroCrossings);
    EXPECT_EQ(SnapSetting(t.A), CueSnap::ZeroCrossings);
    ToggleCueSnap(t.A, CueSnap::CdFrames);
    EXPECT_EQ(SnapSetting(t.A), CueSnap::CdFrames);
    ToggleCueSnap(t.A, CueSnap::CdFrames);
    EXPECT_EQ(SnapSetting(t.A), CueSnap::None);
    EXPECT_EQ(t.A.Config.SnapCues, 0);
}

}  // namespace
