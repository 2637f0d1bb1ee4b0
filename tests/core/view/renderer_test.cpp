/*
 * Renders small cue lists and compares lines, block positions and grid cells with values worked
 * out by hand. The fixture's app holds templates and cues, and RenderInputFor turns them into the
 * input that RenderView, RenderCueChange and ViewTextBlocks share, so settings are changed before
 * it is called. Some tests measure one route by another: rendering without grid rows and streaming
 * in blocks must both give the text of the full view.
 */
#include "app/view_texts.h"
#include "commands/view_output.h"
#include "view/renderer.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace {

// Entries past the new count keep their old contents; CueCount alone ends the list. The cues must
// fit into a.Cues, since nothing here checks it.
void SetCues(App& a, const std::vector<CUEARRAY>& cues)
{
    for (size_t i = 0; i < cues.size(); ++i) a.Cues[i] = cues[i];
    a.CueCount = static_cast<int32_t>(cues.size());
}

// The arguments are start sample, length in samples, label, note and type; a length of zero makes
// a point, a longer one a range.
const auto Cue = MakeCue;

// Each test gets a fresh app. At this rate 44100 samples are one second, which the expected times
// rely on.
struct RendererTest : ::testing::Test {
    TestApp t;
    void SetUp() override
    {
        t.A.SampleRate = 44100;
        t.A.AudioFileName = "/music/live/song.wav";
        t.A.AlbumPerformer = "Band";
        t.A.AlbumTitle = "Album";
    }
};

}  // namespace

TEST_F(RendererTest, DefaultTemplatesExample)
{
    // The second cue starts at 2 s and lasts 110250 / 44100 = 2.5 s, so it ends at 0:04.500. The
    // first has no length and takes the points template, which shows no end.
    SetCues(t.A, {Cue(44100, 0, "Intro", "", "rgn"), Cue(2 * 44100, 110250, "Solo", "Guitar", "trak")});
    const RenderedView v = RenderView(t.A);
    const std::vector<std::string> want = {
        "File: song.wav",
        "",
        "1) Basic: 0:01.000 Intro",
        "2) Track: 0:02.000 - 0:04.500 Guitar - Solo (0:02.500)",
        "",
        "Cue ranges:\t1\t|  CD title:\tAlbum",
        "Cue points:\t1\t|  Performer:\tBand",
        "Cues total:\t2\t|  Total time:\t0:02.500",
    };
    EXPECT_EQ(v.Lines, want);
    EXPECT_EQ(v.CueFirstLine, (std::vector<int>{2, 3}));
    EXPECT_EQ(v.StatusPanel, "2 Cues loaded");
    ASSERT_EQ(v.Grid.Count(), 2);
    // The array has ten cells and seven are given; the remaining three, for loudness, are
    // value-initialized to empty strings.
    EXPECT_EQ(v.Grid.Row(0).Cells, (std::array<std::string, 10>{"1", "Basic", "0:01.000", "", "", "Intro", ""}));
    EXPECT_EQ(v.Grid.Row(1).Cells,
              (std::array<std::string, 10>{"2", "Track", "0:02.000", "0:04.500", "0:02.500", "Solo", "Guitar"}));
    EXPECT_FALSE(v.Welcome);
}

TEST_F(RendererTest, EmptyListShowsNothingEvenWithHeaderAndFooter)
{
    // Header and footer are on by default, as the example above shows, yet without cues not even
    // they are rendered.
    const RenderedView v = RenderView(t.A);
    EXPECT_TRUE(v.Lines.empty());
    EXPECT_EQ(v.Grid.Count(), 0);
    EXPECT_EQ(v.StatusPanel, "0 Cues loaded");
}

TEST_F(RendererTest, ValuesAreSubjectToLaterPlaceholders)
{
    DISPLAYFORMAT& f = t.A.Config.Format;
    f.FormatHeaderEnabled = false;
    f.FormatSummaryEnabled = false;
    // Names match in any case, and %cue is found inside %CUES, leaving the S behind: the first cue
    // gives 1S.
    f.FormatPoints = "%CUES [%Label] {%note}%SEP|%Nl";
    f.FormatSeparator = "#";
    // The label's %type is filled in because that name comes after %label in the order of
    // replacement. The note's %label stays as text, since its turn has passed by the time the note
    // is brought in.
    SetCues(t.A, {Cue(0, 0, "A%typeB%nlC", "see %label", "beat"), Cue(10, 0, "", "n", "RGN"),
                  Cue(20, 0, "only label", "", "indx")});
    const RenderedView v = RenderView(t.A);
    const std::vector<std::string> want = {
        "1S [ABeatB", "C] {see %label}#|", "",  // a label's %nl breaks the block
        "2S [] {n}#|", "",                       // separator shown for a note without label
        "3S [only label] {}|", "",               // and dropped without a note
    };
    EXPECT_EQ(v.Lines, want);
    // The blocks take three, two and two lines, the empty line after each closing %Nl included, so
    // they start at 0, 3 and 5.
    EXPECT_EQ(v.CueFirstLine, (std::vector<int>{0, 3, 5}));
    // Type codes, unlike placeholder names, are matched by case: RGN is not rgn, and the cell
    // shows the raw code.
    EXPECT_EQ(v.Grid.Row(1).Cells[1], "unknown: RGN");
    // The line under the caret finds its cue through the lines the label added.
    const int cueOfLine[] = {0, 0, 0, 1, 1, 2, 2, -1};
    for (int line = 0; line < 8; ++line) EXPECT_EQ(CueAtViewLine(v, line), cueOfLine[line]) << line;
}

TEST_F(RendererTest, HeaderKnowsOnlyItsOwnPlaceholders)
{
    DISPLAYFORMAT& f = t.A.Config.Format;
    // In a header %CUES is the number of cues, while %cue and %begin mean nothing and stay as
    // written.
    f.FormatHeader = "%cue %begin %CUES/%ranges/%points %time%tab%perf%nl%title";
    f.FormatSummary = "end";
    f.FormatRanges = "R";
    f.FormatPoints = "P";
    t.A.AlbumPerformer = "%title";  // a value brought in meets later names
    // Two cues have a length and one has none, hence 3/2/1. The lengths add up to 2646001 samples,
    // which shows as 1:00.000.
    SetCues(t.A, {Cue(0, 1, "", "", "rgn"), Cue(0, 0, "", "", "rgn"), Cue(0, 44100 * 60, "", "", "rgn")});
    const RenderedView v = RenderView(t.A);
    const std::vector<std::string> want = {"%cue %begin 3/2/1 1:00.000\tAlbum", "Album", "R", "P", "R", "end"};
    EXPECT_EQ(v.Lines, want);
    EXPECT_EQ(v.CueFirstLine, (std::vector<int>{2, 3, 4}));
    const int cueOfLine[] = {-1, -1, 0, 1, 2, -1, -1};  // header, blocks, footer, beyond
    for (int line = 0; line < 7; ++line) EXPECT_EQ(CueAtViewLine(v, line), cueOfLine[line]) << line;
    EXPECT_EQ(CueAtViewLine(RenderView(TestApp().A), 0), -1);
}

TEST_F(RendererTest, NoSampleRateGivesEmptyTimes)
{
    // Samples cannot be turned into seconds at a rate of zero, so each time becomes empty while
    // the template's own text, such as the dash and the brackets, remains.
    t.A.SampleRate = 0;
    t.A.Config.Format.FormatSummary = "[%time]";
    SetCues(t.A, {Cue(100, 100, "x", "", "rgn")});
    const RenderedView v = RenderView(t.A);
    EXPECT_EQ(v.Lines[2], "1) Basic:  -  x ()");
    EXPECT_EQ(v.Lines.back(), "[]");
}

TEST(WelcomeView, IsMarkedAndHasText)
{
    const RenderedView v = WelcomeView();
    EXPECT_TRUE(v.Welcome);
    ASSERT_FALSE(v.Lines.empty());
    EXPECT_NE(v.Lines[0].find("F1"), std::string::npos);
}

// A '%' or a line break brought in by a long text is found wherever it stands.
TEST_F(RendererTest, SpecialsAnywhereInLongTexts)
{
    DISPLAYFORMAT& f = t.A.Config.Format;
    f.FormatHeaderEnabled = false;
    f.FormatSummaryEnabled = false;
    f.FormatPoints = "[%label|%note]";
    // The specials stand at index 14, 16 and 31 of their texts, and a lone % is the last of eight
    // characters. A single \r breaks a line just as %nl and \n do; the lone % names nothing and is
    // kept.
    SetCues(t.A, {Cue(0, 0, "0123456789abcd%nlX", "", "rgn"), Cue(1, 0, "0123456789abcdef\rY", "", "rgn"),
                  Cue(2, 0, "0123456789abcdefghijk", "0123456789abcdefghijklmnopqrstu\nZ", "rgn"),
                  Cue(3, 0, "12345678", "1234567%", "rgn")});
    const std::vector<std::string> want = {"[0123456789abcd", "X|]", "[0123456789abcdef", "Y|]",
                                           "[0123456789abcdefghijk|0123456789abcdefghijklmnopqrstu", "Z]",
                                           "[12345678|1234567%]"};
    EXPECT_EQ(RenderView(t.A).Lines, want);
}

// Without a grid the lines are the same, cue by cue, and no row is kept.
TEST_F(RendererTest, WithoutGridRowsTheLinesAreTheSame)
{
    DISPLAYFORMAT& f = t.A.Config.Format;
    const std::vector<CUEARRAY> cues = {Cue(44100, 0, "Intro", "", "rgn"),
                                        Cue(2 * 44100, 110250, "A label longer than a short string", "Note", "trak"),
                                        Cue(3 * 44100, 0, "Odd", "", "zzzz"), Cue(4 * 44100, 5, "50%nl", "x\ny", "rgn")};
    SetCues(t.A, cues);
    // The braced list holds copies of both strings, so assigning to FormatPoints inside the loop
    // does not change the text being iterated.
    for (const std::string& points : {f.FormatPoints, std::string("%cue %type %begin-%end (%length) %label%sep%note")}) {
        f.FormatPoints = points;
        RenderInput in = RenderInputFor(t.A);
        const RenderedView withRows = RenderView(in);
        in.GridRows = false;
        const RenderedView bare = RenderView(in);
        EXPECT_EQ(bare.Lines, withRows.Lines) << points;
        EXPECT_EQ(bare.CueFirstLine, withRows.CueFirstLine);
        EXPECT_EQ(bare.CueBlocksEnd, withRows.CueBlocksEnd);
        EXPECT_EQ(withRows.Grid.Count(), static_cast<int32_t>(cues.size()));
        EXPECT_EQ(bare.Grid.Count(), 0);
    }
}

// The measured loudness of each cue's stretch: in the grid's last columns and where the
// templates name it; nothing where it was not measured.
TEST_F(RendererTest, LoudnessPlaceholdersAndColumns)
{
    SetCues(t.A, {Cue(0, 0, "A", "", "trak"), Cue(44100, 0, "B", "", "trak")});
    t.A.Config.Format.FormatPoints = "%cue %label %lufs LUFS %LRA LU %tp dBTP";
    RenderInput in = RenderInputFor(t.A);
    // Only the first cue gets figures, in the order loudness, range and peak; the second must come
    // out with empty values, not with those of its neighbour.
    in.Loudness = {{"-23.0", "4.2", "-1.5"}};
    const RenderedView v = RenderView(in);
    ASSERT_GE(v.Lines.size(), 2u);
    EXPECT_EQ(v.Lines[2], "1 A -23.0 LUFS 4.2 LU -1.5 dBTP");
    EXPECT_EQ(v.Lines[3], "2 B  LUFS  LU  dBTP");
    EXPECT_EQ(v.Grid.Row(0).Cells[7], "-23.0");
    EXPECT_EQ(v.Grid.Row(0).Cells[9], "-1.5");
    EXPECT_EQ(v.Grid.Row(1).Cells[7], "");
    // Changing one cue keeps its figures in the patch.
    RenderedView patched = v;
    t.A.Cues[0].Label = "A2";
    // The figures were set on the earlier input and not in the app, so a new input needs them
    // again; otherwise the patch would render the cue without them.
    RenderInput again = RenderInputFor(t.A);
    again.Loudness = in.Loudness;
    ASSERT_TRUE(RenderCueChange(patched, again, 0));
    EXPECT_EQ(patched.Lines[2], "1 A2 -23.0 LUFS 4.2 LU -1.5 dBTP");
    EXPECT_EQ(patched.Grid.Row(0).Cells[8], "4.2");
}

// The text written without keeping lines is the view's own text, byte for byte: lines
// broken by labels, notes, templates and frames, '%' brought in by values, long lists
// over several blocks, and no cues at all.
TEST_F(RendererTest, StreamedTextIsTheViewsText)
{
    // An empty block ends the text, and asking once more must give an empty block again. Each
    // block is appended before the next is requested, and count takes in only the non-empty ones.
    auto streamed = [](const RenderInput& in) {
        ViewTextBlocks blocks(in);
        std::string out;
        size_t count = 0;
        for (std::string_view b = blocks(); !b.empty(); b = blocks(), ++count) out += b;
        EXPECT_TRUE(blocks().empty());
        return std::make_pair(out, count);
    };
    DISPLAYFORMAT& f = t.A.Config.Format;
    std::vector<CUEARRAY> cues = {Cue(44100, 0, "Intro", "", "rgn"), Cue(2 * 44100, 110250, "50%nl", "x\r\ny", "trak"),
                                  Cue(3 * 44100, 0, "a\rb", "%type", "zzzz"), Cue(4 * 44100, 5, "", "\n", "beat")};
    // Labels of more than 150 characters, 900 times over, make well over 135000 characters, enough
    // to need several blocks.
    for (int i = 0; i < 900; ++i)
        cues.push_back(Cue(5 * 44100 + i, i % 2 ? 0 : 7, std::string(150, 'x') + std::to_string(i), "n", "rgn"));
    ASSERT_LE(cues.size(), t.A.Cues.size());
    struct Case {
        const char *Points, *Ranges, *Header, *Summary;
        bool Frames;
    };
    // A null pointer leaves the template as the case before set it, so the order matters: the last
    // case still has the second one's header and summary, but with both switched off.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, nullptr, true},
        {"%cue%nl%label", "%cue %begin\r\n%end%tab%note", "%cues cues%nl%file", "%time\n", true},
        {"%label %begin", "%note", nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        if (c.Points) f.FormatPoints = c.Points;
        if (c.Ranges) f.FormatRanges = c.Ranges;
        if (c.Header) f.FormatHeader = c.Header;
        if (c.Summary) f.FormatSummary = c.Summary;
        f.FormatHeaderEnabled = f.FormatSummaryEnabled = c.Frames;
        // The full list comes first, then the four cues with odd texts alone, then none, where
        // both routes must give the same text as well.
        for (const size_t n : {cues.size(), size_t(4), size_t(0)}) {
            SetCues(t.A, std::vector<CUEARRAY>(cues.begin(), cues.begin() + std::ptrdiff_t(n)));
            const RenderInput in = RenderInputFor(t.A);
            const auto [text, blocks] = streamed(in);
            EXPECT_EQ(text, ViewPlainText(RenderView(in))) << (c.Points ? c.Points : "default") << " " << n;
            if (n == cues.size()) {
                EXPECT_GT(blocks, 1u);
            }
        }
    }
}
