#include "settings/ini_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/line_walk.h"
#include "base/paths.h"
#include "base/atomic_file.h"

namespace fs = std::filesystem;

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view text)
{
    size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool EqualIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    if (a == b)
        return true;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

IniLine ClassifyIniLine(std::string_view line)
{
    IniLine l;
    const std::string_view trimmed = TrimBlanks(line);
    const size_t close = trimmed.find(']');
    if (!trimmed.empty() && trimmed[0] == '[' && close != std::string_view::npos) {
        l.kind = IniLine::Header;
        l.name = TrimBlanks(trimmed.substr(1, close - 1));
        return l;
    }
    const size_t eq = line.find('=');
    if (eq != std::string_view::npos && trimmed[0] != ';') {
        l.kind = IniLine::Entry;
        l.key = TrimBlanks(line.substr(0, eq));
        l.valueStart = eq + 1;
    }
    return l;
}

std::string_view IniValue(std::string_view raw)
{
    std::string_view v = TrimBlanks(raw);
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0])
        v = v.substr(1, v.size() - 2);
    return v;
}

bool ParseInt32(std::string_view text, int32_t& value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return false;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > int64_t(INT32_MAX) + 1)
            return false;
    }
    int64_t v = negative ? -magnitude : magnitude;
    if (v > INT32_MAX)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

// Line breaks inside a name or value would split the line when written.
static std::string OneLine(std::string s)
{
    for (char& c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    return s;
}

IniFile::IniFile()
#ifdef _WIN32
    : LineEnding("\r\n")
#else
    : LineEnding("\n")
#endif
{
    Sections.push_back({});
}

bool IniFile::Load(const std::string& path)
{
    // Opened once and checked by its descriptor: a folder, device or pipe put at the name
    // is no settings file (and a pipe would block), nor is a file behind another user's
    // link. A read error must not pass for an empty file: the caller would save defaults
    // over it.
    std::string text, reason;
    const bool ok = ReadFileByTheRule(path, text, reason);
    Parse(ok ? text : std::string());
    return ok;
}

void IniFile::Parse(const std::string& text)
{
    Sections.assign(1, Section{});
    // Lines end in LF, CR LF or a lone CR; the first one found is kept for writing.
    size_t firstBreak = text.find_first_of("\r\n");
    if (firstBreak != std::string::npos)
        LineEnding = text[firstBreak] == '\n' ? "\n" : text.compare(firstBreak, 2, "\r\n") == 0 ? "\r\n" : "\r";

    ForEachLine(text, [this](std::string_view text) {
        Line line;
        line.Text = text;
        const IniLine l = ClassifyIniLine(text);
        if (l.kind == IniLine::Header) {
            Sections.push_back({std::string(l.name), {}});
        } else if (l.kind == IniLine::Entry && Sections.size() > 1) {
            // Lines before the first section and comments are kept but never matched.
            line.IsEntry = true;
            line.KeyLower = AsciiLower(std::string(l.key));
            line.ValueStart = l.valueStart;
        }
        Sections.back().Lines.push_back(std::move(line));
    });
    Reindex();
}

std::string IniFile::Serialize() const
{
    std::string out;
    for (const Section& s : Sections)
        for (const Line& l : s.Lines) {
            out += l.Text;
            out += LineEnding;
        }
    return out;
}

bool IniFile::Save(const std::string& path, std::string& errorText) const
{
    // A failed save leaves the old file whole.
    if (WriteFileAtomically(path, Serialize(), errorText) != WriteOutcome::Written)
        return false;
    errorText.clear();
    return true;
}

void IniFile::Reindex()
{
    FirstSectionIndex.clear();
    for (size_t i = 1; i < Sections.size(); ++i)
        FirstSectionIndex.emplace(AsciiLower(Sections[i].Name), i);
}

const IniFile::Section* IniFile::FindSection(const std::string& section) const
{
    auto it = FirstSectionIndex.find(AsciiLower(section));
    return it == FirstSectionIndex.end() ? nullptr : &Sections[it->second];
}

IniFile::Section* IniFile::FindSection(const std::string& section)
{
    return const_cast<Section*>(static_cast<const IniFile*>(this)->FindSection(section));
}

const IniFile::Line* IniFile::FindLine(const std::string& section, const std::string& key) const
{
    const Section* s = FindSection(section);
    if (!s)
        return nullptr;
    std::string keyLower = AsciiLower(key);
    for (const Line& l : s->Lines)
        if (l.IsEntry && l.KeyLower == keyLower)
            return &l;
    return nullptr;
}

bool IniFile::HasSection(const std::string& section) const { return FindSection(section) != nullptr; }

bool IniFile::HasKey(const std::string& section, const std::string& key) const
{
    return FindLine(section, key) != nullptr;
}

std::vector<std::string> IniFile::SectionNames() const
{
    std::vector<std::string> names;
    for (size_t i = 1; i < Sections.size(); ++i)
        names.push_back(Sections[i].Name);
    return names;
}

std::string IniFile::GetString(const std::string& section, const std::string& key,
                               const std::string& defaultValue) const
{
    const Line* l = FindLine(section, key);
    if (!l)
        return defaultValue;
    return std::string(IniValue(std::string_view(l->Text).substr(l->ValueStart)));
}

int32_t IniFile::GetInt(const std::string& section, const std::string& key, int32_t defaultValue) const
{
    int32_t v;
    return ParseInt32(GetString(section, key, {}), v) ? v : defaultValue;
}

bool IniFile::GetBool(const std::string& section, const std::string& key, bool defaultValue) const
{
    return GetInt(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::SetString(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string name = OneLine(section), k = OneLine(key);
    Line entry;
    entry.Text = k + "=" + OneLine(value);
    entry.IsEntry = true;
    entry.KeyLower = AsciiLower(std::string(TrimBlanks(k)));
    entry.ValueStart = k.size() + 1;

    Section* s = FindSection(name);
    if (!s) {
        // A blank line between sections, as people write them.
        Section& last = Sections.back();
        if (!last.Lines.empty() && !TrimBlanks(last.Lines.back().Text).empty())
            last.Lines.push_back({});
        Line header;
        header.Text = "[" + name + "]";
        Sections.push_back({name, {std::move(header)}});
        Reindex();
        s = &Sections.back();
    }
    for (Line& l : s->Lines)
        if (l.IsEntry && l.KeyLower == entry.KeyLower) {
            l = std::move(entry);
            return;
        }
    // New keys go after the last non-blank line, before the blank lines that end the section.
    size_t at = s->Lines.size();
    while (at > 1 && TrimBlanks(s->Lines[at - 1].Text).empty())
        --at;
    s->Lines.insert(s->Lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(entry));
}

void IniFile::SetQuotedString(const std::string& section, const std::string& key, const std::string& value)
{
    SetString(section, key, "\"" + value + "\"");
}

void IniFile::SetInt(const std::string& section, const std::string& key, int32_t value)
{
    SetString(section, key, std::to_string(value));
}

void IniFile::SetBool(const std::string& section, const std::string& key, bool value)
{
    SetString(section, key, value ? "1" : "0");
}

void IniFile::EraseSection(const std::string& section)
{
    const std::string lower = AsciiLower(section);
    for (size_t i = Sections.size(); i-- > 1;)
        if (AsciiLower(Sections[i].Name) == lower)
            Sections.erase(Sections.begin() + static_cast<std::ptrdiff_t>(i));
    Reindex();
}
