#pragma once
// Whole numbers as text without printf and its locale.
#include <cstdint>
#include <cstring>
#include <string>

// Appends value in decimal as printf's "%0*lld" writes it: the sign first, then
// zeroes up to width characters in all.
void AppendZeroPadded(std::string& out, long long value, int width);

// The same into to, which has room for max(width, 20) characters; returns the end.
char* WriteZeroPadded(char* to, long long value, int width);

// "00" to "99", for digits two at a time.
inline constexpr char DigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The decimal digits of value written backwards, ending at end; returns the first.
inline char* WriteDigitsBackward(char* end, uint64_t value)
{
    constexpr const char* Pairs = DigitPairs;
    while (value >= 100) {
        const unsigned pair = static_cast<unsigned>(value % 100) * 2;
        value /= 100;
        *--end = Pairs[pair + 1];
        *--end = Pairs[pair];
    }
    if (value >= 10) {
        const unsigned pair = static_cast<unsigned>(value) * 2;
        *--end = Pairs[pair + 1];
        *--end = Pairs[pair];
    } else {
        *--end = static_cast<char>('0' + value);
    }
    return end;
}

// Copies n characters without a call for the short texts of the view; returns the end.
inline char* CopyText(char* to, const char* from, size_t n)
{
    if (n >= 8 && n <= 16) {
        uint64_t a, b;
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + n - 8, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + n - 8, &b, 8);
    } else if (n >= 4 && n < 8) {
        uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + n - 4, &b, 4);
    } else if (n > 0 && n < 4) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    } else if (n > 16) {
        std::memcpy(to, from, n);
    }
    return to + n;
}
