#include "view/renderer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string_view>
#include <utility>

#include "base/number_writing.h"
#include "base/paths.h"
#include "view/placeholders.h"
#include "view/time_text.h"

namespace {

const std::string LineFeed = "\n", Tab = "\t";

// The order matters: values brought in are replaced by later names.
const std::vector<std::string_view> CueNames{"%cue", "%begin", "%end", "%length", "%label", "%note", "%type",
                                             "%sep", "%nl",    "%tab", "%lufs",   "%lra",   "%tp"};
const std::vector<std::string_view> FrameNames{"%cues", "%ranges", "%points", "%time", "%file",
                                               "%perf", "%title",  "%nl",     "%tab"};

struct Totals {
    std::string Cues, Ranges, Points, Time, File, Perf, Title;
};

std::string ExpandFrame(const std::string& text, const Totals& t)
{
    const std::string* values[] = {&t.Cues, &t.Ranges, &t.Points, &t.Time, &t.File,
                                   &t.Perf, &t.Title,  &LineFeed, &Tab};
    return SharedTemplate(text, FrameNames)->Expand(values);
}

void AppendLines(std::vector<std::string>& lines, std::string text)
{
    if (text.find('\n') == std::string::npos && text.find('\r') == std::string::npos) {
        lines.push_back(std::move(text));
        return;
    }
    for (auto& line : SplitViewLines(text)) lines.push_back(std::move(line));
}

// Where a cue's lines go: the view's list of lines...
struct LineList {
    std::vector<std::string>& Lines;
    void Add(const char* first, const char* last) { Lines.emplace_back(first, last); }
    void AddBreaking(std::string text) { AppendLines(Lines, std::move(text)); }
};

// ...or plain text, each line ending in CR LF.
struct CrLfText {
    std::string& Out;
    void Add(const char* first, const char* last)
    {
        Out.append(first, last);
        Out += "\r\n";
    }
    void AddBreaking(const std::string& text)
    {
        if (text.find('\n') == std::string::npos && text.find('\r') == std::string::npos) {
            Add(text.data(), text.data() + text.size());
            return;
        }
        for (const auto& line : SplitViewLines(text)) Add(line.data(), line.data() + line.size());
    }
};

// What a text brings into a line: a '%' (a name could follow from it) or a line break.
enum : unsigned { HasPercent = 1, HasBreak = 2 };
struct SpecialTable {
    unsigned char Of[256];
    constexpr SpecialTable() : Of()
    {
        Of[static_cast<unsigned char>('%')] = HasPercent;
        Of[static_cast<unsigned char>('\n')] = HasBreak;
        Of[static_cast<unsigned char>('\r')] = HasBreak;
    }
};
constexpr SpecialTable Specials;

// Not zero where a byte of the word is a '%' or a control from 8 to 15 (among them the
// line breaks); any such byte makes it not zero.
inline uint64_t MayHoldSpecials(uint64_t w)
{
    constexpr uint64_t Ones = 0x0101010101010101ull, Tops = 0x8080808080808080ull;
    const uint64_t percent = w ^ (Ones * '%');
    const uint64_t control = (w & (Ones * 0xF8)) ^ (Ones * 0x08);
    return (((percent - Ones) & ~percent) | ((control - Ones) & ~control)) & Tops;
}

unsigned SpecialsOf(std::string_view text)
{
    // Labels and notes are scanned for every cue of the view: eight bytes at a time (the
    // last eight overlapping the word before), byte by byte only where one may hold one.
    const char* const p = text.data();
    const size_t n = text.size();
    if (n >= 8) {
        uint64_t w, any = 0;
        for (size_t i = 0; i + 8 < n; i += 8) {
            std::memcpy(&w, p + i, 8);
            any |= MayHoldSpecials(w);
        }
        std::memcpy(&w, p + n - 8, 8);
        if ((any | MayHoldSpecials(w)) == 0) return 0;
    }
    unsigned found = 0;
    for (size_t i = 0; i < n; ++i) found |= Specials.Of[static_cast<unsigned char>(p[i])];
    return found;
}

// What the per-cue pass needs from the format, decided once.
struct CuePass {
    const RenderInput& In;
    const TimeTextFormatter TimeText;
    const std::shared_ptr<const CompiledTemplate> Ranges, Points;
    const bool PointEnds;  // a point shows its end and length only where its template asks
    const unsigned SeparatorSpecials;
    const bool FixedBreaks;  // the templates or the time texts themselves may break lines
    mutable std::string Line;                     // a buffer: its size is the room in use
    mutable std::string PointEnd, PointLength;    // reused from cue to cue
    mutable GridRow Scratch;                      // the cells of a cue the line is made of

    mutable std::array<const char*, 4> KnownTypesNoted{};  // the known names noted, by their table's text

    // The number's width is the last cue's (RenderView notes it once); a known type's
    // name is noted the first time it shows.
    void NoteWidest(GridWidest& widest, const std::array<std::string, GridColumnCount>& cells,
                    const std::array<std::string, 3>& loudness, std::string_view known) const
    {
        if (known.empty()) {
            widest.Note(1, cells[1]);
        } else if (std::find(KnownTypesNoted.begin(), KnownTypesNoted.end(), known.data()) == KnownTypesNoted.end()) {
            const auto slot = std::find(KnownTypesNoted.begin(), KnownTypesNoted.end(), nullptr);
            if (slot != KnownTypesNoted.end()) *slot = known.data();
            widest.Note(1, cells[1]);
        }
        for (size_t k = 2; k < 5; ++k) widest.Note(k, cells[k]);
        for (size_t k = 0; k < 3; ++k)
            if (!loudness[k].empty()) widest.Note(7 + k, loudness[k]);
    }
    explicit CuePass(const RenderInput& in)
        : In(in), TimeText(*in.Format, in.TimeSampleRate, in.Timecode),
          Ranges(SharedTemplate(in.Format->FormatRanges, CueNames)),
          Points(SharedTemplate(in.Format->FormatPoints, CueNames)),
          PointEnds(CountIgnoreCase(in.Format->FormatPoints, "%end") +
                        CountIgnoreCase(in.Format->FormatPoints, "%length") >
                    0),
          SeparatorSpecials(SpecialsOf(in.Format->FormatSeparator)),
          FixedBreaks(((SpecialsOf(in.Format->FormatPoints) | SpecialsOf(in.Format->FormatRanges) |
                        SpecialsOf(in.Format->FormatTime)) &
                       HasBreak) != 0 ||
                      CountIgnoreCase(in.Format->FormatPoints, "%nl") + CountIgnoreCase(in.Format->FormatRanges, "%nl") > 0)
    {
        Line.resize(256);
    }

    // Appends the cue's view lines to lines; with widest, notes the grid's cells there
    // (the grid makes its rows when shown).
    template <class Lines>
    void Render(int32_t i, Lines& lines, GridWidest* widest) const
    {
        const DISPLAYFORMAT& format = *In.Format;
        const CUEARRAY& cue = In.Cues[i];
        for (size_t k = 0; k < 5; ++k) Scratch.Cells[k].clear();
        auto& cells = Scratch.Cells;
        char number[16];
        const char* const digits = WriteDigitsBackward(number + sizeof number, static_cast<uint64_t>(i) + 1);
        cells[0].append(digits, static_cast<size_t>(number + sizeof number - digits));
        const bool range = cue.NumberOfSamples > 0;
        const std::string_view known = KnownCueTypeName(cue.Type);
        // Where no value brings a '%' the line is made in one pass; where nothing can
        // break it, it is not searched for breaks.
        unsigned specials = cue.Description.empty() ? 0 : SeparatorSpecials;
        if (!known.empty()) {
            cells[1].append(known);
        } else {
            cells[1].reserve(9 + cue.Type.size());
            cells[1] += "unknown: ";
            cells[1] += cue.Type;
            specials |= SpecialsOf(cue.Type);
        }
        // Begin, end and length as CueTimes gives them; a point's end and length, where
        // its template shows them, go to the line only.
        std::string& end = range ? cells[3] : PointEnd;
        std::string& length = range ? cells[4] : PointLength;
        if (!range) {
            end.clear();
            length.clear();
        }
        if (In.SampleRate != 0) {
            TimeText.AppendSamples(cells[2], cue.SampleOffset, In.SampleRate);
            if (range || PointEnds) {
                // The end is summed in 64 bits: begin + length can pass 2^31 on long files.
                TimeText.AppendSamples(end, int64_t{cue.SampleOffset} + cue.NumberOfSamples, In.SampleRate);
                TimeText.AppendSamples(length, cue.NumberOfSamples, In.SampleRate);
            }
        }
        static const std::array<std::string, 3> unmeasured;
        const std::array<std::string, 3>& loudness =
            static_cast<size_t>(i) < In.Loudness.size() ? In.Loudness[static_cast<size_t>(i)] : unmeasured;
        if (widest != nullptr)
            NoteWidest(*widest, cells, loudness, known);
        specials |= SpecialsOf(cue.Label) | SpecialsOf(cue.Description);
        const bool percent = (specials & HasPercent) != 0 || (In.SampleRate != 0 && TimeText.MayHoldPercent());

        const std::string_view values[] = {cells[0],  cells[2],
                                           end,       length,
                                           cue.Label, cue.Description,
                                           cells[1],  cue.Description.empty() ? std::string_view() : format.FormatSeparator,
                                           "\n",      "\t",
                                           loudness[0], loudness[1], loudness[2]};
        const CompiledTemplate& lineTemplate = range ? *Ranges : *Points;
        // Made in the buffer kept from cue to cue, then copied once into its line.
        const char* last = nullptr;
        if (!percent) last = lineTemplate.WriteDirectWithin(Line.data(), Line.data() + Line.size(), values);
        if (last == nullptr) {
            const size_t size = lineTemplate.DirectSize(values, percent);
            if (size == std::string::npos) {
                std::string text;
                lineTemplate.AppendExpanded(text, values, true);
                lines.AddBreaking(std::move(text));
                return;
            }
            if (Line.size() < size + CompiledTemplate::WriteSlack)
                Line.resize(std::max(size + CompiledTemplate::WriteSlack, 2 * Line.size()));
            last = lineTemplate.WriteDirect(Line.data(), values);
        }
        const char* const first = Line.data();
        const size_t size = static_cast<size_t>(last - first);
        if ((!FixedBreaks && (specials & HasBreak) == 0) ||
            (std::memchr(first, '\n', size) == nullptr && std::memchr(first, '\r', size) == nullptr))
            lines.Add(first, last);
        else
            lines.AddBreaking(std::string(first, last));
    }
};

// The counts the header and the footer show.
struct Counts {
    int Ranges = 0, Points = 0;
    int64_t RangeSamples = 0;  // 64 bits: long lists of long ranges pass 2^31
};

// The lengths are kept in the view, so that a one-cue change counts without reading
// every cue of a long list again.
Counts CountCues(const RenderInput& in, std::vector<int32_t>& lengths)
{
    Counts c;
    lengths.resize(static_cast<size_t>(std::max(in.CueCount, 0)));
    for (int32_t i = 0; i < in.CueCount; ++i) {
        const int32_t length = in.Cues[i].NumberOfSamples;
        lengths[static_cast<size_t>(i)] = length;
        if (length > 0) {
            ++c.Ranges;
            c.RangeSamples += length;
        }
    }
    c.Points = in.CueCount - c.Ranges;
    return c;
}

// The counts after cue `index` changed, from the lengths kept before.
Counts RecountCue(RenderedView& view, const RenderInput& in, int32_t index)
{
    Counts c{view.RangeCount, 0, view.RangeSamples};
    int32_t& kept = view.CueLengths[static_cast<size_t>(index)];
    const int32_t length = in.Cues[index].NumberOfSamples;
    if (kept > 0) {
        --c.Ranges;
        c.RangeSamples -= kept;
    }
    if (length > 0) {
        ++c.Ranges;
        c.RangeSamples += length;
    }
    kept = length;
    c.Points = in.CueCount - c.Ranges;
    return c;
}

// Header and footer lines from the counts (both empty for an empty list).
void RenderFrames(const RenderInput& in, const TimeTextFormatter& timeText, const Counts& counts,
                  std::vector<std::string>& header, std::vector<std::string>& footer)
{
    if (in.CueCount <= 0) return;
    const DISPLAYFORMAT& format = *in.Format;
    Totals totals;
    totals.Cues = std::to_string(in.CueCount);
    totals.Ranges = std::to_string(counts.Ranges);
    totals.Points = std::to_string(counts.Points);
    if (in.SampleRate != 0)
        totals.Time = timeText(static_cast<long double>(counts.RangeSamples) / in.SampleRate);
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
    if (count <= 0) return view;
    const CuePass pass(in);
    // The header goes first and needs the totals, which a quick pass counts.
    std::vector<std::string> header, footer;
    const Counts counts = CountCues(in, view.CueLengths);
    view.RangeCount = counts.Ranges;
    view.RangeSamples = counts.RangeSamples;
    RenderFrames(in, pass.TimeText, counts, header, footer);
    if (in.GridRows) view.Grid = GridRows(in, count);
    view.CueFirstLine.reserve(static_cast<size_t>(count));
    view.Lines.reserve(header.size() + static_cast<size_t>(count) + footer.size());
    for (auto& line : header) view.Lines.push_back(std::move(line));
    LineList lines{view.Lines};
    for (int32_t i = 0; i < count; ++i) {
        view.CueFirstLine.push_back(static_cast<int>(view.Lines.size()));
        pass.Render(i, lines, in.GridRows ? &view.Grid.Widest : nullptr);
    }
    view.CueBlocksEnd = static_cast<int>(view.Lines.size());
    for (auto& line : footer) view.Lines.push_back(std::move(line));
    if (in.GridRows) view.Grid.Widest.Note(0, std::to_string(count));
    return view;
}

std::optional<ViewPatch> RenderCueChange(RenderedView& view, const RenderInput& in, int32_t index)
{
    const int32_t count = in.CueCount;
    if (view.Welcome || index < 0 || index >= count || view.Grid.Count() != count ||
        static_cast<int32_t>(view.CueFirstLine.size()) != count)
        return std::nullopt;
    const CuePass pass(in);
    std::vector<std::string> lines;
    LineList into{lines};
    // Columns only widen for a one-cue change; the rows follow the list by themselves.
    GridWidest widest = std::move(view.Grid.Widest);
    view.Grid = GridRows(in, count);
    pass.Render(index, into, &widest);
    view.Grid.Widest = std::move(widest);
    std::vector<std::string> header, footer;
    const Counts counts = static_cast<int32_t>(view.CueLengths.size()) == count ? RecountCue(view, in, index)
                                                                                 : CountCues(in, view.CueLengths);
    view.RangeCount = counts.Ranges;
    view.RangeSamples = counts.RangeSamples;
    RenderFrames(in, pass.TimeText, counts, header, footer);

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
    return patch;
}

struct ViewTextBlocks::State {
    RenderInput In;
    CuePass Pass;
    std::vector<std::string> Header, Footer;
    int32_t Next = 0;
    bool HeaderDone = false, Done = false;
    std::string Block;
    explicit State(const RenderInput& in) : In(in), Pass(In)
    {
        std::vector<int32_t> lengths;
        if (In.CueCount > 0) RenderFrames(In, Pass.TimeText, CountCues(In, lengths), Header, Footer);
    }
};

ViewTextBlocks::ViewTextBlocks(const RenderInput& in) : s_(std::make_unique<State>(in)) {}
ViewTextBlocks::~ViewTextBlocks() = default;

std::string_view ViewTextBlocks::operator()()
{
    State& s = *s_;
    constexpr size_t Size = 64 * 1024;
    s.Block.clear();
    if (s.Done) return {};
    s.Block.reserve(Size + 1024);
    CrLfText text{s.Block};
    if (!s.HeaderDone) {
        for (const auto& line : s.Header) text.Add(line.data(), line.data() + line.size());
        s.HeaderDone = true;
    }
    while (s.Next < s.In.CueCount && s.Block.size() < Size) s.Pass.Render(s.Next++, text, nullptr);
    if (s.Next >= s.In.CueCount) {
        for (const auto& line : s.Footer) text.Add(line.data(), line.data() + line.size());
        s.Done = true;
    }
    return s.Block;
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
