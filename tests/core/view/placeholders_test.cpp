#include "view/placeholders.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// What the compiled template must give: every name replaced in turn over the whole text.
std::string NameByName(std::string text, const std::vector<std::string_view>& names,
                       const std::vector<std::string>& values)
{
    for (size_t k = 0; k < names.size(); ++k) ReplaceAllIgnoreCase(text, names[k], values[k]);
    return text;
}

std::string Expanded(const std::string& text, const std::vector<std::string_view>& names,
                     const std::vector<std::string>& values)
{
    std::vector<const std::string*> pointers;
    // Bound by reference: the pointers must lead to the caller's strings, not to a copy made for
    // the loop.
    for (const auto& value : values) pointers.push_back(&value);
    return CompiledTemplate(text, names).Expand(pointers.data());
}

// The order decides results: a value may bring in names that come later here, and those are
// replaced too. With %sep empty, "%n%sepl" becomes "%nl" and then a line break, because %nl stands
// after %sep.
const std::vector<std::string_view> Names{"%cue", "%begin", "%end", "%label", "%note", "%sep", "%nl", "%tab"};

}  // namespace

TEST(CompiledTemplate, Cases)
{
    struct Case { const char* text; std::vector<std::string> values; const char* want; };
    const Case cases[] = {
        {"%cue) %BEGIN - %end", {"7", "0:01", "0:02", "", "", "", "\n", "\t"}, "7) 0:01 - 0:02"},
        {"%cues%nl", {"3", "", "", "", "", "", "\n", "\t"}, "3s\n"},
        // A value brought in is subject to the names after its own.
        {"%label", {"", "", "", "a%note", "N", "", "\n", "\t"}, "aN"},
        {"%label", {"", "", "", "%cue", "N", "", "\n", "\t"}, "%cue"},
        // A value completes a later name begun in the template.
        {"%no%label", {"", "", "", "te", "N", "", "\n", "\t"}, "N"},
        {"%n%sepl", {"", "", "", "", "", "", "\n", "\t"}, "\n"},
        {"100%", {"", "", "", "", "", "", "\n", "\t"}, "100%"},
        {"", {"", "", "", "", "", "", "\n", "\t"}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Expanded(c.text, Names, c.values), c.want) << c.text;
        EXPECT_EQ(NameByName(c.text, Names, c.values), c.want) << c.text;
    }
}

TEST(CompiledTemplate, SameAsNameByNameOnRandomTexts)
{
    // Halves such as "%be" and "gin" can meet to form a name, within the pattern or through a
    // value between them.
    const char* const pieces[] = {"%cue", "%CuE", "%c", "ue", "%", "%%", "%begin", "%be", "gin", "%end",
                                  "%e",   "nd",   "%label", "%la", "bel", "%note", "%no", "te", "%sep",
                                  "%nl",  "%n",   "l",  "%tab", "x", " ", "%NL", "%s", "ep"};
    std::mt19937 random(15);
    auto text = [&](int most) {
        std::string s;
        for (int n = static_cast<int>(random() % static_cast<unsigned>(most + 1)); n > 0; --n)
            s += pieces[random() % std::size(pieces)];
        return s;
    };
    for (int round = 0; round < 100000; ++round) {
        const std::string pattern = text(8);
        std::vector<std::string> values;
        // About one value in three is itself made of pieces; the others, "v0" to "v7", show which
        // name was replaced.
        for (size_t k = 0; k < Names.size(); ++k) values.push_back(random() % 3 == 0 ? text(2) : "v" + std::to_string(k));
        ASSERT_EQ(Expanded(pattern, Names, values), NameByName(pattern, Names, values)) << pattern;
    }
}

// The shared templates stand for what their own text and names compile to, however many
// texts pass through (more than are kept) and in whatever order they come back.
TEST(SharedTemplate, EachTextGetsItsOwnSplit)
{
    const std::vector<std::string_view> other{"%cue", "%label"};
    std::vector<std::string> values;
    for (size_t k = 0; k < Names.size(); ++k) values.push_back("v" + std::to_string(k));
    std::vector<const std::string*> pointers;
    for (const auto& value : values) pointers.push_back(&value);
    for (int round = 0; round < 3; ++round)
        for (int t = 0; t < 20; ++t) {
            const std::string text = "%cue " + std::to_string(t) + " %label%nl";
            EXPECT_EQ(SharedTemplate(text, Names)->Expand(pointers.data()), Expanded(text, Names, values));
            // The same text with other names is another template.
            EXPECT_EQ(SharedTemplate(text, other)->Expand(pointers.data()), Expanded(text, other, values));
        }
    const auto first = SharedTemplate("%begin-%end", Names);
    EXPECT_EQ(SharedTemplate("%begin-%end", Names), first);
}
