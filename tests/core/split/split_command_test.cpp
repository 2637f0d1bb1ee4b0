// The split and join commands over the document: their questions, refusals and messages.
#include "commands/split_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/app.h"
#include "commands/dispatch.h"
#include "fakes.h"
#include "wav_builder.h"

namespace fs = std::filesystem;

namespace {
// A selected 16-bit mono file of 3000 frames with points at 0, 1000 and 2000.
void SelectThreeTracks(TestApp& t)
{
    // At two bytes a frame the data chunk is 6000 bytes, and the third track runs from point 2000
    // to the end at 3000.
    WriteFile(t.Path("side.wav"), Riff(FmtChunk(1, 1, 8000, 16) + Chunk("data", SampleBytes(2 * 3000))));
    OpenAudioFile(t.A, t.Path("side.wav"));
    ASSERT_TRUE(t.A.WavFileValid);
    t.A.SampleRate = 8000;
    t.A.EnsureCueSlots(3);
    for (int i = 0; i < 3; ++i)
        t.A.Cues[size_t(i)] = MakeCue(1000 * i, 0, "T" + std::to_string(i + 1));
    t.A.CueCount = 3;
}

// Counts the entries whose name holds the mark of a part-written file; a match adds 1 because the
// bool converts to int.
int Temporaries(const std::string& dir)
{
    int n = 0;
    for (const auto& e : fs::directory_iterator(dir))
        n += e.path().filename().string().find(".smx-part-") != std::string::npos;
    return n;
}
}  // namespace

TEST(SplitCommand, ExistingFilesAreAskedAboutAndRefusedUnlessReplacing)
{
    TestApp t;
    SelectThreeTracks(t);
    SplitSwitch(t.A, "%t.wav");
    ASSERT_TRUE(t.Ui.Boxes.empty()) << t.Ui.Boxes.front().Text;
    EXPECT_TRUE(fs::exists(t.Path("T3.wav")));
    EXPECT_EQ(t.Ui.Statuses.back(), "3 track files have been written to '" + t.Dir + "'");

    t.Ui.Statuses.clear();
    SplitSwitch(t.A, "%t.wav");  // the question gets the negative answer
    ASSERT_EQ(t.Ui.Boxes.size(), 2u);
    EXPECT_EQ(t.Ui.Boxes[0].Caption, "Confirm");
    EXPECT_EQ(t.Ui.Boxes[0].Text.substr(0, 37), "3 files to be written exist already:\n");
    EXPECT_EQ(t.Ui.Boxes[1].Text, "Nothing was written: '" + t.Path("T1.wav") +
                                      "' exists (the batch program replaces existing files only with --overwrite).");
    EXPECT_TRUE(t.A.CommandLineAborted);

    t.Ui.Boxes.clear();
    // The refusal set this flag, so it is cleared by hand; otherwise the last expectation would
    // see the old value and not the outcome of the third call.
    t.A.CommandLineAborted = false;
    // One queued Yes is enough, as the three existing files are asked about together.
    t.Ui.Answers = {MbResult::Yes};
    SplitSwitch(t.A, "%t.wav");
    EXPECT_EQ(t.Ui.Boxes.size(), 1u);  // the question only
    EXPECT_FALSE(t.A.CommandLineAborted);
}

TEST(SplitCommand, AFullDiskNamesTheFileAndRemovesIt)
{
    TestApp t;
    SelectThreeTracks(t);
    // Moving the second point makes the tracks 500, 1500 and 1000 frames long, so under a limit of
    // 2500 bytes the first file fits with its header and the second fails.
    t.A.Cues[1].SampleOffset = 500;  // a first track of 1000 bytes, a second of 3000
    {
        // The limit lives just for this block, so the checks below run without it.
        FileSizeLimit limit(2500);
        SplitSwitch(t.A, "%t.wav");
    }
    ASSERT_EQ(t.Ui.Boxes.size(), 1u);
    EXPECT_EQ(t.Ui.Boxes[0].Text, "Can't write '" + t.Path("T2.wav") +
                                      "': File too large. The incomplete file was removed. The track file written "
                                      "before it is complete.");
    EXPECT_TRUE(t.A.CommandLineAborted);
    EXPECT_TRUE(fs::exists(t.Path("T1.wav")));
    EXPECT_FALSE(fs::exists(t.Path("T2.wav")));
    // The part-written file must be gone under its temporary name too, not just under the final
    // one.
    EXPECT_EQ(Temporaries(t.Dir), 0);
}

TEST(SplitCommand, RefusalsBeforeAnythingIsWritten)
{
    TestApp t;
    SelectThreeTracks(t);
    SplitSwitch(t.A, "%n.ogg");
    ASSERT_EQ(t.Ui.Boxes.size(), 1u);
    EXPECT_EQ(t.Ui.Boxes[0].Text, "The name template '%n.ogg' must end in .wav or .flac.");

    TestApp f;
    // Format tag 3 is IEEE float; 32-bit stereo takes 8 bytes a frame, hence 100 frames.
    WriteFile(f.Path("float.wav"), Riff(FmtChunk(3, 2, 8000, 32) + Chunk("data", SampleBytes(8 * 100))));
    OpenAudioFile(f.A, f.Path("float.wav"));
    f.A.EnsureCueSlots(1);
    f.A.Cues[0] = MakeCue(0, 0, "x");
    f.A.CueCount = 1;
    SplitSwitch(f.A, "%n.flac");
    ASSERT_EQ(f.Ui.Boxes.size(), 1u);
    EXPECT_EQ(f.Ui.Boxes[0].Text, "FLAC files hold integer samples of up to 24 bits only; 'float.wav' holds "
                                  "floating-point samples. Choose a .wav name template.");
    EXPECT_EQ(fs::directory_iterator(f.Dir) == fs::directory_iterator(), false);
    EXPECT_FALSE(fs::exists(f.Path("01.flac")));

    TestApp j;
    // Neither file has been made, so a message about the count shows that the number of inputs is
    // judged first.
    JoinSwitch(j.A, {j.Path("out.wav"), j.Path("only.wav")});
    ASSERT_EQ(j.Ui.Boxes.size(), 1u);
    EXPECT_EQ(j.Ui.Boxes[0].Text, "--join OUT.wav FILE... [SHEET.cue]: Choose at least two WAV files to join.");
}

TEST(SplitCommand, ClosingAsksWhileFilesAreWritten)
{
    TestApp t;
    // Set by hand: no job runs, the flag alone makes closing ask. With no answer queued the
    // question gets the negative one, and the close is refused.
    t.A.JobRunning = true;
    EXPECT_FALSE(t.A.CloseQuery());
    ASSERT_EQ(t.Ui.Boxes.size(), 1u);
    EXPECT_EQ(t.Ui.Boxes[0].Buttons, MbButtons::YesNo);
    t.Ui.Answers = {MbResult::Yes};
    EXPECT_TRUE(t.A.CloseQuery());
}
