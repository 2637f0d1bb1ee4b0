/*
 * Checks the decisions behind the cue sheet and burn dialogs without opening a window. Some tests
 * call plain functions that split paths, derive album data from a file name or judge whether a
 * dialog may close. The export and launch tests run whole commands on a TestApp: answers are
 * queued in its fake UI, the command takes them as its dialogs come up, and the test then reads
 * the recorded requests, settings, written file and started programs. Answers have to be queued
 * before the command runs.
 */
#include <gtest/gtest.h>

#include "commands/burn.h"
#include "commands/import_export.h"
#include "fakes.h"
#include "formats/burn_dialog.h"
#include "formats/cue_sheet_dialog.h"

TEST(CueSheetDialogLogic, AudioFileShownAndChosen)
{
    EXPECT_EQ(ShownAudioFile("/music/A.wav", true), "/music/A.wav");
    EXPECT_EQ(ShownAudioFile("/music/A.wav", false), "A.wav");
    // A bare name keeps the folder handed in; a typed folder wins.
    EXPECT_EQ(GetAudioFile("A.wav", "/music/A.wav"), "/music/A.wav");
    EXPECT_EQ(GetAudioFile("B.flac", "/music/A.wav"), "/music/B.flac");
    EXPECT_EQ(GetAudioFile("/other/B.wav", "/music/A.wav"), "/other/B.wav");
    // An empty name still gets the folder, separator included, while a second argument without a
    // folder, as in the next check, adds nothing.
    EXPECT_EQ(GetAudioFile("", "/music/A.wav"), "/music/");
    EXPECT_EQ(GetAudioFile("A.wav", "A.wav"), "A.wav");
}

TEST(CueSheetDialogLogic, NameChangeDerivesAlbumAndTag)
{
    // The text splits at the first hyphen, so "a-b-c.wv" gives performer "a" and title "b-c";
    // without a hyphen the whole name is the title. The tag comes from the extension alone: ".mp3"
    // has no name but is still MP3, and .wv or no extension falls back to WAVE.
    struct Case {
        std::string text;
        bool hasName;
        std::string title, performer, tag;
    } cases[] = {
        {"Artist - Album.wav", true, "Album", "Artist", "WAVE"},
        {"/x/Concert.MP3", true, "Concert", "", "MP3"},
        {"a-b-c.wv", true, "b-c", "a", "WAVE"},
        {".mp3", false, "", "", "MP3"},
        {"", false, "", "", "WAVE"},
    };
    for (const Case& c : cases) {
        AudioFileNameDerivation d = DeriveFromAudioFileName(c.text);
        EXPECT_EQ(d.HasName, c.hasName) << c.text;
        EXPECT_EQ(d.Title, c.title) << c.text;
        EXPECT_EQ(d.Performer, c.performer) << c.text;
        EXPECT_EQ(d.FileTag, c.tag) << c.text;
    }
}

TEST(CueSheetDialogLogic, CloseChecks)
{
    int asked = 0, shown = 0;
    bool answer = false;
    auto ask = [&] {
        ++asked;
        return answer;
    };
    auto show = [&] { ++shown; };
    CueSheetDialogData c;
    bool bySave = false;
    // Cancel closes without checks, even with bad numbers.
    c.InsertGaps = true;
    c.GapTime = "abc";
    EXPECT_EQ(CueSheetCloseQuery(bySave, c, "", ask, show), CueSheetCloseVerdict::Allow);
    EXPECT_EQ(asked + shown, 0);

    bySave = true;
    // An empty audio file name raises the question, and a no sends the focus back to that field.
    // The query also clears bySave, which is why it is set again before each further call.
    EXPECT_EQ(CueSheetCloseQuery(bySave, c, "", ask, show), CueSheetCloseVerdict::FocusAudioFile);
    EXPECT_FALSE(bySave);
    answer = true;
    bySave = true;
    // A yes gets past the empty name, and the check goes on to the gap time, where "abc" is no
    // number and the message is shown once.
    EXPECT_EQ(CueSheetCloseQuery(bySave, c, "", ask, show), CueSheetCloseVerdict::FocusGapTime);
    EXPECT_EQ(shown, 1);

    // Gaps off: the gap text is not looked at. Offset with the wrong separator fails.
    c.InsertGaps = false;
    c.AddOffset = true;
    c.OffsetTime = "1.5";
    c.DecimalSeparator = ',';
    bySave = true;
    EXPECT_EQ(CueSheetCloseQuery(bySave, c, "a.wav", ask, show), CueSheetCloseVerdict::FocusOffsetTime);
    c.DecimalSeparator = '.';
    c.Index0Time = "not checked";
    bySave = true;
    EXPECT_EQ(CueSheetCloseQuery(bySave, c, "a.wav", ask, show), CueSheetCloseVerdict::Allow);
}

TEST(CueSheetExportDialog, OptionsGoInAndComeBack)
{
    TestApp t;
    t.A.Cues[0] = CUEARRAY{0, 0, 0, "T", "", "trak"};
    t.A.CueCount = 1;
    t.A.SampleRate = 44100;
    t.A.AudioFileName = "/m/Live.mp3";
    t.A.AlbumPerformer = "P";
    t.A.AlbumTitle = "T";
    t.A.Config.CueSheetGapTime = "";
    t.A.DecimalSeparator = ',';

    CueSheetDialogData answer;
    answer.AudioFile = t.Path("Live.mp3");
    answer.FileTag = "MP3";
    answer.Title = "  New Title ";
    answer.Performer = "New P";
    answer.AbsolutePath = true;
    answer.IncludeCDText = false;
    answer.GapTime = "3";
    answer.BurnRequested = true;
    t.Ui.CueSheetAnswers = {answer};
    t.Ui.SaveAnswers = {t.Path("out.cue")};
    t.Ui.BurnAnswers = {BurnDialogData{"\"/usr/bin/burner\"", "-burn %s -eject"}};
    ASSERT_EQ(ExportCueSheet(t.A, ""), 1);

    ASSERT_EQ(t.Ui.CueSheetShown.size(), 1u);
    const CueSheetDialogData& shown = t.Ui.CueSheetShown[0];
    // The current .mp3 name is offered with a .wav extension, in the same folder.
    EXPECT_EQ(shown.AudioFile, "/m/Live.wav");
    EXPECT_EQ(shown.Title, "T");
    EXPECT_EQ(shown.GapTime, "0");  // an empty time is offered as 0
    EXPECT_EQ(shown.DecimalSeparator, ',');
    // The save name is built from the answer's audio file, not from the document's former
    // /m/Live.mp3, and drops the extension.
    EXPECT_EQ(t.Ui.SaveRequests.at(0).fileName, t.Path("Live"));
    EXPECT_EQ(t.Ui.SaveRequests[0].title, "Export Cue Sheet...");

    EXPECT_EQ(t.A.AlbumTitle, "New Title");
    EXPECT_TRUE(t.A.Config.CueSheetAbsolutePath);
    EXPECT_EQ(t.A.Config.CueSheetGapTime, "3");
    // With IncludeCDText off no title or performer lines are written, and AbsolutePath puts the
    // full path in the FILE line.
    EXPECT_EQ(ReadFile(t.Path("out.cue")),
              "REM Created by Sonomarkrix\r\nFILE \"" + t.Path("Live.mp3") + "\" MP3\r\n  TRACK 01 AUDIO\r\n"
              "    INDEX 01 00:00:00\r\n");
    ASSERT_EQ(t.ShellFake.Started.size(), 1u);
    EXPECT_EQ(t.ShellFake.Started[0].Program, "/usr/bin/burner");
    EXPECT_EQ(t.ShellFake.Started[0].Arguments, (std::vector<std::string>{"-burn", t.Path("out.cue"), "-eject"}));
    EXPECT_EQ(t.A.Config.BurnApplArguments, "-burn %s -eject");
}

TEST(CueSheetExportDialog, CancelledSaveKeepsDialogChoices)
{
    TestApp t;
    t.A.Cues[0] = CUEARRAY{0, 0, 0, "T", "", "trak"};
    t.A.CueCount = 1;
    CueSheetDialogData answer;
    answer.AudioFile = "/m/B.wav";
    answer.Performer = "Q";
    t.Ui.CueSheetAnswers = {answer};
    // No save answer is queued, so the save dialog counts as cancelled: the export returns 0, yet
    // the choices made in the options dialog stay in the document.
    EXPECT_EQ(ExportCueSheet(t.A, ""), 0);
    EXPECT_EQ(t.A.AudioFileName, "/m/B.wav");
    EXPECT_EQ(t.A.AlbumPerformer, "Q");
    // The options dialog cancelled: nothing asked after it.
    EXPECT_EQ(ExportCueSheet(t.A, ""), 0);
    EXPECT_EQ(t.Ui.SaveRequests.size(), 1u);
}

TEST(BurningApplication, TemplatesAndCancel)
{
    // The file name is put in as one argument, blank and all, whether or not the template quotes
    // %s; %% stands for a single percent sign.
    struct Case {
        std::string args;
        std::vector<std::string> want;
    } cases[] = {
        {"\"%s\"", {"/music/Album One.cue"}},
        {"-burn %s -eject", {"-burn", "/music/Album One.cue", "-eject"}},
        {"-n 100%%", {"-n", "100%"}},
    };
    for (const Case& c : cases) {
        TestApp t;
        t.Ui.BurnAnswers = {BurnDialogData{"/bin/burn", c.args}};
        LaunchBurningApplication(t.A, "/music/Album One.cue");
        ASSERT_EQ(t.ShellFake.Started.size(), 1u);
        EXPECT_EQ(t.ShellFake.Started[0].Arguments, c.want) << c.args;
        EXPECT_EQ(t.A.Config.BurnApplPath, "/bin/burn");
    }
    TestApp t;
    t.A.Config.BurnApplPath = "/old";
    t.Ui.BurnAnswers = {std::nullopt};
    LaunchBurningApplication(t.A, "/x.cue");
    EXPECT_TRUE(t.ShellFake.Started.empty());
    EXPECT_EQ(t.A.Config.BurnApplPath, "/old");
}

TEST(BurningApplication, BrowseNames)
{
    // Outer blanks and quotes go, even when the closing quote is absent.
    EXPECT_EQ(BurnBrowseFileName("  \"/opt/burn/app\"  "), "/opt/burn/app");
    EXPECT_EQ(BurnBrowseFileName("\"/opt/half"), "/opt/half");
    EXPECT_EQ(BurnBrowseFileName("   "), "");
    EXPECT_EQ(QuotedProgramPath("/opt/b"), "\"/opt/b\"");
}
