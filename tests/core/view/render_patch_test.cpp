// Rendering one changed cue in place gives exactly what rendering everything gives.
#include <gtest/gtest.h>

#include <functional>

#include "app/view_texts.h"
#include "support/fakes.h"
#include "view/renderer.h"

namespace {

// The row count is asserted because the loop below indexes both grids with it. A failed assertion
// leaves only this helper, so the calling test goes on with its next checks.
void ExpectSameView(const RenderedView& patched, const RenderedView& whole, const char* name)
{
    EXPECT_EQ(patched.Lines, whole.Lines) << name;
    EXPECT_EQ(patched.CueFirstLine, whole.CueFirstLine) << name;
    EXPECT_EQ(patched.CueBlocksEnd, whole.CueBlocksEnd) << name;
    ASSERT_EQ(patched.Grid.Count(), whole.Grid.Count()) << name;
    for (int32_t i = 0; i < whole.Grid.Count(); ++i)
        EXPECT_EQ(patched.Grid.Row(i).Cells, whole.Grid.Row(i).Cells) << name << " row " << i;
    // A one-cue change only widens the columns: what the whole rendering found stays.
    for (size_t column = 0; column < GridColumnCount; ++column) {
        // Lengths are in bytes, and the front entry stands for the patched column. Equality would
        // be too strict: when a range becomes a point its end and length cells empty, yet the
        // patched widths may still hold the old texts.
        for (const std::string& widest : whole.Grid.Widest.Of(column)) {
            ASSERT_FALSE(patched.Grid.Widest.Of(column).empty()) << name << " column " << column;
            EXPECT_LE(widest.size(), patched.Grid.Widest.Of(column).front().size()) << name << " column " << column;
        }
    }
}

// Applies the patch's changes to the old lines as a text control would (bottom up).
std::vector<std::string> Applied(std::vector<std::string> lines, const ViewPatch& patch)
{
    for (const ViewLinesChange& c : patch.Changes) {
        // Erasing first lets the new lines take the same index; with OldCount zero nothing is
        // erased and the change is a pure insertion.
        lines.erase(lines.begin() + c.First, lines.begin() + c.First + c.OldCount);
        lines.insert(lines.begin() + c.First, c.Lines.begin(), c.Lines.end());
    }
    return lines;
}

TEST(RenderPatch, EqualsAWholeRendering)
{
    struct Case {
        const char* name;
        int32_t index;
        std::function<void(CUEARRAY&)> change;
        bool header = true, footer = true;
    } cases[] = {
        {"label", 1, [](CUEARRAY& c) { c.Label = "New label"; }},
        {"a point becomes a range: counts and total time", 0, [](CUEARRAY& c) { c.NumberOfSamples = 44100; }},
        {"a range becomes a point", 1, [](CUEARRAY& c) { c.NumberOfSamples = 0; }},
        {"a note that breaks lines", 1, [](CUEARRAY& c) { c.Description = "one%nltwo%nlthree"; }},
        {"breaks removed again", 2, [](CUEARRAY& c) { c.Label = "plain"; }},
        {"the last cue, no header", 2, [](CUEARRAY& c) { c.SampleOffset = 5; }, false, true},
        {"the first cue, no footer", 0, [](CUEARRAY& c) { c.Type = "indx"; }, true, false},
        {"nothing changed", 1, [](CUEARRAY&) {}},
    };
    for (const Case& c : cases) {
        TestApp t;
        t.A.SampleRate = 44100;
        t.A.AudioFileName = "/music/song.wav";
        t.A.Config.Format.FormatHeaderEnabled = c.header;
        t.A.Config.Format.FormatSummaryEnabled = c.footer;
        // %time brings cue lengths into the header: giving the first cue 44100 samples raises the
        // total from 0:00.500 to 0:01.500, so the patch must also reach lines outside the cue's
        // block.
        t.A.Config.Format.FormatHeader = "File: %file%nlTime: %time";
        const std::vector<CUEARRAY> cues{MakeCue(0, 0, "a", "", "rgn"), MakeCue(44100, 22050, "b", "x", "trak"),
                                         MakeCue(88200, 0, "c%nlbroken", "", "beat")};
        std::copy(cues.begin(), cues.end(), t.A.Cues.begin());
        t.A.CueCount = 3;
        RenderedView view = RenderView(t.A);
        // RenderCueChange updates view in place, so the lines the patch starts from are copied
        // beforehand.
        const std::vector<std::string> oldLines = view.Lines;
        c.change(t.A.Cues[size_t(c.index)]);
        const auto patch = RenderCueChange(view, RenderInputFor(t.A), c.index);
        ASSERT_TRUE(patch) << c.name;
        EXPECT_EQ(patch->Cue, c.index) << c.name;
        const RenderedView whole = RenderView(t.A);
        ExpectSameView(view, whole, c.name);
        EXPECT_EQ(Applied(oldLines, *patch), whole.Lines) << c.name;
        // An unchanged cue still yields a patch, only one without changes; an empty optional would
        // mean refusal.
        if (std::string(c.name) == "nothing changed") {
            EXPECT_TRUE(patch->Changes.empty());
        }
    }
}

TEST(RenderPatch, RefusesAViewOfAnotherList)
{
    TestApp t;
    t.A.SampleRate = 44100;
    t.A.Cues[0] = MakeCue(0, 0, "a");
    t.A.CueCount = 1;
    RenderedView view = RenderView(t.A);
    EXPECT_FALSE(RenderCueChange(view, RenderInputFor(t.A), 1));
    t.A.Cues[1] = MakeCue(1, 0, "b");
    t.A.CueCount = 2;
    // Index 0 exists on both sides, but the view was rendered from one cue and the list now has
    // two, so a one-cue patch could not bring it up to date.
    EXPECT_FALSE(RenderCueChange(view, RenderInputFor(t.A), 0));
    RenderedView welcome = WelcomeView();
    EXPECT_FALSE(RenderCueChange(welcome, RenderInputFor(t.A), 0));
}
}  // namespace
