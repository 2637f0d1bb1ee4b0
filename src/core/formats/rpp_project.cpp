/*
 * Collects the MARKER lines of a project text as cues in one pass. A stack of open blocks tells
 * which lines belong to a source, and a map from idx to cue position pairs each region start with
 * its end. A start adds its cue at once, and the later line with the same idx only fills in the
 * length. An unreadable line or a full list stops the walk.
 */
#include "formats/rpp_project.h"

#include <map>
#include <vector>

#include "formats/clock_text.h"
#include "formats/number_parsing.h"
#include "formats/text_lines.h"

namespace {
// Words of a project line: blanks separate, a word may be quoted with ", ' or `.
std::vector<std::string> Words(std::string_view line)
{
    // MARKER 1 12.5 "Part two" 1 gives five words, with the name whole and unquoted. Quotes count
    // only at the start of a word.
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i >= line.size())
            break;
        const char q = line[i];
        if (q == '"' || q == '\'' || q == '`') {
            const size_t close = line.find(q, i + 1);
            // A quote without a partner takes the rest of the line.
            const size_t stop = close == std::string_view::npos ? line.size() : close;
            // An empty quoted name still adds a word, which keeps the flags at their position.
            words.emplace_back(line.substr(i + 1, stop - i - 1));
            i = stop + 1;
        } else {
            const size_t start = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                ++i;
            words.emplace_back(line.substr(start, i - start));
        }
    }
    return words;
}

// Holds an index, not a pointer, because adding cues can move the vector's storage.
struct OpenRegion {
    size_t Index;  // into the cues
    int Line;
};
}  // namespace

MarkerImport ParseRppProject(const std::string& bytes, int32_t rate, int32_t maxCues)
{
    MarkerImport r;
    const std::string text = ImportedText(bytes, false);
    std::vector<bool> blocks;  // per open block: is it a <SOURCE block
    // Counts open source blocks at any depth, so a block nested inside one does not make its
    // MARKER lines visible again.
    size_t sources = 0;
    std::map<std::string, OpenRegion> open;
    ForEachNumberedLine(text, [&](int number, std::string_view raw) {
        const std::string_view line = TrimmedControls(raw);
        if (line.starts_with("<")) {
            blocks.push_back(line.starts_with("<SOURCE"));
            sources += blocks.back();
            return true;
        }
        if (line == ">") {
            // A surplus closing line is ignored.
            if (!blocks.empty()) {
                sources -= blocks.back();
                blocks.pop_back();
            }
            return true;
        }
        if (!line.starts_with("MARKER ") || sources > 0)
            return true;
        const std::vector<std::string> w = Words(line);
        const auto seconds = w.size() >= 3 ? TextToNumber(w[2], '.') : std::nullopt;
        const auto at = seconds ? SecondsToSamples(*seconds, rate) : std::nullopt;
        // Missing flags mean 0, but flags that are present and unreadable fail the import.
        const auto flagWord = w.size() >= 5 ? TextToInteger(w[4]) : std::optional<int32_t>(0);
        if (!at || !flagWord) {
            r.Fail(number, "the MARKER line is not understood");
            return false;
        }
        const int32_t position = at.value_or(0), flags = flagWord.value_or(0);
        const std::string& idx = w[1];
        // Checked before Room, so a region can still be closed when the list is full. At 44100 Hz,
        // a start at 2 seconds and an end at 5 give offset 88200 and length 132300.
        if (auto it = open.find(idx); it != open.end()) {
            CUEARRAY& region = r.Cues[it->second.Index];
            if (position < region.SampleOffset) {
                r.Fail(number, "the region ends before it starts");
                return false;
            }
            region.NumberOfSamples = position - region.SampleOffset;
            // Once closed, the same idx can start another region.
            open.erase(it);
            return true;
        }
        if (!r.Room(maxCues))
            return false;
        CUEARRAY cue;
        cue.SampleOffset = position;
        cue.Label = w.size() >= 4 ? w[3] : "";
        cue.Type = "rgn";
        // The size before push_back is the index the new cue will get.
        if (flags & 1)
            open[idx] = {r.Cues.size(), number};
        r.Cues.push_back(std::move(cue));
        return true;
    });
    // After an early stop the missing end may lie further down, so open regions are reported only
    // after a full walk. With several open, the first idx in text order is named, 10 before 2.
    if (!r.Failed() && !r.CapacityReached && !open.empty())
        r.Fail(open.begin()->second.Line, "the region has no end");
    return r;
}

namespace {
ParsedCues ParseRow(const std::string& bytes, const ImportInput& in)
{
    // One rate serves both the conversion to samples and the returned result.
    const int32_t rate = ImportRate(in);
    return ParsedFromMarkers(ParseRppProject(bytes, rate, in.MaxCues), "the project file", rate);
}
}  // namespace

const ExchangeFormat RppProjectFormat{
    .Name = "DAW project file",
    .Extensions = {".rpp"},
    .Filter = "Project files (*.rpp)|*.rpp|All files (*.*)|*.*",
    .Direction = FormatDirection::Import,
    .ImportTitle = "Import Project Markers...",
    .ImportWhat = "Project file",
    .MenuCaption = "DAW &Project Markers (.rpp)...",
    .ImportAction = "MenuLoadProjectMarkers",
    .Parse = ParseRow,
};
