/*
 * Turns stored bytes into code points and back, between UTF-8 and Windows-1252. One sequence check
 * decides what counts as UTF-8, and both the tolerant decoder and the strict validity test rest on
 * it, so they agree on every input. Text that passes the test therefore decodes without the
 * Windows-1252 fallback, which the conversion to Windows-1252 relies on.
 */
#include "base/text_encoding.h"

namespace {

// 0x80..0x9F of Windows-1252; the five undefined bytes keep their C1 value.
const char32_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Length of the valid UTF-8 sequence at bytes[i], or 0 when there is none
// (overlong forms, surrogates and values above U+10FFFF are not valid).
size_t ValidSequence(std::string_view bytes, size_t i, char32_t& cp)
{
    // Plain char may be signed; without the cast, bytes from 0x80 up would compare as negative
    // numbers.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = b(i);
    size_t len;
    char32_t min;
    // 0xC0 and 0xC1 could only start overlong forms and 0xF5 upwards only values past U+10FFFF, so
    // these leads are refused at once, as is a stray continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF) { len = 2; cp = lead & 0x1F; min = 0x80; }
    else if (lead >= 0xE0 && lead <= 0xEF) { len = 3; cp = lead & 0x0F; min = 0x800; }
    else if (lead >= 0xF0 && lead <= 0xF4) { len = 4; cp = lead & 0x07; min = 0x10000; }
    else return 0;
    // A sequence cut off by the end of the text is invalid; this test also keeps the loop below
    // inside the buffer.
    if (i + len > bytes.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // The lead alone doesn't rule out each overlong form: E0 80 80 has the right shape but gives
    // 0, below the 0x800 a three-byte sequence must reach.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

}  // namespace

char32_t Windows1252ToCodePoint(unsigned char byte)
{
    if (byte >= 0x80 && byte <= 0x9F) return HighControls[byte - 0x80];
    // Outside 0x80..0x9F the byte's value is its code point: 0xE9 is U+00E9.
    return byte;
}

std::u32string DecodeStoredText(const std::string& bytes)
{
    std::u32string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) {
            out.push_back(byte);
            ++i;
            continue;
        }
        char32_t cp = 0;
        // C3 A9 is taken as one U+00E9. An E9 followed by a plain letter is no sequence, so it
        // becomes U+00E9 through Windows-1252, and only that one byte is passed: the letter is
        // looked at afresh.
        if (const size_t len = ValidSequence(bytes, i, cp)) {
            out.push_back(cp);
            i += len;
        } else {
            out.push_back(Windows1252ToCodePoint(byte));
            ++i;
        }
    }
    return out;
}

std::string EncodeUtf8(const std::u32string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Surrogates and values past U+10FFFF have no UTF-8 form; the replacement character takes
        // their place, so the output is always valid.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // U+20AC splits into 2, 02 and 2C, written as E2 82 AC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

bool IsValidUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        char32_t cp = 0;
        const size_t len = ValidSequence(bytes, i, cp);
        if (len == 0)
            return false;
        i += len;
    }
    return true;
}

std::string Windows1252ToUtf8(const std::string& bytes)
{
    std::u32string text;
    text.reserve(bytes.size());
    // No sequences are looked for here: C3 A9 gives two characters, not one.
    for (char c : bytes)
        text.push_back(Windows1252ToCodePoint(static_cast<unsigned char>(c)));
    return EncodeUtf8(text);
}

std::optional<std::string> Utf8ToWindows1252(const std::string& utf8)
{
    // Without this test the decoder would quietly read broken bytes as Windows-1252 instead of
    // reporting failure.
    if (!IsValidUtf8(utf8))
        return std::nullopt;
    std::string out;
    out.reserve(utf8.size());
    for (char32_t c : DecodeStoredText(utf8)) {
        // U+0080..U+009F must go through the table: U+0081 is found there and keeps its byte,
        // while U+0080 isn't and makes the whole conversion fail.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        size_t k = 0;
        while (k < 32 && HighControls[k] != c)
            ++k;
        if (k == 32)
            return std::nullopt;
        out.push_back(static_cast<char>(0x80 + k));
    }
    return out;
}

std::string StoredTextAsUtf8(const std::string& bytes)
{
    return IsValidUtf8(bytes) ? bytes : EncodeUtf8(DecodeStoredText(bytes));
}
