// WAV files of 2 to 4 GiB, made sparse (with a hole) so they cost no disk.
#include <filesystem>

#include "wav_test_util.h"

namespace {

// A 16-bit stereo file whose data chunk holds `dataBytes` (sparse), cue-less.
std::string MakeSparseWav(const std::string& dir, uint32_t dataBytes)
{
    std::string path = dir + "/big.wav";
    WriteFile(path, "RIFF" + U32(dataBytes + 36) + "WAVE" + FmtChunk(1, 2, 48000, 16) + "data" + U32(dataBytes));
    std::filesystem::resize_file(path, 44 + uint64_t(dataBytes));
    return path;
}

TEST(LargeWav, CuesBehind3GiBOfDataAreWrittenAndReadBack)
{
    TestApp t;
    const uint32_t data = 3u << 30;
    std::string path = MakeSparseWav(t.Dir, data);
    WavProbeResult probe = ProbeWavFile(path);
    EXPECT_TRUE(probe.Valid);
    EXPECT_EQ(probe.Samples, int32_t(data / 4));

    t.A.Cues[0] = Cue(int32_t(data / 4) - 10, 5, "near the end");
    t.A.Cues[1] = Cue(7, 0, "start");
    t.A.CueCount = 2;
    t.A.SampleRate = 48000;
    EXPECT_EQ(WriteCueListToWav(t.A, path), 2);
    EXPECT_EQ(t.A.DataEndPosition, 44 + int64_t(data));
    EXPECT_EQ(std::filesystem::file_size(path), 44 + uint64_t(data) + 12 + 48 + 12 + 2 * 28 + 26 + 18);
    EXPECT_EQ(ReadCueListFromWav(t.A, path), 2);
    EXPECT_EQ(Fields({t.A.Cues[0], t.A.Cues[1]}),
              Fields({Cue(7, 0, "start"), Cue(int32_t(data / 4) - 10, 5, "near the end")}));
    EXPECT_EQ(DeleteCueListFromWav(t.A, path), -1);  // the question is answered No
    t.Ui.Answers.push_back(MbResult::Yes);
    EXPECT_EQ(DeleteCueListFromWav(t.A, path), 2);
    EXPECT_EQ(std::filesystem::file_size(path), 44 + uint64_t(data) + 24);
}

TEST(LargeWav, AWriteBeyondTheRiffLimitIsRefused)
{
    TestApp t;
    const uint32_t data = 0xFFFFFFC0u;
    std::string path = MakeSparseWav(t.Dir, data);
    t.A.Cues[0] = Cue(1, 0, "x");
    t.A.CueCount = 1;
    EXPECT_EQ(WriteCueListToWav(t.A, path), -1);
    EXPECT_EQ(t.Ui.LastBox().Text, "Can't write the Cue List to WAV file '" + path +
                                       "': its RIFF size would exceed the 4 GiB limit of WAV files. Nothing has been "
                                       "written. An audio tool can convert the file to RF64, whose cues can be written.");
    EXPECT_EQ(std::filesystem::file_size(path), 44 + uint64_t(data));
}

}  // namespace
