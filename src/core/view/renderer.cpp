#include "view/renderer.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <utility>

#include "base/paths.h"
#include "view/placeholders.h"
#include "view/time_text.h"

namespace {

const std::string LineFeed = "\n", Tab = "\t", Nothing;

// The order matters: values brought in are replaced by later names.
const std::vector<std::string_view> CueNames{"%cue",  "%begin", "%end", "%length", "%label",
                                             "%note", "%type",  "%sep", "%nl",     "%tab"};
const std::vector<std::string_view> FrameNames{"%cues", "%ranges", "%points", "%time", "%file",
                                               "%perf", "%title",  "%nl",     "%tab"};

std::string ExpandCue(const CompiledTemplate& cueTemplate, const std::string& number, const CueTimeTexts& times,
                      const CUEARRAY& cue, const std::string& type, const std::string& separator)
{
    const std::string* values[] = {&number,     &times.Begin,      &times.End, &times.Length,
                                   &cue.Label,  &cue.Description,  &type,
                                   cue.Description.empty() ? &Nothing : &separator,
                                   &LineFeed,   &Tab};
    return cueTemplate.Expand(values);
}

struct Totals {
    std::string Cues, Ranges, Points, Time, File, Perf, Title;
};

std::string ExpandFrame(const std::string& text, const Totals& t)
{
    const std::string* values[] = {&t.Cues, &t.Ranges, &t.Points, &t.Time, &t.File,
                                   &t.Perf, &t.Title,  &LineFeed, &Tab};
    return CompiledTemplate(text, FrameNames).Expand(values);
}

void AppendLines(std::vector<std::string>& lines, std::string text)
{
    if (text.find('\n') == std::string::npos && text.find('\r') == std::string::npos) {
        lines.push_back(std::move(text));
        return;
    }
    for (auto& line : SplitViewLines(text)) lines.push_back(std::move(line));
}

// What the per-cue pass needs from the format, decided once.
struct CuePass {
    const RenderInput& In;
    const TimeTextFormatter TimeText;
    const CompiledTemplate Ranges, Points;
    const bool PointEnds;  // a point shows its end and length only where its template asks
    explicit CuePass(const RenderInput& in)
        : In(in), TimeText(*in.Format, in.TimeSampleRate), Ranges(in.Format->FormatRanges, CueNames),
          Points(in.Format->FormatPoints, CueNames),
          PointEnds(CountIgnoreCase(in.Format->FormatPoints, "%end") +
                        CountIgnoreCase(in.Format->FormatPoints, "%length") >
                    0)
    {
    }

    // Appends the cue's view lines to lines and returns its grid row.
    GridRow Render(int32_t i, std::vector<std::string>& lines) const
    {
        const DISPLAYFORMAT& format = *In.Format;
        const CUEARRAY& cue = In.Cues[i];
        std::string number = std::to_string(i + 1);
        const bool range = cue.NumberOfSamples > 0;
        CueTimeTexts times = CueTimes(TimeText, In.SampleRate, cue, range || PointEnds);
        std::string type = CueTypeName(cue.Type);
        if (type.empty()) type = "unknown: " + cue.Type;
        AppendLines(lines, ExpandCue(range ? Ranges : Points, number, times, cue, type, format.FormatSeparator));
        GridRow row;
        row.Cells = {std::move(number), std::move(type), std::move(times.Begin),
                           range ? std::move(times.End) : std::string(),
                           range ? std::move(times.Length) : std::string(), cue.Label, cue.Description};
        return row;
    }
};

// Header and footer lines from the counts (both empty for an empty list).
void RenderFrames(const RenderInput& in, const TimeTextFormatter& timeText, int ranges, int points,
                  int64_t rangeSamples, std::vector<std::string>& header, std::vector<std::string>& footer)
{
    if (in.CueCount <= 0) return;
    const DISPLAYFORMAT& format = *in.Format;
    Totals totals;
    totals.Cues = std::to_string(in.CueCount);
    totals.Ranges = std::to_string(ranges);
    totals.Points = std::to_string(points);
    if (in.SampleRate != 0) totals.Time = timeText(static_cast<long double>(rangeSamples) / in.SampleRate);
    totals.File = FileNamePart(in.AudioFileName);
    totals.Perf = in.AlbumPerformer;
    totals.Title = in.AlbumTitle;
    if (format.FormatHeaderEnabled) AppendLines(header, ExpandFrame(format.FormatHeader, totals));
    if (format.FormatSummaryEnabled) AppendLines(footer, ExpandFrame(format.FormatSummary, totals));
}

// Replaces `count` lines at `first` by `lines`; records the change (old positions) when
// the text differs. Returns the change in the number of lines.
int ReplaceLines(std::vector<std::string>& view, int first, int count, std::vector<std::string>& lines,
                 std::vector<ViewLinesChange>& changes)
{
    const auto begin = view.begin() + first;
    if (std::equal(begin, begin + count, lines.begin(), lines.end())) return 0;
    changes.push_back({first, count, lines});
    const int delta = static_cast<int>(lines.size()) - count;
    if (delta >= 0) {
        std::move(lines.begin(), lines.begin() + count, begin);
        view.insert(begin + count, std::make_move_iterator(lines.begin() + count),
                    std::make_move_iterator(lines.end()));
    } else {
        std::move(lines.begin(), lines.end(), begin);
        view.erase(begin + static_cast<ptrdiff_t>(lines.size()), begin + count);
    }
    return delta;
}

}  // namespace

std::string CueCountText(int32_t count) { return std::to_string(count) + " Cues loaded"; }

RenderedView RenderView(const RenderInput& in)
{
    RenderedView view;
    view.StatusPanel = CueCountText(in.CueCount);

    const int32_t count = in.CueCount;
    view.Rows.reserve(count);
    view.CueFirstLine.reserve(count);
    view.Lines.reserve(static_cast<size_t>(count) + 8);

    const CuePass pass(in);
    int ranges = 0, points = 0;
    int64_t rangeSamples = 0;  // 64 bits: long lists of long ranges pass 2^31
    for (int32_t i = 0; i < count; ++i) {
        view.CueFirstLine.push_back(static_cast<int>(view.Lines.size()));
        view.Rows.push_back(pass.Render(i, view.Lines));
        if (in.Cues[i].NumberOfSamples > 0) {
            ++ranges;
            rangeSamples += in.Cues[i].NumberOfSamples;
        } else {
            ++points;
        }
    }

    // The header goes first but needs the totals; its lines are put in front at the end.
    std::vector<std::string> header, footer;
    RenderFrames(in, pass.TimeText, ranges, points, rangeSamples, header, footer);
    if (count > 0) {
        const int shift = static_cast<int>(header.size());
        view.Lines.insert(view.Lines.begin(), std::make_move_iterator(header.begin()),
                          std::make_move_iterator(header.end()));
        for (int& first : view.CueFirstLine) first += shift;
        view.CueBlocksEnd = static_cast<int>(view.Lines.size());
        for (auto& line : footer) view.Lines.push_back(std::move(line));
    }
    return view;
}

std::optional<ViewPatch> RenderCueChange(RenderedView& view, const RenderInput& in, int32_t index)
{
    const int32_t count = in.CueCount;
    if (view.Welcome || index < 0 || index >= count || static_cast<int32_t>(view.Rows.size()) != count ||
        static_cast<int32_t>(view.CueFirstLine.size()) != count)
        return std::nullopt;
    const CuePass pass(in);
    std::vector<std::string> lines;
    GridRow row = pass.Render(index, lines);
    int ranges = 0, points = 0;
    int64_t rangeSamples = 0;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t length = in.Cues[i].NumberOfSamples;
        if (length > 0) {
            ++ranges;
            rangeSamples += length;
        } else {
            ++points;
        }
    }
    std::vector<std::string> header, footer;
    RenderFrames(in, pass.TimeText, ranges, points, rangeSamples, header, footer);

    // Bottom up, so each change's first line is still where it was before the patch.
    ViewPatch patch;
    patch.Cue = index;
    const int footerFirst = view.CueBlocksEnd;
    ReplaceLines(view.Lines, footerFirst, static_cast<int>(view.Lines.size()) - footerFirst, footer, patch.Changes);
    const size_t cue = static_cast<size_t>(index);
    const int blockFirst = view.CueFirstLine[cue];
    const int blockEnd = index + 1 < count ? view.CueFirstLine[cue + 1] : view.CueBlocksEnd;
    const int blockDelta = ReplaceLines(view.Lines, blockFirst, blockEnd - blockFirst, lines, patch.Changes);
    const int headerDelta = ReplaceLines(view.Lines, 0, view.CueFirstLine[0], header, patch.Changes);
    if (blockDelta != 0 || headerDelta != 0) {
        for (size_t i = 0; i < view.CueFirstLine.size(); ++i)
            view.CueFirstLine[i] += headerDelta + (i > cue ? blockDelta : 0);
        view.CueBlocksEnd += headerDelta + blockDelta;
    }
    view.Rows[cue] = std::move(row);
    return patch;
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
    view.StatusPanel = CueCountText(0);  // the count panel before the first rendering
    return view;
}
