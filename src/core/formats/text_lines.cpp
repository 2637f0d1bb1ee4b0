/*
 * Splits imported text into lines, converts its encoding and cleans single lines. UTF-16 text has
 * to go through Utf16WithBomToUtf8 before the splitting, since a line ends at its first zero byte
 * and UTF-16 holds one in each plain ASCII letter. The trimming and one-line helpers work on bytes
 * and leave UTF-8 letters whole.
 */
#include "formats/text_lines.h"

std::vector<std::string> SplitTextLines(const std::string& bytes, size_t maxLineBytes)
{
    std::vector<std::string> lines;
    ForEachTextLine(bytes, [&lines](std::string_view line) { lines.emplace_back(line); }, maxLineBytes);
    return lines;
}

namespace {
// Writes a code point as one to four bytes: U+20AC becomes E2 82 AC. Surrogates are not tested
// here, so the caller has to replace them first.
void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
}

bool StartsWithUtf16Bom(std::string_view bytes)
{
    return bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'));
}

std::string Utf16WithBomToUtf8(const std::string& bytes)
{
    if (bytes.size() < 2)
        return bytes;
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    const auto b1 = static_cast<unsigned char>(bytes[1]);
    bool little;
    if (b0 == 0xFF && b1 == 0xFE)
        little = true;
    else if (b0 == 0xFE && b1 == 0xFF)
        little = false;
    else
        return bytes;
    std::string out;
    out.reserve(bytes.size());
    auto unit = [&](size_t i) -> char32_t {
        const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
        const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
        return static_cast<char32_t>(hi << 8 | lo);
    };
    size_t i = 2;
    // An odd byte at the end makes no unit and is dropped.
    while (i + 1 < bytes.size()) {
        char32_t u = unit(i);
        i += 2;
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < bytes.size()) {
            char32_t low = unit(i);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                i += 2;
                // In hexadecimal, the pair D83D DE00 gives 10000 + F400 + 200 = 1F600.
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
                continue;
            }
        }
        // Only the unpaired unit is replaced; the one after it has not been consumed and is read
        // on its own.
        if (u >= 0xD800 && u <= 0xDFFF)
            u = 0xFFFD;
        AppendUtf8(out, u);
    }
    return out;
}

std::string WithoutUtf8Bom(const std::string& text)
{
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return text.substr(3);
    return text;
}

// The result points into s, so the text behind it must live on.
std::string_view TrimmedControls(std::string_view s)
{
    size_t b = 0, e = s.size();
    // Compared unsigned: where char is signed, bytes from 0x80 up would be negative and UTF-8
    // letters would be trimmed away.
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

std::string TrimControls(const std::string& s) { return std::string(TrimmedControls(s)); }

std::string OneLineText(const std::string& s)
{
    std::string out = s;
    for (char& c : out)
        if (c == '\r' || c == '\n')
            c = ' ';
    return out;
}
