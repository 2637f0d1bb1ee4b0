#pragma once
// Template placeholders and the one rule for where the view breaks lines.
#include <string>
#include <string_view>
#include <vector>

// Replaces every occurrence of placeholder (ASCII letters compared without case)
// by value, scanning on after each inserted value.
void ReplaceAllIgnoreCase(std::string& text, std::string_view placeholder, const std::string& value);

// A template with its names replaced in a fixed order, each name by its value, as
// ReplaceAllIgnoreCase called once per name in that order would do it. The template
// is split once into literal runs and names; a line is then made in one pass. Where a
// value holds a '%' or a '%' of the template stands just before a value (a value could
// complete a later name), it falls back to the name-by-name replacement.
class CompiledTemplate {
public:
    CompiledTemplate(std::string text, std::vector<std::string_view> names);
    // values[k] replaces names[k]; every name begins with '%'.
    std::string Expand(const std::string* const* values) const;

private:
    struct Piece {
        size_t Begin, Length;  // of a literal run in text_
        int Name;              // -1 for a literal run
    };
    std::string text_;
    std::vector<std::string_view> names_;
    std::vector<Piece> pieces_;
    bool splitOk_ = true;
};

// Occurrences of placeholder (without case, left to right, not overlapping).
int CountIgnoreCase(const std::string& text, std::string_view placeholder);

// The view's lines: a line ends at CR LF, at a lone LF or at a lone CR.
// "a\nb" gives {"a", "b"}, "a\n" gives {"a", ""}, "" gives {""}.
std::vector<std::string> SplitViewLines(const std::string& text);
