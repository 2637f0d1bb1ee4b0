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

void ReplaceAllIgnoreCase(std::string& text, const std::string& placeholder, const std::string& value)
{
    if (placeholder.empty()) return;
    const std::string needle = LowerAscii(placeholder);
    std::string out;
    size_t copied = 0;
    for (size_t pos = 0; pos + needle.size() <= text.size();) {
        if (Lower(text[pos]) == needle[0] && MatchesAt(text, pos, needle)) {
            out.append(text, copied, pos - copied);
            out += value;
            pos += needle.size();
            copied = pos;
        } else {
            ++pos;
        }
    }
    if (copied == 0) return;
    out.append(text, copied, std::string::npos);
    text.swap(out);
}

int CountIgnoreCase(const std::string& text, const std::string& placeholder)
{
    if (placeholder.empty()) return 0;
    const std::string needle = LowerAscii(placeholder);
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
