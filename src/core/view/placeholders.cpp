#include "view/placeholders.h"

namespace {

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool MatchesAt(const std::string& text, size_t pos, const std::string& lowerNeedle)
{
    if (pos + lowerNeedle.size() > text.size()) return false;
    for (size_t k = 0; k < lowerNeedle.size(); ++k)
        if (Lower(text[pos + k]) != lowerNeedle[k]) return false;
    return true;
}

std::string LowerAscii(std::string s)
{
    for (char& c : s) c = Lower(c);
    return s;
}

}  // namespace

void ReplaceAllIgnoreCase(std::string& text, std::string_view placeholder, const std::string& value)
{
    const size_t n = placeholder.size();
    if (n == 0) return;
    const char first = Lower(placeholder[0]);
    const bool firstIsLetter = first >= 'a' && first <= 'z';
    // Replaced in place: templates hold each name once or twice, and the text
    // after the insertion point is short.
    for (size_t pos = 0; pos + n <= text.size();) {
        if (!firstIsLetter) {
            // Names start with '%': jump from one to the next.
            pos = text.find(first, pos);
            if (pos == std::string::npos || pos + n > text.size()) return;
        } else if (Lower(text[pos]) != first) {
            ++pos;
            continue;
        }
        size_t k = 1;
        while (k < n && Lower(text[pos + k]) == Lower(placeholder[k])) ++k;
        if (k < n) {
            ++pos;
            continue;
        }
        text.replace(pos, n, value);
        pos += value.size();
    }
}

int CountIgnoreCase(const std::string& text, std::string_view placeholder)
{
    if (placeholder.empty()) return 0;
    const std::string needle = LowerAscii(std::string(placeholder));
    int count = 0;
    for (size_t pos = 0; pos + needle.size() <= text.size();) {
        if (MatchesAt(text, pos, needle)) {
            ++count;
            pos += needle.size();
        } else {
            ++pos;
        }
    }
    return count;
}

std::vector<std::string> SplitViewLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.emplace_back(text, start, i - start);
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    lines.emplace_back(text, start, std::string::npos);
    return lines;
}
