#pragma once
// A small RTF writer for the view text: one font, text and background colour.
#include <cstdint>
#include <string>
#include <vector>

struct Settings;

struct RtfStyle {
    std::string FontName = "Arial";
    int SizePoints = 10;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    uint32_t TextRgb = 0x000080;        // 0xRRGGBB
    uint32_t BackgroundRgb = 0xFFFFFF;
};

// The view window's font and colours.
RtfStyle RtfStyleOf(const Settings& settings);

// Lines are stored bytes: valid UTF-8 is written as \u escapes, other bytes as
// Windows-1252. Every line ends in a paragraph mark, the last one only when
// breakAfterLast is set (a selection may end in the middle of a line).
std::string WriteRtf(const std::vector<std::string>& lines, bool breakAfterLast, const RtfStyle& style);
