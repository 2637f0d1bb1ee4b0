/*
 * Converts typed numbers without using the C locale. TextToNumber checks the text character by
 * character while copying it into a plain form with a point, which std::from_chars then converts.
 * TextToInteger and LeadingInteger rely on ParseInt32, the latter after cutting out the sign and
 * digits at the front.
 */
#include "formats/number_parsing.h"
#include "settings/ini_file.h"

#include <charconv>
#include <cmath>

namespace {
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
}

std::optional<long double> TextToNumber(const std::string& text, char decimalSeparator)
{
    size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    // Checked by hand first so from_chars only ever sees the plain form it accepts.
    std::string plain;
    size_t i = b;
    if (i < e && (text[i] == '+' || text[i] == '-')) {
        // from_chars accepts no leading plus, so a plus is skipped and not copied.
        if (text[i] == '-')
            plain += '-';
        ++i;
    }
    // Counts the digits on both sides of the point: with a comma as separator "5," and ",5"
    // convert, a lone "," does not.
    size_t digits = 0;
    while (i < e && IsDigit(text[i])) {
        plain += text[i++];
        ++digits;
    }
    if (i < e && text[i] == decimalSeparator) {
        plain += '.';
        ++i;
        while (i < e && IsDigit(text[i])) {
            plain += text[i++];
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < e && (text[i] == 'e' || text[i] == 'E')) {
        plain += 'e';
        ++i;
        if (i < e && (text[i] == '+' || text[i] == '-'))
            plain += text[i++];
        size_t expDigits = 0;
        while (i < e && IsDigit(text[i])) {
            plain += text[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
    }
    if (i != e)
        return std::nullopt;
    long double value = 0;
    // A value outside the range of long double comes back as an error in ec.
    auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec != std::errc() || ptr != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<int32_t> TextToInteger(const std::string& text)
{
    int32_t value = 0;
    if (!ParseInt32(text, value))
        return std::nullopt;
    return value;
}

int32_t LeadingInteger(const std::string& text)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    size_t end = i;
    while (end < text.size() && IsDigit(text[end]))
        ++end;
    if (end == i)
        return 0;
    // For " 12 abc" this converts just "12"; a number too large for 32 bits ends as 0.
    auto v = TextToInteger(text.substr(start, end - start));
    return v ? *v : 0;
}
