// The window is shown the view once per command line or drop, not once per command.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "commands/dispatch.h"
#include "fakes.h"
#include "wav_builder.h"

namespace fs = std::filesystem;

namespace {
struct CwdGuard {
    fs::path saved = fs::current_path();
    ~CwdGuard() { fs::current_path(saved); }
};

// A started document with song.wav (two labelled cues), a cue sheet, an Audacity label
// file and a preset "Short" in its folder.
struct Folder {
    CwdGuard cwd;
    TestApp t;
    Folder()
    {
        WriteFile(t.Path("song.wav"),
                  SimpleWav(CueChunk({{1, 100}, {2, 300}}) + ListChunk("adtl", Labl(1, "one") + Labl(2, "two"))));
        WriteFile(t.Path("in.cue"), "FILE \"song.wav\" WAVE\n  TRACK 01 AUDIO\n    INDEX 01 00:01:00\n"
                                    "  TRACK 02 AUDIO\n    INDEX 01 00:03:00\n  TRACK 03 AUDIO\n    INDEX 01 00:04:00\n");
        WriteFile(t.Path("labels.txt"), "1.000000\t1.000000\tA\n2.000000\t3.000000\tB\n");
        t.A.Config.Presets = {NamedFormat("Short", "%cue=%label")};
    }
    int Renders() const { return t.Ui.Renders; }
};
}  // namespace

TEST(ViewDeferral, ACommandLineRendersTheWindowOnce)
{
    Folder f;
    TestApp& t = f.t;
    const int before = f.Renders();
    ProcessCommandLine(t.A, {t.Path("song.wav"), "-r", "-d", "Short", "-t", t.Path("list.txt")});
    ASSERT_EQ(t.A.CueCount, 2);
    EXPECT_EQ(f.Renders(), before + 1);
    EXPECT_FALSE(t.A.Deferral.Stale);
    EXPECT_FALSE(t.A.Deferral.Behind);
    EXPECT_EQ(t.A.Deferral.Depth, 0);
    EXPECT_EQ(t.Ui.CountPanel, "2 Cues loaded");
    // The text read inside the command line was rendered with the preset chosen before it.
    const std::string listing = ReadFile(t.Path("list.txt"));
    EXPECT_NE(listing.find("1=one\r\n2=two\r\n"), std::string::npos) << listing;
    // The window got the last state: the same lines the file holds.
    ASSERT_EQ(t.A.Rendered.CueFirstLine.size(), 2u);
    EXPECT_EQ(t.A.Rendered.Lines[size_t(t.A.Rendered.CueFirstLine[0])], "1=one");
    EXPECT_EQ(t.A.Rendered.Grid.Count(), 2);
    EXPECT_TRUE(t.Ui.States.Write);
    EXPECT_TRUE(t.Ui.States.DeleteCue);
}

TEST(ViewDeferral, ACommandLineThatChangesNothingRendersNothing)
{
    Folder f;
    const int before = f.Renders();
    ProcessCommandLine(f.t.A, {"-i", "-e", "-d", "NoSuchPreset", "-w", "-r", "unknown.ext"});
    EXPECT_EQ(f.Renders(), before);
    ProcessCommandLine(f.t.A, {});
    EXPECT_EQ(f.Renders(), before);
}

TEST(ViewDeferral, ExitRendersNothingUnlessTheCloseIsRefused)
{
    Folder f;
    TestApp& t = f.t;
    const int before = f.Renders();
    ProcessCommandLine(t.A, {t.Path("song.wav"), "-r", "-x"});
    EXPECT_TRUE(t.A.CloseRequested);
    EXPECT_EQ(f.Renders(), before);
    EXPECT_EQ(t.Ui.CountPanel, "2 Cues loaded");
    // The discard prompt answered No: the window stays and shows what was put off.
    t.A.SetCueListEdited(true);
    EXPECT_FALSE(t.A.CloseQuery());
    EXPECT_EQ(f.Renders(), before + 1);
    EXPECT_EQ(t.A.Rendered.Grid.Count(), 2);
    // Closing again later draws nothing more.
    EXPECT_FALSE(t.A.CloseQuery());
    EXPECT_EQ(f.Renders(), before + 1);
}

TEST(ViewDeferral, AnAbortedCommandLineShowsWhatWasDone)
{
    Folder f;
    TestApp& t = f.t;
    const int before = f.Renders();
    ProcessCommandLine(t.A, {t.Path("song.wav"), "-r", "-t", t.Path("missing-folder/list.txt"), "-x"});
    EXPECT_TRUE(t.A.CommandLineAborted);
    EXPECT_FALSE(t.A.CloseRequested);
    EXPECT_EQ(f.Renders(), before + 1);
    EXPECT_EQ(t.A.Rendered.Grid.Count(), 2);
}

TEST(ViewDeferral, DroppedFilesRenderOnce)
{
    Folder f;
    TestApp& t = f.t;
    const int before = f.Renders();
    DropFiles(t.A, {t.Path("song.wav"), t.Path("in.cue"), t.Path("labels.txt")});
    EXPECT_EQ(f.Renders(), before + 1);
    EXPECT_EQ(t.A.CueCount, 2);  // the labels, imported last
    EXPECT_EQ(t.A.Rendered.Grid.Count(), 2);
    EXPECT_EQ(t.Ui.CountPanel, "2 Cues loaded");
}

TEST(ViewDeferral, OutsideACommandLineEveryRenderingIsShown)
{
    Folder f;
    const int before = f.Renders();
    f.t.A.RenderCueList(false);
    f.t.A.RenderCueList(true);
    EXPECT_EQ(f.Renders(), before + 2);
}

TEST(ViewDeferral, GridPositionIsKeptWhenAnyDeferredRenderingAskedForIt)
{
    for (const bool keep : {false, true}) {
        TestApp t;
        for (int i = 0; i < 5; ++i) t.A.Cues[size_t(i)] = MakeCue(i * 100, 0, "c");
        t.A.CueCount = 5;
        t.A.SampleRate = 44100;
        t.Ui.GridRow = 3;
        const int before = t.Ui.Renders;
        t.A.DeferViewUpdates();
        t.A.RenderCueList(false);
        t.A.RenderCueList(keep);
        t.A.RenderCueList(false);
        EXPECT_EQ(t.Ui.Renders, before);
        t.A.EndViewDeferral();
        EXPECT_EQ(t.Ui.Renders, before + 1);
        EXPECT_EQ(t.Ui.GridRow, keep ? 3 : 0);
    }
}

TEST(ViewDeferral, NestedDeferralsShowAtTheOutermostEnd)
{
    TestApp t;
    const int before = t.Ui.Renders;
    t.A.DeferViewUpdates();
    t.A.DeferViewUpdates();
    t.A.RenderCueList(false);
    t.A.EndViewDeferral();
    EXPECT_EQ(t.Ui.Renders, before);
    t.A.EndViewDeferral();
    EXPECT_EQ(t.Ui.Renders, before + 1);
}

TEST(ViewDeferral, CommandStatesFollowTheViewTheWindowWillShow)
{
    TestApp t;
    t.Ui.GridRow = 7;           // a row of an older, longer list
    t.Ui.Selection = "stale";  // a selection in the text the window still shows
    for (int i = 0; i < 2; ++i) t.A.Cues[size_t(i)] = MakeCue(i * 100, 0, "c");
    t.A.CueCount = 2;
    t.A.DeferViewUpdates();
    t.A.RenderCueList(false);
    EXPECT_TRUE(t.Ui.States.DeleteCue);  // the grid will start on the first cue
    EXPECT_FALSE(t.Ui.States.CopySel);   // the new text has no selection
    EXPECT_TRUE(t.Ui.States.Export);
    EXPECT_EQ(t.Ui.CountPanel, "2 Cues loaded");
    t.A.EndViewDeferral();
}

// Without a view (the terminal) nothing is shown, deferred or not.
TEST(ViewDeferral, WithoutAViewNothingIsShown)
{
    Folder f;
    TestApp& t = f.t;
    t.Ui.ViewShown = false;
    const int before = f.Renders();
    ProcessCommandLine(t.A, {t.Path("song.wav"), "-r"});
    EXPECT_EQ(f.Renders(), before);
    EXPECT_TRUE(t.A.Deferral.Stale);
    EXPECT_FALSE(t.A.Deferral.Behind);
}
