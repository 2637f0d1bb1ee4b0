// The generate dialog's logic and the label template.
#include <gtest/gtest.h>

#include "edit/generate_cues.h"

namespace {
// Checks the generate dialog's logic without a window, with the input as text the way a user types
// it. FillGenLimits proposes a count and a last position from the file's length, GenOkEnabled
// decides whether OK can be pressed, and PlanGeneratedCues turns the same fields into sample
// numbers or refuses them. FormatCueLabel and GenNumberText make the texts for labels and fields.
// The functions share no state beyond the dialog data, so tests change single fields between
// calls.
GenCuesDialogData Data(const std::string& distance, const std::string& first, bool ranges)
{
    GenCuesDialogData d;
    d.Distance = distance;
    d.FirstCue = first;
    d.Ranges = ranges;
    return d;
}

TEST(GenCues, ProposedCountsFor600Point5Seconds)
{
    GenCuesDialogData d = Data("300", "0", false);
    d.GenTotalSamples = 26482050;  // 600.5 s at 44100 Hz
    d.GenSampleRate = 44100;
    auto points = FillGenLimits(d);
    ASSERT_TRUE(points);
    EXPECT_EQ(points->HowManyCues, "3");
    EXPECT_EQ(points->LastCueAt, "600");
    // Points fall at 0, 300 and 600 s. A range needs its full 300 s, so only those starting at 0
    // and 300 fit.
    d.Ranges = true;
    auto ranges = FillGenLimits(d);
    ASSERT_TRUE(ranges);
    EXPECT_EQ(ranges->HowManyCues, "2");
    EXPECT_EQ(ranges->LastCueAt, "300");
    // 0.00001 s is 0.441 samples at 44100 Hz, which comes to no distance at all.
    d.Distance = "0.00001";  // 0 samples: no proposal
    EXPECT_FALSE(FillGenLimits(d));
    d.Distance = "0,5";      // not a number with '.'
    EXPECT_FALSE(FillGenLimits(d));
    d.DecimalSeparator = ',';
    // Points every 0.5 s reach exactly 600.5 s, so a cue on the very end of the file still counts.
    // A range could not start there.
    d.Ranges = false;
    ASSERT_TRUE(FillGenLimits(d));
    EXPECT_EQ(FillGenLimits(d)->LastCueAt, "600,5");
    d.GenTotalSamples = 0;   // no valid file
    EXPECT_FALSE(FillGenLimits(d));
}

TEST(GenCues, OkNeedsTheCountFieldOfTheCheckedMode)
{
    GenCuesDialogData d;
    EXPECT_FALSE(GenOkEnabled(d));  // how many is empty
    d.HowManyCues = "3";
    EXPECT_TRUE(GenOkEnabled(d));
    // The count typed before stays in its field but no longer matters, since the other mode reads
    // LastCueAt.
    d.HowManyMode = false;
    EXPECT_FALSE(GenOkEnabled(d));
    d.LastCueAt = "600";
    EXPECT_TRUE(GenOkEnabled(d));
    d.CueLabels.clear();
    EXPECT_FALSE(GenOkEnabled(d));
}

TEST(GenCues, Plans)
{
    // The mode picks which of the two texts is read: count when howMany is true, otherwise last.
    struct Case {
        const char* name;
        std::string distance, first;
        bool howMany;
        std::string count, last;
        bool ranges;
        bool valid;
        int64_t wantCount;
    } cases[] = {
        {"3 points", "300", "0", true, "3", "", false, true, 3},
        {"last at 600, points", "300", "0", false, "", "600", false, true, 3},
        {"last at 600, ranges", "300", "0", false, "", "600", true, true, 2},
        {"last before first", "300", "200", false, "", "100", false, false, 0},
        {"distance of 0 samples", "0.00001", "0", true, "3", "", false, false, 0},
        {"count of 0", "300", "0", true, "0", "", false, false, 0},
        {"negative count: no cues", "300", "0", true, "-5", "", false, true, -5},
        {"count not a number", "300", "0", true, "x", "", false, false, 0},
        {"negative distance", "-300", "0", true, "3", "", false, false, 0},
        {"negative first cue", "300", "-1", true, "3", "", false, false, 0},
        {"past the largest position", "30000", "0", true, "3", "", false, false, 0},
    };
    // In "past the largest position" the third cue would lie at 2 * 30000 * 44100 = 2646000000,
    // above the 32-bit limit of 2147483647, although the second still fits. A negative count is
    // valid and is handed on as it is.
    for (const Case& c : cases) {
        GenCuesDialogData d = Data(c.distance, c.first, c.ranges);
        d.HowManyMode = c.howMany;
        d.HowManyCues = c.count;
        d.LastCueAt = c.last;
        const GenPlan plan = PlanGeneratedCues(d, 44100);
        EXPECT_EQ(plan.Valid, c.valid) << c.name;
        if (c.valid) {
            EXPECT_EQ(plan.Count, c.wantCount) << c.name;
            // The valid cases all use 300 s, so one expected distance serves them.
            EXPECT_EQ(plan.Distance, 300 * 44100) << c.name;
        }
    }
    GenCuesDialogData d = Data("1", "0", false);
    d.HowManyCues = "2";
    d.StartNumber = "1.5";
    EXPECT_FALSE(PlanGeneratedCues(d, 44100).Valid);
    d.StartNumber = "7";
    d.CueType = "Track";
    const GenPlan plan = PlanGeneratedCues(d, 44100);
    EXPECT_EQ(plan.StartNumber, 7);
    EXPECT_EQ(plan.TypeCode, "trak");
}

TEST(GenCues, LabelTemplatesIncludingHostileOnes)
{
    // Only integer conversions are replaced; others come out as typed. Handing %s or %n on to
    // printf with a number as the argument would be undefined behaviour. %u shows -1 as 4294967295
    // because the number is cut to 32 bits.
    struct Case {
        const char* tmpl;
        int64_t number;
        const char* want;
    } cases[] = {
        {"Autocue %d", 1, "Autocue 1"},
        {"Take %03d of %i", 7, "Take 007 of 7"},
        {"%x/%X/%o/%u", 255, "ff/FF/377/255"},
        {"%-4d|%+d|%.3d", 5, "5   |+5|005"},
        {"No number", 3, "No number"},
        {"%%d", 3, "%d"},
        {"100%% %d%%", 3, "100% 3%"},
        {"%n%s%p", 3, "%n%s%p"},
        {"%999999d", 3, "%999999d"},
        {"%.999d", 3, "%.999d"},
        {"%ld %lld %5", 3, "%ld %lld %5"},
        {"trailing %", 3, "trailing %"},
        {"%*d", 3, "%*d"},
        {"%u", -1, "4294967295"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatCueLabel(c.tmpl, c.number), c.want) << c.tmpl;
    EXPECT_EQ(FormatCueLabel("%100d", 3), std::string(99, ' ') + "3");  // the widest width still formats
    // One past the widest width, the conversion is left as text instead of being shortened.
    EXPECT_EQ(FormatCueLabel("%101d", 3), "%101d");
}

TEST(GenCues, NumberTexts)
{
    EXPECT_EQ(GenNumberText(600, '.'), "600");
    EXPECT_EQ(GenNumberText(0.1L, '.'), "0.1");
    EXPECT_EQ(GenNumberText(2.5L, ','), "2,5");
    // At most 15 significant digits are shown, which also keeps 0.1 from growing a tail of
    // rounding digits.
    EXPECT_EQ(GenNumberText(1.0L / 3, '.'), "0.333333333333333");
}
}  // namespace
