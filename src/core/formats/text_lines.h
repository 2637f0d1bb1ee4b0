#pragma once
// Splitting imported text into lines the way every reader of the formats expects.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/line_walk.h"

// Longest line a reader takes at once; a longer line continues as the next line.
constexpr size_t MaxLineBytes = 255;

// LF, CR LF and a lone CR each end a line; the end itself is not part of the line.
// A line stops at its first zero byte. A last line without an end still counts.
std::vector<std::string> SplitTextLines(const std::string& bytes, size_t maxLineBytes = MaxLineBytes);

// The same lines handed to f(std::string_view) one by one, without copies.
template <typename F>
void ForEachTextLine(std::string_view bytes, F&& f, size_t maxLineBytes = MaxLineBytes)
{
    ForEachLine(
        bytes,
        [&f](std::string_view line) {
            if (const void* zero = std::memchr(line.data(), '\0', line.size()))
                line = line.substr(0, static_cast<size_t>(static_cast<const char*>(zero) - line.data()));
            f(line);
        },
        maxLineBytes);
}

// Text that starts with a UTF-16 byte order mark (either order) as UTF-8; other
// text unchanged. Unpaired surrogates become U+FFFD.
std::string Utf16WithBomToUtf8(const std::string& bytes);
bool StartsWithUtf16Bom(std::string_view bytes);

// Without a leading UTF-8 byte order mark.
std::string WithoutUtf8Bom(const std::string& text);

// Without bytes up to the blank (controls and blanks) at both ends.
std::string TrimControls(const std::string& s);
std::string_view TrimmedControls(std::string_view s);

// Text for one line of a written file: CR and LF become blanks, so a label or note
// with a line break cannot add lines (or keys, or cues) to what is read back.
std::string OneLineText(const std::string& s);
