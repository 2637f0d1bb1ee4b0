/*
 * Tests that take the rendered text window to its ways out: a saved file, the clipboard and the
 * printer, plus the RTF writer that produces the rich form. A test sets lines, cues or the fake
 * interface's answers, runs one command on the app, then reads back what the fake recorded:
 * statuses, message boxes, dialog requests, clipboard texts. Success shows as a status, failure as
 * an error box, and a cancelled dialog as neither. The fake's records add up over a test, so
 * several tests note the status count before a second command.
 */
#include "commands/view_output.h"

#include <gtest/gtest.h>

#include "base/paths.h"

#include "support/fakes.h"
#include "view/rtf_writer.h"

namespace {

// GoogleTest builds a new fixture for each test, so nothing recorded by one test reaches the next.
struct OutputTest : ::testing::Test {
    TestApp t;
    void SetUp() override
    {
        // The lines are put straight into the rendered view, so no cues or rendering are needed.
        // They include an empty line and a tab, which the outputs have to keep.
        t.A.Rendered.Lines = {"File: song.wav", "", "1) Basic: 0:01.000 Intro", "a\tb"};
    }
};

// In a saved file every line ends in CR LF, the last one too; the plain clipboard text uses a bare
// LF instead.
const char* const ViewPlain = "File: song.wav\r\n\r\n1) Basic: 0:01.000 Intro\r\na\tb\r\n";

}  // namespace

TEST_F(OutputTest, SaveChoosesPlainTextOnlyForTxt)
{
    struct Case { const char* name; bool plain; };
    // Only the last extension counts, in either case: "LIST.TXT" is plain, while "list.txt.bak"
    // and a name without an extension become RTF.
    const Case cases[] = {{"list.txt", true}, {"LIST.TXT", true}, {"list.rtf", false},
                          {"list.doc", false}, {"list", false}, {"list.txt.bak", false}};
    for (const auto& c : cases) {
        ASSERT_TRUE(SaveText(t.A, t.Path(c.name))) << c.name;
        const std::string bytes = ReadFile(t.Path(c.name));
        if (c.plain) EXPECT_EQ(bytes, ViewPlain) << c.name;
        else EXPECT_EQ(bytes.rfind("{\\rtf1", 0), 0u) << c.name;
        EXPECT_EQ(t.Ui.LastStatus(), std::string("Text window has been saved to '") + c.name + "'");
    }
    // A path given by the caller is used as it is, without opening the save dialog.
    EXPECT_TRUE(t.Ui.SaveRequests.empty());
    EXPECT_FALSE(t.A.CommandLineAborted);
}

// Written in blocks: lines that end at, cross and pass a block's edge, and one longer
// than a block, come out whole and in order.
TEST_F(OutputTest, SaveWritesLongTextsWhole)
{
    std::string want;
    t.A.Rendered.Lines.clear();
    for (int i = 0; i < 5000; ++i) {
        // Lengths run from the bare number up to 60 letters more, so line ends fall at shifting
        // offsets.
        std::string line = std::to_string(i) + std::string(size_t(i * 37 % 61), char('a' + i % 26));
        if (i == 2500) line = std::string(200 * 1024, 'L') + "end";
        if (i % 1000 == 999) line.clear();
        // Must come before the push_back, which moves the line away.
        want += line + "\r\n";
        t.A.Rendered.Lines.push_back(std::move(line));
    }
    ASSERT_TRUE(SaveText(t.A, t.Path("long.txt")));
    EXPECT_EQ(ReadFile(t.Path("long.txt")), want);
    EXPECT_EQ(ViewPlainText(t.A.Rendered), want);
}

TEST_F(OutputTest, SaveReplacesAnExistingFile)
{
    // Longer than the new text, so any old bytes left behind it would show.
    WriteFile(t.Path("old.txt"), std::string(500, 'x'));
    ASSERT_TRUE(SaveText(t.A, t.Path("old.txt")));
    EXPECT_EQ(ReadFile(t.Path("old.txt")), ViewPlain);
}

TEST_F(OutputTest, InteractiveSaveProposesTheAudioFileName)
{
    t.A.WavFileName = "/music/song.take2.wav";
    t.Ui.SaveAnswers.push_back(t.Path("chosen.txt"));
    ASSERT_TRUE(SaveText(t.A, ""));
    ASSERT_EQ(t.Ui.SaveRequests.size(), 1u);
    const FileDialogRequest& req = t.Ui.SaveRequests[0];
    EXPECT_EQ(req.title, "Save Text file...");
    EXPECT_EQ(req.filter, "Rich Text (*.rtf)|*.rtf|Rich Text (*.doc)|*.doc|Plain text (*.txt)|*.txt|All files (*.*)|*.*");
    EXPECT_EQ(req.defaultExt, "rtf");
    // Only the last extension is dropped and the folder left out: "/music/song.take2.wav" gives
    // "song.take2".
    EXPECT_EQ(req.fileName, "song.take2");
    EXPECT_EQ(ReadFile(t.Path("chosen.txt")), ViewPlain);

    // Cancelled: no file, no message.
    t.A.WavFileName.clear();
    const size_t statuses = t.Ui.Statuses.size();
    EXPECT_FALSE(SaveText(t.A, ""));
    EXPECT_EQ(t.Ui.SaveRequests.back().fileName, "");
    EXPECT_EQ(t.Ui.Statuses.size(), statuses);
    EXPECT_TRUE(t.Ui.Boxes.empty());
    // Cancelling is not a failure, so a command line run is not aborted as it is for an unwritable
    // path.
    EXPECT_FALSE(t.A.CommandLineAborted);
}

TEST_F(OutputTest, UnwritablePathShowsErrorAndEndsCommandLine)
{
    const std::string path = t.Path("missing/list.txt");
    EXPECT_FALSE(SaveText(t.A, path));
    ASSERT_EQ(t.Ui.Boxes.size(), 1u);
    EXPECT_EQ(t.Ui.Boxes[0].Caption, "Error");
    EXPECT_EQ(t.Ui.Boxes[0].Icon, MbIcon::Error);
    EXPECT_NE(t.Ui.Boxes[0].Text.find("'" + path + "'"), std::string::npos);
    EXPECT_TRUE(t.Ui.Statuses.empty() || t.Ui.LastStatus().find("saved") == std::string::npos);
    EXPECT_TRUE(t.A.CommandLineAborted);
}

TEST_F(OutputTest, CopyAllOffersPlainAndRichText)
{
    t.A.Rendered.Lines.push_back("caf\xE9");  // Windows-1252 byte reaches the clipboard as UTF-8
    CopyAllText(t.A);
    EXPECT_EQ(t.Ui.ClipPlain, "File: song.wav\n\n1) Basic: 0:01.000 Intro\na\tb\ncaf\xC3\xA9\n");
    EXPECT_NE(t.Ui.ClipRtf.find("1) Basic: 0:01.000 Intro\\par"), std::string::npos);
    EXPECT_NE(t.Ui.ClipRtf.find("caf\\u233\\'e9\\par"), std::string::npos);
    EXPECT_EQ(t.Ui.LastStatus(), "Contents of text window have been copied to clipboard");

    // An empty view is still copied: it replaces the earlier clipboard text and reports success.
    t.A.Rendered.Lines.clear();
    CopyAllText(t.A);
    EXPECT_EQ(t.Ui.ClipPlain, "");
    EXPECT_EQ(t.Ui.LastStatus(), "Contents of text window have been copied to clipboard");
}

TEST_F(OutputTest, CopySelectedNeedsASelection)
{
    CopySelectedText(t.A);
    EXPECT_TRUE(t.Ui.Statuses.empty());
    EXPECT_TRUE(t.Ui.UnavailableAsks.empty());

    t.Ui.Selection = "Basic\nIn";
    CopySelectedText(t.A);
    EXPECT_EQ(t.Ui.ClipPlain, "Basic\nIn");
    // The selection does not end in a line break, so its last line gets no \par.
    EXPECT_NE(t.Ui.ClipRtf.find("Basic\\par\r\nIn}"), std::string::npos);
    EXPECT_EQ(t.Ui.LastStatus(), "Selected text has been copied to clipboard");
}

TEST_F(OutputTest, PrintReportsAMissingPrinter)
{
    t.A.BaseTitle = "Sonomarkrix 1.8.5";
    PrintText(t.A);
    EXPECT_EQ(t.Ui.LastStatus(), "Contents of text window have been sent to default printer");
    t.Ui.PrinterAvailable = false;
    const size_t statuses = t.Ui.Statuses.size();
    PrintText(t.A);
    EXPECT_EQ(t.Ui.Statuses.size(), statuses);
    ASSERT_EQ(t.Ui.Boxes.size(), 1u);
    EXPECT_EQ(t.Ui.Boxes[0].Caption, "Error");
    EXPECT_NE(t.Ui.Boxes[0].Text.find("No printer"), std::string::npos);
}

TEST_F(OutputTest, PrintToAFileOrCancelledInTheDialog)
{
    t.Ui.PrintFile = "/home/u/song.pdf";
    PrintText(t.A);
    EXPECT_EQ(t.Ui.LastStatus(), "Contents of text window have been printed to 'song.pdf'");
    // PrintFile is still set, yet a cancelled dialog reports nothing.
    t.Ui.PrintCancelled = true;
    const size_t statuses = t.Ui.Statuses.size();
    PrintText(t.A);
    EXPECT_EQ(t.Ui.Statuses.size(), statuses);
    EXPECT_TRUE(t.Ui.Boxes.empty());
}

TEST_F(OutputTest, ThePdfIsProposedBesideTheWavNamedAfterItWhole)
{
    t.A.WavFileName = "/music/lp/Artist - Album - Side A.wav";
    t.A.BaseTitle = "Sonomarkrix 1.8.5";
    PrintText(t.A);
    EXPECT_EQ(t.Ui.ProposedPdf, "/music/lp/Artist - Album - Side A.pdf");
    t.A.WavFileName.clear();
    PrintText(t.A);
    // Without a WAV a fixed name is proposed; only the name is checked here, not the folder.
    EXPECT_EQ(FileNamePart(t.Ui.ProposedPdf), "cue list.pdf");
}

TEST_F(OutputTest, APdfThatCouldNotBeWrittenIsReportedNotPrinted)
{
    t.Ui.PrintFile = "/tmp/shared/song.pdf";
    // A bare reason is introduced with the file's path, while one that already names the path
    // stands alone. Both get a closing full stop.
    struct Case {
        std::string Reason, Box;
    } cases[] = {
        {"No space left on device", "Can't write PDF file '/tmp/shared/song.pdf':\nNo space left on device."},
        {"'/tmp/shared/song.pdf' is a link of another user; nothing has been written",
         "'/tmp/shared/song.pdf' is a link of another user; nothing has been written."},
    };
    for (const Case& c : cases) {
        // Boxes pile up, so they are cleared for the count of one to hold in each case.
        t.Ui.Boxes.clear();
        t.Ui.PrintFailure = c.Reason;
        const size_t statuses = t.Ui.Statuses.size();
        PrintText(t.A);
        EXPECT_EQ(t.Ui.Statuses.size(), statuses) << "no success reported";
        ASSERT_EQ(t.Ui.Boxes.size(), 1u);
        EXPECT_EQ(t.Ui.Boxes[0].Text, c.Box);
    }
}

namespace {
// Two cues at 44100 Hz, rendered.
void ShowTwo(TestApp& t, const CUEARRAY& first, const CUEARRAY& second)
{
    t.A.SampleRate = 44100;
    t.A.Cues = {first, second};
    // The count is kept apart from the array, and both must be set before rendering.
    t.A.CueCount = 2;
    t.A.RenderCueList();
}
}  // namespace

TEST_F(OutputTest, CopyGridRowsGivesATableWithTitles)
{
    // At 44100 Hz the second cue begins at 88200 / 44100 = 2 s and ends at 132300 / 44100 = 3 s.
    // The first has no length, so its End and Length stay blank. Its tab, CR and LF each become
    // one space, since they would otherwise split the row.
    ShowTwo(t, MakeCue(44100, 0, "Caf\xE9", "two\tcells\r\nand lines", "rgn"),
            MakeCue(88200, 44100, "Caf\xC3\xA9", "", "trak"));
    // Out-of-range rows (the blank row of an empty list) are left out; order as given.
    CopyGridRows(t.A, {1, 0, 7, -1});
    EXPECT_EQ(t.Ui.ClipPlain, "#\tType\tBegin\tEnd\tLength\tLabel\tNote\n"
                              "2\tTrack\t0:02.000\t0:03.000\t0:01.000\tCaf\xC3\xA9\t\n"
                              "1\tBasic\t0:01.000\t\t\tCaf\xC3\xA9\ttwo cells  and lines\n");
    EXPECT_EQ(t.Ui.ClipRtf, "");
    EXPECT_EQ(t.Ui.LastStatus(), "Selected rows have been copied to clipboard");

    t.Ui.ClipPlain.clear();
    const size_t statuses = t.Ui.Statuses.size();
    // Two cues make rows 0 and 1, so row 2 leaves nothing to copy: clipboard and status stay
    // untouched.
    CopyGridRows(t.A, {2});
    t.A.CueCount = 0;
    t.A.RenderCueList();
    CopyGridRows(t.A, {0});
    EXPECT_EQ(t.Ui.ClipPlain, "");
    EXPECT_EQ(t.Ui.Statuses.size(), statuses);
}

// A front end without a view keeps no grid rows; a copy of rows makes them.
TEST_F(OutputTest, CopyGridRowsWithoutAGridRendersThem)
{
    // Has to be set before ShowTwo renders, or the grid rows would already exist.
    t.Ui.ViewShown = false;
    ShowTwo(t, MakeCue(44100, 0, "Intro", "", "rgn"), MakeCue(88200, 44100, "Solo", "Guitar", "trak"));
    EXPECT_EQ(t.A.CurrentView().Grid.Count(), 0);
    CopyGridRows(t.A, {1});
    EXPECT_EQ(t.Ui.ClipPlain, "#\tType\tBegin\tEnd\tLength\tLabel\tNote\n"
                              "2\tTrack\t0:02.000\t0:03.000\t0:01.000\tSolo\tGuitar\n");
}

TEST(RtfWriter, EscapesAndStyle)
{
    RtfStyle style;
    style.FontName = "Courier New";
    style.SizePoints = 12;
    style.Bold = true;
    style.TextRgb = 0x000080;
    style.BackgroundRgb = 0xFFFFE1;
    const std::string rtf = WriteRtf({"a\\b{c}\td", "\xC3\xA9\xE9\xE2\x82\xAC\xF0\x9F\x8E\xB5", "\x01"}, true, style);
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi", 0), 0u);
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fnil\\fcharset0 Courier New;}}"), std::string::npos);
    // The empty first entry is colour 0, which makes the text colour 1 and the background colour
    // 2.
    EXPECT_NE(rtf.find("{\\colortbl ;\\red0\\green0\\blue128;\\red255\\green255\\blue225;}"), std::string::npos);
    // \fs counts half points, so 12 points become 24.
    EXPECT_NE(rtf.find("\\fs24\\cf1\\cb2\\chcbpat2\\b "), std::string::npos);
    EXPECT_NE(rtf.find("a\\\\b\\{c\\}\\tab d\\par"), std::string::npos);
    // UTF-8 and Windows-1252 é alike, the euro sign, a pair of UTF-16 halves.
    EXPECT_NE(rtf.find("\\u233\\'e9\\u233\\'e9\\u8364\\'80\\u-10180?\\u-8267?\\par"), std::string::npos);
    EXPECT_NE(rtf.find("\\'01\\par\r\n}"), std::string::npos);
    // Every brace that opens is closed.
    int depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        // Skips the character after a backslash, so escaped braces are not counted as groups.
        if (rtf[i] == '\\') { ++i; continue; }
        depth += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
        // Checked at every step, because a closing brace ahead of its opening one could still sum
        // to zero.
        ASSERT_GE(depth, 0);
    }
    EXPECT_EQ(depth, 0);
}

TEST(RtfWriter, StyleFromSettingsResolvesSystemColors)
{
    Settings s;  // navy on the system window colour
    s.FontStyleItalic = true;
    const RtfStyle style = RtfStyleOf(s);
    EXPECT_EQ(style.TextRgb, 0x000080u);
    // The system window colour has to come out as a plain RGB value, here white, because the
    // colour table holds only red, green and blue parts.
    EXPECT_EQ(style.BackgroundRgb, 0xFFFFFFu);
    EXPECT_TRUE(style.Italic);
    EXPECT_EQ(style.FontName, "Arial");
}
