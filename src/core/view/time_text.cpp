#include "view/time_text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "base/number_writing.h"
#include "cues/cue_list.h"
#include "view/placeholders.h"

namespace {

// 10^0 .. 10^18.
constexpr uint64_t PowersOfTen[19] = {1ULL,
                                      10ULL,
                                      100ULL,
                                      1000ULL,
                                      10000ULL,
                                      100000ULL,
                                      1000000ULL,
                                      10000000ULL,
                                      100000000ULL,
                                      1000000000ULL,
                                      10000000000ULL,
                                      100000000000ULL,
                                      1000000000000ULL,
                                      10000000000000ULL,
                                      100000000000000ULL,
                                      1000000000000000ULL,
                                      10000000000000000ULL,
                                      100000000000000000ULL,
                                      1000000000000000000ULL};

// "000" to "999", for fraction digits three at a time.
struct TripleTable {
    char Digits[3000];
    constexpr TripleTable() : Digits()
    {
        for (int k = 0; k < 1000; ++k) {
            Digits[3 * k] = static_cast<char>('0' + k / 100);
            Digits[3 * k + 1] = static_cast<char>('0' + k / 10 % 10);
            Digits[3 * k + 2] = static_cast<char>('0' + k % 10);
        }
    }
};
constexpr TripleTable Triples;

// Writes "." and the `fractional` digits of `part` (zero-padded) at `to`; returns the end.
inline char* WriteFraction(char* to, uint64_t part, int fractional)
{
    *to++ = '.';
    char* p = to + fractional;
    // Three digits at a time from a table, then one or two.
    while (p - to >= 3) {
        p -= 3;
        std::memcpy(p, Triples.Digits + 3 * (part % 1000), 3);
        part /= 1000;
    }
    while (p != to) {
        *--p = static_cast<char>('0' + part % 10);
        part /= 10;
    }
    return to + fractional;
}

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

namespace {

// A unit's text made in a buffer: its length, and what its integer part (before the
// first '.') reads as, where that is known without reading it (else it is read).
struct UnitText {
    size_t Length = 0;
    size_t IntLength = 0;
    uint64_t Whole = 0;     // the integer part's magnitude
    bool Negative = true;   // with a minus sign (or empty): it never carries, the limits being positive
    bool Known = true;
};

// printf's "%0*.*Lf" of value into out, which has room for 128 characters, for width
// and fractional in 0..64 and 0..18.
UnitText FixedInto(char* out, long double value, int width, int fractional)
{
    UnitText text;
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
    if (shift > 0) {
        using U128 = unsigned __int128;
        const uint64_t scale = PowersOfTen[fractional];
        uint64_t whole = 0, part = 0;
        if (shift < 64 && (m >> shift) < (uint64_t{1} << 63) / scale) {
            // The usual case: the scaled value stays below 2^63, so 64 bits hold the quotient.
            const U128 n = static_cast<U128>(m) * scale;
            const uint64_t low = static_cast<uint64_t>(n) & ((uint64_t{1} << shift) - 1), half = uint64_t{1} << (shift - 1);
            uint64_t q = static_cast<uint64_t>(n >> shift);
            if (low > half || (low == half && (q & 1) != 0)) ++q;
            whole = q / scale;
            part = q - whole * scale;
        } else {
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
            whole = narrow ? static_cast<uint64_t>(q) / scale : static_cast<uint64_t>(q / scale);
            part = static_cast<uint64_t>(q - static_cast<U128>(whole) * scale);
        }
        char buf[48];
        char* const end = buf + sizeof buf;
        char* p = end;
        if (fractional > 0) {
            p = end - fractional - 1;
            WriteFraction(p, part, fractional);
        }
        const size_t tail = static_cast<size_t>(end - p);
        p = WriteDigitsBackward(p, whole);
        const bool negative = std::signbit(value);
        char* to = out;
        if (negative) *to++ = '-';
        for (int k = static_cast<int>(end - p) + (negative ? 1 : 0); k < width; ++k) *to++ = '0';
        to = CopyText(to, p, static_cast<size_t>(end - p));
        text.Length = static_cast<size_t>(to - out);
        text.IntLength = text.Length - tail;
        text.Whole = whole;
        text.Negative = negative;
        return text;
    }
#endif
    const int n = std::snprintf(out, 128, "%0*.*Lf", width, fractional, value);
    text.Length = n < 0 ? 0 : std::min<size_t>(static_cast<size_t>(n), 127);
    text.Known = false;
    return text;
}

}  // namespace

std::string FixedText(long double value, int width, int fractional)
{
    if (width <= 64 && fractional >= 0 && fractional <= 18) {
        char buf[128];
        const size_t length = FixedInto(buf, value, width, fractional).Length;
        if (length < 127) return std::string(buf, length);
    }
    const int n = std::snprintf(nullptr, 0, "%0*.*Lf", width, fractional, value);
    if (n <= 0) return {};
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), "%0*.*Lf", width, fractional, value);
    out.resize(static_cast<size_t>(n));
    return out;
}

namespace {

// WrapField on the text of one unit.
bool WrapText(char* text, size_t size, int64_t limit)
{
    const char* dot = static_cast<const char*>(std::memchr(text, '.', size));
    const size_t intLen = dot == nullptr ? size : static_cast<size_t>(dot - text);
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
    std::memset(text, '0', intLen);
    return true;
}

}  // namespace

bool WrapField(std::string& text, int64_t limit) { return WrapText(text.data(), text.size(), limit); }

namespace {

// Room for the text of one unit: a whole part up to 9e18 or a fraction up to 1e30 with
// at most 10 digits after the point, padded to at most 21 characters.
constexpr size_t UnitRoom = 128;

// The whole part of value, zero-padded ("%0*lld"); empty beyond what 64 bits hold.
UnitText WholeInto(char* out, long double value, int leading)
{
    UnitText text;
    if (!std::isfinite(value) || std::fabs(value) > 9e18L) return text;
    const long long whole = static_cast<long long>(Whole(value));
    text.Negative = whole < 0;
    if (whole >= 0 && whole < 100 && leading <= 2) {
        // Minutes and seconds mostly.
        if (whole >= 10 || leading == 2) out[text.Length++] = static_cast<char>('0' + whole / 10);
        out[text.Length++] = static_cast<char>('0' + whole % 10);
    } else {
        text.Length = static_cast<size_t>(WriteZeroPadded(out, whole, leading) - out);
    }
    text.Whole = static_cast<uint64_t>(whole);
    text.IntLength = text.Length;
    return text;
}

// Value with the unit's fraction digits; empty for values far beyond any audio length,
// which would need hundreds of digits.
UnitText FractionInto(char* out, long double value, int leading, int fractional)
{
    if (!std::isfinite(value) || std::fabs(value) > 1e30L) return {};
    return FixedInto(out, value, fractional == 0 ? leading : leading + fractional + 1, fractional);
}

// WrapField on a unit's text.
bool Wrap(char* out, const UnitText& text, int64_t limit)
{
    if (!text.Known) return WrapText(out, text.Length, limit);
    // The integer part reads as minus the whole part, or as the whole part where 64 bits hold it.
    if (text.Negative || text.Whole > static_cast<uint64_t>(INT64_MAX) ||
        static_cast<int64_t>(text.Whole) < limit)
        return false;
    std::memset(out, '0', text.IntLength);
    return true;
}

const std::vector<std::string_view> TimeNames{"%h", "%m", "%s", "%f", "%p", "%t"};
}  // namespace

TimeTextFormatter::TimeTextFormatter(const DISPLAYFORMAT& format, int32_t samplesRate, const TimecodeClock& clock)
    : samplesRate_(samplesRate), hasH_(Present(format.FormatTime, 'h')), hasM_(Present(format.FormatTime, 'm')),
      hasS_(Present(format.FormatTime, 's')), hasF_(Present(format.FormatTime, 'f')),
      hasP_(Present(format.FormatTime, 'p')), hasT_(Present(format.FormatTime, 't')), clock_(clock),
      mayHoldPercent_(false), pattern_(SharedTemplate(format.FormatTime, TimeNames)), maxSize_(0),
      integerLimit_(0)
{
    for (int unit = 0; unit < 5; ++unit) {
        const auto d = Clamped(DigitsOf(static_cast<TimeUnit>(unit), format));
        digits_[unit] = {d.Leading, d.Fractional};
    }
    mayHoldPercent_ = pattern_->LiteralsHoldPercent();
    maxSize_ = pattern_->MaxDirectSize(UnitRoom);
    // Seconds with their fraction, below minutes or hours or alone. The exact quotient
    // q = samples * 10^F / rate and the x87 one differ by less than 10^F * samples * 2^-64;
    // below 2^62 / 10^F samples that is less than 1/(4 rate), while q lies at least
    // 1/(2 rate) from any rounding tie it is not on: both round alike. Ties go to AppendTo.
    const int fractional = digits_[static_cast<int>(TimeUnit::Seconds)].Fractional;
    int64_t scale = 1;
    for (int k = 0; k < fractional; ++k) scale *= 10;
    integerLimit_ = hasS_ && !hasF_ && !hasP_ && !hasT_ && maxSize_ <= 512 ? (int64_t{1} << 62) / scale : 0;
    // "%m:%s" and its like: minutes of up to three digits, seconds of up to two before the point.
    int first = -1, second = -1;
    std::string_view run;
    if (integerLimit_ > 0 && hasM_ && !hasH_ && pattern_->IsNameRunName(first, run, second) &&
        first == static_cast<int>(TimeUnit::Minutes) && second == static_cast<int>(TimeUnit::Seconds) &&
        run.size() < sizeof minSecRun_ && digits_[static_cast<int>(TimeUnit::Minutes)].Leading <= 3 &&
        digits_[static_cast<int>(TimeUnit::Seconds)].Leading <= 2) {
        minSec_ = true;
        std::memcpy(minSecRun_, run.data(), run.size());
        minSecRunLength_ = run.size();
    }
}

template <bool negative>
bool TimeTextFormatter::AppendMinSecOf(std::string& out, int64_t n, int32_t rate) const
{
    // The steps of AppendExact for minutes and seconds below them, for n samples (minus n
    // where negative). A negative time mirrors a positive one, with minus signs and no carry.
    const int fractional = digits_[static_cast<int>(TimeUnit::Seconds)].Fractional;
    const int64_t scale = static_cast<int64_t>(PowersOfTen[fractional]);
    const int64_t r = rate;
    int64_t minutes = n / (60 * r);
    const int64_t rest = n - minutes * 60 * r;
    const int64_t scaled = rest * scale;
    int64_t q = scaled / r;
    const int64_t twice = 2 * (scaled - q * r);
    if (twice == r) return false;  // a tie: the x87 quotient's rounding decides
    if (twice > r) ++q;
    uint64_t whole = static_cast<uint64_t>(q / scale);
    const uint64_t part = static_cast<uint64_t>(q) - whole * static_cast<uint64_t>(scale);
    // Rounded up to 60: the seconds' integer part (two digits) becomes zeroes, a minute more.
    if (whole >= 60 && !negative) {
        whole = 0;
        ++minutes;
        if (digits_[static_cast<int>(TimeUnit::Seconds)].Leading == 1) {
            // "60" has two digits, and its zeroes stay two: "00".
            whole = 100;
        }
    }
    if (minutes >= 1000) return false;
    char text[64];
    char* to = text;
    const int mLeading = digits_[static_cast<int>(TimeUnit::Minutes)].Leading;
    const unsigned m = static_cast<unsigned>(minutes);
    if (negative && m != 0) {
        to = WriteZeroPadded(to, -minutes, mLeading);
    } else {
        if (m >= 100 || mLeading == 3) *to++ = static_cast<char>('0' + m / 100);
        if (m >= 10 || mLeading >= 2) *to++ = static_cast<char>('0' + m / 10 % 10);
        *to++ = static_cast<char>('0' + m % 10);
    }
    std::memcpy(to, minSecRun_, sizeof minSecRun_);
    to += minSecRunLength_;
    // Minus rest / rate keeps its sign even where it rounds to zero; +0 where nothing rests.
    const bool minus = negative && rest != 0;
    if (minus) *to++ = '-';
    if (whole == 100) {
        *to++ = '0';
        *to++ = '0';
    } else {
        // Zero-padded to the leading digits, the sign counted in.
        if (whole >= 10 || digits_[static_cast<int>(TimeUnit::Seconds)].Leading - (minus ? 1 : 0) == 2)
            *to++ = static_cast<char>('0' + whole / 10);
        *to++ = static_cast<char>('0' + whole % 10);
    }
    if (fractional > 0) to = WriteFraction(to, part, fractional);
    out.append(text, static_cast<size_t>(to - text));
    return true;
}

template bool TimeTextFormatter::AppendMinSecOf<false>(std::string&, int64_t, int32_t) const;
template bool TimeTextFormatter::AppendMinSecOf<true>(std::string&, int64_t, int32_t) const;

std::string TimeTextFormatter::operator()(long double t) const
{
    std::string out;
    AppendTo(out, t);
    return out;
}

void TimeTextFormatter::AppendTo(std::string& out, long double t) const
{
    const bool hasH = hasH_, hasM = hasM_, hasS = hasS_, hasF = hasF_, hasP = hasP_;
    const Digits& dh = digits_[static_cast<int>(TimeUnit::Hours)];
    const Digits& dm = digits_[static_cast<int>(TimeUnit::Minutes)];
    const Digits& ds = digits_[static_cast<int>(TimeUnit::Seconds)];
    const Digits& df = digits_[static_cast<int>(TimeUnit::Frames)];
    const Digits& dp = digits_[static_cast<int>(TimeUnit::Samples)];
    // Only what the present units use is derived; each is the same expression as ever.
    long double H = hasH ? t / 3600.0L : 0.0L, M = hasM ? t / 60.0L : 0.0L, S = t;
    const long double h0 = hasH ? Whole(H) : 0.0L;

    char hText[UnitRoom], mText[UnitRoom], sText[UnitRoom], fText[UnitRoom], pText[UnitRoom];
    UnitText h, m, sec, f, p;
    bool carry = false;

    if (hasF) {
        const long double R = t * 75.0L;
        long double value = R;
        int64_t limit = 0;
        if (hasS) { value = R - 75.0L * Whole(S); limit = 75; }
        else if (hasM) { value = R - 4500.0L * Whole(M); limit = 4500; }
        else if (hasH) { value = R - 270000.0L * h0; limit = 270000; }
        f = FractionInto(fText, value, df.Leading, df.Fractional);
        if (limit) carry = Wrap(fText, f, limit);
    }
    if (hasS) {
        if (carry) S += 1.0L;
        long double value = S;
        int64_t limit = 0;
        if (hasM) { value = S - 60.0L * Whole(M); limit = 60; }
        else if (hasH) { value = S - 3600.0L * h0; limit = 3600; }
        sec = hasF ? WholeInto(sText, value, ds.Leading) : FractionInto(sText, value, ds.Leading, ds.Fractional);
        carry = limit ? Wrap(sText, sec, limit) : false;
    }
    if (hasM) {
        if (carry) M += 1.0L;
        long double value = M;
        int64_t limit = 0;
        if (hasH) { value = M - 60.0L * h0; limit = 60; }
        m = (hasS || hasF) ? WholeInto(mText, value, dm.Leading) : FractionInto(mText, value, dm.Leading, dm.Fractional);
        carry = limit ? Wrap(mText, m, limit) : false;
    }
    if (hasH) {
        if (carry) H += 1.0L;
        h = (hasM || hasS || hasF) ? WholeInto(hText, H, dh.Leading) : FractionInto(hText, H, dh.Leading, dh.Fractional);
    }
    if (hasP) p = FractionInto(pText, t * static_cast<long double>(samplesRate_), dp.Leading, dp.Fractional);

    const std::string tText = hasT_ ? SecondsToTimecode(t, samplesRate_, clock_) : std::string();
    // Digits, signs and points only: no value brings in a '%'.
    const std::string_view values[] = {{hText, h.Length}, {mText, m.Length}, {sText, sec.Length},
                                       {fText, f.Length}, {pText, p.Length}, tText};
    AppendUnits(out, values);
}

void TimeTextFormatter::AppendUnits(std::string& out, const std::string_view* values) const
{
    if (maxSize_ <= 512) {
        char text[512 + CompiledTemplate::WriteSlack];
        out.append(text, static_cast<size_t>(pattern_->WriteDirect(text, values) - text));
    } else {
        pattern_->AppendExpanded(out, values, false);
    }
}

bool TimeTextFormatter::AppendExact(std::string& out, int64_t samples, int32_t rate) const
{
    // A negative time mirrors a positive one: its quotients are truncated toward zero.
    const bool negative = samples < 0;
    const int64_t n = negative ? -samples : samples;
    const Digits& ds = digits_[static_cast<int>(TimeUnit::Seconds)];
    const int64_t scale = static_cast<int64_t>(PowersOfTen[ds.Fractional]);
    const int64_t r = rate;
    // Whole minutes and hours as the x87 path truncates them: the quotients of the samples.
    const int64_t minutes = n / (60 * r), hours = hasH_ ? n / (3600 * r) : 0;
    int64_t rest = n;  // the samples the seconds field shows
    int64_t limit = 0;
    if (hasM_) { rest = n - minutes * 60 * r; limit = 60; }
    else if (hasH_) { rest = n - hours * 3600 * r; limit = 3600; }
    const int64_t scaled = rest * scale;
    int64_t q = scaled / r;
    const int64_t twice = 2 * (scaled - q * r);
    if (twice == r) return false;  // a tie: the x87 quotient's rounding decides
    if (twice > r) ++q;
    // The seconds' value is minus rest / rate (a minus sign even where it rounds to zero),
    // or +0 where nothing rests.
    const bool minus = negative && rest != 0;

    // The seconds: "%0*.*Lf" of q / scale, written where the format puts them.
    const uint64_t whole = static_cast<uint64_t>(q / scale);
    const uint64_t part = static_cast<uint64_t>(q - static_cast<int64_t>(whole) * scale);
    char wholeDigits[24];
    char* const wholeEnd = wholeDigits + sizeof wholeDigits;
    char* wholeFirst = wholeEnd;
    if (whole < 10) {
        *--wholeFirst = static_cast<char>('0' + whole);
    } else if (whole < 100) {
        wholeFirst -= 2;
        wholeFirst[0] = static_cast<char>('0' + whole / 10);
        wholeFirst[1] = static_cast<char>('0' + whole % 10);
    } else {
        wholeFirst = WriteDigitsBackward(wholeDigits + sizeof wholeDigits, whole);
    }
    const int wholeCount = static_cast<int>(wholeEnd - wholeFirst);
    const int fractional = ds.Fractional;
    const int width = fractional == 0 ? ds.Leading : ds.Leading + fractional + 1;
    const int pad = width - wholeCount - (fractional > 0 ? fractional + 1 : 0) - (minus ? 1 : 0);
    // A carry zeroes the integer part, keeping its length.
    const bool carry = limit != 0 && !minus && whole >= static_cast<uint64_t>(limit);
    const auto writeSeconds = [&](char* to) {
        if (minus) *to++ = '-';
        if (pad > 0) {
            // width <= 21: two runs of zeroes cover it.
            std::memcpy(to, "0000000000000000", 16);
            std::memcpy(to + 16, "0000000000000000", 16);
            to += pad;
        }
        if (carry) {
            // Zeroes in place of the whole digits (at most 20).
            std::memcpy(to, "0000000000000000", 16);
            std::memcpy(to + 16, "0000000000000000", 8);
            to += wholeCount;
        } else {
            to = CopyText(to, wholeFirst, static_cast<size_t>(wholeCount));
        }
        if (fractional > 0) to = WriteFraction(to, part, fractional);
        return to;
    };

    char mText[UnitRoom], hText[UnitRoom];
    size_t mLength = 0, hLength = 0;
    bool minuteCarry = false;
    if (hasM_) {
        int64_t value = minutes + (carry ? 1 : 0);
        if (hasH_) value -= 60 * hours;
        if (negative) value = -value;
        const int leading = digits_[static_cast<int>(TimeUnit::Minutes)].Leading;
        if (value >= 0 && value < 1000 && leading <= 3) {
            // Up to three digits, as "%0*lld" pads them.
            if (value >= 100 || leading == 3) mText[mLength++] = static_cast<char>('0' + value / 100);
            if (value >= 10 || leading >= 2) mText[mLength++] = static_cast<char>('0' + value / 10 % 10);
            mText[mLength++] = static_cast<char>('0' + value % 10);
        } else {
            mLength = static_cast<size_t>(WriteZeroPadded(mText, value, leading) - mText);
        }
        // Minutes wrap below hours only, and only upward (a negative value never carries).
        if (hasH_ && value >= 60) {
            std::memset(mText, '0', mLength);
            minuteCarry = true;
        }
    }
    if (hasH_)
        hLength = static_cast<size_t>(WriteZeroPadded(hText, negative ? -hours : hours + ((hasM_ ? minuteCarry : carry) ? 1 : 0),
                                                      digits_[static_cast<int>(TimeUnit::Hours)].Leading) -
                                      hText);
    char text[512 + CompiledTemplate::WriteSlack];
    const char* const end = pattern_->WriteEach(text, [&](char* to, int name) {
        switch (name) {
        case 0: return CopyText(to, hText, hLength);
        case 1: return CopyText(to, mText, mLength);
        case 2: return writeSeconds(to);
        default: return to;  // frames and samples are not in a format of this path
        }
    });
    out.append(text, static_cast<size_t>(end - text));
    return true;
}

std::string TimeToText(long double t, const DISPLAYFORMAT& format, int32_t samplesRate)
{
    return TimeTextFormatter(format, samplesRate)(t);
}

CueTimeTexts CueTimes(const TimeTextFormatter& timeText, int32_t sampleRate, const CUEARRAY& cue,
                      bool withEndAndLength)
{
    if (sampleRate == 0) return {};
    CueTimeTexts texts;
    timeText.AppendSamples(texts.Begin, cue.SampleOffset, sampleRate);
    if (withEndAndLength) {
        // The end is summed in 64 bits: begin + length can pass 2^31 on long files.
        timeText.AppendSamples(texts.End, int64_t{cue.SampleOffset} + cue.NumberOfSamples, sampleRate);
        timeText.AppendSamples(texts.Length, cue.NumberOfSamples, sampleRate);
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
