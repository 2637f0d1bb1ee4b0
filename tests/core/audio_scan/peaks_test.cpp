// The peak summary against a plain reference loop, over every sample format the
// player plays and the files that lie about their sizes.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <random>

#include "audio_scan/peaks.h"
#include "riff/memory_files.h"
#include "wav_builder.h"

namespace {

// Bytes, Reference and Fmt each switch on this, so a new kind has to be added to all three. In
// Bytes and Fmt a forgotten kind falls into the default case and is taken for 4-byte integer PCM.
enum class Sample { U8, S16, S24, S32, F32, F64, S24In32 };

// Size of the container, not of the valid bits: S24In32 takes 4 bytes like S32 and F32, through
// the default.
int Bytes(Sample s)
{
    switch (s) {
    case Sample::U8: return 1;
    case Sample::S16: return 2;
    case Sample::S24: return 3;
    case Sample::F64: return 8;
    default: return 4;
    }
}

// The sample as a number the plain way, then scaled to 16 bits by flooring.
int16_t Reference(Sample s, const unsigned char* p)
{
    // Unlike the integer formats this rounds to nearest, halves away from zero: 0.5 gives 16383.5
    // and so 16384. NaN is sorted out first because it fails both range comparisons and would
    // reach lround; infinities and huge values are clamped for the same reason, before the
    // conversion.
    auto floatTo16 = [](double v) -> int16_t {
        if (std::isnan(v))
            return 0;
        const double x = v * 32767.0;
        return x >= 32767.0 ? 32767 : x <= -32768.0 ? -32768 : int16_t(std::lround(x));
    };
    switch (s) {
    // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -32768 but 255 only 127 *
    // 256 = 32512.
    case Sample::U8: return int16_t((p[0] - 128) * 256);
    case Sample::S16: return int16_t(p[0] | p[1] << 8);
    case Sample::S24: {
        int32_t v = p[0] | p[1] << 8 | p[2] << 16;
        // Bit 23 is the sign. 0xFFFFFF is 16777215, less 2^24 makes -1, and the shift keeps it at
        // -1 where a division by 256 would give 0.
        if (v & 0x800000)
            v -= 0x1000000;
        return int16_t(v >> 8);
    }
    case Sample::S32:
    case Sample::S24In32: {
        // The bytes are widened to unsigned before the shift, since a top byte of 0x80 or more
        // would overflow a signed int. Only the upper 16 bits count, so 24 valid bits held in the
        // upper three bytes need no case of their own.
        const int32_t v = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        return int16_t(v >> 16);
    }
    case Sample::F32: {
        float v;
        // Copied rather than read through a cast pointer: the sample may lie at any address, and
        // the bytes are not a float object.
        std::memcpy(&v, p, 4);
        return floatTo16(v);
    }
    case Sample::F64: {
        double v;
        std::memcpy(&v, p, 8);
        return floatTo16(v);
    }
    }
    return 0;
}

// Format tag 1 is integer PCM and 3 is IEEE float. 24 bits in a 32-bit container need the
// extensible header, which states both widths. The rate is 48000 throughout because the format
// test checks for it.
std::string Fmt(Sample s, uint16_t channels)
{
    switch (s) {
    case Sample::F32: return FmtChunk(3, channels, 48000, 32);
    case Sample::F64: return FmtChunk(3, channels, 48000, 64);
    case Sample::S24In32: return ExtensibleFmt(1, channels, 48000, 32, 24);
    default: return FmtChunk(1, channels, 48000, uint16_t(Bytes(s) * 8));
    }
}

// mt19937 yields the same sequence on any platform for a given seed, so a failing case fails again
// with the same data.
std::string RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 random(seed);
    std::string b(n, '\0');
    for (char& c : b)
        c = char(random());
    return b;
}

// Per block of `fpb` frames, per channel: the reference extremes.
std::vector<PeakPair> ReferenceBlocks(Sample s, int channels, const std::string& data, int64_t frames, int64_t fpb)
{
    std::vector<PeakPair> out;
    const int sb = Bytes(s);
    // Runs while a block still starts inside the file, so a last, shorter block counts too: 5
    // frames in blocks of 2 start at 0, 2 and 4, three blocks.
    for (int64_t b = 0; b * fpb < frames; ++b)
        for (int c = 0; c < channels; ++c) {
            // Starts inside out, the minimum at the top and the maximum at the bottom, so the
            // first sample replaces both.
            PeakPair p{INT16_MAX, INT16_MIN};
            for (int64_t f = b * fpb; f < std::min(frames, (b + 1) * fpb); ++f) {
                // Samples are interleaved by frame: in 16-bit stereo, channel 1 of frame 3 is at
                // byte (3 * 2 + 1) * 2 = 14.
                const int16_t v = Reference(s, reinterpret_cast<const unsigned char*>(data.data()) + (f * channels + c) * sb);
                p.Min = std::min(p.Min, v);
                p.Max = std::max(p.Max, v);
            }
            // The order is block by block with the channels side by side, so a pair sits at block
            // * channels + channel. Comparing whole vectors with a level's Peaks holds the scanner
            // to the same layout.
            out.push_back(p);
        }
    return out;
}

// The file system and the open file end with this call, so the result must not depend on either of
// them.
ScanResult Scan(const std::string& wav, const ScanControl& control = {})
{
    MemoryFileSystem files;
    files.Put("a.wav", wav);
    auto f = files.OpenRead("a.wav");
    return ScanPeaks(*f, control);
}

struct FormatCase {
    const char* Name;
    Sample Kind;
    int Channels;
    int64_t Frames;
};

TEST(Peaks, EveryFormatMatchesTheReferenceLoop)
{
    // The two large frame counts are odd, so with a block size that is a power of two above 1 the
    // last block is a partial one.
    const FormatCase cases[] = {
        {"8-bit mono", Sample::U8, 1, 1001},
        {"16-bit stereo, odd frame count", Sample::S16, 2, 777},
        {"16-bit stereo, blocks of several frames", Sample::S16, 2, 600001},
        {"16-bit three channels", Sample::S16, 3, 333},
        {"16-bit five channels, blocks", Sample::S16, 5, 210001},
        {"24-bit stereo", Sample::S24, 2, 501},
        {"32-bit mono", Sample::S32, 1, 64},
        {"float stereo (random bits: NaN, Inf, huge)", Sample::F32, 2, 999},
        {"double mono", Sample::F64, 1, 300},
        {"extensible 24 in 32, six channels", Sample::S24In32, 6, 100},
        {"one frame", Sample::S16, 1, 1},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string data = RandomBytes(size_t(c.Frames * c.Channels * Bytes(c.Kind)), unsigned(c.Frames));
        const ScanResult r = Scan(Riff(Fmt(c.Kind, uint16_t(c.Channels)) + Chunk("data", data)));
        ASSERT_EQ(r.Status, ScanStatus::Ok);
        const PeakSummary& s = r.Summary;
        EXPECT_TRUE(s.Complete);
        EXPECT_EQ(s.Frames, c.Frames);
        EXPECT_EQ(s.Channels, c.Channels);
        EXPECT_EQ(s.SampleRate, 48000);
        // The block size is taken from the summary and checked on its own, then used for the
        // reference. A wrong size is thus reported apart from wrong peaks.
        const int64_t fpb = s.Finest().FramesPerBlock;
        EXPECT_EQ(fpb, FinestBlockFrames(c.Frames, c.Channels));
        EXPECT_EQ(s.Finest().Peaks, ReferenceBlocks(c.Kind, c.Channels, data, c.Frames, fpb));
        // Each coarser level holds the extremes of the finer blocks it spans.
        for (size_t l = 1; l < s.Levels.size(); ++l)
            EXPECT_EQ(s.Levels[l].Peaks, ReferenceBlocks(c.Kind, c.Channels, data, c.Frames, s.Levels[l].FramesPerBlock));
        // Coarser levels must go on until the last has at most 256 blocks, which bounds the work
        // of drawing a whole file.
        EXPECT_LE(s.Levels.back().Blocks, 256);
    }
}

TEST(Peaks, SampleValuesAtTheirLimits)
{
    struct Case {
        const char* Name;
        Sample Kind;
        std::string Bytes;
        PeakPair Expected;
    };
    // Gives the float's bytes as the host stores them, which match the file's only on a
    // little-endian machine.
    auto f32 = [](float v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // Strings holding a zero byte state their length, because a plain literal would end at that
    // byte. In each case the expected pair is the minimum and maximum over all of its samples.
    const Case cases[] = {
        {"8-bit midpoint is silence", Sample::U8, "\x80\x80", {0, 0}},
        {"8-bit extremes", Sample::U8, std::string("\x00\xFF", 2), {-32768, 32512}},
        {"24-bit negative is sign-extended", Sample::S24, std::string("\x00\x00\x80\xFF\xFF\x7F", 6), {-32768, 32767}},
        {"24-bit -1 stays below zero", Sample::S24, std::string("\xFF\xFF\xFF\x00\x01\x00", 6), {-1, 1}},
        {"float NaN is silence", Sample::F32, f32(std::nanf("")) + f32(0.5f), {0, 16384}},
        {"float infinities are clamped", Sample::F32, f32(-INFINITY) + f32(INFINITY), {-32768, 32767}},
        {"float beyond full scale is clamped", Sample::F32, f32(-7.5f) + f32(3.0f), {-32768, 32767}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const ScanResult r = Scan(Riff(Fmt(c.Kind, 1) + Chunk("data", c.Bytes)));
        ASSERT_EQ(r.Status, ScanStatus::Ok);
        std::vector<PeakPair> whole;
        // A single column as wide as the file folds all samples into one pair: channel 0, from
        // frame 0, Frames per column, one column.
        ColumnPeaks(r.Summary, 0, 0, double(r.Summary.Frames), 1, whole);
        EXPECT_EQ(whole[0], c.Expected);
    }
}

TEST(Peaks, FilesThatLieOrCannotBeRead)
{
    // A data size that claims more than the file holds: only the frames that are there,
    // and never a part of a frame.
    const std::string data = RandomBytes(4 * 100 + 3, 1);
    // 403 bytes at 4 a frame are 100 frames with 3 bytes over, while the header claims 2^30.
    const ScanResult lying = Scan(Riff(FmtChunk(1, 2, 44100, 16) + ChunkWithSize("data", 1 << 30, data)));
    ASSERT_EQ(lying.Status, ScanStatus::Ok);
    EXPECT_EQ(lying.Summary.Frames, 100);
    EXPECT_EQ(lying.Summary.Finest().Peaks, ReferenceBlocks(Sample::S16, 2, data, 100, 1));

    // RF64: the data size comes from ds64.
    const std::string big = RandomBytes(4 * 250, 2);
    // 0xFFFFFFFF in the 32-bit field is the RF64 mark for a size kept elsewhere; the real 1000
    // bytes are passed for ds64.
    const ScanResult rf64 = Scan(Rf64(FmtChunk(1, 2, 48000, 16) + ChunkWithSize("data", 0xFFFFFFFF, big), big.size()));
    ASSERT_EQ(rf64.Status, ScanStatus::Ok);
    EXPECT_EQ(rf64.Summary.Frames, 250);
    EXPECT_EQ(rf64.Summary.Finest().Peaks, ReferenceBlocks(Sample::S16, 2, big, 250, 1));

    EXPECT_EQ(Scan("not a wav file at all").Status, ScanStatus::NotWav);
    EXPECT_EQ(Scan(Riff(FmtChunk(2, 1, 44100, 4) + DataChunk(100))).Status, ScanStatus::NotWav);  // ADPCM
    EXPECT_EQ(Scan(Riff(FmtChunk(3, 1, 44100, 16) + DataChunk(100))).Status, ScanStatus::NotWav);  // 16-bit float

    // An empty data chunk is a summary of nothing, drawn as nothing.
    const ScanResult empty = Scan(Riff(FmtChunk() + Chunk("data", "")));
    // No audio is still a valid WAV: the status is Ok, not NotWav, and callers have to cope with
    // zero frames.
    ASSERT_EQ(empty.Status, ScanStatus::Ok);
    EXPECT_EQ(empty.Summary.Frames, 0);
    std::vector<PeakPair> columns;
    ColumnPeaks(empty.Summary, 0, 0, 1, 4, columns);
    for (const PeakPair& p : columns)
        EXPECT_TRUE(p.Empty());
}

TEST(Peaks, CancelStopsMidFile)
{
    const std::string wav = Riff(FmtChunk(1, 2, 44100, 16) + Chunk("data", RandomBytes(4 * 400000, 3)));
    std::atomic<bool> cancel{false};
    int calls = 0;
    ScanControl control;
    control.Cancel = &cancel;
    int64_t lastDone = 0;
    // The flag is set from inside the second report, so where the scan stops does not hang on
    // thread timing. The scan has to look at it before reporting a third time, and the file must
    // be long enough not to be done after two reports.
    control.Progress = [&](int64_t done, int64_t total) {
        EXPECT_EQ(total, 400000);
        EXPECT_GT(done, lastDone);
        lastDone = done;
        if (++calls == 2)
            cancel = true;
    };
    const ScanResult r = Scan(wav, control);
    EXPECT_EQ(r.Status, ScanStatus::Cancelled);
    EXPECT_EQ(calls, 2);
    EXPECT_LT(lastDone, 400000);
}

TEST(Peaks, ColumnsTakeTheExtremesOfTheirFrames)
{
    const int64_t frames = 100000;
    const std::string data = RandomBytes(size_t(frames * 2 * 2), 4);
    const ScanResult r = Scan(Riff(FmtChunk(1, 2, 44100, 16) + Chunk("data", data)));
    ASSERT_EQ(r.Status, ScanStatus::Ok);
    // Columns on block boundaries of each level: exact extremes of the column's frames.
    for (const PeakLevel& level : r.Summary.Levels) {
        // Two blocks of this level per column, so the lookup has to merge neighbours and not just
        // copy a pair.
        const int64_t fpc = level.FramesPerBlock * 2;
        const int columns = 40;
        std::vector<PeakPair> out;
        // Starts three columns in and asks for channel 1, so a lookup that ignored the start or
        // the channel would give other values.
        ColumnPeaks(r.Summary, 1, double(3 * fpc), double(fpc), columns, out);
        const auto expected = ReferenceBlocks(Sample::S16, 2, data, frames, fpc);
        for (int c = 0; c < columns; ++c) {
            SCOPED_TRACE(c);
            const size_t block = size_t(3 + c);
            // A column that starts at or behind the last frame must be empty. At 4096 frames a
            // column, for example, column 24 of the file starts at 98304 and still holds audio,
            // while 25 would start at 102400.
            if (int64_t(block) * fpc >= frames)
                EXPECT_TRUE(out[size_t(c)].Empty());
            else
                EXPECT_EQ(out[size_t(c)], expected[block * 2 + 1]);
        }
    }
}

TEST(Peaks, MoreColumnsThanFrames)
{
    const std::string data = std::string("\x10\x00\x20\x00\xF0\xFF", 6);  // 16, 32, -16
    const ScanResult r = Scan(Riff(FmtChunk(1, 1, 8000, 16) + Chunk("data", data)));
    std::vector<PeakPair> out;
    // A quarter of a frame per column: 16 columns span 4 frames, but the file has 3. Columns 0 to
    // 11 repeat their frame four times each, hence c / 4, and 12 to 15 lie behind the end.
    ColumnPeaks(r.Summary, 0, 0, 0.25, 16, out);
    const PeakPair expected[] = {{16, 16}, {32, 32}, {-16, -16}};
    for (int c = 0; c < 16; ++c) {
        SCOPED_TRACE(c);
        if (c < 12)
            EXPECT_EQ(out[size_t(c)], expected[c / 4]);
        else
            EXPECT_TRUE(out[size_t(c)].Empty());
    }
}

TEST(Peaks, SummaryStaysSmallForAnySize)
{
    // Only the arithmetic is tested, with no file made, so 2^34 frames cost nothing.
    for (int64_t frames : {int64_t(1), int64_t(1000), int64_t(1) << 28, int64_t(1) << 34})
        for (int32_t channels : {1, 2, 6, 64}) {
            const int64_t fpb = FinestBlockFrames(frames, channels);
            // Rounded up for a partial last block: 1000 frames in blocks of 16 are 1015 / 16 = 63
            // blocks, the last with 8 frames.
            const int64_t blocks = (frames + fpb - 1) / fpb;
            EXPECT_LE(blocks * channels, 2 * MaxFinestPairs) << frames << " frames, " << channels << " channels";
            // A power of two has a single bit set, which subtracting 1 clears: 8 & 7 is 0, but 6 &
            // 5 is 4.
            EXPECT_EQ(fpb & (fpb - 1), 0);
        }
}

TEST(Peaks, QuickLookCoversTheFileAndStaysWithinTheFullScan)
{
    const int64_t frames = 300001;
    const std::string wav = Riff(FmtChunk(1, 2, 44100, 16) + Chunk("data", RandomBytes(size_t(frames * 4), 5)));
    MemoryFileSystem files;
    files.Put("a.wav", wav);
    const ScanResult quick = QuickPeaks(*files.OpenRead("a.wav"), 500);
    const ScanResult full = ScanPeaks(*files.OpenRead("a.wav"));
    ASSERT_EQ(quick.Status, ScanStatus::Ok);
    // The status is Ok all the same, so only this flag tells a quick look from a full scan. The
    // peak cache refuses to store a summary without it.
    EXPECT_FALSE(quick.Summary.Complete);
    EXPECT_EQ(quick.Summary.Frames, frames);
    EXPECT_LE(quick.Summary.Finest().Blocks, 500);
    std::vector<PeakPair> q, f;
    // 3000.01 frames per column, so column edges fall between frames and block boundaries.
    ColumnPeaks(quick.Summary, 0, 0, double(frames) / 100, 100, q);
    ColumnPeaks(full.Summary, 0, 0, double(frames) / 100, 100, f);
    for (size_t c = 0; c < 100; ++c) {
        // An empty column would mean a stretch of the file was passed over; the quick look has to
        // spread its reads up to the end.
        ASSERT_FALSE(q[c].Empty());
        // Looking at only some of the frames can miss an extreme but not invent one, so its range
        // must lie inside the full scan's.
        EXPECT_GE(q[c].Min, f[c].Min);
        EXPECT_LE(q[c].Max, f[c].Max);
    }
}

// Read in parts at once, the summary is the single scan's, level by level, whatever
// the format, the number of parts and the file's own faults; a descriptor that is not of
// the same file is not read.
TEST(Peaks, PartsGiveTheSingleScansSummary)
{
    struct PartCase {
        const char* Name;
        std::string Wav;
    };
    const std::string stereo = RandomBytes(4 * 600001, 11);
    // Frames of 15 bytes do not divide the 4096-byte minimum evenly, so a part cut by bytes alone
    // would start inside a frame. The 400-byte case is below that minimum whatever number of parts
    // is asked for.
    const PartCase cases[] = {
        {"16-bit stereo, blocks of several frames", Riff(FmtChunk(1, 2, 44100, 16) + Chunk("data", stereo))},
        {"24-bit five channels", Riff(FmtChunk(1, 5, 48000, 24) + Chunk("data", RandomBytes(15 * 70001, 12)))},
        {"float mono", Riff(FmtChunk(3, 1, 48000, 32) + Chunk("data", RandomBytes(4 * 90001, 13)))},
        {"a data size beyond the end, cut mid-frame",
         Riff(FmtChunk(1, 2, 44100, 16) + ChunkWithSize("data", 1 << 30, stereo.substr(0, 4 * 300001 + 3)))},
        {"smaller than one part", Riff(FmtChunk(1, 2, 44100, 16) + Chunk("data", stereo.substr(0, 400)))},
    };
    for (const PartCase& c : cases)
        for (const int parts : {1, 2, 3, 7, 64}) {
            SCOPED_TRACE(std::string(c.Name) + ", parts " + std::to_string(parts));
            MemoryFileSystem files;
            files.Put("a.wav", c.Wav);
            // The same bytes under another name: reading from it would give the right peaks, so
            // only the count of opens below can show that it was turned down.
            files.Put("other.wav", c.Wav);
            const ScanResult single = ScanPeaks(*files.OpenRead("a.wav"));
            ScanControl control;
            // Low enough for these small files to be split: the largest, about 2.4 MB, has room
            // for all 64 parts.
            control.MinPartBytes = 4096;
            int64_t lastDone = -1;
            // Reports may repeat a count but not go back, even when later parts finish first.
            // lastDone is a plain variable, so this relies on the calls not overlapping.
            control.Progress = [&](int64_t done, int64_t total) {
                EXPECT_GE(done, lastDone);
                EXPECT_LE(done, total);
                lastDone = done;
            };
            for (const char* second : {"a.wav", "other.wav"}) {
                int opened = 0;
                const ScanResult r = ScanPeaksInParts(
                    *files.OpenRead("a.wav"),
                    [&] {
                        ++opened;
                        return files.OpenRead(second);
                    },
                    parts, control);
                ASSERT_EQ(r.Status, single.Status);
                EXPECT_EQ(r.Summary.Frames, single.Summary.Frames);
                EXPECT_EQ(r.Summary.Complete, single.Summary.Complete);
                // Stops here on a mismatch, since the loop below indexes both lists by the same
                // number.
                ASSERT_EQ(r.Summary.Levels.size(), single.Summary.Levels.size());
                for (size_t l = 0; l < r.Summary.Levels.size(); ++l) {
                    EXPECT_EQ(r.Summary.Levels[l].FramesPerBlock, single.Summary.Levels[l].FramesPerBlock);
                    EXPECT_EQ(r.Summary.Levels[l].Blocks, single.Summary.Levels[l].Blocks);
                    EXPECT_EQ(r.Summary.Levels[l].Peaks, single.Summary.Levels[l].Peaks);
                }
                // The last report must reach the full frame count, or a progress display would
                // stop short.
                EXPECT_EQ(lastDone, single.Summary.Frames);
                if (std::string(second) == "other.wav") {
                    EXPECT_LE(opened, 1);  // another file: the first part reads it all
                }
                // Both rounds share the callback; without this the second round's first report
                // would look like a step back from the first round's total.
                lastDone = -1;
            }
        }
}

TEST(Peaks, ACancelledScanInPartsSaysSo)
{
    MemoryFileSystem files;
    files.Put("a.wav", Riff(FmtChunk(1, 2, 44100, 16) + Chunk("data", RandomBytes(4 * 400000, 3))));
    // Set before the scan begins, so the outcome does not depend on how far the parts get. Parts
    // that stopped early must not be joined into a result that claims to be Ok.
    std::atomic<bool> cancel{true};
    ScanControl control;
    control.Cancel = &cancel;
    control.MinPartBytes = 4096;
    const ScanResult r =
        ScanPeaksInParts(*files.OpenRead("a.wav"), [&] { return files.OpenRead("a.wav"); }, 4, control);
    EXPECT_EQ(r.Status, ScanStatus::Cancelled);
}

}  // namespace
