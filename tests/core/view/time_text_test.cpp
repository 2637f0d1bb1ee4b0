/*
 * Checks the time texts from the whole down to their parts: TimeToText and CueTimes on written
 * results, then the digit patterns, the wrap of a rounded field and the step lengths, and last
 * FixedText against printf. In a time text each unit is reduced by the larger ones present and the
 * smallest is rounded; WrapField turns a field that reached its limit into zeros and reports a
 * carry to the next unit. The random test uses a fixed seed, so a failure can be repeated.
 */
#include "app/view_texts.h"
#include "view/time_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "support/fakes.h"

namespace {

// The digits are the defaults of DISPLAYFORMAT; rate matters only to %p.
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
    // In the third case 59.9996 s rounds to "60.000", which wraps to "00.000" and adds a minute.
    // With "%h:%f", 3599.9999 s are 269999.9925 frames, which round to the 270000 of a full hour
    // and carry straight into the hours.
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
    // The seconds print as "60", wrap to "00" and carry into the minutes; 59.4 rounds down and
    // carries nothing.
    EXPECT_EQ(TimeToText(59.6L, f, 44100), "1:00");
    EXPECT_EQ(TimeToText(59.4L, f, 44100), "0:59");
    f.FormatTime = "%h:%m:%s:%f";
    f.FormatTimeLeadingDigitsMin = 2;
    f.FormatTimeFractionalDigitsFrm = 2;
    // 3725.5 s are 279412.5 frames; less the 75 * 3725 of the whole seconds, 37.50 are left.
    EXPECT_EQ(TimeToText(3725.5L, f, 44100), "1:02:05:37.50");
}

TEST(TimeToText, SamplesUseTheAudioFilesRateWhenValid)
{
    TestApp t;
    t.A.Config.Format.FormatTime = "%m:%s (%p)";
    t.A.SampleRate = 44100;
    t.A.WavFileSampleRate = 48000;
    // 2 s at the app's own 44100, as the WAV file's rate counts only once WavFileValid is set;
    // then it is 2 * 48000.
    EXPECT_EQ(TimeToText(t.A, 2.0L), "0:02.000 (88200)");
    t.A.WavFileValid = true;
    EXPECT_EQ(TimeToText(t.A, 2.0L), "0:02.000 (96000)");
}

TEST(TimeToText, CueTimesEmptyWithoutRateAndSummedIn64Bits)
{
    TestApp t;
    CUEARRAY cue;
    // Start plus length is 2500000000, above the 32-bit limit of 2147483647; at 44100 that is
    // 56689.342 s, or 944 minutes and 49.342 s.
    cue.SampleOffset = 2000000000;
    cue.NumberOfSamples = 500000000;
    t.A.SampleRate = 0;
    const CueTimeTexts none = CueTimes(t.A, cue);
    // Joined, the three texts are empty only if each of them is.
    EXPECT_EQ(none.Begin + none.End + none.Length, "");
    t.A.SampleRate = 44100;
    const CueTimeTexts times = CueTimes(t.A, cue);
    EXPECT_EQ(times.End, "944:49.342");
    EXPECT_EQ(times.Length, "188:57.868");
}

TEST(DigitPattern, PatternsPerUnit)
{
    DISPLAYFORMAT f;
    // The width is leading digits, point and fraction digits, here 2 + 1 + 3 = 6; without a
    // fraction, as for frames, no point is counted. Passing false asks for the whole-number
    // pattern.
    EXPECT_EQ(DigitPattern(TimeUnit::Seconds, true, f), "%06.3Lf");
    EXPECT_EQ(DigitPattern(TimeUnit::Seconds, false, f), "%02d");
    EXPECT_EQ(DigitPattern(TimeUnit::Frames, true, f), "%02.0Lf");
    EXPECT_EQ(DigitPattern(TimeUnit::Hours, true, f), "%012.10Lf");
    EXPECT_EQ(DigitPattern(TimeUnit::Samples, true, f), "%01.0Lf");
}

TEST(WrapField, CarriesOnlyAtTheLimit)
{
    struct Case { std::string text; int64_t limit; std::string after; bool carry; };
    // Only the digits before the first point are compared, and they become as many zeros, not a
    // remainder: "123" with limit 100 gives "000". A part that is empty or not made of digits is
    // left as it is.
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
    // Taken as a copy, because WrapField edits its text in place.
    for (auto c : cases) {
        EXPECT_EQ(WrapField(c.text, c.limit), c.carry) << c.after;
        EXPECT_EQ(c.text, c.after);
    }
}

TEST(StepInSamples, UnitsAndTruncation)
{
    struct Case { int32_t count; StepUnit unit; int32_t rate; int32_t want; };
    // A frame is 1/75 s: 44100 / 75 = 588. One millisecond at 44100 is 44.1 samples, cut to 44. A
    // result too large for 32 bits stops at INT32_MAX.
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
    // Unit names need their exact letter case; this one gives None, whose count is taken as plain
    // samples.
    EXPECT_EQ(StepUnitFromName("frames"), StepUnit::None);
}

namespace {

std::string Printf(long double value, int width, int fractional)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "%0*.*Lf", width, fractional, value);
    return buf;
}

void ExpectAsPrintf(long double value)
{
    // Width 1 does not cut a longer text, and 80 is wider than the longest value tested, so both
    // no padding and much padding are covered.
    for (int fractional = 0; fractional <= 10; ++fractional)
        for (int width : {1, 2, 5, 12, 21, 80})
            ASSERT_EQ(FixedText(value, width, fractional), Printf(value, width, fractional))
                << static_cast<double>(value) << " " << width << " " << fractional;
}

}  // namespace

TEST(FixedText, SameDigitsAsPrintfOnEdges)
{
    // printf pads infinity and NaN with spaces even under the 0 flag, and keeps the sign of -0.0.
    // The values around 2^64 test the edge of a 64-bit whole part, and the tiniest ones the low
    // end of the 80-bit long double.
    const long double values[] = {0.0L, -0.0L, 0.5L, 1.5L, 2.5L, -2.5L, 0.125L, 0.375L, 0.0625L, 1e-5L, 5e-11L,
                                  -5e-11L, 4.5e-11L, 1e-40L, 1e-4950L, 9.99999999995L, 0.00000000005L,
                                  59.9996L, 3599.999L, 2147483647.0L, 2147483647.5L, 9223372036854775807.0L,
                                  18446744073709551615.0L, 18446744073709551616.0L, 1e19L, 1e25L, 1e30L, -1e30L,
                                  0x1.fffffffffffffffep-1L, 0x1p-64L, 0x1p-126L, 0x1p-16445L,
                                  std::numeric_limits<long double>::infinity(),
                                  -std::numeric_limits<long double>::infinity(),
                                  std::numeric_limits<long double>::quiet_NaN()};
    for (long double v : values) ExpectAsPrintf(v);
    // Every tie at every number of digits.
    for (int fractional = 0; fractional <= 10; ++fractional)
        for (int k = 0; k < 2000; ++k) {
            // With one digit, k = 2 gives 0.25, an exact binary tie that goes to the even 0.2; k =
            // 1 gives 0.15, which binary cannot hold, so the stored value decides the side.
            const long double tie = (k + 0.5L) / std::pow(10.0L, fractional);
            ASSERT_EQ(FixedText(tie, 1, fractional), Printf(tie, 1, fractional)) << k << " " << fractional;
        }
}

// The values the formatter prints: sample positions and lengths over rates, in every unit
// and as the remainders below a larger unit.
TEST(FixedText, SameDigitsAsPrintfOnTimesOfSamples)
{
    std::mt19937_64 random(15);
    // A quarter of the draws lie near zero, a quarter just below most, and the rest anywhere from
    // 0 to most. A most below 999 could give negative results.
    auto pick = [&](int64_t most) {
        switch (random() % 4) {
        case 0: return static_cast<int64_t>(random() % 1000);
        case 1: return most - static_cast<int64_t>(random() % 1000);
        default: return static_cast<int64_t>(random() % static_cast<uint64_t>(most + 1));
        }
    };
    const int64_t commonRates[] = {8000, 11025, 22050, 32000, 44100, 48000, 88200, 96000, 176400, 192000, 1, 75, 3};
    for (int round = 0; round < 60000; ++round) {
        const int64_t position = pick(int64_t{2147483647} * (random() % 8 == 0 ? 2 : 1));
        // The added 1 keeps the rate from being zero, and the smaller bound keeps the sum within
        // 32 bits.
        const int64_t rate = random() % 2 ? commonRates[random() % std::size(commonRates)] : 1 + pick(2147483646);
        const long double t = position / static_cast<long double>(rate);
        const long double S = t, M = t / 60.0L, H = t / 3600.0L, R = t * 75.0L;
        const long double timeRate = random() % 2 ? rate : commonRates[random() % std::size(commonRates)];
        // The subtractions leave long double rounding errors in the values, and S + 1 and M + 1
        // are what is printed after a carry.
        const long double values[] = {S, M, H, R, t * timeRate, R - 75.0L * std::trunc(S), R - 4500.0L * std::trunc(M),
                                      R - 270000.0L * std::trunc(H), S - 60.0L * std::trunc(M),
                                      S - 3600.0L * std::trunc(H), M - 60.0L * std::trunc(H), S + 1.0L, M + 1.0L};
        for (long double v : values) {
            // Up to 10 fraction digits and a width of 21, which is 10 leading digits, the point
            // and 10 more.
            const int fractional = static_cast<int>(random() % 11);
            const int width = 1 + static_cast<int>(random() % 21);
            ASSERT_EQ(FixedText(v, width, fractional), Printf(v, width, fractional))
                << position << "/" << rate << " " << width << " " << fractional;
        }
    }
}
