/*
 * Checks the line of text that describes an audio file: rate, sample size, channels and length, or
 * a fixed message when the file cannot be played. The first test passes the facts directly to
 * AudioFileText; the second opens real files through OpenAudioFile and reads what reaches the
 * audio panel.
 */
#include "view/audio_file_text.h"

#include <gtest/gtest.h>

#include "commands/dispatch.h"
#include "support/fakes.h"
#include "support/wav_builder.h"

TEST(AudioFileText, DescribesFormatAndLength)
{
    struct Case {
        bool valid;
        AudioFileFacts facts;
        const char* text;
    };
    // Length is frames divided by rate, cut to milliseconds and not rounded: 47999 frames at 48000
    // Hz give 0:00.999. Hours appear only when needed, as in 3723 s = 1:02:03.
    const Case cases[] = {
        {true, {44100, 16, 2, false, 9061668}, "44100 Hz \xC2\xB7 16-bit \xC2\xB7 stereo \xC2\xB7 3:25.480"},
        {true, {48000, 24, 1, false, 47999}, "48000 Hz \xC2\xB7 24-bit \xC2\xB7 mono \xC2\xB7 0:00.999"},
        {true, {96000, 32, 6, true, 96000 * 3723}, "96000 Hz \xC2\xB7 32-bit float \xC2\xB7 6 channels \xC2\xB7 1:02:03.000"},
        // The longest file the document can hold, at the lowest rate: no overflow.
        {true, {1, 8, 2, false, 2147483647}, "1 Hz \xC2\xB7 8-bit \xC2\xB7 stereo \xC2\xB7 596523:14:07.000"},
        {false, {44100, 16, 2, false, 100}, "not a playable WAV file"},
        {false, {}, "not a playable WAV file"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AudioFileText(c.valid, c.facts), c.text) << c.text;
}

TEST(AudioFileText, SelectingAFileDescribesIt)
{
    TestApp t;
    struct Case {
        const char* name;
        std::string bytes;
        const char* text;
    };
    // A stereo 32-bit frame takes 8 bytes, so 8 * 24000 bytes at 48000 Hz last half a second.
    const Case cases[] = {
        {"float.wav", Riff(FmtChunk(3, 2, 48000, 32) + DataChunk(8 * 24000)),
         "48000 Hz \xC2\xB7 32-bit float \xC2\xB7 stereo \xC2\xB7 0:00.500"},
        {"pcm.wav", SimpleWav("", 44100, 88200), "44100 Hz \xC2\xB7 16-bit \xC2\xB7 mono \xC2\xB7 0:01.000"},
        {"song.wv", "wvpk", "not a playable WAV file"},
        {"missing.wav", "", "not a playable WAV file"},
    };
    for (const Case& c : cases) {
        // An empty byte string means that no file is written, which makes the missing.wav case.
        if (c.bytes.size()) WriteFile(t.Path(c.name), c.bytes);
        OpenAudioFile(t.A, t.Path(c.name));
        EXPECT_EQ(t.Ui.AudioPanel, c.text) << c.name;
    }
    // The last file opened was missing, so the facts of the float file must be gone.
    EXPECT_EQ(t.A.WavFileChannels, 0);
    EXPECT_FALSE(t.A.WavFileFloat);
}
