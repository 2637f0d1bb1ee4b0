// What a selected file's bext and INFO give the document: timecode in the view from its
// TimeReference at the configured rate, and album title and performer from INFO.
#include <gtest/gtest.h>

#include "app/app.h"
#include "commands/dispatch.h"
#include "fakes.h"
#include "wav_builder.h"

namespace {


bool Shows(const RenderedView& view, const std::string& text)
{
    for (const std::string& line : view.Lines)
        if (line.find(text) != std::string::npos)
            return true;
    return false;
}

TEST(TimecodeView, CuesCountFromTheFilesTimeReference)
{
    TestApp t;
    const std::string wav = t.Path("take.wav");
    // 48 kHz mono, recorded from 10:00:00:00 (36 000 s), one cue at 1 s.
    WriteFile(wav, Riff(FmtChunk(1, 1, 48000) + BextAt(36000ull * 48000) + DataChunk(192000) + CueChunk({{1, 48000}})));
    t.A.Config.Format.FormatTime = "%t";
    t.A.Config.Format.FormatPoints = "%begin";
    t.A.Config.TimecodeRate = "25";
    OpenAudioFile(t.A, wav);
    ProcessCommandLine(t.A, {"-r"});
    EXPECT_TRUE(Shows(t.A.CurrentView(), "10:00:01:00"));
    t.A.Config.TimecodeRate = "29.97 DF";
    t.A.RenderCueList(true);
    // 36 001 s at 29.97 fps is frame 1 078 951 (10:00:01;01 drop-frame).
    EXPECT_TRUE(Shows(t.A.CurrentView(), "10:00:01;01"));

    const std::string plain = t.Path("plain.wav");
    WriteFile(plain, Riff(FmtChunk(1, 1, 48000) + DataChunk(192000)));
    OpenAudioFile(t.A, plain);
    t.A.Config.TimecodeRate = "25";
    t.A.RenderCueList(true);
    EXPECT_TRUE(Shows(t.A.CurrentView(), "00:00:01:00"));
}

// Album title and performer come from INFO where the file has them, else from its name.
TEST(FileInfoAlbum, TakenFromInfoBeforeTheFileName)
{
    TestApp t;
    const std::string tagged = t.Path("Someone - Something.wav");
    WriteFile(tagged, Riff(FmtChunk() + ListChunk("INFO", Chunk("INAM", std::string("Song\0", 5)) +
                                                             Chunk("IPRD", std::string("Album\0", 6)) +
                                                             Chunk("IART", std::string("Choir\0", 6))) +
                           DataChunk(1000)));
    OpenAudioFile(t.A, tagged);
    EXPECT_EQ(t.A.AlbumTitle, "Album");
    EXPECT_EQ(t.A.AlbumPerformer, "Choir");
    const std::string titled = t.Path("Someone - Something else.wav");
    WriteFile(titled, Riff(FmtChunk() + ListChunk("INFO", Chunk("INAM", std::string("Song\0", 5))) + DataChunk(1000)));
    OpenAudioFile(t.A, titled);
    EXPECT_EQ(t.A.AlbumTitle, "Song");
    EXPECT_EQ(t.A.AlbumPerformer, "Someone");
}

}  // namespace
