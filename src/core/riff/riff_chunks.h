#pragma once
// RIFF primitives: four-character codes, the chunk walk and the WAV format record.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "riff/riff_file.h"

// Lowest byte = first character. Shorter texts are filled with blanks.
uint32_t MakeFourCC(const std::string& text);
// The four characters with trailing blanks, control characters and zeros removed.
std::string FourCCToText(uint32_t code);
// How many of the four characters at p FourCCToText keeps.
inline size_t FourCCTextLength(const unsigned char* p)
{
    size_t n = 4;
    while (n > 0 && p[n - 1] <= 32)
        --n;
    return n;
}

inline uint32_t LoadU32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
inline uint16_t LoadU16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
inline uint64_t LoadU64(const unsigned char* p) { return uint64_t(LoadU32(p)) | uint64_t(LoadU32(p + 4)) << 32; }
// Appends the low `bytes` bytes of v, lowest first.
inline void AppendLe(std::string& out, uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(v >> (8 * i)));
}
inline void StoreU32(char* p, uint32_t v)
{
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    std::memcpy(p, b, 4);
}
inline std::string LeBytes(uint64_t v, int bytes)
{
    std::string out;
    AppendLe(out, v, bytes);
    return out;
}
// The 32-bit number at `at` of a record that holds `avail` bytes; missing bytes read as 0.
inline uint32_t LoadU32Within(const unsigned char* p, int64_t avail, int64_t at)
{
    if (at + 4 <= avail)
        return LoadU32(p + at);
    uint32_t v = 0;
    for (int64_t i = 0; i < 4 && at + i < avail; ++i)
        v |= uint32_t(p[at + i]) << (8 * i);
    return v;
}

// Four printable ASCII characters: bytes that can begin a chunk (zero fill and samples rarely do).
inline bool IsChunkId(uint32_t id)
{
    for (int i = 0; i < 4; ++i) {
        unsigned char c = (id >> (8 * i)) & 0xFF;
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

// Identifiers of chunks WAV files commonly hold.
bool KnownChunkId(uint32_t id);
// Behind a chunk of odd size, a byte that is not zero: whether it is that chunk's pad
// byte. It is when the `n` bytes `b` there read as a pad and a chunk header whose chunk
// ends within `room` bytes of it, and not as well (or only as a header of an uncommon
// kind) as a header without the pad.
bool IsNonZeroPad(const unsigned char* b, size_t n, int64_t room);

// The search record, one per chunk.
struct ChunkInfo {
    uint32_t ckid = 0;
    uint64_t cksize = 0;       // 32 bits in the file; an RF64 file's "ds64" can make it larger
    uint32_t fccType = 0;      // RIFF and LIST only
    int64_t dwDataOffset = 0;  // just behind the 8-byte header
    uint32_t dwFlags = 0;
    uint32_t SizeField = 0;    // the size as the header has it

    int64_t HeaderPosition() const { return dwDataOffset - 8; }
    int64_t DataEnd() const { return dwDataOffset + int64_t(cksize); }
};

constexpr uint32_t FourCC(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

// The 64-bit sizes of an RF64 or BW64 file, from its "ds64" chunk. A chunk whose 32-bit
// size is 0xFFFFFFFF takes its size from here.
struct Ds64 {
    int64_t Position = 0;  // file offset of the chunk's data: RIFF size, data size, sample count
    uint64_t RiffSize = 0;
    uint64_t DataSize = 0;
    uint64_t SampleCount = 0;
    std::vector<std::pair<uint32_t, uint64_t>> Table;  // other chunks: identifier, size

    // The size a chunk really has, given the one in its header.
    uint64_t SizeOf(uint32_t id, uint64_t headerSize) const
    {
        if (headerSize != 0xFFFFFFFFu)
            return headerSize;
        if (id == FourCC("data"))
            return DataSize;
        for (const auto& [tableId, size] : Table)
            if (tableId == id)
                return size;
        return headerSize;
    }
};

// Where a zero byte in front of a chunk header is taken for the pad byte behind the
// chunk before it (and stepped over once).
enum class PadRule {
    // Wherever it stands: what readers accept, since writers disagree on pads.
    AnyZero,
    // Only at an odd distance from the walk's start: where a pad can be. The writer walks
    // so, because a zero byte at an even distance is not a pad but the start of zero fill
    // or of bytes that are no chunk, which it must find where they begin.
    OddOffset,
};

// The one chunk walk: from the current position of a source (a FileHandle, or a
// ByteCursor over bytes already in memory) within `limit` bytes. FindChunk, the front
// chunk scan, the adtl search and pass of the reader, the writer's tail walk and the
// journal's layout check use it.
template <class Source>
class ChunkWalk {
public:
    // `alignedTo`: where even distances count from for PadRule::OddOffset (the walk's
    // start when negative).
    ChunkWalk(Source& source, int64_t limit, const Ds64* sizes = nullptr, PadRule pad = PadRule::AnyZero,
              int64_t alignedTo = -1)
        : src_(source), limit_(limit), sizes_(sizes), pad_(pad), base_(source.Tell()),
          aligned_(alignedTo >= 0 ? alignedTo : base_)
    {
    }

    // For a repair: also steps over a pad byte that is not zero, behind a chunk of odd
    // size where the rule puts pads and in front of `before`, when IsNonZeroPad takes it
    // for one; its offset goes to `out`. `behindOdd`: the walk starts behind such a chunk.
    void MendPads(std::vector<int64_t>& out, bool behindOdd, int64_t before)
    {
        mended_ = &out;
        lastOdd_ = behindOdd;
        mendBefore_ = before;
    }

    // Reads the next header: 8 bytes, or 12 with the form or list type, stepping over a
    // pad byte as the rule says.
    bool Next(ChunkInfo& ck, int headerLength = 8)
    {
        const int64_t h = headerLength;
        int64_t start = src_.Tell();
        if (h + consumed_ > limit_)
            return PadAtEnd(start);
        unsigned char b[12];
        if (start < 0 || src_.Read(b, size_t(h)) != size_t(h))
            return PadAtEnd(start);
        const bool padPlace = pad_ == PadRule::AnyZero || (start - aligned_) % 2 == 1;
        if ((b[0] == 0 && padPlace) || (b[0] != 0 && padPlace && MendsPadAt(start))) {
            ++start;
            ++consumed_;
            if (h + consumed_ > limit_ || !src_.Seek(start) || src_.Read(b, size_t(h)) != size_t(h))
                return false;
        }
        consumed_ += h;
        ck.ckid = LoadU32(b);
        ck.cksize = ck.SizeField = LoadU32(b + 4);
        if (sizes_)
            ck.cksize = sizes_->SizeOf(ck.ckid, ck.cksize);
        if (h == 12)
            ck.fccType = LoadU32(b + 8);
        ck.dwDataOffset = start + 8;
        return true;
    }

    // Where the walk stands: behind the last chunk it stepped over and the pad behind it.
    int64_t End() const { return base_ + consumed_; }

    // Moves behind the data of the chunk just read; false when that is beyond the limit.
    bool Skip(const ChunkInfo& ck, int headerLength = 8)
    {
        const int64_t skip = int64_t(ck.cksize) - (headerLength - 8);
        if (ck.cksize > uint64_t(limit_) || consumed_ + skip > limit_ || !src_.Seek(ck.DataEnd()))
            return false;
        consumed_ += skip;
        lastOdd_ = ck.cksize % 2 == 1;
        return true;
    }

private:
    bool MendsPadAt(int64_t start)
    {
        if (!mended_ || !lastOdd_ || start >= mendBefore_)
            return false;
        unsigned char b[9];
        const size_t got = src_.Seek(start) ? src_.Read(b, sizeof b) : 0;
        if (!IsNonZeroPad(b, got, limit_ - consumed_))
            return false;
        mended_->push_back(start);
        return true;
    }

    // Fewer bytes than a header are left: a pad byte among them still counts as walked.
    bool PadAtEnd(int64_t start)
    {
        unsigned char b = 1;
        if (pad_ == PadRule::OddOffset && start >= 0 && (start - aligned_) % 2 == 1 && consumed_ < limit_ &&
            src_.Seek(start) && src_.Read(&b, 1) == 1 && b == 0)
            ++consumed_;
        return false;
    }

    Source& src_;
    int64_t limit_;
    const Ds64* sizes_;
    PadRule pad_;
    int64_t base_;
    int64_t aligned_;
    int64_t consumed_ = 0;
    std::vector<int64_t>* mended_ = nullptr;
    bool lastOdd_ = false;
    int64_t mendBefore_ = 0;
};

// Bytes in memory read like a file.
struct ByteCursor {
    const unsigned char* Data = nullptr;
    int64_t Size = 0;
    int64_t Pos = 0;
    size_t Read(void* out, size_t n)
    {
        if (n == 8 && Size - Pos >= 8) {  // a chunk header: the common case, kept cheap
            std::memcpy(out, Data + Pos, 8);
            Pos += 8;
            return 8;
        }
        if (Pos >= Size)
            return 0;
        size_t got = size_t(Size - Pos) < n ? size_t(Size - Pos) : n;
        std::memcpy(out, Data + Pos, got);
        Pos += int64_t(got);
        return got;
    }
    bool Seek(int64_t p)
    {
        if (p < 0)
            return false;
        Pos = p;
        return true;
    }
    int64_t Tell() const { return Pos; }
};

constexpr int64_t NoChunkLimit = std::numeric_limits<int64_t>::max() / 2;

// Searches forward from the current position for the chunk ck.ckid, inside parent when
// given. 0 = found (positioned behind its header and type), -1 = not found.
// In an RF64 file the sizes of the ds64 chunk stand in for 0xFFFFFFFF.
int FindChunk(FileHandle& file, ChunkInfo& ck, const ChunkInfo* parent, const Ds64* sizes = nullptr);
// Moves to the end of the chunk's data; 0 on success.
int LeaveChunk(FileHandle& file, const ChunkInfo& ck);

// The first 40 bytes of a "fmt " chunk: the WAVEFORMATEX fields and, for
// WAVE_FORMAT_EXTENSIBLE, the valid bits, channel mask and sub-format.
struct WavFormat {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
    uint16_t Extension = 0;  // wValidBitsPerSample for WAVE_FORMAT_EXTENSIBLE
    uint32_t ChannelMask = 0;
    unsigned char SubFormat[16] = {};
    bool Extensible = false;  // tag 0xFFFE with its 22 bytes of extension present

    // 1 (PCM), 3 (IEEE float), or another tag; an extensible format gives the tag of its
    // sub-format when that is a standard one (…-0000-0010-8000-00AA00389B71).
    uint16_t EffectiveTag() const;
    bool IsPcmOrFloat() const { return EffectiveTag() == 1 || EffectiveTag() == 3; }
    // The significant bits of a sample: the valid bits of an extensible format when
    // they fit in the container, else the container's bits.
    uint16_t ValidBits() const;
    // Bytes of one sample frame: whole bytes per sample, or the block align where it is
    // larger and consistent (24 bits stored in 32).
    int32_t FrameBytes() const
    {
        const int32_t bytes = (wBitsPerSample + 7) / 8 * int32_t(nChannels);
        return nChannels > 0 && nBlockAlign > bytes && nBlockAlign % nChannels == 0 ? nBlockAlign : bytes;
    }
    // How a refused format is named in messages: "WAVE_FORMAT_EXTENSIBLE with sub-format {…}".
    std::string Name() const;
};
constexpr uint16_t WaveFormatExtensible = 0xFFFE;
// Reads min(cksize, 40) bytes of the format chunk at the current position; the rest stays 0.
WavFormat ReadWavFormat(FileHandle& file, const ChunkInfo& fmt);
