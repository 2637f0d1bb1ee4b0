/*
 * Parses INI text into sections of lines, answers lookups by name and writes changes back without
 * disturbing the other lines. A parsed line is only an offset and size in the kept source text,
 * while a changed or added line owns a string, and TextOf hides the difference. Lookups go from a
 * hash of section names to a sorted list of key hashes, and the names themselves are compared
 * last. These indexes hold positions, so whatever adds or removes lines or sections must bring
 * them up to date. Setters meet in Assign, which leaves an entry alone when its text would come
 * out the same.
 */
#include "settings/ini_file.h"

#include <algorithm>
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
    // The first ']' closes the name and what follows it is ignored: "[ A ] ; x" names section "A".
    // A line with '[' but no ']' can still be an entry if it holds '='.
    if (!trimmed.empty() && trimmed[0] == '[' && close != std::string_view::npos) {
        l.kind = IniLine::Header;
        l.name = TrimBlanks(trimmed.substr(1, close - 1));
        return l;
    }
    const size_t eq = line.find('=');
    // An '=' was found, so the trimmed text is not empty and its first character may be read.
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
    // The size test keeps a lone quote from counting as both ends of a pair. Only the outer pair
    // goes, and blanks inside it stay.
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
        // Tested after each digit, so the 64-bit sum cannot overflow however long the text is. One
        // above INT32_MAX passes here because -2147483648 is valid; without the minus sign it is
        // refused below.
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
static std::string OneLine(std::string_view text)
{
    std::string s(text);
    for (char& c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    return s;
}

// The length and the first and last eight bytes with the case bit set: keys that share
// all three are rare and are told apart by the comparison.
size_t IniFile::NoCaseHash::operator()(std::string_view name) const
{
    const size_t n = name.size();
    uint64_t head = 0, tail = 0;
    std::memcpy(&head, name.data(), std::min<size_t>(n, 8));
    // The tail covers only bytes behind the first eight: a name of 10 gives its last 2, one of 20
    // its last 8. Setting the case bit makes 'A' (0x41) and 'a' (0x61) hash alike, which
    // NoCaseEqual requires of names it calls equal.
    if (n > 8)
        std::memcpy(&tail, name.data() + n - std::min<size_t>(n - 8, 8), std::min<size_t>(n - 8, 8));
    constexpr uint64_t caseBits = 0x2020202020202020ull;
    const uint64_t h = ((head | caseBits) * 0x9E3779B97F4A7C15ull) ^ ((tail | caseBits) * 0xC2B2AE3D27D4EB4Full) ^ n;
    return static_cast<size_t>(h ^ (h >> 29));
}

bool IniFile::NoCaseEqual::operator()(std::string_view a, std::string_view b) const
{
    return EqualIgnoringCase(a, b);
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

bool IniFile::Load(const std::string& path, const IniFile* parsedBefore)
{
    // Opened once and checked by its descriptor: a folder, device or pipe put at the name
    // is no settings file (and a pipe would block), nor is a file behind another user's
    // link. A read error must not pass for an empty file: the caller would save defaults
    // over it.
    std::string text, reason;
    const bool ok = ReadFileByTheRule(path, text, reason);
    // Copying the whole document is enough, since its lines refer to Source and OwnTexts by offset
    // and index, not by pointer.
    if (ok && parsedBefore && parsedBefore->OwnTexts.empty() && parsedBefore->Source == text)
        *this = *parsedBefore;
    else
        Parse(ok ? text : std::string());
    return ok;
}

void IniFile::Parse(const std::string& text)
{
    // The lines below are stored as offsets into Source, so it is set first and the walk runs over
    // it, not over the argument.
    Source = text;
    OwnTexts.clear();
    Sections.assign(1, Section{});
    // Lines end in LF, CR LF or a lone CR; the first one found is kept for writing.
    size_t firstBreak = Source.find_first_of("\r\n");
    // A text without a line break leaves LineEnding as it was.
    if (firstBreak != std::string::npos)
        LineEnding = Source[firstBreak] == '\n' ? "\n" : Source.compare(firstBreak, 2, "\r\n") == 0 ? "\r\n" : "\r";

    ForEachLine(Source, [this](std::string_view text) {
        Line line;
        line.Begin = size_t(text.data() - Source.data());
        line.Size = text.size();
        const IniLine l = ClassifyIniLine(text);
        if (l.kind == IniLine::Header) {
            Sections.push_back({std::string(l.name), {}, {}});
        } else if (l.kind == IniLine::Entry && Sections.size() > 1) {
            // Lines before the first section and comments are kept but never matched.
            line.IsEntry = true;
            line.ValueStart = l.valueStart;
        }
        // A header has already opened its section at this point, so its own line becomes Lines[0]
        // there. Assign relies on that when it looks for the place of a new key.
        Sections.back().Lines.push_back(line);
    });
    Reindex();
}

std::string IniFile::Serialize() const
{
    std::string out;
    out.reserve(Source.size() + 64);
    for (const Section& s : Sections)
        for (const Line& l : s.Lines) {
            out += TextOf(l);
            out += LineEnding;
        }
    return out;
}

// The view is good only until the texts change: SetText may replace the string or make OwnTexts
// reallocate.
std::string_view IniFile::TextOf(const Line& line) const
{
    if (line.Own >= 0)
        return OwnTexts[size_t(line.Own)];
    return std::string_view(Source).substr(line.Begin, line.Size);
}

void IniFile::SetText(Line& line, std::string text)
{
    // A line that already has its own text reuses the slot, so setting a key repeatedly does not
    // grow OwnTexts. Source is left untouched, as other lines point into it.
    if (line.Own < 0) {
        line.Own = static_cast<ptrdiff_t>(OwnTexts.size());
        OwnTexts.push_back(std::move(text));
    } else {
        OwnTexts[size_t(line.Own)] = std::move(text);
    }
}

bool IniFile::Save(const std::string& path, std::string& errorText) const
{
    // A failed save leaves the old file whole.
    if (WriteFileAtomically(path, Serialize(), errorText) != WriteOutcome::Written)
        return false;
    errorText.clear();
    return true;
}

// The key of an entry line: the trimmed text before its '='.
std::string_view IniFile::KeyOf(const Line& line) const
{
    // Meant for entry lines only, whose ValueStart is at least 1. For " a = 1" it is 4, so the
    // first 3 characters are taken and trimmed to "a".
    return TrimBlanks(TextOf(line).substr(0, line.ValueStart - 1));
}

void IniFile::IndexLines(Section& section) const
{
    section.Keys.clear();
    for (size_t i = 0; i < section.Lines.size(); ++i)
        if (const Line& l = section.Lines[i]; l.IsEntry)
            section.Keys.push_back({NoCaseHash()(KeyOf(l)), i});
    std::sort(section.Keys.begin(), section.Keys.end());
}

const IniFile::Line* IniFile::FindKey(const Section& section, std::string_view key, size_t hash) const
{
    for (auto it = std::lower_bound(section.Keys.begin(), section.Keys.end(), KeyRef{hash, 0});
         it != section.Keys.end() && it->Hash == hash; ++it) {
        const Line& l = section.Lines[it->Line];
        if (EqualIgnoringCase(KeyOf(l), key))
            return &l;
    }
    return nullptr;
}

void IniFile::Reindex()
{
    FirstSectionIndex.clear();
    for (size_t i = 1; i < Sections.size(); ++i) {
        // emplace keeps the first position for a name that occurs twice: later sections of that
        // name are written back but lookups do not reach them.
        FirstSectionIndex.emplace(Sections[i].Name, i);
        IndexLines(Sections[i]);
    }
}

const IniFile::Section* IniFile::FindSection(std::string_view section) const
{
    auto it = FirstSectionIndex.find(section);
    return it == FirstSectionIndex.end() ? nullptr : &Sections[it->second];
}

IniFile::Section* IniFile::FindSection(std::string_view section)
{
    return const_cast<Section*>(static_cast<const IniFile*>(this)->FindSection(section));
}

const IniFile::Line* IniFile::FindLine(std::string_view section, std::string_view key) const
{
    const Section* s = FindSection(section);
    if (!s)
        return nullptr;
    return FindKey(*s, key, NoCaseHash()(key));
}

bool IniFile::HasSection(std::string_view section) const { return FindSection(section) != nullptr; }

bool IniFile::HasKey(std::string_view section, std::string_view key) const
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

std::string IniFile::GetString(std::string_view section, std::string_view key, std::string_view defaultValue) const
{
    const Line* l = FindLine(section, key);
    if (!l)
        return std::string(defaultValue);
    return std::string(IniValue(TextOf(*l).substr(l->ValueStart)));
}

int32_t IniFile::GetInt(std::string_view section, std::string_view key, int32_t defaultValue) const
{
    const Line* l = FindLine(section, key);
    int32_t v;
    // v is read only after ParseInt32 succeeded, the one case in which it has been set.
    return l && ParseInt32(IniValue(TextOf(*l).substr(l->ValueStart)), v) ? v : defaultValue;
}

bool IniFile::GetBool(std::string_view section, std::string_view key, bool defaultValue) const
{
    return GetInt(section, key, defaultValue ? 1 : 0) != 0;
}

namespace {
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

// `stored` is `raw` as written: every line break a blank.
bool WrittenAs(std::string_view stored, std::string_view raw)
{
    if (stored.size() != raw.size())
        return false;
    if (stored == raw)
        return true;
    for (size_t i = 0; i < raw.size(); ++i)
        if (stored[i] != (IsLineBreak(raw[i]) ? ' ' : raw[i]))
            return false;
    return true;
}

bool HasLineBreak(std::string_view text) { return std::any_of(text.begin(), text.end(), IsLineBreak); }
}  // namespace

IniFile::Section& IniFile::SectionToWrite(std::string_view section)
{
    const std::string name = OneLine(section);
    if (Section* s = FindSection(name))
        return *s;
    // A blank line between sections, as people write them.
    Section& last = Sections.back();
    // A default Line has size 0 and so reads as an empty line. In a new document there is nothing
    // before the header, and no blank line is added.
    if (!last.Lines.empty() && !TrimBlanks(TextOf(last.Lines.back())).empty())
        last.Lines.push_back({});
    Line header;
    SetText(header, "[" + name + "]");
    // This may move all sections in memory, so `last` and earlier Section pointers must not be
    // used afterwards.
    Sections.push_back({name, {header}, {}});
    FirstSectionIndex.emplace(name, Sections.size() - 1);
    return Sections.back();
}

void IniFile::Assign(std::string_view section, std::string_view key, std::string_view quote, std::string_view value)
{
    // No name held has a line break, so a name with one is found only in its written form.
    Section* s = FindSection(section);
    if (!s)
        s = &SectionToWrite(section);
    // `key` is only a view, so the cleaned copy must live until the end of the method.
    const std::string oneLineKey = HasLineBreak(key) ? OneLine(key) : std::string();
    if (!oneLineKey.empty())
        key = oneLineKey;
    const std::string_view trimmedKey = TrimBlanks(key);
    Line* found = const_cast<Line*>(FindKey(*s, trimmedKey, NoCaseHash()(trimmedKey)));
    // The same line again (the common case of a save): nothing to build.
    if (found) {
        const std::string_view text = TextOf(*found);
        const size_t valueAt = key.size() + 1;
        // The length is compared first, which keeps the index and substr calls below within the
        // text. For key Prefix, a double quote and value A, the text Prefix="A" has 7 + 2 + 1 = 10
        // characters. A hand-edited "Prefix = A" does not match and is rewritten.
        if (text.size() == valueAt + 2 * quote.size() + value.size() && text.substr(0, key.size()) == key &&
            text[key.size()] == '=' && text.substr(valueAt, quote.size()) == quote &&
            WrittenAs(text.substr(valueAt + quote.size(), value.size()), value) &&
            text.substr(valueAt + quote.size() + value.size()) == quote)
            return;
    }
    std::string entry;
    entry.reserve(key.size() + 1 + 2 * quote.size() + value.size());
    entry = key;
    entry += '=';
    const size_t valueAt = entry.size();
    entry += quote;
    entry += value;
    entry += quote;
    for (size_t i = valueAt; i < entry.size(); ++i)
        if (IsLineBreak(entry[i]))
            entry[i] = ' ';
    Line line;
    line.IsEntry = true;
    line.ValueStart = valueAt;
    if (found) {
        // Keeps the slot for SetText, while ValueStart takes its new value: "Prefix = A" had 8,
        // "Prefix=A" has 7. The key index needs no update, because the line stays in its place and
        // its key hashes the same.
        line.Own = found->Own;
        *found = line;
        SetText(*found, std::move(entry));
        return;
    }
    SetText(line, std::move(entry));
    // New keys go after the last non-blank line, before the blank lines that end the section.
    size_t at = s->Lines.size();
    // Stops at 1 so that the header stays first. With a header, one entry and two blank lines,
    // `at` goes from 4 to 2.
    while (at > 1 && TrimBlanks(TextOf(s->Lines[at - 1])).empty())
        --at;
    for (KeyRef& k : s->Keys)
        if (k.Line >= at)
            ++k.Line;
    // Inserted at its sorted place, as FindKey searches this list by halving.
    const KeyRef added{NoCaseHash()(trimmedKey), at};
    s->Keys.insert(std::upper_bound(s->Keys.begin(), s->Keys.end(), added), added);
    s->Lines.insert(s->Lines.begin() + static_cast<std::ptrdiff_t>(at), line);
}

void IniFile::SetString(std::string_view section, std::string_view key, std::string_view value)
{
    Assign(section, key, {}, value);
}

void IniFile::SetQuotedString(std::string_view section, std::string_view key, std::string_view value)
{
    Assign(section, key, "\"", value);
}

void IniFile::SetInt(std::string_view section, std::string_view key, int32_t value)
{
    SetString(section, key, std::to_string(value));
}

void IniFile::SetBool(std::string_view section, std::string_view key, bool value)
{
    SetString(section, key, value ? "1" : "0");
}

void IniFile::EraseSection(std::string_view section)
{
    // Runs backwards so that an erase does not shift sections still to be looked at, and stops
    // before Sections[0]. Every section of the name has to go, or the next one would be found in
    // place of the first.
    for (size_t i = Sections.size(); i-- > 1;)
        if (EqualIgnoringCase(Sections[i].Name, section))
            Sections.erase(Sections.begin() + static_cast<std::ptrdiff_t>(i));
    // The erased sections shift the positions of those behind them, which the name index holds.
    Reindex();
}
