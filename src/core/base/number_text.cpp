#include "base/number_text.h"

#include <charconv>

void AppendZeroPadded(std::string& out, long long value, int width)
{
    // The magnitude as unsigned, so that the most negative value has one too.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char digits[24];
    const auto res = std::to_chars(digits, digits + sizeof digits, magnitude);
    const int length = static_cast<int>(res.ptr - digits) + (value < 0 ? 1 : 0);
    if (value < 0) out += '-';
    if (length < width) out.append(static_cast<size_t>(width - length), '0');
    out.append(digits, res.ptr);
}
