/*
 * Checks that stored bytes are read as UTF-8 when they are valid UTF-8 and as Windows-1252
 * otherwise, and that encoding the result gives UTF-8 in both cases.
 */
#include "base/text_encoding.h"

#include <gtest/gtest.h>

TEST(TextEncoding, DecodesUtf8AndFallsBackToWindows1252)
{
    struct Case { std::string bytes; std::u32string want; };
    const Case cases[] = {
        {"abc", U"abc"},
        {"\xC3\xA9t\xC3\xA9", U"\u00E9t\u00E9"},          // UTF-8 é
        {"\xE9t\xE9", U"\u00E9t\u00E9"},                  // Windows-1252 é
        {"\x80\x9F\x81", U"\u20AC\u0178\u0081"},          // euro, Ÿ, undefined byte kept
        {"\xF0\x9F\x8E\xB5", U"\U0001F3B5"},              // 4-byte sequence
        {"\xC0\xAF", U"\u00C0\u00AF"},                    // overlong: not UTF-8
        {"\xED\xA0\x80", U"\u00ED\u00A0\u20AC"},          // surrogate: not UTF-8
        {"\xE2\x82", U"\u00E2\u201A"},                    // truncated at end
        {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeStoredText(c.bytes), c.want) << c.bytes;
}

TEST(TextEncoding, EncodeRoundTripsValidUtf8)
{
    const std::string text = "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x8E\xB5 \x7F";
    EXPECT_EQ(EncodeUtf8(DecodeStoredText(text)), text);
    // The round trip keeps bytes only for valid UTF-8: the single byte E9 is read as Windows-1252
    // and comes back as the two bytes C3 A9.
    EXPECT_EQ(EncodeUtf8(DecodeStoredText("\xE9")), "\xC3\xA9");
}
