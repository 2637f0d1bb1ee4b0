#pragma once
// Number conversions of the formats, independent of the C library's locale state.
#include <cstdint>
#include <optional>
#include <string>

// A decimal number as the user types it: blanks around it, a sign, digits with
// decimalSeparator as the point, an exponent. Anything else (the other separator,
// inf, nan, an overflow) does not convert.
std::optional<long double> TextToNumber(const std::string& text, char decimalSeparator);

// The whole text as a signed 32-bit decimal integer, or nothing.
std::optional<int32_t> TextToInteger(const std::string& text);

// The decimal integer at the start of the text (after white space), as the old
// line files are read; 0 when there is none or it does not fit 32 bits.
int32_t LeadingInteger(const std::string& text);
