// The text imports share one path: files come through the document's file system, a
// failed read asks Retry/Cancel, and the list's capacity is announced once.
#include <gtest/gtest.h>

#include "commands/import_export.h"
#include "core/riff/faulty_files.h"
#include "fakes.h"
#include "riff/memory_files.h"

namespace {
const char* const Smx = "[Sonomarkrix]\nVersion=1\nSamplesPerSecond=48000\n[Cue 1]\nSampleOffset=1\nLabel=a\n"
                        "[Cue 2]\nSampleOffset=2\nLabel=b\n[Cue 3]\nSampleOffset=3\nLabel=c\n";
const char* const Sheet = "TITLE \"T\"\nTRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:01:00\n"
                          "TRACK 03 AUDIO\nINDEX 01 00:02:00\n";
const char* const Labels = "0.5\t0.5\ta\n1.5\t1.5\tb\n2.5\t2.5\tc\n";

struct Import {
    const char* Name;
    const char* Text;
    int (*Run)(App&, const std::string&);
    const char* OpenFailed;
};
const Import Imports[] = {
    {"/m/list.smx", Smx, ImportCueListFile, "Can't open Cue List file '/m/list.smx' for reading."},
    {"/m/album.cue", Sheet, ImportCueSheet, "Can't open Cue Sheet '/m/album.cue' for reading."},
    {"/m/labels.txt", Labels, ImportAudacityLabels, "Can't open Audacity Labels file '/m/labels.txt' for reading."},
};

int CapacityBoxes(const FakeUi& ui)
{
    int n = 0;
    for (const ShownBox& b : ui.Boxes)
        n += b.Text.rfind("Maximum number of Cues", 0) == 0;
    return n;
}
}  // namespace

TEST(TextImports, ReadThroughTheDocumentsFiles)
{
    for (const Import& im : Imports) {
        SCOPED_TRACE(im.Name);
        MemoryFileSystem files;
        files.Put(im.Name, im.Text);
        TestApp t(1000, &files);
        EXPECT_EQ(im.Run(t.A, im.Name), 3);
        EXPECT_TRUE(t.Ui.Boxes.empty());
        EXPECT_EQ(t.Ui.LastStatus(), "3 Cues have been loaded from '" + FileNamePart(im.Name) + "'");

        // Not on the machine's disk: the machine's files do not have it.
        TestApp local;
        EXPECT_EQ(im.Run(local.A, im.Name), -1);
        EXPECT_EQ(local.Ui.LastBox().Text, im.OpenFailed);
    }
}

TEST(TextImports, FailedReadsAskToRetry)
{
    for (const Import& im : Imports) {
        SCOPED_TRACE(im.Name);
        MemoryFileSystem memory;
        memory.Put(im.Name, im.Text);
        FaultyFiles files(memory);
        files.FailStep = Step::Read;
        files.FailAt = 1;  // the first read comes back short
        TestApp t(1000, &files);
        t.Ui.Answers = {MbResult::Retry};
        EXPECT_EQ(im.Run(t.A, im.Name), 3);
        ASSERT_EQ(t.Ui.Boxes.size(), 1u);
        EXPECT_EQ(t.Ui.Boxes[0].Text, im.OpenFailed);
        EXPECT_EQ(t.Ui.Boxes[0].Buttons, MbButtons::RetryCancel);

        // Cancel keeps the list as it was.
        files.FailAt = files.Counts[Step::Read] + 1;
        t.A.CueCount = 1;
        EXPECT_EQ(im.Run(t.A, im.Name), -1);
        EXPECT_EQ(t.A.CueCount, 1);

        // A name that is no regular file is refused at once: no retry helps.
        memory.PutSpecial("/m/fifo");
        t.Ui.Boxes.clear();
        EXPECT_EQ(im.Run(t.A, "/m/fifo"), -1);
        ASSERT_EQ(t.Ui.Boxes.size(), 1u);
        EXPECT_EQ(t.Ui.Boxes[0].Buttons, MbButtons::Ok);
    }
}

TEST(TextImports, FullListIsAnnouncedOnce)
{
    for (const Import& im : Imports) {
        SCOPED_TRACE(im.Name);
        MemoryFileSystem files;
        files.Put(im.Name, im.Text);
        TestApp t(1000, &files);
        t.A.MaxCues = 2;
        EXPECT_EQ(im.Run(t.A, im.Name), 2);
        EXPECT_EQ(CapacityBoxes(t.Ui), 1);
        EXPECT_EQ(t.Ui.LastBox().Text, "Maximum number of Cues (2) reached - can't proceed!");
    }
    // The old .smx form with a record cut short behind a full list: still one box.
    MemoryFileSystem files;
    files.Put("/m/old.smx", "; Sonomarkrix 1.3 file\r\n44100\r\n1\r\n0\r\na\r\n\r\ntrak\r\n2\r\n0\r\nb\r\n\r\ntrak\r\n3\r\n");
    TestApp t(1000, &files);
    t.A.MaxCues = 2;
    EXPECT_EQ(ImportCueListFile(t.A, "/m/old.smx"), 2);
    EXPECT_EQ(CapacityBoxes(t.Ui), 1);
}
