// The chunk walk, four-character codes and the WAV header probe.
#include <gtest/gtest.h>

#include "riff/memory_files.h"
#include "riff/riff_chunks.h"
#include "commands/wav_cues.h"
#include "fakes.h"
#include "wav_builder.h"

#include <filesystem>
#include <optional>

namespace {

TEST(FourCC, MakeAndShow)
{
    EXPECT_EQ(MakeFourCC("cue"), MakeFourCC("cue "));
    EXPECT_EQ(MakeFourCC("cue "), 0x20657563u);
    EXPECT_EQ(MakeFourCC("fmt"), FourCC("fmt "));
    EXPECT_EQ(MakeFourCC(""), FourCC("    "));
    EXPECT_EQ(MakeFourCC("\xE9t\xE9"), 0x20E974E9u);  // bytes taken unsigned
    EXPECT_EQ(FourCCToText(FourCC("rgn ")), "rgn");
    EXPECT_EQ(FourCCToText(FourCC("    ")), "");
    EXPECT_EQ(FourCCToText(0x00006162), "ba");
    EXPECT_EQ(FourCCToText(FourCC("a b\t")), "a b");
}

// Finds `id` in a memory image from `start`, inside the chunk found at the top when
// `inRiff` is set; returns the chunk or nothing.
std::optional<ChunkInfo> FindIn(FileSystemPort& fs, const std::string& path, const char* id, bool inRiff)
{
    auto f = fs.OpenRead(path);
    ChunkInfo riff;
    riff.ckid = FourCC("RIFF");
    if (inRiff && FindChunk(*f, riff, nullptr) != 0)
        return std::nullopt;
    ChunkInfo ck;
    ck.ckid = MakeFourCC(id);
    if (FindChunk(*f, ck, inRiff ? &riff : nullptr) != 0)
        return std::nullopt;
    EXPECT_EQ(f->Tell(), ck.dwDataOffset + (ck.ckid == FourCC("LIST") ? 4 : 0));
    return ck;
}

std::optional<ChunkInfo> Find(const std::string& bytes, const char* id, bool inRiff = true)
{
    MemoryFileSystem fs;
    fs.Put("f", bytes);
    return FindIn(fs, "f", id, inRiff);
}

TEST(FindChunk, StepsOverOddChunksWithAndWithoutPad)
{
    std::string odd = Chunk("odd ", "abc", true);
    std::string oddNoPad = Chunk("odd ", "abc", false);
    for (const std::string& first : {odd, oddNoPad}) {
        std::string wav = Riff(FmtChunk() + first + DataChunk(10));
        auto data = Find(wav, "data");
        ASSERT_TRUE(data) << "pad " << (first.size() % 2 == 0);
        EXPECT_EQ(data->cksize, 10u);
        EXPECT_EQ(wav.substr(size_t(data->dwDataOffset), 10), SampleBytes(10));
    }
}

// Where a zero byte counts as a pad: anywhere for readers, only at an odd distance from
// the audio's start for the writer, which must see zero fill where it begins.
TEST(ChunkWalk, PadRules)
{
    struct Case {
        const char* Name;
        std::string Bytes;
        PadRule Rule;
        std::vector<std::string> Ids;  // the chunks walked
        int64_t End;                    // where the walk stands at its end
    };
    const std::string odd = Chunk("abcd", "x", false);  // 9 bytes, no pad
    const Case cases[] = {
        {"pad behind an odd chunk, reader", odd + std::string(1, '\0') + Chunk("efgh", "yy"), PadRule::AnyZero,
         {"abcd", "efgh"}, 20},
        {"pad behind an odd chunk, writer", odd + std::string(1, '\0') + Chunk("efgh", "yy"), PadRule::OddOffset,
         {"abcd", "efgh"}, 20},
        {"no pad behind an odd chunk", odd + Chunk("efgh", "yy"), PadRule::OddOffset, {"abcd", "efgh"}, 19},
        {"zero fill at an even offset, reader", Chunk("abcd", "xx") + std::string(9, '\0'), PadRule::AnyZero,
         {"abcd", std::string(4, '\0')}, 19},
        {"zero fill at an even offset, writer", Chunk("abcd", "xx") + std::string(9, '\0'), PadRule::OddOffset,
         {"abcd", std::string(4, '\0')}, 18},
        {"a pad byte last, writer", odd + std::string(1, '\0'), PadRule::OddOffset, {"abcd"}, 10},
    };
    for (const Case& c : cases) {
        ByteCursor cursor{reinterpret_cast<const unsigned char*>(c.Bytes.data()), int64_t(c.Bytes.size()), 0};
        ChunkWalk<ByteCursor> walk(cursor, int64_t(c.Bytes.size()), nullptr, c.Rule);
        std::vector<std::string> ids;
        ChunkInfo ck;
        while (walk.Next(ck)) {
            ids.push_back(std::string(reinterpret_cast<const char*>(&ck.ckid), 4));
            if (!walk.Skip(ck))
                break;
        }
        EXPECT_EQ(ids, c.Ids) << c.Name;
        EXPECT_EQ(walk.End(), c.End) << c.Name;
    }
}

TEST(FindChunk, EndsAtEmptyChunkTruncationAndParentBounds)
{
    // Size 0 that is not the one sought ends the search even if it follows.
    EXPECT_FALSE(Find(Riff(FmtChunk() + Chunk("zero", "") + DataChunk(4)), "data"));
    EXPECT_TRUE(Find(Riff(FmtChunk() + Chunk("zero", "") + DataChunk(4)), "zero"));
    // A header cut off by the end of the file.
    std::string wav = Riff(FmtChunk() + DataChunk(4));
    EXPECT_FALSE(Find(wav.substr(0, wav.size() - 10), "data"));
    // A chunk that lies behind the RIFF chunk's size is not inside it.
    std::string outside = Riff(FmtChunk()) + DataChunk(4);
    EXPECT_FALSE(Find(outside, "data"));
    // The search never goes back: "fmt " behind "data" is found only from the start.
    EXPECT_TRUE(Find(Riff(DataChunk(4) + FmtChunk()), "fmt "));
}

TEST(FindChunk, ListFindsTheFirstListOfAnyType)
{
    std::string wav = Riff(FmtChunk() + DataChunk(4) + ListChunk("INFO", Chunk("INAM", "x")) +
                           ListChunk("adtl", Labl(1, "a")));
    auto list = Find(wav, "LIST");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->fccType, FourCC("INFO"));
}

TEST(FindChunk, SizesAbove2GiBAreUnsigned)
{
    // A RIFF chunk of 3.5 GiB holding a 3 GiB "JUNK" chunk, in a file with a hole: the
    // walk steps over it with 64-bit positions and finds the chunk behind it.
    std::string dir = MakeTempDir();
    std::string path = dir + "/big.wav";
    const uint32_t junk = 0xC0000000u;
    WriteFile(path, "RIFF" + U32(0xE0000000u) + "WAVE" + ChunkWithSize("JUNK", junk, ""));
    {
        auto f = LocalFiles().OpenReadWrite(path);
        ASSERT_TRUE(f && f->Seek(12 + 8 + int64_t(junk)) && f->Write("data\x04\0\0\0abcd", 12) && f->Close());
    }
    auto data = FindIn(LocalFiles(), path, "data", true);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->dwDataOffset, 12 + 8 + int64_t(junk) + 8);
    EXPECT_EQ(data->cksize, 4u);
    std::filesystem::remove_all(dir);
}

struct ProbeCase {
    const char* Name;
    std::string Bytes;
    bool Valid;
    int32_t Samples;
    int32_t Rate;
};

TEST(ProbeWavFile, Table)
{
    const ProbeCase cases[] = {
        {"8-bit stereo", Riff(FmtChunk(1, 2, 22050, 8) + DataChunk(1000)), true, 500, 22050},
        {"24-bit mono odd", Riff(FmtChunk(1, 1, 48000, 24) + DataChunk(3001)), true, 1000, 48000},
        {"12-bit counts one byte", Riff(FmtChunk(1, 1, 8000, 12) + DataChunk(10)), true, 10, 8000},
        {"float, fact between", Riff(FmtChunk(3, 1, 44100, 32, 18) + Chunk("fact", U32(2)) + DataChunk(8)), true, 2,
         44100},
        {"fmt of 40 bytes, extensible", Riff(FmtChunk(0xFFFE, 1, 44100, 16, 40) + DataChunk(8)), false, 0, 0},
        {"data before fmt", Riff(DataChunk(8) + FmtChunk()), false, 0, 0},
        {"no data", Riff(FmtChunk()), false, 0, 0},
        {"zero frames", Riff(FmtChunk() + DataChunk(1)), false, 0, 44100},
        {"zero rate", Riff(FmtChunk(1, 1, 0, 16) + DataChunk(8)), false, 4, 0},
        {"bits 0", Riff(FmtChunk(1, 1, 44100, 0) + DataChunk(8)), false, 0, 44100},
        {"WavPack blocks", "wvpk" + U32(40) + std::string(40, '\x01') + "wvpk" + U32(8) + std::string(8, '\0'), false,
         0, 0},
        {"empty file", "", false, 0, 0},
    };
    for (const auto& c : cases) {
        MemoryFileSystem fs;
        fs.Put("f.wav", c.Bytes);
        WavProbeResult r = ProbeWavFile(fs, "f.wav");
        EXPECT_EQ(r.Valid, c.Valid) << c.Name;
        if (r.Valid || c.Samples || c.Rate) {
            EXPECT_EQ(r.Samples, c.Samples) << c.Name;
            EXPECT_EQ(r.SampleRate, c.Rate) << c.Name;
        }
    }
    MemoryFileSystem none;
    EXPECT_FALSE(ProbeWavFile(none, "missing.wav").Valid);
}

}  // namespace
