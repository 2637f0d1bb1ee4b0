/*
 * Checks both directions of the Audacity label format. DumpAudacityLabels and ParseAudacityLabels
 * work on text alone, while ExportAudacityLabels and ImportAudacityLabels add the file, the
 * message boxes and the application's cue list. Labels hold times in seconds and the cues hold
 * samples, which the parser counts at 44100 Hz. A failed import or export must leave the previous
 * state as it was, and the error tests set up an old list or an old file to show that.
 */
#include <gtest/gtest.h>

#include "commands/import_export.h"
#include "cue_fixtures.h"
#include "fakes.h"
#include "formats/audacity_labels.h"

TEST(AudacityLabels, ExportLines)
{
    // A point is written with its end equal to its start. Six decimals are enough to tell samples
    // apart: one sample at 44100 Hz is about 0.000023 s.
    std::vector<CUEARRAY> cues{C(44100, 22050, "Intro"), C(3, 0, "Point"), C(1, 0, "")};
    EXPECT_EQ(DumpAudacityLabels(cues, 3, 44100),
              "1.000000\t1.500000\tIntro\r\n0.000068\t0.000068\tPoint\r\n0.000023\t0.000023\t\r\n");
}

TEST(AudacityLabels, ParseLines)
{
    // Lines that don't start with a digit are skipped, even " -1 2 x" and ".5 1 y". The blanks
    // before a label are dropped, those inside and after it stay, and its bytes are taken over
    // unchanged. The last argument is the most cues to accept, not a rate.
    AudacityLabelsContent r = ParseAudacityLabels("0.5\t1.5\tIntro\n"
                                                  "3 3\n"
                                                  "\\\t100.0\t200.0\n"  // spectral selection
                                                  "\tskipped\n -1 2 x\n.5 1 y\n#comment\n\n"
                                                  "2.25   4  two  words\twith tab  \n"
                                                  "4\t5\t\xC3\xA4 \xE9\n",
                                                  100);
    EXPECT_EQ(r.ErrorLine, 0);
    EXPECT_TRUE(r.NumbersRead);
    // The cues keep the order of the file, so the one at 3 s stands before the one at 2.25 s. A
    // missing label becomes "Cue 2" from the cue's place in the list.
    std::vector<CUEARRAY> want{C(22050, 44100, "Intro"), C(132300, 0, "Cue 2"),
                               C(99225, 77175, "two  words\twith tab  "), C(176400, 44100, "\xC3\xA4 \xE9")};
    EXPECT_EQ(r.Cues, want);
}

TEST(AudacityLabels, ErrorLines)
{
    const std::pair<const char*, int> cases[] = {
        {"1,5\t2,5\tcomma\n", 1}, {"1\n", 1},           {"1\t0.5\tbackwards\n", 1}, {"1\tx\n", 1},
        {"0\t1\ta\n\n2\tinf\n", 3}, {"48700\t48800\tlate\n", 1},  // beyond a 32-bit sample position
        {"1e400\t1e400\n", 1},
    };
    for (auto [text, line] : cases) {
        AudacityLabelsContent r = ParseAudacityLabels(text, 100);
        EXPECT_EQ(r.ErrorLine, line) << text;
        // The case with a good first line also returns no cues: an error discards what was read
        // before it.
        EXPECT_TRUE(r.Cues.empty());
    }
    EXPECT_EQ(ParseAudacityLabels("48690\t48690\tlast\n", 100).ErrorLine, 0);
}

TEST(AudacityLabels, RoundTripAt44100)
{
    TestApp t;
    // 12345 samples are written as 0.279932 s, and 0.279932 * 44100 = 12345.001 rounds back to the
    // same sample.
    std::vector<CUEARRAY> cues{C(0, 0, "start"), C(12345, 678, "with blanks  "), C(44100 * 600, 1, "\xC3\xBC")};
    for (size_t i = 0; i < cues.size(); ++i)
        t.A.Cues[i] = cues[i];
    t.A.CueCount = 3;
    t.A.SampleRate = 44100;
    t.A.SetCueListEdited(true);
    ASSERT_EQ(ExportAudacityLabels(t.A, t.Path("l.txt")), 3);
    EXPECT_FALSE(t.A.CueListEdited);
    EXPECT_EQ(t.Ui.LastStatus(), "3 Cues have been written to 'l.txt'");

    TestApp u;
    // Starts with a comma so that the check below shows the import setting the point, the
    // separator these files use.
    u.A.DecimalSeparator = ',';
    ASSERT_EQ(ImportAudacityLabels(u.A, t.Path("l.txt")), 3);
    EXPECT_EQ(std::vector<CUEARRAY>(u.A.Cues.begin(), u.A.Cues.begin() + 3), cues);
    EXPECT_EQ(u.A.SampleRate, 44100);
    EXPECT_EQ(u.A.DecimalSeparator, '.');
    EXPECT_EQ(u.Ui.LastStatus(), "3 Cues have been loaded from 'l.txt'");
}

TEST(AudacityLabels, ErrorKeepsTheOldList)
{
    TestApp t;
    t.A.Cues[0] = C(7, 0, "old", "", "rgn");
    t.A.CueCount = 1;
    t.A.SampleRate = 48000;
    // The good first line must not reach the list, and the rate must stay at 48000 too. Nothing
    // may be replaced before the whole text has been read.
    WriteFile(t.Path("e.txt"), "1\t2\tgood\r\n2\t1\tbad\r\n");
    EXPECT_EQ(ImportAudacityLabels(t.A, t.Path("e.txt")), -1);
    EXPECT_EQ(t.Ui.LastBox().Text, "Error in line 2 of Audacity Labels file.");
    EXPECT_EQ(t.A.CueCount, 1);
    EXPECT_EQ(t.A.Cues[0], C(7, 0, "old", "", "rgn"));
    EXPECT_EQ(t.A.SampleRate, 48000);

    EXPECT_EQ(ImportAudacityLabels(t.A, t.Path("none.txt")), -1);
    EXPECT_EQ(t.Ui.LastBox().Text, "Can't open Audacity Labels file '" + t.Path("none.txt") + "' for reading.");
}

TEST(AudacityLabels, CapacityKeepsWhatFits)
{
    AudacityLabelsContent r = ParseAudacityLabels("1\t1\n2\t2\n3\t3\n", 2);
    // Reaching the limit keeps the first two cues and is reported by a flag.
    EXPECT_TRUE(r.CapacityReached);
    EXPECT_EQ(r.Cues.size(), 2u);
}

TEST(AudacityLabels, ExportFailures)
{
    TestApp t;
    t.A.Cues[0] = C(1, 0, "x");
    t.A.CueCount = 1;
    t.A.SampleRate = 44100;
    t.A.SetCueListEdited(true);
    // One Retry is queued, so the open fails twice and shows two boxes. The second finds no answer
    // left, and the export gives up.
    t.Ui.Answers = {MbResult::Retry};
    EXPECT_EQ(ExportAudacityLabels(t.A, t.Path("no/dir/l.txt")), -1);
    ASSERT_EQ(t.Ui.Boxes.size(), 2u);
    EXPECT_EQ(t.Ui.Boxes[0].Text, "Can't open Audacity Label file '" + t.Path("no/dir/l.txt") + "' for writing.");
    EXPECT_EQ(t.Ui.Boxes[0].Buttons, MbButtons::RetryCancel);
    EXPECT_TRUE(t.A.CueListEdited);
    EXPECT_TRUE(t.A.CommandLineAborted);

    // A full disk: the write error, the old file whole, and the list still counts as edited.
    const std::string path = t.Path("l.txt");
    WriteFile(path, "old labels\n");
    {
        FileSizeLimit limit(4);
        // The failure above has set this flag already; without the reset the last check would pass
        // whatever this export did.
        t.A.CommandLineAborted = false;
        EXPECT_EQ(ExportAudacityLabels(t.A, path), -1);
    }
    EXPECT_EQ(t.Ui.LastBox().Text, "Error writing to file '" + path + "'.");
    // The old text survives a write that fails midway, so the export must not write over the file
    // in place.
    EXPECT_EQ(ReadFile(path), "old labels\n");
    EXPECT_TRUE(t.A.CueListEdited);
    EXPECT_TRUE(t.A.CommandLineAborted);
    // A device is no file to export to.
    EXPECT_EQ(ExportAudacityLabels(t.A, "/dev/null"), -1);
    EXPECT_EQ(t.Ui.LastBox().Text, "Can't open Audacity Label file '/dev/null' for writing.");
}
