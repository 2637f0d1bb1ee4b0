#include "view/time_text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/number_text.h"
#include "cues/cue_list.h"
#include "view/placeholders.h"

namespace {

struct Digits {
    int Leading, Fractional;
};

Digits DigitsOf(TimeUnit unit, const DISPLAYFORMAT& f)
{
    switch (unit) {
    case TimeUnit::Hours: return {f.FormatTimeLeadingDigitsHrs, f.FormatTimeFractionalDigitsHrs};
    case TimeUnit::Minutes: return {f.FormatTimeLeadingDigitsMin, f.FormatTimeFractionalDigitsMin};
    case TimeUnit::Seconds: return {f.FormatTimeLeadingDigitsSec, f.FormatTimeFractionalDigitsSec};
    case TimeUnit::Frames: return {f.FormatTimeLeadingDigitsFrm, f.FormatTimeFractionalDigitsFrm};
    case TimeUnit::Samples: break;
    }
    return {f.FormatTimeLeadingDigitsSmp, f.FormatTimeFractionalDigitsSmp};
}

// The settings file may hold anything; the dialog's ranges keep printf sane.
Digits Clamped(Digits d)
{
    if (d.Leading < 1) d.Leading = 1;
    if (d.Leading > 10) d.Leading = 10;
    if (d.Fractional < 0) d.Fractional = 0;
    if (d.Fractional > 10) d.Fractional = 10;
    return d;
}

long double Whole(long double v) { return std::trunc(v); }

std::string PrintWhole(long double value, TimeUnit unit, const DISPLAYFORMAT& f)
{
    // Same text as "%0*lld", without the cost of printf.
    const Digits d = Clamped(DigitsOf(unit, f));
    if (!std::isfinite(value) || std::fabs(value) > 9e18L) return "";
    std::string out;
    AppendZeroPadded(out, static_cast<long long>(Whole(value)), d.Leading);
    return out;
}

std::string PrintFraction(long double value, TimeUnit unit, const DISPLAYFORMAT& f)
{
    const Digits d = Clamped(DigitsOf(unit, f));
    // Values far beyond any audio length would need hundreds of digits.
    if (!std::isfinite(value) || std::fabs(value) > 1e30L) return "";
    return FixedText(value, d.Fractional == 0 ? d.Leading : d.Leading + d.Fractional + 1, d.Fractional);
}

bool Present(const std::string& format, char lower)
{
    const char upper = static_cast<char>(lower - 'a' + 'A');
    return format.find(std::string{'%', lower}) != std::string::npos ||
           format.find(std::string{'%', upper}) != std::string::npos;
}

}  // namespace

std::string DigitPattern(TimeUnit unit, bool withFraction, const DISPLAYFORMAT& format)
{
    const Digits d = Clamped(DigitsOf(unit, format));
    char buf[32];
    if (!withFraction)
        std::snprintf(buf, sizeof buf, "%%0%dd", d.Leading);
    else if (d.Fractional == 0)
        std::snprintf(buf, sizeof buf, "%%0%d.0Lf", d.Leading);
    else
        std::snprintf(buf, sizeof buf, "%%0%d.%dLf", d.Leading + d.Fractional + 1, d.Fractional);
    return buf;
}

std::string FixedText(long double value, int width, int fractional)
{
#if defined(__SIZEOF_INT128__) && LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
    // value = m * 2^-shift exactly; value * 10^fractional is rounded to the nearest
    // integer, ties to even, as printf rounds the exact binary value. The x87 format:
    // 64 bits of mantissa with its integer bit, then sign and 15 bits of exponent.
    unsigned char bytes[sizeof(long double)];
    std::memcpy(bytes, &value, sizeof bytes);
    uint64_t m = 0;
    std::memcpy(&m, bytes, sizeof m);
    const int biased = (bytes[8] | bytes[9] << 8) & 0x7FFF;  // 0x7FFF: infinite or no number
    const int shift = 16383 + 63 - (biased == 0 ? 1 : biased);
    if (fractional >= 0 && fractional <= 18 && shift > 0) {
        using U128 = unsigned __int128;
        uint64_t scale = 1;
        for (int k = 0; k < fractional; ++k) scale *= 10;
        U128 q = 0;
        if (shift < 127) {
            // m < 2^64 and scale < 2^60: the product fits, and so do the remainder and half.
            const U128 n = static_cast<U128>(m) * scale;
            const U128 rem = n & ((U128{1} << shift) - 1), half = U128{1} << (shift - 1);
            q = n >> shift;
            if (rem > half || (rem == half && (q & 1) != 0)) ++q;
        }  // else value * 10^fractional < 2^124 * 2^-127 rounds to 0
        // value < 2^64, so the whole part fits 64 bits (q < 2^124); q itself mostly does.
        const bool narrow = (q >> 64) == 0;
        const uint64_t whole = narrow ? static_cast<uint64_t>(q) / scale : static_cast<uint64_t>(q / scale);
        const uint64_t part = static_cast<uint64_t>(q - static_cast<U128>(whole) * scale);
        char buf[96];
        char* p = buf + sizeof buf;
        if (fractional > 0) {
            uint64_t rest = part;
            for (int k = 0; k < fractional; ++k) {
                *--p = static_cast<char>('0' + rest % 10);
                rest /= 10;
            }
            *--p = '.';
        }
        uint64_t rest = whole;
        do {
            *--p = static_cast<char>('0' + rest % 10);
            rest /= 10;
        } while (rest != 0);
        const bool negative = std::signbit(value);
        const int length = static_cast<int>(buf + sizeof buf - p) + (negative ? 1 : 0);
        const int pad = std::max(0, width - length);
        if (pad < p - buf) {
            for (int k = 0; k < pad; ++k) *--p = '0';
            if (negative) *--p = '-';
            return std::string(p, buf + sizeof buf);
        }
        std::string out(negative ? 1 : 0, '-');
        out.append(static_cast<size_t>(pad), '0');
        return out.append(p, buf + sizeof buf);
    }
#endif
    char buf[128];
    std::snprintf(buf, sizeof buf, "%0*.*Lf", width, fractional, value);
    return buf;
}

bool WrapField(std::string& text, int64_t limit)
{
    const size_t dot = text.find('.');
    const size_t intLen = dot == std::string::npos ? text.size() : dot;
    // A decimal integer with an optional sign, as the platform's conversion takes it.
    size_t i = 0;
    bool negative = false;
    if (i < intLen && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == intLen) return false;
    int64_t value = 0;
    for (; i < intLen; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        if (value > (std::numeric_limits<int64_t>::max() - (c - '0')) / 10) return false;
        value = value * 10 + (c - '0');
    }
    if (negative) value = -value;
    if (value < limit) return false;
    for (size_t k = 0; k < intLen; ++k) text[k] = '0';
    return true;
}

TimeTextFormatter::TimeTextFormatter(const DISPLAYFORMAT& format, int32_t samplesRate)
    : format_(format), samplesRate_(samplesRate), hasH_(Present(format.FormatTime, 'h')),
      hasM_(Present(format.FormatTime, 'm')), hasS_(Present(format.FormatTime, 's')),
      hasF_(Present(format.FormatTime, 'f')), hasP_(Present(format.FormatTime, 'p')),
      pattern_(format.FormatTime, {"%h", "%m", "%s", "%f", "%p"})
{
}

std::string TimeTextFormatter::operator()(long double t) const
{
    const DISPLAYFORMAT& format = format_;
    const bool hasH = hasH_, hasM = hasM_, hasS = hasS_, hasF = hasF_, hasP = hasP_;
    long double H = t / 3600.0L, M = t / 60.0L, S = t;
    const long double R = t * 75.0L;
    const long double P = t * static_cast<long double>(samplesRate_);
    const long double h0 = Whole(H);

    std::string hText, mText, sText, fText, pText;
    bool carry = false;

    if (hasF) {
        long double value = R;
        int64_t limit = 0;
        if (hasS) { value = R - 75.0L * Whole(S); limit = 75; }
        else if (hasM) { value = R - 4500.0L * Whole(M); limit = 4500; }
        else if (hasH) { value = R - 270000.0L * h0; limit = 270000; }
        fText = PrintFraction(value, TimeUnit::Frames, format);
        if (limit) carry = WrapField(fText, limit);
    }
    if (hasS) {
        if (carry) S += 1.0L;
        long double value = S;
        int64_t limit = 0;
        if (hasM) { value = S - 60.0L * Whole(M); limit = 60; }
        else if (hasH) { value = S - 3600.0L * h0; limit = 3600; }
        sText = hasF ? PrintWhole(value, TimeUnit::Seconds, format)
                     : PrintFraction(value, TimeUnit::Seconds, format);
        carry = limit ? WrapField(sText, limit) : false;
    }
    if (hasM) {
        if (carry) M += 1.0L;
        long double value = M;
        int64_t limit = 0;
        if (hasH) { value = M - 60.0L * h0; limit = 60; }
        mText = (hasS || hasF) ? PrintWhole(value, TimeUnit::Minutes, format)
                               : PrintFraction(value, TimeUnit::Minutes, format);
        carry = limit ? WrapField(mText, limit) : false;
    }
    if (hasH) {
        if (carry) H += 1.0L;
        hText = (hasM || hasS || hasF) ? PrintWhole(H, TimeUnit::Hours, format)
                                       : PrintFraction(H, TimeUnit::Hours, format);
    }
    if (hasP) pText = PrintFraction(P, TimeUnit::Samples, format);

    const std::string* values[] = {&hText, &mText, &sText, &fText, &pText};
    return pattern_.Expand(values);
}

std::string TimeToText(long double t, const DISPLAYFORMAT& format, int32_t samplesRate)
{
    return TimeTextFormatter(format, samplesRate)(t);
}

CueTimeTexts CueTimes(const TimeTextFormatter& timeText, int32_t sampleRate, const CUEARRAY& cue,
                      bool withEndAndLength)
{
    if (sampleRate == 0) return {};
    const long double rate = sampleRate;
    CueTimeTexts texts;
    texts.Begin = timeText(cue.SampleOffset / rate);
    if (withEndAndLength) {
        // The end is summed in 64 bits: begin + length can pass 2^31 on long files.
        const int64_t end = int64_t{cue.SampleOffset} + cue.NumberOfSamples;
        texts.End = timeText(end / rate);
        texts.Length = timeText(cue.NumberOfSamples / rate);
    }
    return texts;
}

StepUnit StepUnitFromName(const std::string& name)
{
    if (name == "Samples") return StepUnit::Samples;
    if (name == "Milliseconds") return StepUnit::Milliseconds;
    if (name == "Frames") return StepUnit::Frames;
    return StepUnit::None;
}

int32_t StepInSamples(int32_t count, StepUnit unit, int32_t sampleRate)
{
    // 64-bit product so that a bogus rate from a damaged file cannot wrap to a
    // negative step; the result is clamped to the 32-bit range the cues use.
    int64_t step = count;
    if (unit == StepUnit::Milliseconds) step = int64_t{count} * sampleRate / 1000;
    else if (unit == StepUnit::Frames) step = int64_t{count} * sampleRate / 75;
    if (step > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (step < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(step);
}
