#pragma once
// A font as the settings store it: a name, a size in points and four style switches.
#include <QFont>
#include <cstdint>
#include <string>

struct StoredFontStyle {
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
};
// A size of 0 or less takes `fallbackSize`.
QFont StoredToQFont(const std::string& name, int32_t size, int32_t fallbackSize, const StoredFontStyle& style);
