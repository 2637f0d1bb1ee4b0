// The integer path of the time texts (AppendSamples) against the formatter as it was
// before it: printf's digits, WrapField's carries and the name-by-name replacement.
#include "view/time_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "view/placeholders.h"

namespace {

struct Unit {
    int Leading, Fractional;
};

// The width counts the sign and the point too; a shorter text is filled with zeros after the sign.
std::string PrintfFixed(long double v, int width, int fractional)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "%0*.*Lf", width, fractional, v);
    return buf;
}

// The previous TimeTextFormatter::operator(), with printf in place of its digit writers.
std::string Reference(long double t, const DISPLAYFORMAT& f, int32_t samplesRate)
{
    // Digit settings out of range are pulled in: 1 to 10 before the point, 0 to 10 after it.
    auto clamp = [](int lead, int frac) {
        return Unit{std::min(std::max(lead, 1), 10), std::min(std::max(frac, 0), 10)};
    };
    const Unit uh = clamp(f.FormatTimeLeadingDigitsHrs, f.FormatTimeFractionalDigitsHrs);
    const Unit um = clamp(f.FormatTimeLeadingDigitsMin, f.FormatTimeFractionalDigitsMin);
    const Unit us = clamp(f.FormatTimeLeadingDigitsSec, f.FormatTimeFractionalDigitsSec);
    const Unit uf = clamp(f.FormatTimeLeadingDigitsFrm, f.FormatTimeFractionalDigitsFrm);
    const Unit up = clamp(f.FormatTimeLeadingDigitsSmp, f.FormatTimeFractionalDigitsSmp);
    // For a unit with a smaller one after it: cut toward zero, not rounded, since the smaller unit
    // shows the rest. An integer has no negative zero, so -0.4 minutes gives a plain 0. Values too
    // large for long long give an empty text before the cast could overflow.
    auto whole = [](long double v, Unit u) -> std::string {
        if (!std::isfinite(v) || std::fabs(v) > 9e18L) return "";
        char buf[64];
        std::snprintf(buf, sizeof buf, "%0*lld", u.Leading, static_cast<long long>(std::trunc(v)));
        return buf;
    };
    // For the smallest unit shown: rounds to its digits. With 2 leading and 3 fraction digits the
    // width is 2 + 3 + 1 for the point; without fraction digits there is no point to count.
    auto fraction = [](long double v, Unit u) -> std::string {
        if (!std::isfinite(v) || std::fabs(v) > 1e30L) return "";
        return PrintfFixed(v, u.Fractional == 0 ? u.Leading : u.Leading + u.Fractional + 1, u.Fractional);
    };
    // Looks for either letter case, since the replacement at the end ignores case.
    auto has = [&](char c) {
        return f.FormatTime.find(std::string{'%', c}) != std::string::npos ||
               f.FormatTime.find(std::string{'%', static_cast<char>(c - 'a' + 'A')}) != std::string::npos;
    };
    const bool hasH = has('h'), hasM = has('m'), hasS = has('s'), hasF = has('f'), hasP = has('p');
    // Each holds the whole time in its unit; the blocks below subtract what the larger units show.
    long double H = t / 3600.0L, M = t / 60.0L, S = t;
    const long double R = t * 75.0L, P = t * static_cast<long double>(samplesRate), h0 = std::trunc(H);
    std::string hText, mText, sText, fText, pText;
    bool carry = false;
    // Units run from smallest to largest because a carry goes upward. Each is reduced by the
    // nearest larger unit present, and limit is that unit's size: 75 frames in a second, 4500 in a
    // minute, 270000 in an hour. Without a larger unit, limit stays 0 and the value counts on.
    if (hasF) {
        long double value = R;
        int64_t limit = 0;
        if (hasS) { value = R - 75.0L * std::trunc(S); limit = 75; }
        else if (hasM) { value = R - 4500.0L * std::trunc(M); limit = 4500; }
        else if (hasH) { value = R - 270000.0L * h0; limit = 270000; }
        fText = fraction(value, uf);
        // For 1.999 s with %s:%f and no frame fraction, 149.925 - 75 prints as "75"; it becomes
        // "00" and the seconds rise from 1 to 2.
        if (limit) carry = WrapField(fText, limit);
    }
    if (hasS) {
        // Added only now, after the frames were reduced by the old seconds. The raised value can
        // itself reach 60 and pass the carry on to the minutes.
        if (carry) S += 1.0L;
        long double value = S;
        int64_t limit = 0;
        if (hasM) { value = S - 60.0L * std::trunc(M); limit = 60; }
        else if (hasH) { value = S - 3600.0L * h0; limit = 3600; }
        sText = hasF ? whole(value, us) : fraction(value, us);
        carry = limit ? WrapField(sText, limit) : false;
    }
    // If seconds are absent, carry still holds the result of the frames, so "%m:%f" at 59.999 s
    // gives "1:0000".
    if (hasM) {
        if (carry) M += 1.0L;
        long double value = M;
        int64_t limit = 0;
        if (hasH) { value = M - 60.0L * h0; limit = 60; }
        mText = (hasS || hasF) ? whole(value, um) : fraction(value, um);
        carry = limit ? WrapField(mText, limit) : false;
    }
    if (hasH) {
        if (carry) H += 1.0L;
        hText = (hasM || hasS || hasF) ? whole(H, uh) : fraction(H, uh);
    }
    // Samples stand for the whole position and take no part in the carries.
    if (hasP) pText = fraction(P, up);
    std::string out = f.FormatTime;
    const char* names[] = {"%h", "%m", "%s", "%f", "%p"};
    const std::string* values[] = {&hText, &mText, &sText, &fText, &pText};
    for (int k = 0; k < 5; ++k) ReplaceAllIgnoreCase(out, names[k], *values[k]);
    return out;
}

// Every combination of units, in the order users write them, and some odd spellings.
std::vector<std::string> TimeFormats()
{
    std::vector<std::string> formats;
    const char* units[] = {"%h", "%m", "%s", "%f"};
    // The bits of mask pick the units: 5 is binary 0101 and gives "%h:%s". Each of the 15 choices
    // is also tried with the samples added.
    for (int mask = 1; mask < 16; ++mask) {
        std::string format;
        for (int k = 0; k < 4; ++k)
            if (mask & (1 << k)) format += (format.empty() ? "" : ":") + std::string(units[k]);
        formats.push_back(format);
        formats.push_back(format + " (%p)");
    }
    for (const char* odd : {"%p", "%M:%S", "%H:%M:%S", "%s|%s", "%m%%s", "[%m:%s]", "no units", "%mm:%ss"})
        formats.push_back(odd);
    return formats;
}

// Sample positions around the places where the texts are decided: unit boundaries,
// rounding ties of the fraction digits, the ends of the 32-bit range, and anywhere.
std::vector<int64_t> Positions(std::mt19937_64& random, int64_t rate, int fractional)
{
    // A 32-bit start plus a 32-bit length can reach twice the 32-bit limit. One operand is widened
    // first so that these sums are not computed in int.
    std::vector<int64_t> positions = {0, 1, -1, rate, -rate, INT32_MAX, INT32_MIN, int64_t{INT32_MAX} * 2,
                                      int64_t{INT32_MIN} + INT32_MIN, int64_t{INT32_MAX} + 1};
    for (int64_t unit : {rate, 60 * rate, 3600 * rate})
        for (int k = 0; k < 6; ++k) {
            const int64_t at = unit * static_cast<int64_t>(random() % 2000);
            for (int64_t d = -3; d <= 3; ++d) positions.push_back(at + d);
        }
    // Half a step of the last digit: n * 10^F * 2 = (2j + 1) * rate, where such n exist.
    int64_t scale = 1;
    for (int k = 0; k < fractional; ++k) scale *= 10;
    for (int k = 0; k < 20; ++k) {
        // With a rate of 48000 and three digits these are odd multiples of 24 samples: 24 / 48000
        // = 0.0005 s lies halfway between 0.000 and 0.001. Where the division leaves a remainder,
        // the neighbours cover both sides of the tie.
        const int64_t n = (static_cast<int64_t>(random() % 100000) * 2 + 1) * rate / (2 * scale);
        for (int64_t d = -1; d <= 1; ++d) positions.push_back(n + d);
    }
    for (int k = 0; k < 40; ++k) {
        // Runs from -2^32 to 2^32 - 1; every other one is divided by 1000 to give short times as
        // well.
        const int64_t n = static_cast<int64_t>(random() % (uint64_t{1} << 33)) - (int64_t{1} << 32);
        positions.push_back(k % 2 ? n : n / 1000);
    }
    return positions;
}

}  // namespace

TEST(TimeTextExact, SameTextsAsThePreviousFormatter)
{
    std::mt19937_64 random(20261215);
    const int32_t rates[] = {44100, 48000, 8000, 96000};
    int compared = 0;
    for (const std::string& format : TimeFormats())
        for (int32_t rate : rates)
            for (int fractional = 0; fractional <= 10; ++fractional) {
                DISPLAYFORMAT f;
                f.FormatTime = format;
                // The digits of the default format, or random ones, with this fraction everywhere.
                if (random() % 2) {
                    f.FormatTimeLeadingDigitsHrs = 1 + static_cast<int>(random() % 10);
                    f.FormatTimeLeadingDigitsMin = 1 + static_cast<int>(random() % 10);
                    f.FormatTimeLeadingDigitsSec = 1 + static_cast<int>(random() % 10);
                    f.FormatTimeLeadingDigitsFrm = 1 + static_cast<int>(random() % 10);
                    f.FormatTimeLeadingDigitsSmp = 1 + static_cast<int>(random() % 10);
                }
                f.FormatTimeFractionalDigitsHrs = f.FormatTimeFractionalDigitsMin = fractional;
                f.FormatTimeFractionalDigitsSec = f.FormatTimeFractionalDigitsFrm = fractional;
                f.FormatTimeFractionalDigitsSmp = fractional;
                // %p has its own rate, which may differ from the one the position is counted in,
                // so its text is not simply n.
                const int32_t samplesRate = random() % 2 ? rate : rates[random() % 4];
                const TimeTextFormatter formatter(f, samplesRate);
                for (int64_t n : Positions(random, rate, fractional)) {
                    // Both ways into the formatter must agree with the reference: AppendSamples
                    // with the two integers, operator() with their quotient.
                    const long double t = n / static_cast<long double>(rate);
                    const std::string want = Reference(t, f, samplesRate);
                    std::string got;
                    formatter.AppendSamples(got, n, rate);
                    ASSERT_EQ(got, want) << format << " " << n << "/" << rate << " F=" << fractional;
                    ASSERT_EQ(formatter(t), want) << format << " " << n << "/" << rate << " F=" << fractional;
                    ++compared;
                }
            }
    // Guards against loops that no longer cover much: 38 formats, 4 rates, 11 fraction counts and
    // 236 positions make 394592 comparisons.
    EXPECT_GT(compared, 100000);
}

// Hard cases written out: ties that the x87 quotient decides, carries into minutes and
// hours, negative positions and a minus sign on a value that rounds to zero.
TEST(TimeTextExact, HardCases)
{
    struct Case { const char* format; int64_t samples; int32_t rate; int fractional; const char* want; };
    // In the case of -2646001 samples, about -60.00002 s, the minutes are cut to -1 and the
    // -0.00002 s left over round to "-0.000".
    const Case cases[] = {
        {"%m:%s", 24, 48000, 3, "0:00.000"},              // 0.0005 s, a tie in decimal
        {"%m:%s", 72, 48000, 3, "0:00.001"},              // 0.0015 s, just below in binary
        {"%m:%s", 2879976, 48000, 3, "0:59.999"},         // 59.9995 s
        {"%m:%s", 2879999, 48000, 3, "1:00.000"},         // rounds to 60.000: a carry
        {"%h:%m:%s", 172799999, 48000, 3, "1:00:00.000"},  // 3599.99998 s: carries twice
        {"%m:%s", 44099, 44100, 0, "0:01"},
        {"%m:%s", 22050, 44100, 0, "0:00"},               // 0.5 s, ties to even
        {"%m:%s", 66150, 44100, 0, "0:02"},               // 1.5 s
        {"%m:%s", -1, 44100, 3, "0:-0.000"},
        {"%m:%s", -2646000, 44100, 3, "-1:00.000"},
        {"%m:%s", -2646001, 44100, 3, "-1:-0.000"},
        {"%s", int64_t{INT32_MAX} * 2, 8000, 10, "536870.9117500000"},
        {"%h:%m:%s", int64_t{INT32_MAX} + INT32_MAX, 96000, 10, "12:25:39.2426458333"},
    };
    for (const auto& c : cases) {
        DISPLAYFORMAT f;
        f.FormatTime = c.format;
        // Only the seconds need it: larger units are printed whole when seconds are present.
        f.FormatTimeFractionalDigitsSec = c.fractional;
        const TimeTextFormatter formatter(f, c.rate);
        std::string got;
        formatter.AppendSamples(got, c.samples, c.rate);
        EXPECT_EQ(got, c.want) << c.format << " " << c.samples << "/" << c.rate;
        EXPECT_EQ(got, Reference(c.samples / static_cast<long double>(c.rate), f, c.rate)) << c.samples;
    }
}
