#pragma once
// Splitting imported text into lines the way every reader of the formats expects.
#include <string>
#include <vector>

// Longest line a reader takes at once; a longer line continues as the next line.
constexpr size_t MaxLineBytes = 255;

// LF, CR LF and a lone CR each end a line; the end itself is not part of the line.
// A line stops at its first zero byte. A last line without an end still counts.
std::vector<std::string> SplitTextLines(const std::string& bytes, size_t maxLineBytes = MaxLineBytes);

// Text that starts with a UTF-16 byte order mark (either order) as UTF-8; other
// text unchanged. Unpaired surrogates become U+FFFD.
std::string Utf16WithBomToUtf8(const std::string& bytes);

// Without a leading UTF-8 byte order mark.
std::string WithoutUtf8Bom(const std::string& text);

// Without bytes up to the blank (controls and blanks) at both ends.
std::string TrimControls(const std::string& s);

// Text for one line of a written file: CR and LF become blanks, so a label or note
// with a line break cannot add lines (or keys, or cues) to what is read back.
std::string OneLineText(const std::string& s);
