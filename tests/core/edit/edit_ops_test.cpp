// The arithmetic of editing one cue: boundaries, steps, positions across rates.
#include <gtest/gtest.h>

#include <limits>

#include "edit/edit_ops.h"
#include "fakes.h"

namespace {
constexpr int32_t Max = std::numeric_limits<int32_t>::max();

// begin and up choose the call and its direction; b and n are the cue before it, wantB and wantN
// after it, and changed is the expected return value.
struct StepCase {
    const char* name;
    bool begin, up;
    int32_t b, n, step;
    int32_t wantB, wantN;
    bool changed;
};

TEST(EditOps, StepsKeepTheOtherEndAndStayInRange)
{
    // Stepping the begin keeps the end: from 1000 to 1441 in a range ending at 2000 leaves 559.
    // Past the end at 1200 the length becomes 0. Stepping that end down by 441 gives 759, before
    // the begin, so both go there. In the last case the length would be Max + 441; it is cut to
    // Max, so the end does not stay.
    const StepCase cases[] = {
        {"begin up by 10 ms on a 200-sample range: a point", true, true, 1000, 200, 441, 1441, 0, true},
        {"begin up within the range keeps the end", true, true, 1000, 1000, 441, 1441, 559, true},
        {"begin down keeps the end", true, false, 1000, 200, 441, 559, 641, true},
        {"begin down stops at 0", true, false, 100, 50, 441, 0, 150, true},
        {"begin at 0 down: nothing", true, false, 0, 50, 441, 0, 50, false},
        {"end up lengthens", false, true, 1000, 200, 441, 1000, 641, true},
        {"end down past the begin moves both to the new end", false, false, 1000, 200, 441, 759, 0, true},
        {"end down past 0 stops at 0", false, false, 100, 200, 441, 0, 0, true},
        {"a step of 0 changes nothing", true, true, 1000, 200, 0, 1000, 200, false},
        {"begin up clamps at 2^31-1", true, true, Max - 5, 0, 441, Max, 0, true},
        {"end up clamps the length", false, true, 0, Max - 5, 441, 0, Max, true},
        {"begin down clamps the length", true, false, Max, Max, 441, Max - 441, Max, true},
    };
    for (const StepCase& c : cases) {
        CUEARRAY cue = MakeCue(c.b, c.n, "x");
        const bool changed = c.begin ? StepBegin(cue, c.step, c.up) : StepEnd(cue, c.step, c.up);
        EXPECT_EQ(changed, c.changed) << c.name;
        EXPECT_EQ(cue.SampleOffset, c.wantB) << c.name;
        EXPECT_EQ(cue.NumberOfSamples, c.wantN) << c.name;
    }
}

TEST(EditOps, StepSizes)
{
    EXPECT_EQ(EditStepInSamples(10, "Milliseconds", 44100), 441);
    EXPECT_EQ(EditStepInSamples(1, "Milliseconds", 800), 0);  // below 1000 Hz: nothing moves
    // A frame here is 1/75 s: 44100 / 75 = 588 samples, times 100.
    EXPECT_EQ(EditStepInSamples(100, "Frames", 44100), 58800);
    EXPECT_EQ(EditStepInSamples(1000, "Samples", 44100), 1000);
    // Values the menu does not offer show its defaults: 10 and milliseconds.
    EXPECT_EQ(EditStepInSamples(7, "Hours", 44100), 441);
}

TEST(EditOps, SetBoundary)
{
    struct Case {
        const char* name;
        CueBoundary boundary;
        int32_t b, n, pos, wantB, wantN;
    } cases[] = {
        {"begin inside keeps the end", CueBoundary::Begin, 1000, 500, 1200, 1200, 300},
        {"begin after the end: a point", CueBoundary::Begin, 1000, 500, 2000, 2000, 0},
        {"begin earlier lengthens", CueBoundary::Begin, 1000, 500, 0, 0, 1500},
        {"end after the begin", CueBoundary::End, 1000, 0, 1500, 1000, 500},
        {"end before the begin: a point there", CueBoundary::End, 1000, 500, 400, 400, 0},
        {"begin far earlier than a huge range clamps", CueBoundary::Begin, Max, Max, 0, 0, Max},
    };
    for (const Case& c : cases) {
        CUEARRAY cue = MakeCue(c.b, c.n);
        // Setting a begin of 1200 in 1000 to 1500 keeps the end and leaves 300. The last case
        // would need a length of twice Max, which is cut to Max.
        SetBoundary(cue, c.boundary, c.pos);
        EXPECT_EQ(cue.SampleOffset, c.wantB) << c.name;
        EXPECT_EQ(cue.NumberOfSamples, c.wantN) << c.name;
    }
}

TEST(EditOps, PositionsAcrossRates)
{
    EXPECT_EQ(PositionAtRate(96000, 48000, 44100), 88200);  // 2.0 s
    // The exact value is 0.91875, so rounding to nearest would give 1.
    EXPECT_EQ(PositionAtRate(1, 48000, 44100), 0);          // truncated
    // Negative positions become 0, even where the rates are equal and nothing is converted.
    EXPECT_EQ(PositionAtRate(-1, 44100, 44100), 0);
    // The result would be 24 * 2^40 samples, so the clamp has to come before the value is narrowed
    // to 32 bits.
    EXPECT_EQ(PositionAtRate(int64_t{1} << 40, 8000, 192000), Max);  // no overflow, clamped
    EXPECT_EQ(PositionAtRate(int64_t{1} << 40, 44100, 44100), Max);
}

TEST(EditOps, InsertionGoesBeforeAnEqualBegin)
{
    const std::vector<CUEARRAY> cues{MakeCue(100, 0), MakeCue(200, 0), MakeCue(200, 5), MakeCue(300, 0)};
    // Two cues begin at 200; the index is that of the first, so a new cue goes in front of both.
    EXPECT_EQ(InsertionIndex(cues, 4, 200), 1);
    EXPECT_EQ(InsertionIndex(cues, 4, 50), 0);
    EXPECT_EQ(InsertionIndex(cues, 4, 301), 4);
    // The second argument is the number of cues in use. With 0 the four in the vector are ignored
    // and the index is 0.
    EXPECT_EQ(InsertionIndex(cues, 0, 0), 0);
}
}  // namespace
