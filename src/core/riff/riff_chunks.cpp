#include "riff/riff_chunks.h"


uint32_t MakeFourCC(const std::string& text)
{
    uint32_t code = 0;
    for (size_t i = 0; i < 4; ++i)
        code |= uint32_t(i < text.size() ? uint8_t(text[i]) : uint8_t(' ')) << (8 * i);
    return code;
}

std::string FourCCToText(uint32_t code)
{
    unsigned char c[4];
    for (int i = 0; i < 4; ++i)
        c[i] = uint8_t(code >> (8 * i));
    return std::string(reinterpret_cast<const char*>(c), FourCCTextLength(c));
}

int FindChunk(RiffFile& file, ChunkInfo& ck, const ChunkInfo* parent)
{
    const uint32_t target = ck.ckid;
    const int h = (target == FourCC("RIFF") || target == FourCC("LIST")) ? 12 : 8;
    int64_t limit = NoChunkLimit;
    if (parent) {
        int64_t here = file.Tell();
        if (here < 0)
            return -1;
        limit = int64_t(parent->cksize) + parent->dwDataOffset - here;
    }
    ChunkWalk<RiffFile> walk(file, limit);
    for (;;) {
        if (!walk.Next(ck, h))
            return -1;
        if (ck.ckid == target)
            return 0;
        // A chunk of size 0 that is not the one sought ends the search.
        if (ck.cksize == 0 || !walk.Skip(ck, h))
            return -1;
    }
}

int LeaveChunk(RiffFile& file, const ChunkInfo& ck)
{
    return file.Seek(ck.DataEnd()) ? 0 : 1;
}

WavFormat ReadWavFormat(RiffFile& file, const ChunkInfo& fmt)
{
    unsigned char b[20] = {};
    file.Read(b, fmt.cksize < 20 ? fmt.cksize : 20);
    WavFormat f;
    f.wFormatTag = LoadU16(b);
    f.nChannels = LoadU16(b + 2);
    f.nSamplesPerSec = LoadU32(b + 4);
    f.nAvgBytesPerSec = LoadU32(b + 8);
    f.nBlockAlign = LoadU16(b + 12);
    f.wBitsPerSample = LoadU16(b + 14);
    f.cbSize = LoadU16(b + 16);
    f.Extension = LoadU16(b + 18);
    return f;
}
