/*
 * Turns lines of stored cue text and a style into one RTF document, returned as a string.
 * RtfStyleOf fills the style from the settings, bringing stored colours into the 0xRRGGBB order
 * that AppendColor splits. WriteRtf puts the font and colour tables first, since the formatting
 * after them refers to their entries by number, then passes each line through AppendText, which
 * escapes RTF's own characters.
 */
#include "view/rtf_writer.h"

#include <cstdio>

#include "settings/settings_store.h"
#include "view/stored_color.h"
#include "base/text_encoding.h"

namespace {

// The Windows-1252 byte of a code point, or 0 when it has none.
unsigned char Windows1252Byte(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<unsigned char>(cp);
    // Windows-1252 departs from Latin-1 only in 0x80 to 0x9F, so just these bytes are searched:
    // U+20AC is found at 0x80.
    for (int b = 0x80; b <= 0x9F; ++b)
        if (Windows1252ToCodePoint(static_cast<unsigned char>(b)) == cp) return static_cast<unsigned char>(b);
    return 0;
}

void AppendHexByte(std::string& out, unsigned char b)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\'%02x", b);
    out += buf;
}

// One UTF-16 unit as \uN with its fallback for readers without Unicode.
void AppendUnicode(std::string& out, unsigned unit, char32_t cp)
{
    // RTF takes the number as signed 16-bit: 0xD83D is written as -10179.
    out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(unit)));
    const unsigned char fallback = Windows1252Byte(cp);
    if (fallback >= 0x80) AppendHexByte(out, fallback);
    else out += '?';
}

void AppendText(std::string& out, const std::string& bytes)
{
    // Printable ASCII without RTF's own characters is written as it stands.
    bool plain = true;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b >= 0x7F || c == '\\' || c == '{' || c == '}') {
            plain = false;
            break;
        }
    }
    if (plain) {
        out += bytes;
        return;
    }
    for (char32_t cp : DecodeStoredText(bytes)) {
        if (cp == '\\' || cp == '{' || cp == '}') {
            out += '\\';
            out += static_cast<char>(cp);
        } else if (cp == '\t') {
            // The space ends the control word; without it a following letter would join its name.
            out += "\\tab ";
        } else if (cp < 0x20 || cp == 0x7F) {
            AppendHexByte(out, static_cast<unsigned char>(cp));
        } else if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x10000) {
            AppendUnicode(out, cp, cp);
        } else {
            // Split into a surrogate pair: U+1F600 gives 0xD83D and 0xDE00, each with its own
            // fallback.
            const char32_t v = cp - 0x10000;
            AppendUnicode(out, 0xD800 + (v >> 10), cp);
            AppendUnicode(out, 0xDC00 + (v & 0x3FF), cp);
        }
    }
}

void AppendColor(std::string& out, uint32_t rgb)
{
    out += "\\red" + std::to_string((rgb >> 16) & 0xFF) + "\\green" + std::to_string((rgb >> 8) & 0xFF) +
           "\\blue" + std::to_string(rgb & 0xFF) + ";";
}

}  // namespace

RtfStyle RtfStyleOf(const Settings& s)
{
    RtfStyle style;
    style.FontName = s.FontName;
    style.SizePoints = s.FontSize;
    style.Bold = s.FontStyleBold;
    style.Italic = s.FontStyleItalic;
    style.Underline = s.FontStyleUnderline;
    style.StrikeOut = s.FontStyleStrikeOut;
    style.TextRgb = StoredColorToRgb(s.FontColor);
    style.BackgroundRgb = StoredColorToRgb(s.BackgroundColor);
    return style;
}

std::string WriteRtf(const std::vector<std::string>& lines, bool breakAfterLast, const RtfStyle& style)
{
    std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1";
    // A ';' or brace in the name would end the font table entry early.
    std::string fontName;
    for (char c : style.FontName)
        if (c != ';' && c != '{' && c != '}' && c != '\\') fontName += c;
    out += "{\\fonttbl{\\f0\\fnil\\fcharset0 ";
    AppendText(out, fontName);
    // The empty first entry is colour 0, which makes the text colour 1 and the background 2, as
    // \cf1 and \cb2 expect.
    out += ";}}\r\n{\\colortbl ;";
    AppendColor(out, style.TextRgb);
    AppendColor(out, style.BackgroundRgb);
    out += "}\r\n";
    // RTF sizes count half points, so 10 becomes 20; zero, negative or more than 1638 points falls
    // back to 10 points.
    int halfPoints = style.SizePoints * 2;
    if (halfPoints <= 0 || halfPoints > 3276) halfPoints = 20;
    out += "\\viewkind4\\pard\\plain\\f0\\fs" + std::to_string(halfPoints) + "\\cf1\\cb2\\chcbpat2";
    if (style.Bold) out += "\\b";
    if (style.Italic) out += "\\i";
    if (style.Underline) out += "\\ul";
    if (style.StrikeOut) out += "\\strike";
    out += ' ';
    for (size_t i = 0; i < lines.size(); ++i) {
        AppendText(out, lines[i]);
        // With no lines at all, breakAfterLast adds no mark.
        if (i + 1 < lines.size() || breakAfterLast) out += "\\par\r\n";
    }
    out += "}\r\n";
    return out;
}
