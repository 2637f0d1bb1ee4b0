#include "view/renderer.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "base/paths.h"
#include "view/placeholders.h"
#include "view/time_text.h"

namespace {

// Replaces the names in order; once no '%' is left no later name can match.
void ExpandInOrder(std::string& text, std::initializer_list<std::pair<const char*, const std::string*>> names)
{
    for (const auto& [name, value] : names) {
        if (text.find('%') == std::string::npos) return;
        ReplaceAllIgnoreCase(text, name, *value);
    }
}

const std::string LineFeed = "\n", Tab = "\t", Nothing;

// Cue templates: the order matters, values brought in are replaced by later names.
std::string ExpandCue(const std::string& cueTemplate, const std::string& number, const CueTimeTexts& times,
                      const CUEARRAY& cue, const std::string& type, const std::string& separator)
{
    std::string text;
    text.reserve(cueTemplate.size() + 3 * times.Begin.size() + cue.Label.size() + cue.Description.size() +
                 type.size() + separator.size() + number.size());
    text = cueTemplate;
    ExpandInOrder(text, {{"%cue", &number},
                         {"%begin", &times.Begin},
                         {"%end", &times.End},
                         {"%length", &times.Length},
                         {"%label", &cue.Label},
                         {"%note", &cue.Description},
                         {"%type", &type},
                         {"%sep", cue.Description.empty() ? &Nothing : &separator},
                         {"%nl", &LineFeed},
                         {"%tab", &Tab}});
    return text;
}

struct Totals {
    std::string Cues, Ranges, Points, Time, File, Perf, Title;
};

std::string ExpandFrame(std::string text, const Totals& t)
{
    ExpandInOrder(text, {{"%cues", &t.Cues},
                         {"%ranges", &t.Ranges},
                         {"%points", &t.Points},
                         {"%time", &t.Time},
                         {"%file", &t.File},
                         {"%perf", &t.Perf},
                         {"%title", &t.Title},
                         {"%nl", &LineFeed},
                         {"%tab", &Tab}});
    return text;
}

void AppendLines(std::vector<std::string>& lines, std::string text)
{
    if (text.find_first_of("\r\n") == std::string::npos) {
        lines.push_back(std::move(text));
        return;
    }
    for (auto& line : SplitViewLines(text)) lines.push_back(std::move(line));
}

}  // namespace

RenderedView RenderView(const RenderInput& in)
{
    const DISPLAYFORMAT& format = *in.Format;
    RenderedView view;
    view.StatusPanel = std::to_string(in.CueCount) + " Cues loaded";

    const int32_t count = in.CueCount;
    view.Rows.reserve(count);
    view.CueFirstLine.reserve(count);
    view.Lines.reserve(static_cast<size_t>(count) + 8);

    // The header goes first but needs the totals; its lines are put in front at the end.
    const TimeTextFormatter timeText(format, in.TimeSampleRate);
    // A point shows its end and length only where its template asks for them.
    const bool pointEnds =
        CountIgnoreCase(format.FormatPoints, "%end") + CountIgnoreCase(format.FormatPoints, "%length") > 0;
    int ranges = 0, points = 0;
    int64_t rangeSamples = 0;  // 64 bits: long lists of long ranges pass 2^31
    for (int32_t i = 0; i < count; ++i) {
        const CUEARRAY& cue = in.Cues[i];
        std::string number = std::to_string(i + 1);
        const bool range = cue.NumberOfSamples > 0;
        CueTimeTexts times = CueTimes(timeText, in.SampleRate, cue, range || pointEnds);
        std::string type = CueTypeName(cue.Type);
        if (type.empty()) type = "unknown: " + cue.Type;

        if (range) {
            ++ranges;
            rangeSamples += cue.NumberOfSamples;
        } else {
            ++points;
        }
        view.CueFirstLine.push_back(static_cast<int>(view.Lines.size()));
        AppendLines(view.Lines, ExpandCue(range ? format.FormatRanges : format.FormatPoints, number,
                                          times, cue, type, format.FormatSeparator));

        GridRow row;
        row.Cells = {std::move(number), std::move(type), std::move(times.Begin),
                     range ? std::move(times.End) : std::string(), range ? std::move(times.Length) : std::string(),
                     cue.Label, cue.Description};
        view.Rows.push_back(std::move(row));
    }

    if (count > 0) {
        Totals totals;
        totals.Cues = std::to_string(count);
        totals.Ranges = std::to_string(ranges);
        totals.Points = std::to_string(points);
        if (in.SampleRate != 0)
            totals.Time = timeText(static_cast<long double>(rangeSamples) / in.SampleRate);
        totals.File = FileNamePart(in.AudioFileName);
        totals.Perf = in.AlbumPerformer;
        totals.Title = in.AlbumTitle;

        if (format.FormatHeaderEnabled) {
            std::vector<std::string> header;
            AppendLines(header, ExpandFrame(format.FormatHeader, totals));
            const int shift = static_cast<int>(header.size());
            view.Lines.insert(view.Lines.begin(), std::make_move_iterator(header.begin()),
                              std::make_move_iterator(header.end()));
            for (int& first : view.CueFirstLine) first += shift;
        }
        view.CueBlocksEnd = static_cast<int>(view.Lines.size());
        if (format.FormatSummaryEnabled) AppendLines(view.Lines, ExpandFrame(format.FormatSummary, totals));
    }
    return view;
}

int CueAtViewLine(const RenderedView& view, int line)
{
    if (view.CueFirstLine.empty() || line < view.CueFirstLine.front() || line >= view.CueBlocksEnd) return -1;
    const auto after = std::upper_bound(view.CueFirstLine.begin(), view.CueFirstLine.end(), line);
    return static_cast<int>(after - view.CueFirstLine.begin()) - 1;
}

RenderedView WelcomeView()
{
    RenderedView view;
    view.Welcome = true;
    view.Lines = {
        "Welcome! Open a WAV file (Ctrl+O) and read its cue list (Ctrl+R), or import a cue list, "
        "a cue sheet or Audacity labels from the File menu. The cues are listed here and can be "
        "edited on the Edit page. For help press F1 or choose \"Manual\" in the \"Help\" menu.",
        "",
        "Willkommen! \xC3\x96" "ffnen Sie eine WAV-Datei (Strg+O) und lesen Sie ihre Cue-Liste "
        "(Strg+R), oder importieren Sie eine Cue-Liste, ein Cue Sheet oder Audacity-Labels "
        "\xC3\xBC" "ber das Men\xC3\xBC \"File\". Die Cues werden hier aufgelistet und lassen sich "
        "auf der Seite \"Edit\" bearbeiten. Hilfe gibt es mit F1 oder unter \"Manual\" im "
        "Men\xC3\xBC \"Help\".",
    };
    view.StatusPanel = "0 Cues loaded";  // the count panel before the first rendering
    return view;
}
