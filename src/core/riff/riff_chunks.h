#pragma once
// RIFF primitives: four-character codes, the chunk walk and the WAV format record.
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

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

// The search record, one per chunk.
struct ChunkInfo {
    uint32_t ckid = 0;
    uint32_t cksize = 0;
    uint32_t fccType = 0;      // RIFF and LIST only
    int64_t dwDataOffset = 0;  // just behind the 8-byte header
    uint32_t dwFlags = 0;

    int64_t HeaderPosition() const { return dwDataOffset - 8; }
    int64_t DataEnd() const { return dwDataOffset + cksize; }
};

constexpr uint32_t FourCC(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16 |
           uint32_t(uint8_t(s[3])) << 24;
}

// Walks the chunks from the current position of a source (a RiffFile, or a ByteCursor
// over bytes already in memory) within `limit` bytes. FindChunk and the writer's tail
// walk use it; the cue reader's pass over the associated data has the same rules
// written out for speed.
template <class Source>
class ChunkWalk {
public:
    ChunkWalk(Source& source, int64_t limit) : src_(source), limit_(limit) {}

    // Reads the next header: 8 bytes, or 12 with the form or list type. A first byte of
    // 0 is taken for the pad byte behind an odd-sized chunk and stepped over once.
    bool Next(ChunkInfo& ck, int headerLength = 8)
    {
        const int64_t h = headerLength;
        if (h + consumed_ > limit_)
            return false;
        int64_t start = src_.Tell();
        unsigned char b[12];
        if (start < 0 || src_.Read(b, size_t(h)) != size_t(h))
            return false;
        if (b[0] == 0) {
            ++start;
            ++consumed_;
            if (h + consumed_ > limit_ || !src_.Seek(start) || src_.Read(b, size_t(h)) != size_t(h))
                return false;
        }
        consumed_ += h;
        ck.ckid = LoadU32(b);
        ck.cksize = LoadU32(b + 4);
        if (h == 12)
            ck.fccType = LoadU32(b + 8);
        ck.dwDataOffset = start + 8;
        return true;
    }

    // Moves behind the data of the chunk just read; false when that is beyond the limit.
    bool Skip(const ChunkInfo& ck, int headerLength = 8)
    {
        const int64_t skip = int64_t(ck.cksize) - (headerLength - 8);
        if (consumed_ + skip > limit_ || !src_.Seek(ck.DataEnd()))
            return false;
        consumed_ += skip;
        return true;
    }

private:
    Source& src_;
    int64_t limit_;
    int64_t consumed_ = 0;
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
int FindChunk(RiffFile& file, ChunkInfo& ck, const ChunkInfo* parent);
// Moves to the end of the chunk's data; 0 on success.
int LeaveChunk(RiffFile& file, const ChunkInfo& ck);

// The first 20 bytes of a "fmt " chunk.
struct WavFormat {
    uint16_t wFormatTag = 0;
    uint16_t nChannels = 0;
    uint32_t nSamplesPerSec = 0;
    uint32_t nAvgBytesPerSec = 0;
    uint16_t nBlockAlign = 0;
    uint16_t wBitsPerSample = 0;
    uint16_t cbSize = 0;
    uint16_t Extension = 0;

    bool IsPcmOrFloat() const { return wFormatTag == 1 || wFormatTag == 3; }
};
// Reads min(cksize, 20) bytes of the format chunk at the current position; the rest stays 0.
WavFormat ReadWavFormat(RiffFile& file, const ChunkInfo& fmt);
