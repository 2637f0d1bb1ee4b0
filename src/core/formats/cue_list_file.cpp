#include "formats/cue_list_file.h"

#include "base/line_walk.h"
#include "formats/number_parsing.h"
#include "formats/text_lines.h"
#include "settings/ini_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {
// Folds ASCII letters only, so the result does not depend on the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// 64-bit FNV-1a over the folded bytes. Names that CaseFoldEqual treats as equal must hash alike,
// or the map would miss a repeated section.
struct CaseFoldHash {
    size_t operator()(std::string_view s) const
    {
        size_t h = 14695981039346656037ull;
        for (char c : s)
            h = (h ^ static_cast<unsigned char>(Lower(c))) * 1099511628211ull;
        return h;
    }
};
struct CaseFoldEqual {
    bool operator()(std::string_view a, std::string_view b) const { return EqualIgnoringCase(a, b); }
};

// Whether s begins with the 4 to 16 bytes of prefix, compared as two words each.
bool BeginsWith(std::string_view s, std::string_view prefix)
{
    const size_t n = prefix.size();
    if (s.size() < n)
        return false;
    if (n >= 8) {
        uint64_t a, b, c, d;
        std::memcpy(&a, s.data(), 8);
        std::memcpy(&b, prefix.data(), 8);
        std::memcpy(&c, s.data() + n - 8, 8);
        std::memcpy(&d, prefix.data() + n - 8, 8);
        return a == b && c == d;
    }
    uint32_t a, b, c, d;
    std::memcpy(&a, s.data(), 4);
    std::memcpy(&b, prefix.data(), 4);
    std::memcpy(&c, s.data() + n - 4, 4);
    std::memcpy(&d, prefix.data() + n - 4, 4);
    return a == b && c == d;
}

bool StartsWithIgnoringCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && EqualIgnoringCase(s.substr(0, prefix.size()), prefix);
}

// The current form in one pass over the text, with the profile rules of the settings
// file: names and keys match without regard to case, the first of two equal keys in
// a section counts, and a section named twice reads as its first occurrence.
class CurrentFormReader {
public:
    // The reader keeps string_views and copies text only in Value, so the text must outlive it.
    explicit CurrentFormReader(std::string_view text) { Read(text); }

    bool IsCurrentForm() const { return header_ != NoSection && !Value(header_, Version).empty(); }

    CueListFileContent Content() const
    {
        CueListFileContent c;
        c.CurrentForm = true;
        c.Prefix = Value(header_, Prefix);
        c.Rate = Int(header_, Rate);
        c.Valid = c.Rate > 0;
        if (!c.Valid)
            return c;
        // The labels and notes in one block of exactly their size.
        size_t textBytes = 0;
        for (size_t s : records_)
            textBytes += sections_[s].values[Label].size() + sections_[s].values[Description].size();
        CueTextPool texts(textBytes);
        c.Records.resize(records_.size());
        for (size_t r = 0; r < records_.size(); ++r) {
            const Section& s = sections_[records_[r]];
            CUEARRAY& cue = c.Records[r];
            cue.SampleOffset = Int(s, Offset);
            cue.NumberOfSamples = Int(s, Length);
            cue.Label = texts.Add(s.values[Label]);
            cue.Description = texts.Add(s.values[Description]);
            const std::string_view type = s.values[Type];
            cue.Type.assign(type.empty() ? std::string_view("rgn") : type);
        }
        return c;
    }

private:
    // The keys either kind of section is read for; the header's share the slots.
    enum Key { Offset, Length, Label, Description, Type, KeyCount };
    // A header section reuses the first three slots under other names, so both kinds of section
    // fit the same array. Keys of one kind must not be looked up in a section of the other.
    static constexpr Key Version = Offset, Prefix = Length, Rate = Label;
    static constexpr size_t NoSection = SIZE_MAX;
    struct Section {
        std::string_view values[KeyCount];
        // Marks a key as seen even when its value is empty, so a later duplicate cannot replace an
        // empty first value.
        bool found[KeyCount] = {};
    };

    void Read(std::string_view text)
    {
        sections_.reserve(text.size() / 96 + 1);
        records_.reserve(text.size() / 96 + 1);
        firstOf_.reserve(16);
        denseLimit_ = uint32_t(std::min<size_t>(text.size() / 8 + 16, 100000000));
        bool inSection = false;
        size_t current = NoSection;  // the section whose keys are taken, if any
        bool header = false;
        ForEachLine(text, [&](std::string_view line) {
            // The keys as the writer writes them, first in the line and followed by '=',
            // are taken without the general rules (which read them the same).
            if (current != NoSection && !header) {
                const int key = WrittenCueKey(line);
                if (key >= 0) {
                    Take(sections_[current], key, line.substr(KeyLength[key] + 1));
                    return;
                }
            }
            const IniLine l = ClassifyIniLine(line);
            if (l.kind == IniLine::Header) {
                inSection = true;
                current = NoSection;
                const uint32_t number = CueNumber(l.name);
                const bool cue = number > 0 || StartsWithIgnoringCase(l.name, "cue ");
                header = !cue && EqualIgnoringCase(l.name, "Sonomarkrix");
                if (!cue && !header)
                    return;
                const auto [section, added] = SectionOf(l.name, number);
                if (added) {
                    current = section;
                    if (header)
                        header_ = current;
                }
                if (l.name.compare(0, 4, "Cue ") == 0)
                    records_.push_back(section);
            } else if (l.kind == IniLine::Entry && inSection && current != NoSection) {
                const int key = header ? HeaderKey(l.key) : CueKey(l.key);
                if (key >= 0)
                    Take(sections_[current], key, line.substr(l.valueStart));
            }
        });
    }

    // The section of that name (without regard to case), and whether it is new. Names
    // "Cue <number>" as the writer writes them are found by their number, others by
    // name; no name of one kind equals one of the other.
    std::pair<size_t, bool> SectionOf(std::string_view name, uint32_t number)
    {
        if (number > 0) {
            if (number >= byNumber_.size())
                byNumber_.resize(std::max<size_t>(number + 1, 2 * byNumber_.size()), NoSection);
            size_t& slot = byNumber_[number];
            if (slot != NoSection)
                return {slot, false};
            slot = sections_.size();
            sections_.emplace_back();
            return {slot, true};
        }
        const auto [it, added] = firstOf_.try_emplace(name, sections_.size());
        if (added)
            sections_.emplace_back();
        return {it->second, added};
    }
    // n for "cue n" (any case) with n from 1 in plain digits, else 0; a number too large
    // for the text to number its sections densely is left to the names.
    uint32_t CueNumber(std::string_view name) const
    {
        if (name.size() < 5 || name.size() > 12 || (name[0] | 0x20) != 'c' || (name[1] | 0x20) != 'u' ||
            (name[2] | 0x20) != 'e' || name[3] != ' ' || name[4] == '0')
            return 0;
        uint32_t n = 0;
        for (const char c : name.substr(4)) {
            if (c < '0' || c > '9')
                return 0;
            n = n * 10 + uint32_t(c - '0');
        }
        return n <= denseLimit_ ? n : 0;
    }

    static void Take(Section& s, int key, std::string_view raw)
    {
        if (!s.found[key]) {
            s.found[key] = true;
            s.values[key] = Unquoted(raw);
        }
    }
    // IniValue, without a call where the value has no blank at either end.
    static std::string_view Unquoted(std::string_view raw)
    {
        if (raw.size() < 2 || raw.front() == ' ' || raw.front() == '\t' || raw.back() == ' ' || raw.back() == '\t')
            return IniValue(raw);
        if ((raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
            return raw.substr(1, raw.size() - 2);
        return raw;
    }
    static constexpr size_t KeyLength[KeyCount] = {12, 15, 5, 11, 4};
    // The key of a line that begins with "SampleOffset=", "NumberOfSamples=", "Label=",
    // "Description=" or "Type=", else -1.
    static int WrittenCueKey(std::string_view line)
    {
        if (line.empty())
            return -1;
        int key = -1;
        switch (line[0]) {
        case 'S': key = Offset; break;
        case 'N': key = Length; break;
        case 'L': key = Label; break;
        case 'D': key = Description; break;
        case 'T': key = Type; break;
        default: return -1;
        }
        static constexpr std::string_view Written[KeyCount] = {"SampleOffset=", "NumberOfSamples=", "Label=",
                                                               "Description=", "Type="};
        return BeginsWith(line, Written[key]) ? key : -1;
    }

    static int CueKey(std::string_view key)
    {
        // The keys differ in length: one comparison a line.
        switch (key.size()) {
        case 12: return EqualIgnoringCase(key, "SampleOffset") ? Offset : -1;
        case 15: return EqualIgnoringCase(key, "NumberOfSamples") ? Length : -1;
        case 5: return EqualIgnoringCase(key, "Label") ? Label : -1;
        case 11: return EqualIgnoringCase(key, "Description") ? Description : -1;
        case 4: return EqualIgnoringCase(key, "Type") ? Type : -1;
        default: return -1;
        }
    }
    static int HeaderKey(std::string_view key)
    {
        if (EqualIgnoringCase(key, "Version")) return Version;
        if (EqualIgnoringCase(key, "Prefix")) return Prefix;
        if (EqualIgnoringCase(key, "SamplesPerSecond")) return Rate;
        return -1;
    }

    std::string Value(size_t section, Key key) const
    {
        return section == NoSection ? std::string() : std::string(sections_[section].values[key]);
    }
    int32_t Int(size_t section, Key key) const { return section == NoSection ? 0 : Int(sections_[section], key); }
    static int32_t Int(const Section& s, Key key)
    {
        int32_t v = 0;
        return ParseInt32(s.values[key], v) ? v : 0;
    }

    std::vector<Section> sections_;
    std::vector<size_t> records_;  // per "Cue " section in file order, the section it reads
    std::vector<size_t> byNumber_;  // the section of "Cue n" at n
    uint32_t denseLimit_ = 0;
    // Section name to its index in sections_, for cue and header sections alike.
    std::unordered_map<std::string_view, size_t, CaseFoldHash, CaseFoldEqual> firstOf_;
    size_t header_ = NoSection;
};

CueListFileContent ParseOldForm(const std::string& bytes)
{
    CueListFileContent c;
    std::vector<std::string> lines = SplitTextLines(bytes);
    static const std::string header = " Sonomarkrix 1.3 file";
    // The first character is skipped and may be anything, and text after the expected words is
    // accepted. The emptiness test must come first because compare throws when its start lies past
    // the end.
    if (lines.empty() || lines[0].size() < 1 || lines[0].compare(1, header.size(), header) != 0)
        return c;
    size_t next = 1;
    // The prefix line is optional; without it this same line is read as the rate.
    if (next < lines.size() && lines[next].compare(0, 7, "Prefix=") == 0)
        c.Prefix = lines[next++].substr(7);
    c.Rate = next < lines.size() ? LeadingInteger(lines[next++]) : 0;
    c.Valid = c.Rate > 0;
    if (!c.Valid)
        return c;
    // A record is five lines: begin, length, label, description, type. With a prefix line the
    // records start at index 3, so 14 lines give two records, from 3 and 8, and the line at 13
    // sets EndedInsideRecord.
    for (; next + 5 <= lines.size(); next += 5) {
        CUEARRAY cue;
        cue.SampleOffset = LeadingInteger(lines[next]);
        cue.NumberOfSamples = LeadingInteger(lines[next + 1]);
        cue.Label = lines[next + 2];
        cue.Description = lines[next + 3];
        cue.Type = lines[next + 4].empty() ? "rgn" : lines[next + 4];
        c.Records.push_back(std::move(cue));
    }
    c.EndedInsideRecord = next < lines.size();
    return c;
}
}

CueListFileContent ParseCueListFile(const std::string& bytes)
{
    const CurrentFormReader current(bytes);
    if (current.IsCurrentForm())
        return current.Content();
    return ParseOldForm(bytes);
}

std::string DumpCueListFile(const std::string& version, const std::string& prefix, int32_t rate,
                            const std::vector<CUEARRAY>& cues, int32_t count)
{
    std::string out = "[Sonomarkrix]\r\nVersion=" + version + "\r\nPrefix=" + OneLineText(prefix) +
                      "\r\nSamplesPerSecond=" + std::to_string(rate) + "\r\n\r\n";
    // A count beyond the vector writes only the records that exist.
    for (int32_t i = 0; i < count && static_cast<size_t>(i) < cues.size(); ++i) {
        const CUEARRAY& c = cues[static_cast<size_t>(i)];
        // The number keeps the section names distinct; under a repeated name the reader would
        // return the first section's values again.
        out += "[Cue " + std::to_string(i + 1) + "]\r\n";
        out += "SampleOffset=" + std::to_string(c.SampleOffset) + "\r\n";
        out += "NumberOfSamples=" + std::to_string(c.NumberOfSamples) + "\r\n";
        // The quotes keep blanks at either end; the reader removes exactly one pair.
        out += "Label=\"" + OneLineText(c.Label) + "\"\r\n";
        out += "Description=\"" + OneLineText(c.Description) + "\"\r\n";
        // An empty type is not preserved: reading replaces it with "rgn".
        out += "Type=" + OneLineText(c.Type) + "\r\n\r\n";
    }
    return out;
}



namespace {
ParsedCues ParseRow(const std::string& bytes, const ImportInput&)
{
    CueListFileContent content = ParseCueListFile(bytes);
    ParsedCues parsed;
    if (!content.Valid) {
        parsed.Outcome = ParseOutcome::Rejected;
        parsed.Error = "Invalid Cue List file.";
        return parsed;
    }
    parsed.Cues = std::move(content.Records);
    parsed.OwnerPrefix = std::move(content.Prefix);
    parsed.EndedInsideRecord = content.EndedInsideRecord;
    parsed.AudioIsImportedFile = true;
    parsed.SampleRate = content.Rate;
    return parsed;
}

std::string WriteRow(const ExportInput& in)
{
    return DumpCueListFile(in.VersionText, in.Config ? in.Config->Prefix : std::string(), in.SampleRate, *in.Cues,
                           in.CueCount);
}
}  // namespace

const ExchangeFormat CueListFileFormat{
    .Name = "Cue List file",
    .Extensions = {".smx"},
    .Filter = "Cue List files (*.smx)|*.smx|Old Cue List files (*.cue)|*.cue|All files (*.*)|*.*",
    .Direction = FormatDirection::Both,
    .ImportTitle = "Import Cue List file...",
    .ExportTitle = "Export Cue List file...",
    .ImportWhat = "Cue List file",
    .ExportWhat = "Cue List file",
    .MenuCaption = "Cue &List file (.smx)...",
    .ImportAction = "MenuLoad",
    .ImportKey = "Ctrl+L",
    .ExportAction = "MenuSave",
    .ExportKey = "Ctrl+S",
    .ButtonCaption = "SMX",
    .ImportButton = "ButtonLoad",
    .ExportButton = "ButtonSave",
    .SettingsRead = {"Prefix", "UsePrefix", "DeleteDuplicateCues"},
    .Parse = ParseRow,
    .Write = WriteRow,
    .ImportStepNamed = ImportStep::OwnerPrefix,
    .RemembersName = true,
};
