#include "formats/cue_list_file.h"

#include <unordered_map>

#include "app/app.h"

#include "formats/number_text.h"
#include "formats/text_lines.h"

namespace {
std::string TrimBlanks(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// One section of an INI text with the profile reading rules: names without regard
// to letter case, blanks around values dropped, one pair of enclosing quotes removed.
struct IniSection {
    std::string Name;
    std::unordered_map<std::string, std::string> Values;  // lower-case key -> value

    std::string Text(const std::string& key, const std::string& def) const
    {
        auto it = Values.find(AsciiLower(key));
        return it == Values.end() ? def : it->second;
    }
    int32_t Integer(const std::string& key, int32_t def) const
    {
        auto it = Values.find(AsciiLower(key));
        if (it == Values.end())
            return def;
        auto v = TextToInteger(it->second);
        return v ? *v : def;
    }
};

std::vector<IniSection> ParseIni(const std::string& bytes)
{
    std::vector<IniSection> sections;
    for (const std::string& raw : SplitTextLines(bytes, std::string::npos)) {
        std::string line = TrimBlanks(raw);
        if (line.empty())
            continue;
        if (line[0] == '[') {
            size_t close = line.find(']');
            sections.push_back({TrimBlanks(line.substr(1, close == std::string::npos ? std::string::npos : close - 1)), {}});
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos || sections.empty())
            continue;
        std::string value = TrimBlanks(line.substr(eq + 1));
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        sections.back().Values.emplace(AsciiLower(TrimBlanks(line.substr(0, eq))), value);
    }
    return sections;
}

CueListFileContent ParseCurrentForm(const std::vector<IniSection>& sections, const IniSection& head)
{
    CueListFileContent c;
    c.CurrentForm = true;
    c.Prefix = head.Text("Prefix", "");
    c.Rate = head.Integer("SamplesPerSecond", 0);
    c.Valid = c.Rate > 0;
    if (!c.Valid)
        return c;
    for (const IniSection& s : sections) {
        if (s.Name.compare(0, 4, "Cue ") != 0)
            continue;
        CUEARRAY cue;
        cue.SampleOffset = s.Integer("SampleOffset", 0);
        cue.NumberOfSamples = s.Integer("NumberOfSamples", 0);
        cue.Label = s.Text("Label", "");
        cue.Description = s.Text("Description", "");
        cue.Type = s.Text("Type", "");
        if (cue.Type.empty())
            cue.Type = "rgn";
        c.Records.push_back(std::move(cue));
    }
    return c;
}

CueListFileContent ParseOldForm(const std::string& bytes)
{
    CueListFileContent c;
    std::vector<std::string> lines = SplitTextLines(bytes);
    static const std::string header = " Sonomarkrix 1.3 file";
    if (lines.empty() || lines[0].size() < 1 || lines[0].compare(1, header.size(), header) != 0)
        return c;
    size_t next = 1;
    if (next < lines.size() && lines[next].compare(0, 7, "Prefix=") == 0)
        c.Prefix = lines[next++].substr(7);
    c.Rate = next < lines.size() ? LeadingInteger(lines[next++]) : 0;
    c.Valid = c.Rate > 0;
    if (!c.Valid)
        return c;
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
    std::vector<IniSection> sections = ParseIni(bytes);
    for (const IniSection& s : sections) {
        if (AsciiLower(s.Name) == "sonomarkrix") {
            if (!s.Text("Version", "").empty())
                return ParseCurrentForm(sections, s);
            break;
        }
    }
    return ParseOldForm(bytes);
}

std::string DumpCueListFile(const std::string& version, const std::string& prefix, int32_t rate,
                            const std::vector<CUEARRAY>& cues, int32_t count)
{
    std::string out = "[Sonomarkrix]\r\nVersion=" + version + "\r\nPrefix=" + prefix +
                      "\r\nSamplesPerSecond=" + std::to_string(rate) + "\r\n\r\n";
    for (int32_t i = 0; i < count && static_cast<size_t>(i) < cues.size(); ++i) {
        const CUEARRAY& c = cues[static_cast<size_t>(i)];
        out += "[Cue " + std::to_string(i + 1) + "]\r\n";
        out += "SampleOffset=" + std::to_string(c.SampleOffset) + "\r\n";
        out += "NumberOfSamples=" + std::to_string(c.NumberOfSamples) + "\r\n";
        // The quotes keep blanks at either end; the reader removes exactly one pair.
        out += "Label=\"" + c.Label + "\"\r\n";
        out += "Description=\"" + c.Description + "\"\r\n";
        out += "Type=" + c.Type + "\r\n\r\n";
    }
    return out;
}

std::string ApplyOwnerPrefix(const std::string& label, const std::string& prefix)
{
    if (!label.empty() && label[0] == '<')
        return label;
    return "<" + prefix + "> " + label;
}
