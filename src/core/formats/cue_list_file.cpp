#include "formats/cue_list_file.h"

#include "formats/number_text.h"
#include "formats/text_lines.h"
#include "settings/ini_file.h"

namespace {
CueListFileContent ParseCurrentForm(const IniFile& ini, const std::string& head)
{
    CueListFileContent c;
    c.CurrentForm = true;
    c.Prefix = ini.GetString(head, "Prefix", "");
    c.Rate = ini.GetInt(head, "SamplesPerSecond", 0);
    c.Valid = c.Rate > 0;
    if (!c.Valid)
        return c;
    for (const std::string& name : ini.SectionNames()) {
        if (name.compare(0, 4, "Cue ") != 0)
            continue;
        CUEARRAY cue;
        cue.SampleOffset = ini.GetInt(name, "SampleOffset", 0);
        cue.NumberOfSamples = ini.GetInt(name, "NumberOfSamples", 0);
        cue.Label = ini.GetString(name, "Label", "");
        cue.Description = ini.GetString(name, "Description", "");
        cue.Type = ini.GetString(name, "Type", "");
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
    IniFile ini;
    ini.Parse(bytes);
    if (!ini.GetString("Sonomarkrix", "Version", "").empty())
        return ParseCurrentForm(ini, "Sonomarkrix");
    return ParseOldForm(bytes);
}

std::string DumpCueListFile(const std::string& version, const std::string& prefix, int32_t rate,
                            const std::vector<CUEARRAY>& cues, int32_t count)
{
    std::string out = "[Sonomarkrix]\r\nVersion=" + version + "\r\nPrefix=" + OneLineText(prefix) +
                      "\r\nSamplesPerSecond=" + std::to_string(rate) + "\r\n\r\n";
    for (int32_t i = 0; i < count && static_cast<size_t>(i) < cues.size(); ++i) {
        const CUEARRAY& c = cues[static_cast<size_t>(i)];
        out += "[Cue " + std::to_string(i + 1) + "]\r\n";
        out += "SampleOffset=" + std::to_string(c.SampleOffset) + "\r\n";
        out += "NumberOfSamples=" + std::to_string(c.NumberOfSamples) + "\r\n";
        // The quotes keep blanks at either end; the reader removes exactly one pair.
        out += "Label=\"" + OneLineText(c.Label) + "\"\r\n";
        out += "Description=\"" + OneLineText(c.Description) + "\"\r\n";
        out += "Type=" + OneLineText(c.Type) + "\r\n\r\n";
    }
    return out;
}


