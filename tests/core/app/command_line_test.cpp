/*
 * Drives the program's core through a fake user interface. A test builds a TestApp, sets fields of
 * its application object A or hands it arguments through ProcessCommandLine, then checks A and
 * what the fake Ui recorded: title, statuses, message boxes, command states. Box answers come from
 * a queue, so a Yes has to be pushed before the call that asks. Selecting a file moves the
 * process's working directory, which all tests of one process share, so tests that do so hold a
 * CwdGuard.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "commands/dispatch.h"
#include "fakes.h"

namespace fs = std::filesystem;

namespace {
// Keeps the process's working directory across a test that changes it.
struct CwdGuard {
    // Read when the guard is built, so the guard has to be declared before anything that moves the
    // directory.
    fs::path saved = fs::current_path();
    // Runs on an early return from a failed ASSERT as well, so a failing test does not pass its
    // directory on to the next.
    ~CwdGuard() { fs::current_path(saved); }
};

// Sets just the two fields the tests tell presets apart by: the name -d looks up and the points
// that show which preset was applied.
DISPLAYFORMAT Preset(const std::string& name, const std::string& points)
{
    DISPLAYFORMAT f;
    f.FormatName = name;
    f.FormatPoints = points;
    return f;
}
}

TEST(Startup, EmptyListAndTitleWithoutFile)
{
    TestApp t;
    EXPECT_EQ(t.A.CueCount, 0);
    EXPECT_EQ(t.A.MaxCues, 1000);
    // The list is allocated to MaxCues from the start. CueCount, not Cues.size(), says how many
    // entries are in use.
    EXPECT_EQ(t.A.Cues.size(), 1000u);
    EXPECT_EQ(t.A.BaseTitle, "Sonomarkrix 1.8.5");
    EXPECT_EQ(t.A.VersionText, "1.8.5");
    // Without a file the part before the separator is empty, which leaves the leading blank.
    EXPECT_EQ(t.Ui.Title, " - Sonomarkrix 1.8.5");
    EXPECT_TRUE(t.Ui.Statuses.empty());
    EXPECT_FALSE(t.Ui.States.Read);
    EXPECT_FALSE(t.Ui.States.Export);
}

TEST(Title, FileNameThenEditedMark)
{
    TestApp t;
    // Assigned directly, so the title checked below is the one SetCueListEdited builds from the
    // name.
    t.A.WavFileName = "/music/take.wav";
    t.A.SetCueListEdited(true);
    EXPECT_EQ(t.Ui.Title, "take.wav* - Sonomarkrix 1.8.5");
    t.A.SetCueListEdited(false);
    EXPECT_EQ(t.Ui.Title, "take.wav - Sonomarkrix 1.8.5");
    t.A.WavFileName.clear();
    t.A.SetCueListEdited(true);
    EXPECT_EQ(t.Ui.Title, "* - Sonomarkrix 1.8.5");
}

// The result means "go on": true when nothing is lost or the user agreed to lose it.
TEST(ConfirmDiscardEdits, AsksOnlyWhenEditedAndYesClears)
{
    TestApp t;
    EXPECT_TRUE(t.A.ConfirmDiscardEdits());
    EXPECT_TRUE(t.Ui.Boxes.empty());

    t.A.SetCueListEdited(true);
    EXPECT_FALSE(t.A.ConfirmDiscardEdits());  // no queued answer: closed box = No
    ASSERT_EQ(t.Ui.Boxes.size(), 1u);
    EXPECT_EQ(t.Ui.Boxes[0].Text, "You have edited the Cue List. Discard the changes?");
    EXPECT_EQ(t.Ui.Boxes[0].Caption, "Warning");
    EXPECT_EQ(t.Ui.Boxes[0].Buttons, MbButtons::YesNo);
    // A No keeps the mark, so the next call asks again.
    EXPECT_TRUE(t.A.CueListEdited);

    t.Ui.Answers.push_back(MbResult::Yes);
    EXPECT_TRUE(t.A.ConfirmDiscardEdits());
    EXPECT_FALSE(t.A.CueListEdited);
}

// Folder and last suffix go first, then the rest is split: "A-B-C" gives "A" and "B-C", while
// "no.ext" keeps its inner dot. Blanks around the dash are dropped, but a name without a dash
// keeps its outer ones.
TEST(DeriveAlbumFromFileName, SplitsAtFirstDash)
{
    struct Case {
        const char* file;
        const char* performer;
        const char* title;
    } cases[] = {
        {"/m/Artist - My Album.wav", "Artist", "My Album"},
        {"/m/Concert.wav", "", "Concert"},
        {"/m/-Intro.wav", "", "Intro"},
        {"/m/A-B-C.wav", "A", "B-C"},
        {"/m/ Spaced .wav", "", " Spaced "},
        {"/m/no.ext.wv", "", "no.ext"},
    };
    for (const auto& c : cases) {
        // A new application for each case, because a derivation can leave earlier album fields as
        // they were, as the last check shows.
        TestApp t;
        t.A.AudioFileName = c.file;
        t.A.DeriveAlbumFromFileName();
        EXPECT_EQ(t.A.AlbumPerformer, c.performer) << c.file;
        EXPECT_EQ(t.A.AlbumTitle, c.title) << c.file;
    }
    TestApp keep;
    keep.A.AlbumPerformer = "P";
    keep.A.AlbumTitle = "T";
    // Nothing remains of this name once its suffix is gone, so both fields keep their values
    // instead of being emptied.
    keep.A.AudioFileName = "/m/.wav";
    keep.A.DeriveAlbumFromFileName();
    EXPECT_EQ(keep.A.AlbumPerformer, "P");
    EXPECT_EQ(keep.A.AlbumTitle, "T");
}

TEST(OpenAudioFile, SelectsEvenAFileThatIsNoWav)
{
    CwdGuard cwd;
    TestApp t;
    WriteFile(t.Path("Artist - Album.wav"), "not a wav");
    ProcessCommandLine(t.A, {t.Path("Artist - Album.wav")});
    EXPECT_EQ(t.A.WavFileName, t.Path("Artist - Album.wav"));
    // Selected and valid are separate states: the name is taken although the content could not be
    // read as WAV, with the sample count at 0 and no message box.
    EXPECT_FALSE(t.A.WavFileValid);
    EXPECT_EQ(t.A.WavFileSamples, 0);
    EXPECT_EQ(t.A.AudioFileName, t.A.WavFileName);
    EXPECT_EQ(t.A.AlbumPerformer, "Artist");
    EXPECT_EQ(t.Ui.LastStatus(), "Audio file 'Artist - Album.wav' has been selected");
    EXPECT_EQ(t.Ui.Title, "Artist - Album.wav - Sonomarkrix 1.8.5");
    EXPECT_TRUE(t.Ui.States.Read);
    EXPECT_TRUE(t.Ui.States.DeleteCueList);
    EXPECT_FALSE(t.Ui.States.Write);
    EXPECT_TRUE(t.Ui.Boxes.empty());
    EXPECT_EQ(fs::current_path(), fs::path(t.Dir));
}

TEST(OpenAudioFile, DialogCancelChangesNothing)
{
    TestApp t;
    // An empty name makes OpenAudioFile ask through the file dialog. No answer is queued here,
    // which counts as cancelled.
    OpenAudioFile(t.A, "");
    ASSERT_EQ(t.Ui.OpenRequests.size(), 1u);
    EXPECT_EQ(t.Ui.OpenRequests[0].title, "Select WAV file...");
    EXPECT_EQ(t.Ui.OpenRequests[0].filter, "WAV & WavPack Files (*.wav; *.wv)|*.wav;*.wv|All Files (*.*)|*.*");
    EXPECT_TRUE(t.A.WavFileName.empty());
    EXPECT_TRUE(t.Ui.Statuses.empty());
}

TEST(CommandLine, RelativePathWithFolderIsFoundAndCwdMoves)
{
    CwdGuard cwd;
    TestApp t;
    fs::create_directories(t.Path("sub"));
    WriteFile(t.Path("sub/song.WAV"), "");
    fs::current_path(t.Dir);
    ProcessCommandLine(t.A, {"sub/song.WAV"});
    // The full path is stored. After the move into "sub", the relative "sub/song.WAV" would no
    // longer lead to the file.
    EXPECT_EQ(t.A.WavFileName, t.Path("sub/song.WAV"));
    EXPECT_EQ(fs::current_path(), fs::path(t.Path("sub")));
}

TEST(CommandLine, SwitchesAndPendingArguments)
{
    // A switch waiting for a value takes the next argument whatever it looks like: after -d, "-x"
    // is a preset name and closes nothing. In the last row -x is still reached, so the switches
    // before it neither end the line nor swallow it.
    struct Case {
        std::vector<std::string> args;
        bool closes;
        const char* format;  // FormatPoints afterwards
    } cases[] = {
        {{}, false, "default"},
        {{"-x"}, true, "default"},
        {{"-X"}, true, "default"},
        {{"-d", "-x"}, false, "minus x"},
        {{"-D", "Short"}, false, "short"},
        {{"-d", "short"}, false, "default"},  // names compare exactly
        {{"-x", "-d"}, true, "default"},      // trailing -d does nothing
        {{"-t"}, false, "default"},
        {{"-e", "-q", "-i", "-x"}, true, "default"},
    };
    for (const auto& c : cases) {
        CwdGuard cwd;
        TestApp t;
        t.A.Config.Presets = {Preset("Short", "short"), Preset("-x", "minus x")};
        // A marker value: a lookup that finds no preset must leave it in place.
        t.A.Config.Format.FormatPoints = "default";
        ProcessCommandLine(t.A, c.args);
        EXPECT_EQ(t.A.CloseRequested, c.closes) << ::testing::PrintToString(c.args);
        EXPECT_EQ(t.A.Config.Format.FormatPoints, c.format) << ::testing::PrintToString(c.args);
        // Applying a preset takes over its points but not its name.
        EXPECT_EQ(t.A.Config.Format.FormatName, "");
        EXPECT_TRUE(t.Ui.Boxes.empty()) << ::testing::PrintToString(c.args);
    }
}

// Never a silent success: a switch that needs a WAV file with none selected, an unknown
// switch and a file the program does not open are errors naming them, and end the line.
TEST(CommandLine, WhatCannotBeDoneIsAnErrorThatEndsTheLine)
{
    const char* cases[] = {"-r", "-w", "--find-tracks", "-y", "noext", "file.unknown", "song.flac"};
    for (const char* arg : cases) {
        CwdGuard cwd;
        TestApp t;
        // The trailing -x is a probe: CloseRequested would become true if processing went on past
        // the error.
        ProcessCommandLine(t.A, {arg, "-x"});
        ASSERT_EQ(t.Ui.Boxes.size(), size_t(1)) << arg;
        EXPECT_EQ(t.Ui.LastBox().Caption, "Error") << arg;
        EXPECT_NE(t.Ui.LastBox().Text.find(arg), std::string::npos) << t.Ui.LastBox().Text;
        EXPECT_TRUE(t.A.CommandLineAborted) << arg;
        EXPECT_FALSE(t.A.CloseRequested) << arg;
    }
    CwdGuard cwd;
    TestApp t;
    ProcessCommandLine(t.A, {t.Path("missing.wav"), "-r"});
    // Exactly one box also shows that -r did not run, since with no file selected it would have
    // raised an error of its own.
    ASSERT_EQ(t.Ui.Boxes.size(), size_t(1));
    EXPECT_EQ(t.Ui.LastBox().Text, "WAV file '" + t.Path("missing.wav") + "' not found.");
    EXPECT_EQ(t.A.WavFileName, "");
    EXPECT_TRUE(t.A.CommandLineAborted);
}

TEST(CommandLine, FailedTextSaveEndsProcessing)
{
    CwdGuard cwd;
    TestApp t;
    // The folder does not exist, so the save fails, and the -x behind it must not be carried out.
    ProcessCommandLine(t.A, {"-t", t.Path("missing-folder/list.txt"), "-x", "-d", "Short"});
    EXPECT_TRUE(t.A.CommandLineAborted);
    EXPECT_FALSE(t.A.CloseRequested);
    ASSERT_FALSE(t.Ui.Boxes.empty());
    EXPECT_EQ(t.Ui.LastBox().Icon, MbIcon::Error);
}

// Without a view the cues are rendered only for what reads them, with the same text.
TEST(CommandLine, WithoutAViewRendersOnlyWhenTheTextIsRead)
{
    CwdGuard cwd;
    // Index 0 holds the listing made with a view, index 1 the one made without.
    std::string listings[2];
    for (const bool shown : {true, false}) {
        TestApp t;
        t.Ui.ViewShown = shown;
        std::ofstream(t.Path("in.cue")) << "FILE \"song.mp3\" MP3\n  TRACK 01 AUDIO\n    INDEX 01 00:01:00\n"
                                           "  TRACK 02 AUDIO\n    INDEX 01 00:03:00\n";
        // Compared as a difference, so renders from before the command line do not count.
        const int rendersBefore = t.Ui.Renders;
        ProcessCommandLine(t.A, {t.Path("in.cue")});
        ASSERT_EQ(t.A.CueCount, 2);
        // Without a view the load only marks the text stale, while the count panel is updated in
        // both cases.
        EXPECT_EQ(t.A.Deferral.Stale, !shown);
        EXPECT_EQ(t.Ui.Renders > rendersBefore, shown);
        EXPECT_EQ(t.Ui.CountPanel, "2 Cues loaded");
        // The cue sheet export renames the audio file: the view keeps the name it had.
        ProcessCommandLine(t.A, {"-e", t.Path("out.cue"), "-t", t.Path("list.txt")});
        EXPECT_EQ(FileNamePart(t.A.AudioFileName), "song.wav");
        EXPECT_FALSE(t.A.Deferral.Stale);
        EXPECT_EQ(t.A.Rendered.CueFirstLine.size(), 2u);
        EXPECT_EQ(t.A.Rendered.Grid.Count(), shown ? 2 : 0);  // no grid, no grid rows
        std::ifstream in(t.Path("list.txt"), std::ios::binary);
        listings[shown ? 0 : 1].assign(std::istreambuf_iterator<char>(in), {});
    }
    // Both listings are written after -e changed the name to song.wav, so a late render that took
    // the current name would fail here. This check also keeps two empty listings from passing as
    // equal.
    EXPECT_NE(listings[0].find("File: song.mp3"), std::string::npos) << listings[0];
    EXPECT_EQ(listings[0], listings[1]);
}

TEST(Close, SavesSettingsOnlyWithSaveOnExit)
{
    TestApp t;
    // Removed first, so that a settings file found later can only come from Close.
    fs::remove(t.Path("sonomark.ini"));
    t.A.Config.SaveOnExit = false;
    t.A.Close();
    EXPECT_FALSE(fs::exists(t.Path("sonomark.ini")));
    t.A.Config.SaveOnExit = true;
    t.A.Close();
    EXPECT_TRUE(fs::exists(t.Path("sonomark.ini")));
    EXPECT_TRUE(t.Ui.Boxes.empty());
}

namespace {

// The edit page's states follow the grid's current cue, all decided in the core.
TEST(CommandStates, EditPageFollowsTheCurrentCue)
{
    TestApp t;
    t.A.Cues[0] = MakeCue(1, 0, "a");
    t.A.CueCount = 1;
    const CommandStates none = ComputeCommandStates(t.A, false, false);
    EXPECT_TRUE(none.AddCue);
    // Joined with ||, so a single state left on fails the check.
    EXPECT_FALSE(none.EditCueFields || none.EditCueTimes || none.SetCueBoundary || none.DuplicateCue ||
                 none.DeleteCue || none.PlayGridCue);
    const CommandStates noFile = ComputeCommandStates(t.A, false, true);
    EXPECT_TRUE(noFile.EditCueFields && noFile.EditCueTimes && noFile.DuplicateCue && noFile.DeleteCue);
    EXPECT_FALSE(noFile.SetCueBoundary);  // no position to take
    // The one change between the two calls, so it alone turns SetCueBoundary on.
    t.A.WavFileValid = true;
    EXPECT_TRUE(ComputeCommandStates(t.A, false, true).SetCueBoundary);
}

}  // namespace
