/*
 * Checks the conversions between text and numbers and the splitting and decoding of text, mostly
 * with pairs of input and expected result. How a failure is reported is part of what is checked:
 * MsfToFrames answers -1, TextToNumber and TextToInteger give an empty result, and LeadingInteger
 * gives 0.
 */
#include <gtest/gtest.h>

#include "formats/cue_sheet_export.h"
#include "formats/cue_sheet_import.h"
#include "formats/number_parsing.h"
#include "formats/text_lines.h"

TEST(SecondsToMsf, RoundsFramesAndCarries)
{
    // Rounding comes before the split into fields: 59.9934 s is 4499.505 frames at 75 a second,
    // rounds to 4500 and carries to 01:00:00. 61.5 s leaves 37.5 frames, which round up to 38.
    const std::pair<long double, const char*> cases[] = {
        {0, "00:00:00"},       {59.9934L, "01:00:00"}, {61.5L, "01:01:38"}, {3600, "60:00:00"},
        {10, "00:10:00"},      {12, "00:12:00"},       {1.0L / 75, "00:00:01"}, {6000, "100:00:00"},
        {-2, "00:00:00"},  // before the disc start
    };
    for (auto [t, text] : cases)
        EXPECT_EQ(SecondsToMsf(t), text) << static_cast<double>(t);
}

TEST(MsfToFrames, FieldsAndFailures)
{
    // Fields count from the right, so "2:3" is 2 * 75 + 3 = 153. A fourth field is ignored, and 99
    // is accepted as seconds or frames: 99 * 75 + 99 = 7524.
    const std::pair<const char*, int64_t> cases[] = {
        {"01:02:03", 4653}, {"2:3", 153},   {"12", 12},      {"", 0},          {"01:02:x3", -1},
        {"00:99:99", 7524}, {"1:2:3:4", 4653}, {"-1:00:00", -1}, {"00:-05:00", -1}, {"+1:00:00", 4500},
        {"1 2 3", 4653},    {"99999999999:00:00", -1},
    };
    for (auto [text, frames] : cases)
        EXPECT_EQ(MsfToFrames(text), frames) << text;
}

TEST(SplitTextLines, LineEndsAndLongLines)
{
    using L = std::vector<std::string>;
    EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), (L{"a", "b", "c", "d"}));
    EXPECT_EQ(SplitTextLines("a\r\n\r\nb\r\n"), (L{"a", "", "b"}));
    EXPECT_EQ(SplitTextLines(""), L{});
    // A NUL ends its line early: "cd" is dropped up to the line feed.
    EXPECT_EQ(SplitTextLines(std::string("ab\0cd\nef", 8)), (L{"ab", "ef"}));
    // A line longer than the buffer continues as the next line; one that just fills
    // it is not followed by a phantom empty line.
    EXPECT_EQ(SplitTextLines(std::string(300, 'x') + "\n"), (L{std::string(255, 'x'), std::string(45, 'x')}));
    EXPECT_EQ(SplitTextLines(std::string(255, 'x') + "\r\nz"), (L{std::string(255, 'x'), "z"}));
}

TEST(Utf16WithBom, BothOrdersBecomeUtf8)
{
    // The length is given because a plain literal would end at its first NUL; the literal is split
    // so that the A is not read as part of the \xFE escape.
    const std::string le("\xFF\xFE" "A\0\xE9\0\r\0\n\0", 10);
    const std::string be("\xFE\xFF\0A\0\xE9\0\r\0\n", 10);
    EXPECT_EQ(Utf16WithBomToUtf8(le), "A\xC3\xA9\r\n");
    EXPECT_EQ(Utf16WithBomToUtf8(be), "A\xC3\xA9\r\n");
    EXPECT_EQ(Utf16WithBomToUtf8(std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6)), "\xF0\x9F\x98\x80");  // a pair
    EXPECT_EQ(Utf16WithBomToUtf8(std::string("\xFF\xFE\x00\xD8", 4)), "\xEF\xBF\xBD");  // lone surrogate
    EXPECT_EQ(Utf16WithBomToUtf8("plain"), "plain");
}

TEST(TextToNumber, SeparatorDecides)
{
    EXPECT_EQ(TextToNumber("1.5", '.'), 1.5L);
    EXPECT_EQ(TextToNumber(" -2 ", '.'), -2.0L);
    EXPECT_EQ(TextToNumber("1,5", ','), 1.5L);
    EXPECT_EQ(TextToNumber("1e2", '.'), 100.0L);
    for (const char* bad : {"1.5x", "", "abc", "1,5", "inf", "nan", "1e", ".", "1e99999"})
        EXPECT_FALSE(TextToNumber(bad, '.')) << bad;
    EXPECT_FALSE(TextToNumber("1.5", ','));
    EXPECT_EQ(LeadingInteger("  42abc"), 42);
    EXPECT_EQ(LeadingInteger("x42"), 0);
    EXPECT_EQ(LeadingInteger("99999999999"), 0);
    EXPECT_EQ(TextToInteger("-7"), -7);
    EXPECT_FALSE(TextToInteger("7 "));
}
