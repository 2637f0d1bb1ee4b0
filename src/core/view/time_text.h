#pragma once
// Time texts shaped by the display format, and the size of an editing step.
#include <cstdint>
#include <string>

#include "settings/settings_store.h"
#include "view/placeholders.h"
#include "view/timecode.h"

struct CUEARRAY;

enum class TimeUnit { Hours = 0, Minutes = 1, Seconds = 2, Frames = 3, Samples = 4 };

// The printf pattern for one unit with the format's digit settings:
// "%0Ld" without fraction, "%0L.0Lf" with fraction 0, "%0(L+F+1).FLf" otherwise.
std::string DigitPattern(TimeUnit unit, bool withFraction, const DISPLAYFORMAT& format);

// printf's "%0*.*Lf" of value with that width and number of fractional digits.
std::string FixedText(long double value, int width, int fractional);

// When the integer part of text (before the first '.') has reached limit, zeroes
// it in place and returns true (a carry); text whose integer part is no number
// is left alone.
bool WrapField(std::string& text, int64_t limit);

// Formats seconds with format.FormatTime; samplesRate converts to the samples unit.
std::string TimeToText(long double seconds, const DISPLAYFORMAT& format, int32_t samplesRate);

// The same for many times in one format: which units are present and their digits are
// decided once; each unit's text is made in a buffer on the stack.
class TimeTextFormatter {
public:
    // "%t" of the time format is SMPTE timecode by `clock`, counted in samplesRate.
    TimeTextFormatter(const DISPLAYFORMAT& format, int32_t samplesRate, const TimecodeClock& clock = {});
    std::string operator()(long double seconds) const;
    // Appends the text of seconds to out.
    void AppendTo(std::string& out, long double seconds) const;
    // Appends the text of samples / rate, the quotient taken in extended precision as
    // AppendTo takes it. Where seconds are the smallest unit (below minutes and hours or
    // alone, no frames, no samples), the digits come from integer arithmetic on the samples,
    // which provably gives the same text; AppendTo makes the rest (rounding ties, other
    // units, a rate of 0 or below, positions beyond 2^62 / 10^F).
    void AppendSamples(std::string& out, int64_t samples, int32_t rate) const
    {
        if (rate > 0 && samples < integerLimit_ && samples > -integerLimit_ &&
            (!minSec_            ? AppendExact(out, samples, rate)
             : samples >= 0      ? AppendMinSecOf<false>(out, samples, rate)
                                 : AppendMinSecOf<true>(out, -samples, rate)))
            return;
        AppendTo(out, samples / static_cast<long double>(rate));
    }
    // Whether a text may hold a '%' (one stands in the time format outside its names).
    bool MayHoldPercent() const { return mayHoldPercent_; }

private:
    struct Digits {
        int Leading, Fractional;
    };
    int32_t samplesRate_;
    bool hasH_, hasM_, hasS_, hasF_, hasP_, hasT_;
    TimecodeClock clock_;
    bool mayHoldPercent_;
    Digits digits_[5];  // by TimeUnit, clamped
    std::shared_ptr<const CompiledTemplate> pattern_;
    size_t maxSize_;  // of a text made in one pass (npos where it goes name by name)
    int64_t integerLimit_;  // samples below which the integer path applies (0: never)
    // The integer path for a rate above 0 and samples within integerLimit_; false on a tie.
    bool AppendExact(std::string& out, int64_t samples, int32_t rate) const;
    // The same for the layout of the default format: minutes, a short run, seconds; for
    // n samples, or minus n where negative.
    template <bool negative>
    bool AppendMinSecOf(std::string& out, int64_t n, int32_t rate) const;
    bool minSec_ = false;
    char minSecRun_[16] = {};  // the run between minutes and seconds, padded
    size_t minSecRunLength_ = 0;
    void AppendUnits(std::string& out, const std::string_view* values) const;
};

// Begin, end and length of one cue as time texts; all empty while SampleRate is 0.
struct CueTimeTexts {
    std::string Begin, End, Length;
};
// End and length only when asked for (a cue point's grid row shows neither).
CueTimeTexts CueTimes(const TimeTextFormatter& timeText, int32_t sampleRate, const CUEARRAY& cue,
                      bool withEndAndLength);

enum class StepUnit { None, Samples, Milliseconds, Frames };
// "Samples", "Milliseconds", "Frames"; anything else gives None.
StepUnit StepUnitFromName(const std::string& name);
// One editing step in samples: count samples, milliseconds or CD frames at sampleRate,
// truncated toward zero; with no unit the count itself.
int32_t StepInSamples(int32_t count, StepUnit unit, int32_t sampleRate);
