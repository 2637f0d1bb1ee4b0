#include "view/typed_time.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

// A unit letter of the time format ('h', 'm', 's', 'f', 'p', 't'), or a literal run.
struct Piece {
    char Unit = 0;
    std::string Literal;
};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<Piece> SplitFormat(const std::string& format)
{
    std::vector<Piece> pieces;
    for (size_t i = 0; i < format.size(); ++i) {
        const char unit = i + 1 < format.size() && format[i] == '%' ? LowerAscii(format[i + 1]) : 0;
        if (unit == 'h' || unit == 'm' || unit == 's' || unit == 'f' || unit == 'p' || unit == 't') {
            pieces.push_back({unit, {}});
            ++i;
            continue;
        }
        if (pieces.empty() || pieces.back().Unit != 0) pieces.push_back({});
        pieces.back().Literal += format[i];
    }
    return pieces;
}

struct Reading {
    long double Units[6] = {};  // by the index of the letter in "hmsfpt"; 't' unused
    bool Has[6] = {};
    int64_t TimecodeAt = 0;     // at the time texts' rate, where 't' was read
};

int UnitIndex(char unit) { return static_cast<int>(std::string_view("hmsfpt").find(unit)); }

size_t SkipBlanks(std::string_view text, size_t pos)
{
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    return pos;
}

// A literal run matched without case; a run of blanks in it matches any run of blanks.
bool MatchLiteral(const std::string& literal, std::string_view text, size_t& pos)
{
    for (size_t i = 0; i < literal.size(); ++i) {
        if (IsBlank(literal[i])) {
            pos = SkipBlanks(text, pos);
            continue;
        }
        if (pos >= text.size() || LowerAscii(text[pos]) != LowerAscii(literal[i])) return false;
        ++pos;
    }
    return true;
}

// The ends of the numbers that start at pos (digits, a point, digits; one digit at
// least), longest first, and each one's value.
struct NumberEnd {
    size_t End;
    long double Value;
};
std::vector<NumberEnd> NumbersAt(std::string_view text, size_t pos, char separator)
{
    std::vector<NumberEnd> ends;
    long double whole = 0, fraction = 0, scale = 1;
    size_t digits = 0;
    bool point = false;
    for (size_t i = pos; i < text.size(); ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            // More digits than any position needs can only overflow.
            if (++digits > 30) return {};
            if (point) {
                scale /= 10;
                fraction += scale * (c - '0');
            } else {
                whole = whole * 10 + (c - '0');
            }
        } else if (!point && (c == '.' || c == separator)) {
            point = true;
        } else {
            break;
        }
        if (digits > 0) ends.push_back({i + 1, whole + fraction});
    }
    return {ends.rbegin(), ends.rend()};
}

// A typed timecode's first sample; the frame the reference falls inside of starts before
// the file but holds its first sample, so it names 0.
std::optional<int64_t> TimecodeSamples(std::string_view text, const TypedTimeInput& in)
{
    // Colons, and a semicolon before drop-frame frames: "1:23.4.5" is no timecode.
    if (text.find('.') != std::string_view::npos) return std::nullopt;
    auto samples = TimecodeToSample(text, in.TimeSampleRate, in.Timecode.TimeReference, in.Timecode.Rate);
    if (samples && *samples < 0 &&
        -*samples * in.Timecode.Rate.Numerator < int64_t{in.TimeSampleRate} * in.Timecode.Rate.Denominator)
        samples = 0;
    return samples;
}

struct Matcher {
    const std::vector<Piece>& Pieces;
    std::string_view Text;
    const TypedTimeInput& In;
    Reading Read;

    bool From(size_t k, size_t pos)
    {
        if (k == Pieces.size()) return SkipBlanks(Text, pos) == Text.size();
        const Piece& piece = Pieces[k];
        if (piece.Unit == 0) return MatchLiteral(piece.Literal, Text, pos) && From(k + 1, pos);
        pos = SkipBlanks(Text, pos);
        const int unit = UnitIndex(piece.Unit);
        if (piece.Unit == 't') {
            // "HH:MM:SS:FF" is 7 to 11 characters; the longest that reads wins.
            for (size_t length = std::min<size_t>(11, Text.size() - pos); length >= 7; --length) {
                const auto samples = TimecodeSamples(Text.substr(pos, length), In);
                if (samples && From(k + 1, pos + length)) {
                    Read.TimecodeAt = *samples;
                    Read.Has[unit] = true;
                    return true;
                }
            }
            return false;
        }
        for (const NumberEnd& number : NumbersAt(Text, pos, In.DecimalSeparator)) {
            if (From(k + 1, number.End)) {
                // A unit shown twice is read as one value: the last is what stands.
                Read.Units[unit] = number.Value;
                Read.Has[unit] = true;
                return true;
            }
        }
        return false;
    }
};

// Samples at `from` as samples at `to`, to the nearest; as they are where a rate is missing.
std::optional<int64_t> AtRate(long double samples, int32_t from, int32_t to)
{
    if (from > 0 && to > 0 && from != to) samples = samples * to / from;
    const long double rounded = std::round(samples);
    if (!(rounded >= 0) || rounded > static_cast<long double>(int64_t{1} << 62)) return std::nullopt;
    return static_cast<int64_t>(rounded);
}

std::optional<int64_t> FromFormat(std::string_view text, const TypedTimeInput& in)
{
    if (in.Format == nullptr) return std::nullopt;
    const std::vector<Piece> pieces = SplitFormat(in.Format->FormatTime);
    bool anyUnit = false;
    for (const Piece& p : pieces) anyUnit |= p.Unit != 0;
    Matcher matcher{pieces, text, in, {}};
    if (!anyUnit || !matcher.From(0, 0)) return std::nullopt;
    const Reading& r = matcher.Read;
    if (r.Has[UnitIndex('t')]) {
        // The timecode names the position; other units show the same time again.
        if (in.TimeSampleRate <= 0) return std::nullopt;
        return AtRate(static_cast<long double>(r.TimecodeAt), in.TimeSampleRate, in.SampleRate);
    }
    // "%p" counts every sample, as the timecode does; the other units add up.
    if (r.Has[UnitIndex('p')]) {
        if (in.TimeSampleRate <= 0) return std::nullopt;
        return AtRate(r.Units[UnitIndex('p')], in.TimeSampleRate, in.SampleRate);
    }
    if (in.SampleRate <= 0) return std::nullopt;
    const long double seconds = r.Units[0] * 3600 + r.Units[1] * 60 + r.Units[2] + r.Units[3] / 75;
    return AtRate(seconds * in.SampleRate, in.SampleRate, in.SampleRate);
}

// "12345" or "12345 smp" / "12345 samples".
std::optional<int64_t> FromSampleNumber(std::string_view text, const TypedTimeInput& in)
{
    size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits])) ++digits;
    if (digits == 0 || digits > 12) return std::nullopt;
    std::string rest;
    for (size_t i = SkipBlanks(text, digits); i < text.size(); ++i) rest += LowerAscii(text[i]);
    if (!rest.empty() && rest != "smp" && rest != "samples") return std::nullopt;
    return AtRate(std::stold(std::string(text.substr(0, digits))), in.TimeSampleRate, in.SampleRate);
}

}  // namespace

std::optional<int64_t> TypedTimeToSamples(std::string_view text, const TypedTimeInput& in)
{
    const size_t first = SkipBlanks(text, 0);
    size_t last = text.size();
    while (last > first && IsBlank(text[last - 1])) --last;
    text = text.substr(first, last - first);
    if (text.empty()) return std::nullopt;
    if (auto pos = FromFormat(text, in)) return pos;
    if (in.TimeSampleRate > 0) {
        if (const auto samples = TimecodeSamples(text, in))
            return AtRate(static_cast<long double>(*samples), in.TimeSampleRate, in.SampleRate);
    }
    return FromSampleNumber(text, in);
}
