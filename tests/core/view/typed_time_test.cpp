// Typed times: the display format's own texts, timecode from a TimeReference (drop-frame
// values computed by hand), sample numbers, and what is refused.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "view/time_text.h"
#include "view/typed_time.h"

namespace {

DISPLAYFORMAT WithTime(const char* time)
{
    DISPLAYFORMAT f;
    if (time != nullptr) f.FormatTime = time;
    return f;
}

TEST(TypedTime, ReadsAsTheFormatTimecodeOrSamples)
{
    const std::optional<int64_t> refused;
    const struct {
        const char* Format;  // nullptr: the built-in "%m:%s"
        int32_t Rate, TimeRate;
        const char* TimecodeRate;
        uint64_t TimeReference;
        char Separator;
        const char* Text;
        std::optional<int64_t> Samples;
    } cases[] = {
        // The format's units, any count of fractional digits, blanks around.
        {nullptr, 44100, 44100, "25", 0, '.', "1:23.456", 3680410},  // 83.456 s = 3680409.6
        {nullptr, 44100, 44100, "25", 0, ',', "1:23,456", 3680410},
        {nullptr, 44100, 44100, "25", 0, '.', " 1:23 ", 3660300},
        {nullptr, 44100, 44100, "25", 0, '.', "0:00.5", 22050},
        {nullptr, 44100, 44100, "25", 0, '.', "0:01.0000227", 44101},
        {"%h:%m:%s", 44100, 44100, "25", 0, '.', "1:02:03.5", 164206350},
        {"%m:%s:%f", 44100, 44100, "25", 0, '.', "1:02:37", 2755956},  // 62 s + 37/75 s
        {"%s", 44100, 44100, "25", 0, '.', "90", 3969000},               // the format reads it first
        {"%p", 44100, 48000, "25", 0, '.', "48000", 44100},              // the file's samples, the list's rate
        {"%p smp", 48000, 48000, "25", 0, '.', "1234 SMP", 1234},
        // Sample numbers where the format does not read the text.
        {nullptr, 44100, 44100, "25", 0, '.', "44100", 44100},
        {nullptr, 44100, 44100, "25", 0, '.', "44100 smp", 44100},
        {"%s", 44100, 44100, "25", 0, '.', "44100 samples", 44100},
        {nullptr, 44100, 48000, "25", 0, '.', "48000", 44100},
        // Timecode, in a timecode format and typed into any other: 00:01:00;02 is frame
        // 1800 at 29.97 DF, 1800 * 48000 * 1001 / 30000 = 2882880 samples.
        {"%t", 48000, 48000, "29.97 DF", 0, '.', "00:01:00;02", 2882880},
        {nullptr, 48000, 48000, "29.97 DF", 0, '.', "00:01:00;02", 2882880},
        {"%t", 48000, 48000, "29.97 NDF", 0, '.', "00:01:00:00", 2882880},  // frame 1800 too
        {"%m:%s (%p)", 44100, 44100, "25", 0, '.', "0:01.000 (44101)", 44101},  // every sample counted
        // From an hour's TimeReference (172800000 samples, frame 107892.1): 01:01:00;02 is
        // frame 109692, its first sample ceil(109692 * 1601.6) = 175682708, less the reference.
        {"%t", 48000, 48000, "29.97 DF", 172800000, '.', "01:01:00;02", 2882708},
        // The reference's own frame begins 172 samples before the file: its first sample.
        {"%t", 48000, 48000, "29.97 DF", 172800000, '.', "01:00:00;00", 0},
        {"%t", 48000, 48000, "25", 480000, '.', "00:00:11:05", 57600},  // 1 s and 5 frames of 1920
        {"%t", 48000, 44100, "25", 0, '.', "00:00:01:00", 48000},       // counted in the file's samples
        // Past 2^31 - 1 samples: read, for the caller to refuse.
        {nullptr, 44100, 44100, "25", 0, '.', "811:59.000", int64_t{48719} * 44100},
        {nullptr, 44100, 44100, "25", 0, '.', "99999999999", 99999999999},
        // Refused: no time, negative, labels a timecode has not.
        {nullptr, 44100, 44100, "25", 0, '.', "", refused},
        {nullptr, 44100, 44100, "25", 0, '.', "abc", refused},
        {nullptr, 44100, 44100, "25", 0, '.', "1:2x", refused},
        {nullptr, 44100, 44100, "25", 0, '.', "-1", refused},
        {nullptr, 44100, 44100, "25", 0, '.', "-0:01.000", refused},
        {nullptr, 44100, 44100, "25", 0, '.', "1:23.4.5", refused},
        {nullptr, 44100, 44100, "25", 0, '.', "811:35.000", 2147449500},
        {nullptr, 44100, 44100, "25", 0, '.', "12 beats", refused},
        {"%t", 48000, 48000, "29.97 DF", 0, '.', "00:01:00;00", refused},  // a dropped label
        {"%t", 48000, 48000, "25", 0, '.', "00:00:00:25", refused},
        {"%t", 48000, 48000, "25", 0, '.', "25:00:00:00", refused},
        // Before the reference: the next day's.
        {"%t", 48000, 48000, "25", 480000, '.', "00:00:09:00", int64_t{86399} * 48000},
        {nullptr, 0, 0, "25", 0, '.', "1:00.000", refused},  // no rate to count seconds in
    };
    for (const auto& c : cases) {
        const DISPLAYFORMAT format = WithTime(c.Format);
        const TypedTimeInput in{&format, c.Rate, c.TimeRate,
                                TimecodeClock{*TimecodeRateNamed(c.TimecodeRate), c.TimeReference}, c.Separator};
        EXPECT_EQ(TypedTimeToSamples(c.Text, in), c.Samples)
            << '"' << c.Text << "\" in \"" << format.FormatTime << "\" at " << c.TimecodeRate;
    }
}

// A shown time typed back unchanged names the position the text stands for: within half
// of the text's last digit, the timecode at its frame's first sample, samples exactly.
TEST(TypedTime, ShownTimesReadBackToWhereTheyStand)
{
    const struct {
        const char* Format;
        const char* TimecodeRate;
        uint64_t TimeReference;
        int64_t Within;  // samples at 48000 Hz either side; negative: up to that many before
    } formats[] = {
        {nullptr, "25", 0, 24},       {"%h:%m:%s", "25", 0, 24},         {"%s", "25", 0, 24},
        {"%m:%s:%f", "25", 0, 320},   {"%p", "25", 0, 0},                {"%t", "29.97 DF", 0, -1602},
        {"%t", "59.94 DF", 123456789, -801}, {"%t", "23.976", 987654, -2002},
    };
    const int32_t rate = 48000;
    for (const auto& f : formats) {
        const DISPLAYFORMAT format = WithTime(f.Format);
        const TimecodeClock clock{*TimecodeRateNamed(f.TimecodeRate), f.TimeReference};
        const TimeTextFormatter shown(format, rate, clock);
        const TypedTimeInput in{&format, rate, rate, clock, '.'};
        for (const int32_t sample : {0, 1, 1601, 1602, 47999, 2882880, 172799999, 2147483000}) {
            std::string text;
            shown.AppendSamples(text, sample, rate);
            const std::optional<int64_t> back = TypedTimeToSamples(text, in);
            ASSERT_TRUE(back.has_value()) << text << " in " << format.FormatTime;
            const int64_t off = int64_t{sample} - *back;
            if (f.Within >= 0) {
                EXPECT_LE(std::abs(off), f.Within) << format.FormatTime << " " << text << " sample " << sample;
            } else {
                EXPECT_GE(off, 0) << format.FormatTime << " " << text;
                EXPECT_LT(off, -f.Within) << format.FormatTime << " " << text;
            }
        }
    }
}

}  // namespace
