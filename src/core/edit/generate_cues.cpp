/*
 * Turns the dialog's texts into a plan of evenly spaced cues, and cue numbers into labels. Times
 * become whole samples before any spacing is worked out, so counts come from integer division.
 * FillGenLimits does this at the selected file's rate to propose values, PlanGeneratedCues at the
 * rate it is given to decide what is made. FormatCueLabel parses the typed template itself and
 * hands snprintf only a pattern rebuilt from checked pieces.
 */
#include "edit/generate_cues.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "cues/cue_list.h"
#include "formats/number_parsing.h"

namespace {
constexpr int64_t Largest = std::numeric_limits<int32_t>::max();

// Seconds as samples, truncated toward zero; nothing when it does not fit 32 bits.
std::optional<int64_t> SecondsToSamples(const std::string& text, int32_t rate, char separator)
{
    const auto seconds = TextToNumber(text, separator);
    if (!seconds)
        return std::nullopt;
    const long double samples = std::trunc(*seconds * rate);
    // Compared before the cast, because converting a floating-point value that int64_t cannot hold
    // is undefined.
    if (samples > Largest || samples < -Largest)
        return std::nullopt;
    return static_cast<int64_t>(samples);
}

bool IsFlag(char c) { return c == '-' || c == '+' || c == ' ' || c == '#' || c == '0'; }
// strchr also finds the terminating null of its string, so '\0' has to be excluded separately.
bool IsConversion(char c) { return std::strchr("diuxXo", c) != nullptr && c != '\0'; }
}  // namespace

bool GenOkEnabled(const GenCuesDialogData& d)
{
    // Only emptiness is tested, so OK can be offered for texts PlanGeneratedCues then refuses.
    const std::string& count = d.HowManyMode ? d.HowManyCues : d.LastCueAt;
    return !d.Distance.empty() && !d.FirstCue.empty() && !count.empty() && !d.CueLabels.empty() &&
           !d.StartNumber.empty();
}

std::optional<GenLimits> FillGenLimits(const GenCuesDialogData& d)
{
    if (d.GenTotalSamples == 0 || d.GenSampleRate == 0)
        return std::nullopt;
    const auto distance = SecondsToSamples(d.Distance, d.GenSampleRate, d.DecimalSeparator);
    const auto first = SecondsToSamples(d.FirstCue, d.GenSampleRate, d.DecimalSeparator);
    if (!distance || !first || *distance <= 0 || *first < 0)
        return std::nullopt;
    // A range is as long as the distance, so the last one needs that much room behind its begin.
    const int64_t extra = d.Ranges ? *distance : 0;
    // Without this check a small negative remainder would divide to 0 and still propose one cue.
    if (d.GenTotalSamples < *first + extra)
        return std::nullopt;
    // c counts the steps after the first cue. With 1000 samples, first 100 and distance 300,
    // points give c = 3, so 4 cues with the last at 1000; ranges give c = 2, so 3 cues with the
    // last from 700 to 1000.
    const int64_t c = (d.GenTotalSamples - *first - extra) / *distance;
    GenLimits limits;
    limits.HowManyCues = std::to_string(c + 1);
    limits.LastCueAt = GenNumberText(static_cast<long double>(*first + *distance * c) / d.GenSampleRate,
                                     d.DecimalSeparator);
    return limits;
}

GenPlan PlanGeneratedCues(const GenCuesDialogData& d, int32_t sampleRate)
{
    GenPlan plan;
    bool valid = true;
    const auto distance = SecondsToSamples(d.Distance, sampleRate, d.DecimalSeparator);
    const auto first = SecondsToSamples(d.FirstCue, sampleRate, d.DecimalSeparator);
    const auto start = TextToInteger(d.StartNumber);
    // The distance must be above 0 because it is a divisor further down.
    valid = distance && first && start && *distance > 0 && *first >= 0;
    plan.Ranges = d.Ranges;
    plan.TypeCode = CueTypeCode(d.CueType);
    plan.LabelTemplate = d.CueLabels;
    if (!valid)
        return plan;
    plan.Distance = *distance;
    plan.First = *first;
    plan.StartNumber = *start;
    const int64_t extra = d.Ranges ? plan.Distance : 0;
    if (d.HowManyMode) {
        const auto count = TextToInteger(d.HowManyCues);
        if (!count)
            return plan;
        plan.Count = *count;
    } else {
        const auto last = SecondsToSamples(d.LastCueAt, sampleRate, d.DecimalSeparator);
        if (!last || *last < plan.First + extra)
            return plan;
        // The last time need not fall on a step: for points with first 100, distance 300 and last
        // 950, 850 / 300 + 1 gives 3 cues, the last at 700.
        plan.Count = (*last - plan.First - extra) / plan.Distance + 1;
    }
    // A count of 0 leaves the plan invalid. A negative one passes the limit check and comes out
    // valid, so the caller has to take it as no cues.
    if (plan.Count == 0)
        return plan;
    // The last cue must still begin (and a range end) within the positions a cue can hold.
    if (plan.Count > 0 && plan.First + (plan.Count - 1) * plan.Distance + extra > Largest)
        return plan;
    plan.Valid = true;
    return plan;
}

std::string FormatCueLabel(const std::string& labelTemplate, int64_t number)
{
    std::string out;
    out.reserve(labelTemplate.size() + 8);
    const size_t size = labelTemplate.size();
    size_t i = 0;
    while (i < size) {
        const char c = labelTemplate[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < size && labelTemplate[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // %[flags][width][.precision]conversion, checked before anything reaches the formatter.
        size_t j = i + 1;
        std::string flags;
        while (j < size && IsFlag(labelTemplate[j]))
            flags += labelTemplate[j++];
        // A precision of -1 means none was given; a lone '.' means 0, as in printf.
        int width = 0, precision = -1;
        bool tooLarge = false;
        while (j < size && labelTemplate[j] >= '0' && labelTemplate[j] <= '9') {
            width = width * 10 + (labelTemplate[j++] - '0');
            tooLarge = tooLarge || width > 100;
            // Holding the value at 101 keeps a long run of digits from overflowing int, while
            // tooLarge remembers the refusal.
            if (tooLarge) width = 101;
        }
        if (j < size && labelTemplate[j] == '.') {
            ++j;
            precision = 0;
            while (j < size && labelTemplate[j] >= '0' && labelTemplate[j] <= '9') {
                precision = precision * 10 + (labelTemplate[j++] - '0');
                tooLarge = tooLarge || precision > 100;
                if (tooLarge) precision = 101;
            }
        }
        if (j >= size || !IsConversion(labelTemplate[j]) || tooLarge || flags.size() > 5) {
            out += c;  // not ours: the '%' and what follows are copied unchanged
            // Only the '%' is passed over, so a later conversion still works: "%q%d" with 7 gives
            // "%q7".
            ++i;
            continue;
        }
        const char conversion = labelTemplate[j];
        std::string pattern = "%" + flags;
        // A leading 0 was already taken as a flag, so width 0 means none. "%03d" with 7 becomes
        // "%03lld" and gives "007".
        if (width > 0)
            pattern += std::to_string(width);
        if (precision >= 0)
            pattern += "." + std::to_string(precision);
        // Width and precision of at most 100 plus a sign or prefix fit well within this.
        char buffer[256];
        if (conversion == 'd' || conversion == 'i') {
            pattern += "lld";
            std::snprintf(buffer, sizeof buffer, pattern.c_str(), static_cast<long long>(number));
        } else {
            // Unsigned conversions show the number as a 32-bit value, as the list stores it.
            pattern += "ll";
            pattern += conversion;
            // The 32-bit cast makes -1 under "%x" come out as "ffffffff" instead of sixteen
            // digits.
            std::snprintf(buffer, sizeof buffer, pattern.c_str(),
                          static_cast<unsigned long long>(static_cast<uint32_t>(number)));
        }
        out += buffer;
        i = j + 1;
    }
    return out;
}

std::string GenNumberText(long double value, char decimalSeparator)
{
    // Room for 15 digits, sign, point and exponent, so the conversion's error code is not looked
    // at.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::general, 15);
    std::string text(buffer, result.ptr);
    // The general form keeps trailing zeros out only without a fixed precision.
    const auto exponent = text.find('e');
    // The exponent is split off so that the trimming below sees only the mantissa's zeros.
    std::string mantissa = text.substr(0, exponent), rest = exponent == std::string::npos ? "" : text.substr(exponent);
    // Without a point the zeros are significant: "300" must stay as it is.
    if (mantissa.find('.') != std::string::npos) {
        while (!mantissa.empty() && mantissa.back() == '0')
            mantissa.pop_back();
        if (!mantissa.empty() && mantissa.back() == '.')
            mantissa.pop_back();
    }
    // to_chars writes a full stop whatever the locale, so the separator is put in here.
    for (char& ch : mantissa)
        if (ch == '.')
            ch = decimalSeparator;
    return mantissa + rest;
}
