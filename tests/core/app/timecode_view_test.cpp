// Timecode in the view: a time format of "%t" shows each cue from the selected file's
// bext TimeReference at the configured rate, and a later file without bext counts from 0.
#include <gtest/gtest.h>

#include "app/app.h"
#include "commands/dispatch.h"
#include "fakes.h"
#include "wav_builder.h"

namespace {

std::string BextAt(uint64_t timeReference)
{
    std::string b(602, '\0');
    b.replace(338, 8, U64(timeReference));
    b.replace(346, 2, U16(1));
    return Chunk("bext", b);
}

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

}  // namespace
