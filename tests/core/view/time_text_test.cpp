#include "view/time_text.h"
#include "view/view_commands.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "support/fakes.h"

namespace {

std::string Format(const std::string& timeFormat, long double t, int32_t rate = 44100)
{
    DISPLAYFORMAT f;
    f.FormatTime = timeFormat;
    return TimeToText(t, f, rate);
}

}  // namespace

TEST(TimeToText, ResultsWithDefaultDigits)
{
    struct Case { const char* format; long double t; const char* want; };
    const Case cases[] = {
        {"%m:%s", 83.25L, "1:23.250"},
        {"%m:%s", 1.0L, "0:01.000"},
        {"%m:%s", 59.9996L, "1:00.000"},
        {"%h:%m:%s", 3725.5L, "1:2:05.500"},
        {"%m:%s:%f", 1.999L, "0:02:00"},
        {"%s", 83.25L, "83.250"},
        {"%h", 5400.0L, "1.5000000000"},
        {"%p", 0.5L, "22050"},
        // A carry skips absent units: frames wrap into minutes, minutes into hours.
        {"%m:%f", 59.999L, "1:0000"},
        {"%h:%m", 3599.999L, "1:00.0000"},
        {"%h:%f", 3599.9999L, "1:000000"},
        // Only the largest present unit below hours keeps counting.
        {"%s", 3600.0L, "3600.000"},
        {"%m", 7200.0L, "120.0000"},
        {"%h:%m:%s", 360000.0L, "100:0:00.000"},
        // Letter case, repeats and unknown placeholders.
        {"%M:%S", 83.25L, "1:23.250"},
        {"%s|%s", 83.25L, "83.250|83.250"},
        {"Time %x %q", 83.25L, "Time %x %q"},
        {"no fields", 12.0L, "no fields"},
        // glibc rounds an exact binary tie to even.
        {"%s", 1.0625L, "01.062"},
        {"%s", 1.1875L, "01.188"},
        // A time no audio has is shown empty rather than as overflowed digits.
        {"%m:%s", HUGE_VALL, ":"},
    };
    for (const auto& c : cases) EXPECT_EQ(Format(c.format, c.t), c.want) << c.format << " " << double(c.t);
}

TEST(TimeToText, FractionZeroStillRoundsAndCarries)
{
    DISPLAYFORMAT f;
    f.FormatTime = "%m:%s";
    f.FormatTimeFractionalDigitsSec = 0;
    EXPECT_EQ(TimeToText(59.6L, f, 44100), "1:00");
    EXPECT_EQ(TimeToText(59.4L, f, 44100), "0:59");
    f.FormatTime = "%h:%m:%s:%f";
    f.FormatTimeLeadingDigitsMin = 2;
    f.FormatTimeFractionalDigitsFrm = 2;
    EXPECT_EQ(TimeToText(3725.5L, f, 44100), "1:02:05:37.50");
}

TEST(TimeToText, SamplesUseTheAudioFilesRateWhenValid)
{
    TestApp t;
    t.A.Config.Format.FormatTime = "%m:%s (%p)";
    t.A.SampleRate = 44100;
    t.A.WavFileSampleRate = 48000;
    EXPECT_EQ(TimeToText(t.A, 2.0L), "0:02.000 (88200)");
    t.A.WavFileValid = true;
    EXPECT_EQ(TimeToText(t.A, 2.0L), "0:02.000 (96000)");
}

TEST(TimeToText, CueTimesEmptyWithoutRateAndSummedIn64Bits)
{
    TestApp t;
    CUEARRAY cue;
    cue.SampleOffset = 2000000000;
    cue.NumberOfSamples = 500000000;
    t.A.SampleRate = 0;
    const CueTimeTexts none = CueTimes(t.A, cue);
    EXPECT_EQ(none.Begin + none.End + none.Length, "");
    t.A.SampleRate = 44100;
    const CueTimeTexts times = CueTimes(t.A, cue);
    EXPECT_EQ(times.End, "944:49.342");
    EXPECT_EQ(times.Length, "188:57.868");
}

TEST(DigitPattern, PatternsPerUnit)
{
    DISPLAYFORMAT f;
    EXPECT_EQ(DigitPattern(TimeUnit::Seconds, true, f), "%06.3Lf");
    EXPECT_EQ(DigitPattern(TimeUnit::Seconds, false, f), "%02d");
    EXPECT_EQ(DigitPattern(TimeUnit::Frames, true, f), "%02.0Lf");
    EXPECT_EQ(DigitPattern(TimeUnit::Hours, true, f), "%012.10Lf");
    EXPECT_EQ(DigitPattern(TimeUnit::Samples, true, f), "%01.0Lf");
}

TEST(WrapField, CarriesOnlyAtTheLimit)
{
    struct Case { std::string text; int64_t limit; std::string after; bool carry; };
    const Case cases[] = {
        {"60.000", 60, "00.000", true},
        {"59.999", 60, "59.999", false},
        {"75", 75, "00", true},
        {"270000", 270000, "000000", true},
        {"123.4.5", 100, "000.4.5", true},
        {"ab.5", 60, "ab.5", false},
        {"", 60, "", false},
        {".5", 60, ".5", false},
    };
    for (auto c : cases) {
        EXPECT_EQ(WrapField(c.text, c.limit), c.carry) << c.after;
        EXPECT_EQ(c.text, c.after);
    }
}

TEST(StepInSamples, UnitsAndTruncation)
{
    struct Case { int32_t count; StepUnit unit; int32_t rate; int32_t want; };
    const Case cases[] = {
        {10, StepUnit::Milliseconds, 44100, 441},
        {1, StepUnit::Milliseconds, 44100, 44},
        {1, StepUnit::Milliseconds, 999, 0},
        {1, StepUnit::Frames, 44100, 588},
        {100, StepUnit::Samples, 44100, 100},
        {7, StepUnit::None, 44100, 7},
        {0, StepUnit::Frames, 44100, 0},
        {1000, StepUnit::Frames, INT32_MAX, INT32_MAX},  // never wraps negative
    };
    for (const auto& c : cases) EXPECT_EQ(StepInSamples(c.count, c.unit, c.rate), c.want) << c.count;
    EXPECT_EQ(StepUnitFromName("Frames"), StepUnit::Frames);
    EXPECT_EQ(StepUnitFromName("frames"), StepUnit::None);
}
