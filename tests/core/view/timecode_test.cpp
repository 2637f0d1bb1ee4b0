// SMPTE timecode of sample positions: drop-frame labels against hand-computed values,
// every rate's round trip, and the offset of a file's TimeReference.
#include <gtest/gtest.h>

#include "view/timecode.h"

namespace {

// The name must be one TimecodeRateNamed knows, as the optional is dereferenced unchecked.
TimecodeRate Rate(const char* name) { return *TimecodeRateNamed(name); }

// At 29.97 DF two labels are skipped each minute except every tenth: frame 1800 is labelled as
// 1802, or 00:01:00;02. Ten minutes thus hold 18000 - 18 = 17982 frames and an hour 107892. At
// 59.94 DF four labels are skipped.
TEST(Timecode, DropFrameLabelsAsComputedByHand)
{
    const struct {
        const char* Rate;
        int64_t Frame;
        const char* Text;
    } cases[] = {
        {"29.97 DF", 0, "00:00:00;00"},       {"29.97 DF", 1799, "00:00:59;29"},
        {"29.97 DF", 1800, "00:01:00;02"},    {"29.97 DF", 3597, "00:01:59;29"},
        {"29.97 DF", 3598, "00:02:00;02"},    {"29.97 DF", 17981, "00:09:59;29"},
        {"29.97 DF", 17982, "00:10:00;00"},   {"29.97 DF", 17983, "00:10:00;01"},
        {"29.97 DF", 19782, "00:11:00;02"},   {"29.97 DF", 107892, "01:00:00;00"},
        {"29.97 DF", 107892 * 24, "00:00:00;00"},
        {"59.94 DF", 3600, "00:01:00;04"},    {"59.94 DF", 215784, "01:00:00;00"},
        {"29.97 NDF", 1800, "00:01:00:00"},   {"29.97 NDF", 108000, "01:00:00:00"},
        {"25", 90000, "01:00:00:00"},         {"25", 24, "00:00:00:24"},
        {"23.976", 24, "00:00:01:00"},        {"24", 86399, "00:59:59:23"},
        {"30", 30 * 3600 * 24 + 1, "00:00:00:01"},
        {"50", 49, "00:00:00:49"},            {"60", 60 * 61, "00:01:01:00"},
        {"25", -1, "23:59:59:24"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameToTimecode(c.Frame, Rate(c.Rate)), c.Text) << c.Rate << " frame " << c.Frame;
        // The way back is tried only within the first 107892 frames. Frame -1 and those of a full
        // day or more wrap around, so their labels lead to another frame number.
        if (c.Frame >= 0 && c.Frame < 107892) {
            EXPECT_EQ(TimecodeToFrame(c.Text, Rate(c.Rate)), c.Frame) << c.Rate << " " << c.Text;
        }
    }
}

TEST(Timecode, EveryFrameOfEveryRateRoundTrips)
{
    // The list of names ends with a null pointer.
    for (const char* const* name = TimecodeRateNames(); *name; ++name) {
        const TimecodeRate r = Rate(*name);
        EXPECT_EQ(TimecodeRateName(r), *name);
        // A step of 7 shares no factor with the frame counts per second, so every frame number
        // within a second comes up. 40000 frames pass at least one ten-minute mark at each rate,
        // where drop-frame skips nothing.
        for (int64_t f = 0; f < 40000; f += 7)
            ASSERT_EQ(TimecodeToFrame(FrameToTimecode(f, r), r), f) << *name << " " << f;
    }
    // Labels drop-frame skips, and texts that are no timecode.
    for (const char* bad : {"00:01:00;00", "00:01:00;01", "24:00:00;00", "00:60:00;00", "00:00:00;30", "1:2:3", "",
                            "00:00:00:000", "ab:cd:ef:gh"})
        EXPECT_EQ(TimecodeToFrame(bad, Rate("29.97 DF")), std::nullopt) << bad;
    // The minute's first label, refused above for drop-frame, is an ordinary one here; a plain
    // 29.97 also means the rate without drops.
    EXPECT_EQ(TimecodeToFrame("00:01:00:00", Rate("29.97 NDF")), 1800);
    EXPECT_EQ(TimecodeRateNamed("29.97"), Rate("29.97 NDF"));
    EXPECT_EQ(TimecodeRateNamed("31"), std::nullopt);
}

TEST(Timecode, SamplesCountFromTheTimeReference)
{
    const TimecodeRate df = Rate("29.97 DF"), pal = Rate("25");
    // Frame 1800 at 29.97 begins at sample 1800 * 48000 * 1001 / 30000 = 2 882 880.
    EXPECT_EQ(FirstSampleOfFrame(1800, 48000, df), 2882880);
    EXPECT_EQ(SampleToTimecode(2882880, 48000, 0, df), "00:01:00;02");
    // One sample before the frame begins still belongs to frame 1799: positions are rounded down
    // to a frame.
    EXPECT_EQ(SampleToTimecode(2882879, 48000, 0, df), "00:00:59;29");
    EXPECT_EQ(TimecodeToSample("00:01:00;02", 48000, 0, df), 2882880);
    // Recorded from 10:00:00:00 (TimeReference 36 000 s at 48 kHz).
    const uint64_t ten = 36000ull * 48000;
    EXPECT_EQ(SampleToTimecode(0, 48000, ten, pal), "10:00:00:00");
    // At 25 frames a second and 48 kHz a frame is 1920 samples, so this is one second and three
    // frames after the start.
    EXPECT_EQ(SampleToTimecode(48000 + 1920 * 3, 48000, ten, pal), "10:00:01:03");
    EXPECT_EQ(TimecodeToSample("10:00:01:03", 48000, ten, pal), 48000 + 1920 * 3);
    // The recording starts 5 samples after this label, so the position is negative and not almost
    // a day ahead.
    EXPECT_EQ(TimecodeToSample("10:00:00:00", 48000, ten + 5, pal), -5);
    // Past midnight: 23:59:59:24 plus one frame is 00:00:00:00 of the next day.
    const uint64_t late = 2159999ull * 1920;
    // A day at 25 has 2160000 frames, so the reference is its last one. The label after it lies
    // before the reference by the clock, yet maps to 1920 samples ahead.
    EXPECT_EQ(SampleToTimecode(1920, 48000, late, pal), "00:00:00:00");
    EXPECT_EQ(TimecodeToSample("00:00:00:00", 48000, late, pal), 1920);
    // A sign-extended low half counts modulo 2^32.
    EXPECT_EQ(EffectiveTimeReference(0xFFFFFFFF80000000ull), 0x80000000ull);
    // A high half that is not all ones is a real part of the count and stays. In the next check
    // all ones are dropped although the low half is below 2^31.
    EXPECT_EQ(EffectiveTimeReference(0x100000000ull), 0x100000000ull);
    EXPECT_EQ(SampleToTimecode(0, 48000, 0xFFFFFFFF00000000ull | ten, pal), "10:00:00:00");
}

}  // namespace

#include "settings/settings_store.h"
#include "view/time_text.h"

namespace {

TEST(Timecode, TimeFormatsShowItWhereTheyName_t)
{
    DISPLAYFORMAT format;
    format.FormatTime = "%t";
    // 10:00:00;00 drop-frame is frame 1 078 920, which begins at sample 1 727 998 272 (not at
    // 36 000 s: drop-frame runs 3.6 ms an hour behind the clock).
    const TimecodeClock clock{*TimecodeRateNamed("29.97 DF"), 1727998272ull};
    EXPECT_EQ(FirstSampleOfFrame(1078920, 48000, clock.Rate), 1727998272);
    const TimeTextFormatter text(format, 48000, clock);
    EXPECT_EQ(text(0.0L), "10:00:00;00");
    std::string out;
    // 2882880 samples are 1800 frames, which bring the count to 1080720; the label is one minute
    // on, with ;00 and ;01 skipped.
    text.AppendSamples(out, 2882880, 48000);
    EXPECT_EQ(out, "10:01:00;02");
    format.FormatTime = "%m:%s (%T)";
    // Half a second at 25 is 12.5 frames, shown as frame 12. %T stands for the same timecode as
    // %t.
    EXPECT_EQ(TimeTextFormatter(format, 48000, {*TimecodeRateNamed("25"), 0})(61.5L), "1:01.500 (00:01:01:12)");
    // With no sample rate and no clock the timecode becomes dashes, while %m and %s still work, as
    // they need only the seconds passed in.
    EXPECT_EQ(TimeTextFormatter(format, 0)(1.0L), "0:01.000 (--:--:--:--)");
}

}  // namespace
