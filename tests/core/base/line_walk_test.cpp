#include "base/line_walk.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The rule, byte by byte: LF, CR LF and a lone CR end a line; a piece of maxLine bytes
// ends too, and a line end right behind it ends that piece.
std::vector<std::string> Split(const std::string& text, size_t maxLine)
{
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < text.size()) {
        size_t j = i;
        while (j < text.size() && j - i < maxLine && text[j] != '\n' && text[j] != '\r') ++j;
        lines.push_back(text.substr(i, j - i));
        if (j < text.size() && text[j] == '\r') {
            ++j;
            if (j < text.size() && text[j] == '\n') ++j;
        } else if (j < text.size() && text[j] == '\n') {
            ++j;
        }
        i = j;
    }
    return lines;
}

}  // namespace

TEST(LineWalk, EndsLinesAsTheRuleDoesAtEveryPlaceInAWord)
{
    std::mt19937 rng(3);
    const char alphabet[] = {'a', ' ', '\n', '\r', '\0', '\x8a', '\x8d', '='};
    for (int round = 0; round < 3000; ++round) {
        std::string text(rng() % 40, 'x');
        // Mostly letters, so that breaks fall at every place of an eight-byte word.
        for (char& c : text)
            if (rng() % 4 == 0) c = alphabet[rng() % sizeof alphabet];
        const size_t maxLine = round % 3 == 0 ? 1 + rng() % 12 : SIZE_MAX;
        std::vector<std::string> got;
        ForEachLine(text, [&](std::string_view line) { got.emplace_back(line); }, maxLine);
        ASSERT_EQ(got, Split(text, maxLine)) << round;
    }
}
