// WAV files of 2 to 4 GiB, made sparse (with a hole) so they cost no disk.
#include <filesystem>

#include "wav_test_util.h"

namespace {

// A 16-bit stereo file whose data chunk holds `dataBytes` (sparse), cue-less.
std::string MakeSparseWav(const std::string& dir, uint32_t dataBytes)
{
    std::string path = dir + "/big.wav";
    // Only the 44 header bytes are written here. The RIFF size leaves out its own first 8 bytes,
    // hence 36 plus the data, and that sum must fit 32 bits: 0xFFFFFFC0 still does, giving
    // 0xFFFFFFE4.
    WriteFile(path, "RIFF" + U32(dataBytes + 36) + "WAVE" + FmtChunk(1, 2, 48000, 16) + "data" + U32(dataBytes));
    std::filesystem::resize_file(path, 44 + uint64_t(dataBytes));
    return path;
}

TEST(LargeWav, CuesBehind3GiBOfDataAreWrittenAndReadBack)
{
    TestApp t;
    // 3221225472 bytes, past INT32_MAX but within uint32_t. At 4 bytes per frame that is 805306368
    // frames, so cue positions still fit int32_t.
    const uint32_t data = 3u << 30;
    std::string path = MakeSparseWav(t.Dir, data);
    WavProbeResult probe = ProbeWavFile(path);
    EXPECT_TRUE(probe.Valid);
    EXPECT_EQ(probe.Samples, int32_t(data / 4));

    // Stored out of order on purpose: the list read back below is sorted by position.
    t.A.Cues[0] = Cue(int32_t(data / 4) - 10, 5, "near the end");
    t.A.Cues[1] = Cue(7, 0, "start");
    t.A.CueCount = 2;
    t.A.SampleRate = 48000;
    EXPECT_EQ(WriteCueListToWav(t.A, path), 2);
    EXPECT_EQ(t.A.DataEndPosition, 44 + int64_t(data));
    // Behind the data come the cue chunk (12 + 2 * 24), the LIST header with its type (12), a
    // 28-byte ltxt per cue and the labl chunks. "near the end" takes 12 + 13 bytes padded to 26,
    // "start" takes 12 + 6.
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
    // The RIFF size starts at 4294967268, 27 below the 32-bit maximum, so even the 36-byte cue
    // chunk of a single cue cannot fit.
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

namespace {

// An RF64 file of about 5 GiB (sparse), with cues behind its data: read, merged, deleted.
TEST(LargeWav, Rf64Over4GiBIsReadWrittenAndDeleted)
{
    TestApp t;
    // Cut to 32 bits this would be 1073741828 bytes, or 268435457 frames instead of 1342177281,
    // which the checks on probe.Samples would catch.
    const uint64_t data = (uint64_t(5) << 30) + 4;
    const std::string path = t.Dir + "/big64.wav";
    const std::string head = Rf64(FmtChunk(1, 2, 48000, 16) + "data" + U32(0xFFFFFFFF), data);
    std::string fileBytes = head;
    // The ds64 RIFF size counts the data and the cue chunks behind it.
    const std::string tail = CueChunk({{1, 1000}}) + ListChunk("adtl", Labl(1, "old"));
    // Offset 20 is the 64-bit RIFF size, behind the 12-byte RF64 header and the 8-byte ds64 chunk
    // header.
    fileBytes.replace(20, 8, U64(head.size() - 8 + data + tail.size()));
    WriteFile(path, fileBytes);
    // Growing the file must come before the append, so that the tail lands behind the hole.
    std::filesystem::resize_file(path, head.size() + data);
    {
        std::FILE* f = std::fopen(path.c_str(), "ab");
        ASSERT_TRUE(f);
        std::fwrite(tail.data(), 1, tail.size(), f);
        std::fclose(f);
    }
    const int64_t frames = int64_t(data / 4);
    WavProbeResult probe = ProbeWavFile(path);
    EXPECT_TRUE(probe.Valid);
    EXPECT_EQ(probe.Samples, frames);
    EXPECT_GT(probe.Samples, int64_t(UINT32_MAX) / 4);

    EXPECT_EQ(ReadCueListFromWav(t.A, path), 1);
    EXPECT_EQ(t.A.Cues[0].Label, "old");
    t.A.Cues[0] = Cue(int32_t(frames - 10), 5, "near the end");
    t.A.CueCount = 1;
    // Two, though the list holds one: the cue at 1000 is still in the file and is merged in.
    EXPECT_EQ(WriteCueListToWav(t.A, path), 2);
    const uint64_t size = std::filesystem::file_size(path);
    EXPECT_EQ(size, head.size() + data + 12 + 48 + 12 + 2 * 28 + 16 + 26);
    std::string header(head.size(), '\0');
    {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_TRUE(f);
        ASSERT_EQ(std::fread(header.data(), 1, header.size(), f), header.size());
        std::fclose(f);
    }
    EXPECT_EQ(header.substr(0, 8), "RF64" + U32(0xFFFFFFFF));
    EXPECT_EQ(LoadU64(reinterpret_cast<const unsigned char*>(header.data()) + 20), size - 8);
    // From offset 28 on, the ds64 data size, the format and the data header must stay as they
    // were.
    EXPECT_TRUE(header.substr(28) == head.substr(28));
    EXPECT_EQ(ReadCueListFromWav(t.A, path), 2);
    EXPECT_EQ(Fields({t.A.Cues[0], t.A.Cues[1]}),
              Fields({Cue(1000, 0, "old"), Cue(int32_t(frames - 10), 5, "near the end")}));
    t.Ui.Answers.push_back(MbResult::Yes);
    EXPECT_EQ(DeleteCueListFromWav(t.A, path), 2);
    EXPECT_EQ(std::filesystem::file_size(path), head.size() + data + 24);
    EXPECT_EQ(ReadCueListFromWav(t.A, path), 0);
}

}  // namespace
