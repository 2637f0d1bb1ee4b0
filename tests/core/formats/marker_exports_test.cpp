// The marker, chapter, JSON and MP3 rows through the import and export commands: the
// messages, what a failed file leaves, the warnings, the refusals, the rate of the cues.
#include <gtest/gtest.h>

#include "commands/dispatch.h"
#include "cue_fixtures.h"
#include "fakes.h"

namespace {
// Silent MPEG-1 Layer III frames behind a small ID3v2.4 tag.
std::string SmallMp3()
{
    // The four header bytes replace four zeros, so the frame keeps its length of 417 bytes and the
    // next one follows directly.
    std::string frame(417, '\0');
    frame.replace(0, 4, "\xFF\xFB\x90\x44");
    // The explicit length is needed because the tag contains zero bytes. Its 10 bytes are what
    // substr(10) cuts off later.
    std::string mp3 = std::string("ID3\x04\x00\x00\x00\x00\x00\x00", 10);
    // 200 frames of 1152 samples are 230400 samples, about 5.2 seconds at 44100 Hz, so a chapter
    // at one second lies within the audio.
    for (int i = 0; i < 200; ++i)
        mp3 += frame;
    return mp3;
}

TEST(MarkerFormatCommands, AFaultyFileLeavesTheListAndNamesTheLine)
{
    TestApp t;
    SetCues(t.A, {C(0, 0, "kept")});
    const std::string file = t.Path("bad.csv");
    WriteFile(file, "#,Name,Start,End,Length,Color\nM1,a,0:01.000,,,\nM2,b,5.1.00,,,\n");
    OpenFileByExtension(t.A, file, false);
    EXPECT_NE(t.Ui.LastBox().Text.find("Error in line 3 of the marker list: the time '5.1.00' is in measures and beats"),
              std::string::npos)
        << t.Ui.LastBox().Text;
    ASSERT_EQ(t.A.CueCount, 1);
    EXPECT_EQ(t.A.Cues[0].Label, "kept");
}

TEST(MarkerFormatCommands, ImportsPlaceTheirCuesAtTheAudioRate)
{
    TestApp t;
    const std::string file = t.Path("list.csv");
    // Separated by tabs despite the .csv extension: a different marker list from the one above,
    // recognised by its content.
    WriteFile(file, "Name\tStart\tDuration\tTime Format\tType\tDescription\nA\t0:01.000\t0:00.500\tdecimal\tCue\t\n");
    OpenFileByExtension(t.A, file, false);
    ASSERT_EQ(t.A.CueCount, 1);
    EXPECT_EQ(t.A.SampleRate, 44100);  // no audio selected
    EXPECT_EQ(t.A.Cues[0].SampleOffset, 44100);
    // Half a second at 44100 Hz is 22050 samples.
    EXPECT_EQ(t.A.Cues[0].NumberOfSamples, 22050);

    // The same file again with audio selected: its rate replaces the default, and one second
    // becomes 96000 samples.
    TestApp u;
    u.A.WavFileValid = true;
    u.A.WavFileSampleRate = 96000;
    OpenFileByExtension(u.A, file, false);
    EXPECT_EQ(u.A.SampleRate, 96000);
    EXPECT_EQ(u.A.Cues[0].SampleOffset, 96000);
}

TEST(MarkerFormatCommands, JsonCarriesTheAlbumAndTheRate)
{
    TestApp t;
    // 8000 Hz differs from the 44100 Hz used without audio, so the rate found after reading can
    // only come from the file.
    SetCues(t.A, {C(5, 7, "x", "n", "indx")}, 8000);
    t.A.AlbumTitle = "Live";
    t.A.AlbumPerformer = "Band";
    const std::string file = t.Path("list.json");
    OpenFileByExtension(t.A, file, true);
    TestApp u;
    OpenFileByExtension(u.A, file, false);
    EXPECT_EQ(u.A.SampleRate, 8000);
    EXPECT_EQ(u.A.AlbumTitle, "Live");
    EXPECT_EQ(u.A.AlbumPerformer, "Band");
    ASSERT_EQ(u.A.CueCount, 1);
    EXPECT_EQ(u.A.Cues[0], C(5, 7, "x", "n", "indx"));
}

TEST(MarkerFormatCommands, ChapterWarningsReachTheStatusBar)
{
    TestApp t;
    // Chapters at 1 and 2 seconds break two conditions at once: the first is not at the start, and
    // the gap is below 10 seconds. The file is written all the same.
    SetCues(t.A, {C(44100, 0, "a"), C(88200, 0, "b")});
    const std::string file = t.Path("show.description.txt");
    OpenFileByExtension(t.A, file, true);
    EXPECT_EQ(ReadFile(file), "0:01 a\n0:02 b\n");
    EXPECT_NE(t.Ui.LastStatus().find("2 Cues have been written to 'show.description.txt' - Warning: the first chapter"),
              std::string::npos)
        << t.Ui.LastStatus();
    EXPECT_NE(t.Ui.LastStatus().find("10 seconds apart"), std::string::npos);
}

TEST(MarkerFormatCommands, ChaptersGoIntoAnExistingMp3AndAreRefusedBeyondOneTable)
{
    TestApp t;
    const std::string file = t.Path("show.mp3");
    const std::string mp3 = SmallMp3();
    WriteFile(file, mp3);
    SetCues(t.A, {C(0, 0, "one"), C(44100, 0, "two")});
    OpenFileByExtension(t.A, file, true);
    EXPECT_EQ(t.Ui.LastStatus(), "2 Cues have been written to 'show.mp3'");
    const std::string written = ReadFile(file);
    // Everything behind the old 10-byte tag is unchanged; only the part in front of the audio may
    // differ.
    EXPECT_TRUE(written.ends_with(mp3.substr(10)));
    TestApp u;
    OpenFileByExtension(u.A, file, false);
    ASSERT_EQ(u.A.CueCount, 2);
    EXPECT_EQ(u.A.Cues[1].Label, "two");
    EXPECT_EQ(u.A.Cues[1].SampleOffset, 44100);  // the MP3's own rate, no audio selected

    std::vector<CUEARRAY> many;
    // One more than the 255 chapters allowed.
    for (int i = 0; i < 256; ++i)
        many.push_back(C(i * 10, 0, "c"));
    SetCues(t.A, many);
    // Cleared first, so that the true expected below comes from this refusal.
    t.A.CommandLineAborted = false;
    OpenFileByExtension(t.A, file, true);
    EXPECT_NE(t.Ui.LastBox().Text.find("at most 255 chapters"), std::string::npos) << t.Ui.LastBox().Text;
    EXPECT_TRUE(t.A.CommandLineAborted);
    // The refused export leaves the file as the earlier one wrote it, with its two chapters.
    EXPECT_EQ(ReadFile(file), written);

    // No MP3 there: nothing is written.
    const std::string none = t.Path("none.mp3");
    OpenFileByExtension(t.A, none, true);
    EXPECT_NE(t.Ui.LastBox().Text.find("none.mp3"), std::string::npos);
}
}  // namespace
