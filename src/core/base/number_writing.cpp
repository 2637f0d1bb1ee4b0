#include "base/number_writing.h"

char* WriteZeroPadded(char* to, long long value, int width)
{
    if (value >= 0 && value <= 0xFFFFFFFFLL) {
        // The digits two at a time, then the zeroes in front of them.
        uint32_t v = static_cast<uint32_t>(value);
        // At most ten digits: a width of ten or more is the length itself.
        int length = width;
        if (width < 10) {
            int count = 1;
            for (uint32_t bound = 10; count < 10 && v >= bound; bound *= 10) ++count;
            if (count > width) length = count;
        }
        char* const end = to + length;
        for (char* first = WriteDigitsBackward(end, v); first != to;) *--first = '0';
        return end;
    }
    // The magnitude as unsigned, so that the most negative value has one too.
    const unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char digits[24];
    char* const end = digits + sizeof digits;
    const char* first = WriteDigitsBackward(end, magnitude);
    const int count = static_cast<int>(end - first);
    if (value < 0) *to++ = '-';
    for (int k = count + (value < 0 ? 1 : 0); k < width; ++k) *to++ = '0';
    return CopyText(to, first, static_cast<size_t>(count));
}

void AppendZeroPadded(std::string& out, long long value, int width)
{
    if (width > 20) {
        // Rare: the padding alone would pass the buffer.
        char text[24];
        const char* const end = WriteZeroPadded(text, value, 0);
        const char* const digits = text + (value < 0 ? 1 : 0);
        if (value < 0) out += '-';
        const int length = static_cast<int>(end - text);
        if (length < width) out.append(static_cast<size_t>(width - length), '0');
        out.append(digits, static_cast<size_t>(end - digits));
        return;
    }
    char text[24];
    out.append(text, WriteZeroPadded(text, value, width));
}
