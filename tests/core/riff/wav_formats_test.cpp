// The WAV files real recorders write: WAVE_FORMAT_EXTENSIBLE, RF64 and BW64, with
// Broadcast WAV chunks in front of the data.
#include "riff/wav_probe.h"
#include "wav_test_util.h"

namespace {

std::string OldCue() { return CueChunk({{1, 5}}) + ListChunk("adtl", Labl(1, "old")); }

uint64_t LoadU64At(const std::string& s, size_t at)
{
    return LoadU64(reinterpret_cast<const unsigned char*>(s.data()) + at);
}
uint32_t LoadU32At(const std::string& s, size_t at)
{
    return LoadU32(reinterpret_cast<const unsigned char*>(s.data()) + at);
}

struct FormatCase {
    const char* Name;
    std::string Bytes;
    size_t DataStart, DataBytes;
    bool Is64;
    int64_t Samples;
    int32_t Bits, Tag;
};

std::vector<FormatCase> FormatCases()
{
    const std::string bext = Chunk("bext", std::string(602, 'b')) + Chunk("iXML", "<BWFXML/>") +
                             Chunk("axml", "<ebuCoreMain/>");
    std::vector<FormatCase> cases = {
        {"extensible 24-bit stereo", Riff(ExtensibleFmt(1, 2, 48000, 24, 24) + DataChunk(600) + OldCue()), 0, 600,
         false, 100, 24, 1},
        {"extensible 24 valid bits in 32", Riff(ExtensibleFmt(1, 2, 48000, 32, 24) + DataChunk(800) + OldCue()), 0,
         800, false, 100, 24, 1},
        {"extensible float, bext in front",
         Riff(bext + ExtensibleFmt(3, 1, 48000, 32, 32) + DataChunk(400) + OldCue()), 0, 400, false, 100, 32, 3},
        {"RF64", Rf64(FmtChunk(1, 2, 48000, 16) + Data64Chunk(1000) + OldCue(), 1000), 0, 1000, true, 250, 16, 1},
        {"BW64 odd data, bext and table", Rf64(bext + FmtChunk(1, 1, 48000, 8) + Data64Chunk(999) + OldCue(), 999,
                                               "BW64", {{"bext", 602}}),
         0, 999, true, 999, 8, 1},
        {"RF64 extensible, data size in its header",
         Rf64(ExtensibleFmt(1, 6, 48000, 24, 24) + DataChunk(1800) + OldCue(), 0), 0, 1800, true, 100, 24, 1},
    };
    for (auto& c : cases)
        c.DataStart = c.Bytes.find("data") + 8;
    return cases;
}

TEST(WavFormats, ExtensibleAndRf64FilesAreProbedReadWrittenAndDeleted)
{
    for (const FormatCase& c : FormatCases()) {
        WavFixture f;
        f.Put(c.Bytes);
        const std::string front = c.Bytes.substr(0, c.DataStart + c.DataBytes);
        WavProbeResult probe = ProbeWavFile(f.Fs, SongPath);
        EXPECT_TRUE(probe.Valid) << c.Name;
        EXPECT_EQ(probe.Samples, c.Samples) << c.Name;
        EXPECT_EQ(probe.BitsPerSample, c.Bits) << c.Name;
        EXPECT_EQ(probe.FormatTag, c.Tag) << c.Name;

        EXPECT_EQ(f.Read(), 1) << c.Name;
        f.SetList({Cue(10, 20, "a", "note a"), Cue(30, 0, "b")}, 48000);
        EXPECT_EQ(f.Write(), 3) << c.Name;
        std::string after = f.File();
        // Everything up to the end of the audio is as it was, but for the RIFF size.
        const size_t sizeField = c.Is64 ? c.Bytes.find("ds64") + 8 : 4;
        std::string expectFront = front;
        expectFront.replace(sizeField, c.Is64 ? 8 : 4, after.substr(sizeField, c.Is64 ? 8 : 4));
        EXPECT_TRUE(after.substr(0, front.size()) == expectFront) << c.Name;
        if (c.Is64) {
            EXPECT_EQ(LoadU32At(after, 4), 0xFFFFFFFFu) << c.Name;
            EXPECT_EQ(LoadU64At(after, sizeField), after.size() - 8) << c.Name;
        } else {
            EXPECT_EQ(LoadU32At(after, 4), after.size() - 8) << c.Name;
        }
        f.SetList({});
        EXPECT_EQ(f.Read(), 3) << c.Name;
        EXPECT_EQ(Fields(f.List()), Fields({Cue(5, 0, "old"), Cue(10, 20, "a", "note a"), Cue(30, 0, "b")}))
            << c.Name;

        EXPECT_EQ(f.Delete(), 3) << c.Name;
        after = f.File();
        EXPECT_EQ(after.size(), front.size() + (c.DataBytes % 2) + 24) << c.Name;
        EXPECT_EQ(c.Is64 ? LoadU64At(after, sizeField) : LoadU32At(after, 4), after.size() - 8) << c.Name;
        EXPECT_EQ(f.Read(), 0) << c.Name;
        EXPECT_EQ(f.T.Ui.Boxes.size(), 1u) << c.Name << ": " << f.LastText();  // the question only
    }
}

TEST(WavFormats, OtherFormatsAreRefusedByName)
{
    const std::string notPcm =
        "This WAV file is not a standard Windows PCM or IEEE754 32-bit/64-bit (MSVC++ float/double) file.";
    std::string odd = ExtensibleFmt(1, 2, 48000, 16, 16);
    odd[8 + 39] = 0x72;  // not the standard GUID
    const std::pair<std::string, std::string> cases[] = {
        {Riff(ExtensibleFmt(6, 1, 8000, 8, 8) + DataChunk(100)),
         notPcm + " Its format is WAVE_FORMAT_EXTENSIBLE with sub-format {00000006-0000-0010-8000-00AA00389B71}."},
        {Riff(odd + DataChunk(100)),
         notPcm + " Its format is WAVE_FORMAT_EXTENSIBLE with sub-format {00000001-0000-0010-8000-00AA00389B72}."},
        {Rf64(FmtChunk(2) + Data64Chunk(100), 100), notPcm},
        {"RF64" + U32(0xFFFFFFFF) + "WAVE" + FmtChunk() + DataChunk(100), "Cannot find 'ds64' chunk."},
    };
    for (const auto& [bytes, text] : cases) {
        WavFixture f;
        f.Put(bytes);
        EXPECT_FALSE(ProbeWavFile(f.Fs, SongPath).Valid) << text;
        EXPECT_EQ(f.Read(), -1);
        EXPECT_EQ(f.LastText(), text);
        f.SetList({Cue(1, 0, "x")});
        EXPECT_EQ(f.Write(), -1);
        EXPECT_EQ(f.LastText(), text);
        EXPECT_TRUE(f.File() == bytes);
    }
}

// Sizes in ds64 that the file does not bear out: the audio is what the file holds, the
// ds64 data size is corrected on a write, and absurd sizes cost nothing.
TEST(WavFormats, DamagedRf64SizesAreNotTrusted)
{
    {
        // A recording cut off: ds64 claims more data than there is.
        std::string bytes = Rf64(FmtChunk(1, 1, 48000, 16) + Data64Chunk(1000), 1u << 20);
        WavFixture f;
        f.Put(bytes);
        EXPECT_EQ(ProbeWavFile(f.Fs, SongPath).Samples, 500);
        EXPECT_EQ(f.Read(), 0);
        f.SetList({Cue(10, 0, "a")}, 48000);
        EXPECT_EQ(f.Write(), 1);
        const std::string after = f.File();
        EXPECT_TRUE(after.substr(0, 20) == bytes.substr(0, 20));
        EXPECT_EQ(LoadU64At(after, 28), 1000u);  // the data size
        EXPECT_EQ(LoadU64At(after, 20), after.size() - 8);
        EXPECT_TRUE(after.substr(bytes.size() - 1000, 1000) == bytes.substr(bytes.size() - 1000));
        f.SetList({});
        EXPECT_EQ(f.Read(), 1);
    }
    for (uint64_t absurd : {~uint64_t(0), uint64_t(1) << 63}) {
        // The data runs to the end of the file, so the cue chunk behind it is audio.
        std::string bytes = Rf64(FmtChunk() + Data64Chunk(100) + OldCue(), absurd, "RF64", {{"fmt ", absurd}});
        bytes.replace(20, 8, U64(absurd));
        WavFixture f;
        f.Put(bytes);
        EXPECT_EQ(ProbeWavFile(f.Fs, SongPath).Samples, int64_t(bytes.size() - bytes.find("data") - 8) / 2);
        EXPECT_EQ(f.Read(), 0);
    }
}

}  // namespace

namespace {

// The cue identifiers the loops of the first "smpl" chunk name.
std::vector<uint32_t> LoopIds(const std::string& file)
{
    std::vector<uint32_t> ids;
    size_t at = file.find("smpl");
    if (at == std::string::npos)
        return ids;
    const uint32_t loops = LoadU32At(file, at + 8 + 28);
    for (uint32_t i = 0; i < loops; ++i)
        ids.push_back(LoadU32At(file, at + 8 + 36 + 24 * i));
    return ids;
}

// Sample loops name cues by identifier; the write numbers the cues 1..n, and the loops
// follow their cues (to 0 when the cue is gone).
TEST(WavFormats, SampleLoopsFollowTheirRenumberedCues)
{
    // File cues 7 (at 70) and 3 (at 30); loops name 3, 7, an unknown 99 and 0. A loop
    // that names no cue of the file (a sequencer's own number) is kept as it is.
    const std::string cues = CueChunk({{7, 70}, {3, 30}}) + ListChunk("adtl", Labl(7, "seven") + Labl(3, "three"));
    const std::vector<uint32_t> loops = {3, 7, 99, 0};
    struct Case {
        const char* Name;
        std::string Bytes;
        bool Delete, Reread;
        std::vector<uint32_t> Expected;
    };
    const Case cases[] = {
        // The new cue comes first (1), the file's cues follow in file order: 7 -> 2, 3 -> 3.
        {"smpl behind the data", SimpleWav(cues + SmplChunk(loops)), false, false, {3, 2, 99, 0}},
        {"smpl in front of the data", Riff(FmtChunk() + SmplChunk(loops) + DataChunk(1000) + cues), false, false,
         {3, 2, 99, 0}},
        {"RF64, smpl behind", Rf64(FmtChunk() + Data64Chunk(1000) + cues + SmplChunk(loops), 1000), false, false,
         {3, 2, 99, 0}},
        // The file read into the list (sorted: three 1, seven 2) and written back: the
        // file's cues are dropped as duplicates and the list's stand for them.
        {"read and written back", SimpleWav(cues + SmplChunk(loops)), false, true, {1, 2, 99, 0}},
        {"delete", SimpleWav(cues + SmplChunk(loops)), true, false, {0, 0, 99, 0}},
    };
    for (const Case& c : cases) {
        WavFixture f;
        f.Put(c.Bytes);
        if (c.Reread) {
            ASSERT_EQ(f.Read(), 2) << c.Name;
            f.A.Cues[2] = Cue(50, 0, "new");
            f.A.CueCount = 3;
        } else {
            f.SetList({Cue(50, 0, "new")});
        }
        EXPECT_EQ(c.Delete ? f.Delete() : f.Write(), c.Delete ? 2 : 3) << c.Name;
        EXPECT_EQ(LoopIds(f.File()), c.Expected) << c.Name;
        if (!c.Delete) {
            EXPECT_EQ(f.Read(), 3) << c.Name;
        }
    }
}

}  // namespace
