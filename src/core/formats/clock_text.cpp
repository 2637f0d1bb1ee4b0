/*
 * Converts between sample positions, whole units of a second and written clock times. The writers
 * round once through RoundedUnits and split the result into hours, minutes and seconds afterwards,
 * so a carry reaches the higher fields. The readers trim their text, let ClockParts cut it at the
 * colons and add the parts up to seconds, which SecondsToSamples can turn into a position. No
 * state is kept between calls, and the readers answer text they cannot use with nullopt.
 */
#include "formats/clock_text.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "formats/number_parsing.h"

// Half a unit is added before the division, with both sides doubled to stay in integers: 66150
// samples at 44100 Hz are 1.5 s, and (132300 + 44100) / 88200 gives 2.
int64_t RoundedUnits(int64_t samples, int32_t rate, int64_t perSecond)
{
    if (rate <= 0 || samples <= 0)
        return 0;
    // samples < 2^32 and perSecond <= 1000 keep this within 64 bits.
    return (samples * perSecond * 2 + rate) / (int64_t(rate) * 2);
}

// Rounding the length itself could miss the rounded end. In whole seconds, 0.5 s to 1.4 s gives 1
// - 1 = 0, while the length of 0.9 s would round to 1.
int64_t RoundedSpan(int64_t begin, int64_t end, int32_t rate, int64_t perSecond)
{
    return RoundedUnits(end, rate, perSecond) - RoundedUnits(begin, rate, perSecond);
}

std::optional<int32_t> UnitsToSamples(int64_t units, int32_t rate, int64_t perSecond)
{
    // The limit is tested by division because units * rate * 2 could itself overflow before a
    // later check saw it.
    if (units < 0 || rate <= 0 || perSecond <= 0 || units > std::numeric_limits<int64_t>::max() / (2 * int64_t(rate)))
        return std::nullopt;
    const int64_t samples = (units * rate * 2 + perSecond) / (perSecond * 2);
    if (samples > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(samples);
}

std::optional<int32_t> SecondsToSamples(long double seconds, int32_t rate)
{
    const long double r = std::floor(seconds * rate + 0.5L);
    // Written as a negation so that NaN, which fails every comparison, is refused too. Both tests
    // must precede the cast, which is undefined for values out of range.
    if (!(r >= 0) || r > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(r);
}

namespace {
template <typename... Numbers>
std::string Format(const char* pattern, Numbers... n)
{
    char text[64];
    std::snprintf(text, sizeof text, pattern, static_cast<long long>(n)...);
    return text;
}
}  // namespace

std::string FullClock(int64_t samples, int32_t rate)
{
    // 2879990 samples at 48000 Hz are 59.9998 s; rounded first, they give 60000 ms and
    // "00:01:00.000", never a seconds field of 60.
    const int64_t ms = RoundedUnits(samples, rate, 1000);
    return Format("%02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
}

std::string MinutesClock(int64_t samples, int32_t rate) { return MinutesClockOfMs(RoundedUnits(samples, rate, 1000)); }

std::string MinutesClockOfMs(int64_t ms)
{
    if (ms < 3600000)
        return Format("%lld:%02lld.%03lld", ms / 60000, ms / 1000 % 60, ms % 1000);
    return Format("%lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, ms % 1000);
}

std::string SecondsClock(int64_t samples, int32_t rate)
{
    // The hour form is chosen by the rounded value, so 3599.5 s already reads "1:00:00".
    const int64_t s = RoundedUnits(samples, rate, 1);
    if (s < 3600)
        return Format("%lld:%02lld", s / 60, s % 60);
    return Format("%lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
}

namespace {
// Up to four parts split at ':'; every part but the last must be digits only.
struct ClockPieces {
    std::string_view Part[4];
    size_t Count = 0;
};

// The parts are views into the caller's characters, which must outlive them. The last part is only
// known not to be empty; the caller checks its characters.
bool ClockParts(std::string_view text, ClockPieces& pieces)
{
    pieces.Count = 0;
    for (;;) {
        if (pieces.Count == 4)
            return false;
        const size_t colon = text.find(':');
        pieces.Part[pieces.Count++] = text.substr(0, colon);
        if (colon == std::string_view::npos)
            break;
        text.remove_prefix(colon + 1);
    }
    for (size_t i = 0; i + 1 < pieces.Count; ++i)
        if (pieces.Part[i].empty() || pieces.Part[i].find_first_not_of("0123456789") != std::string_view::npos ||
            pieces.Part[i].size() > 9)
            return false;
    return !pieces.Part[pieces.Count - 1].empty();
}

// Expects digits only, as ClockParts or the caller has checked; the empty text gives 0.
long double Whole(std::string_view digits)
{
    long double v = 0;
    for (char c : digits)
        v = v * 10 + (c - '0');
    return v;
}

std::string_view Trimmed(std::string_view t)
{
    while (!t.empty() && (t.front() == ' ' || t.front() == '\t'))
        t.remove_prefix(1);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r'))
        t.remove_suffix(1);
    return t;
}
}  // namespace

std::optional<long double> ParseClock(std::string_view text)
{
    ClockPieces p;
    if (!ClockParts(Trimmed(text), p) || p.Count > 3)
        return std::nullopt;
    const std::string_view last = p.Part[p.Count - 1];
    if (last.find_first_not_of("0123456789.,") != std::string_view::npos || last.front() == '.' || last.front() == ',')
        return std::nullopt;
    std::optional<long double> seconds = TextToNumber(std::string(last), last.find(',') != std::string_view::npos ? ',' : '.');
    if (!seconds || *seconds < 0)
        return std::nullopt;
    long double total = *seconds, scale = 60;
    // Walks from the part before the last towards the front, 60 times the weight each step:
    // "1:08:02.786" is 2.786 + 8 * 60 + 1 * 3600 = 4082.786. Leading parts have no limit of 59, so
    // "90:00" is 5400.
    for (size_t i = p.Count - 1; i-- > 0; scale *= 60)
        total += Whole(p.Part[i]) * scale;
    return total;
}

std::optional<long double> ParseFrameClock(std::string_view text, long double fps)
{
    // "HH:MM:SS;FF" is drop-frame timecode: two labels (four at 59.94) skipped each minute
    // but every tenth.
    std::string clock(Trimmed(text));
    const size_t semicolon = clock.rfind(';');
    const bool drop = semicolon != std::string::npos && semicolon == clock.find(';');
    if (drop)
        clock[semicolon] = ':';
    ClockPieces p;
    if (!(fps > 0) || !ClockParts(clock, p) || p.Count != 4 ||
        p.Part[3].find_first_not_of("0123456789") != std::string_view::npos || p.Part[3].size() > 9)
        return std::nullopt;
    const long double nominal = std::round(fps);
    // 23.976, 29.97 and 59.94 stand for the NTSC rates 24, 30 and 60 times 1000/1001.
    if (fps != nominal && std::fabs(fps - nominal * 1000 / 1001) < 0.005L)
        fps = nominal * 1000 / 1001;
    const long double frame = Whole(p.Part[3]);
    if (frame >= nominal || (drop && nominal != 30 && nominal != 60))
        return std::nullopt;
    const long double minutes = Whole(p.Part[0]) * 60 + Whole(p.Part[1]);
    const long double labelled = minutes * 60 + Whole(p.Part[2]);
    // nominal / 15 is 2 labels at 30 and 4 at 60. "00:01:00;02" at 29.97 skips 2, so (60 * 30 + 2
    // - 2) / fps gives 60.06 s; at ten minutes 2 * (10 - 1) = 18 are skipped.
    const long double skipped = drop ? nominal / 15 * (minutes - std::floor(minutes / 10)) : 0;
    return (labelled * nominal + frame - skipped) / fps;
}
