#pragma once
// Template placeholders and the one rule for where the view breaks lines.
#include <string>
#include <string_view>
#include <vector>

// Replaces every occurrence of placeholder (ASCII letters compared without case)
// by value, scanning on after each inserted value.
void ReplaceAllIgnoreCase(std::string& text, std::string_view placeholder, const std::string& value);

// Occurrences of placeholder (without case, left to right, not overlapping).
int CountIgnoreCase(const std::string& text, std::string_view placeholder);

// The view's lines: a line ends at CR LF, at a lone LF or at a lone CR.
// "a\nb" gives {"a", "b"}, "a\n" gives {"a", ""}, "" gives {""}.
std::vector<std::string> SplitViewLines(const std::string& text);
