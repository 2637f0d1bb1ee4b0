/*
 * Walks the start of a WAV file in a fixed order: outer chunk, 64-bit sizes if it is RF64 or BW64,
 * format, then data. The first part that fails ends the walk, and the result keeps what was found
 * until then. Searches for the inner chunks are bounded by a corrected RIFF size, not by the one
 * in the header.
 */
#include "riff/wav_header.h"

#include <algorithm>

namespace {

// Sizes beyond any file are cut so that offsets computed from them cannot overflow.
constexpr uint64_t MaxSize = uint64_t(1) << 62;
// A table longer than this is no real file's: the rest is not read.
constexpr uint32_t MaxTableEntries = 4096;

uint64_t Bounded(uint64_t size) { return std::min(size, MaxSize); }

// The ds64 chunk, which must come first in an RF64 file.
bool ReadDs64(FileHandle& file, const ChunkInfo& riff, Ds64& out)
{
    unsigned char head[8];
    if (!file.Seek(riff.dwDataOffset + 4) || file.Read(head, 8) != 8 || LoadU32(head) != FourCC("ds64"))
        return false;
    const uint32_t size = LoadU32(head + 4);
    if (size < 24)
        return false;
    // Zeroed because a chunk of 24 to 27 bytes has no entry count: the count then stays 0 and no
    // table is read.
    unsigned char fixed[28] = {};
    const size_t want = size < 28 ? 24 : 28;
    if (file.Read(fixed, want) != want)
        return false;
    out.Position = riff.dwDataOffset + 12;
    out.RiffSize = Bounded(LoadU64(fixed));
    out.DataSize = Bounded(LoadU64(fixed + 8));
    out.SampleCount = LoadU64(fixed + 16);
    // The count is held to what the chunk has room for: with a size of 52, (52 - 28) / 12 allows 2
    // entries, whatever the field says. Below 28 the subtraction wraps around, which the zero
    // count and the loop condition make harmless.
    const uint32_t entries = std::min({LoadU32(fixed + 24), (size - 28) / 12, MaxTableEntries});
    for (uint32_t i = 0; size >= 28 && i < entries; ++i) {
        unsigned char e[12];
        // A table cut short still counts as success, with the entries read so far.
        if (file.Read(e, 12) != 12)
            break;
        out.Table.emplace_back(LoadU32(e), Bounded(LoadU64(e + 4)));
    }
    return true;
}

}  // namespace

ChunkInfo EffectiveRiff(const ChunkInfo& riff, int64_t fileLength, bool* sizeValid)
{
    const bool valid = riff.cksize != 0 && riff.cksize != 0xFFFFFFFFu && riff.DataEnd() <= fileLength;
    if (sizeValid)
        *sizeValid = valid;
    ChunkInfo r = riff;
    // A plain RIFF chunk cannot be larger than its 32-bit size field allows.
    const int64_t most = riff.ckid == FourCC("RIFF") ? int64_t(UINT32_MAX) : int64_t(MaxSize);
    // With a size field of 0, a data offset of 8 and a file of 1000 bytes, the size becomes 992.
    if (!valid)
        r.cksize = uint64_t(std::clamp<int64_t>(fileLength - riff.dwDataOffset, 0, most));
    return r;
}

WavHeader LocateWavHeader(FileHandle& file, int64_t fileLength)
{
    WavHeader h;
    // Returns a copy of the header as filled in so far, so FormatRead still tells whether Format
    // holds anything.
    auto missing = [&](const char* name) {
        h.Status = WavHeaderStatus::MissingChunk;
        h.MissingChunkName = name;
        return h;
    };
    unsigned char first[12] = {};
    if (fileLength < 0 || !file.Seek(0))
        return missing("RIFF");
    const size_t got = file.Read(first, 12);
    const uint32_t form = LoadU32(first);
    ChunkInfo& header = h.RiffHeader;
    if (got == 12 && (form == FourCC("RF64") || form == FourCC("BW64"))) {
        header.ckid = form;
        header.cksize = LoadU32(first + 4);
        header.fccType = LoadU32(first + 8);
        header.dwDataOffset = 8;
        h.Is64 = true;
        if (!ReadDs64(file, header, h.Sizes))
            return missing("ds64");
        // Any other value in the 32-bit field wins over the ds64 size.
        if (header.cksize == 0xFFFFFFFFu)
            header.cksize = h.Sizes.RiffSize;
        // Reading ds64 moved the file position; the chunk search starts again behind the form
        // type.
        if (!file.Seek(12))
            return missing("RIFF");
    } else {
        header.ckid = FourCC("RIFF");
        if (!file.Seek(0) || FindChunk(file, header, nullptr) != 0)
            return missing("RIFF");
    }
    h.Riff = EffectiveRiff(header, fileLength, &h.RiffSizeValid);
    ChunkInfo fmt;
    fmt.ckid = FourCC("fmt ");
    if (FindChunk(file, fmt, &h.Riff, h.SizeTable()) != 0)
        return missing("fmt");
    h.Format = ReadWavFormat(file, fmt);
    h.FormatRead = true;
    // Leaves Data unfilled, though Format can be read to say what was refused.
    if (!h.Format.IsPcmOrFloat()) {
        h.Status = WavHeaderStatus::NotPcmOrFloat;
        return h;
    }
    if (LeaveChunk(file, fmt) != 0)
        return missing("fmt");
    h.Data.ckid = FourCC("data");
    if (FindChunk(file, h.Data, &h.Riff, h.SizeTable()) != 0)
        return missing("data");
    return h;
}
