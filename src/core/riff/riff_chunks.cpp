/*
 * Converts four-character codes, searches for chunks and decodes the WAV format record. FindChunk
 * drives a ChunkWalk from the file's current position and leaves the file just behind the header
 * it found, where ReadWavFormat expects to start for a format chunk. LeaveChunk then moves on to
 * the end of the data.
 */
#include "riff/riff_chunks.h"

#include <cstdio>


// "fmt" gets a blank as its fourth character and becomes 0x20746D66. Characters after the fourth
// are ignored.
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

bool KnownChunkId(uint32_t id)
{
    static const char* const known[] = {"fmt ", "data", "cue ", "LIST", "list", "bext", "iXML", "JUNK", "junk",
                                        "smpl", "inst", "fact", "PAD ", "acid", "cart", "axml", "ID3 ", "id3 ",
                                        "ds64", "DISP", "umid", "levl", "chna", "PEAK", "regn", "FLLR", "minf"};
    for (const char* k : known)
        if (MakeFourCC(k) == id)
            return true;
    return false;
}

// Tries a header at offset 1 (pad first) and at offset 0 (no pad). If both fit, the byte is a pad
// only when the shifted identifier is a known one and the unshifted is not. With a size of 10, the
// shifted reading needs 1 + 8 + 10 = 19 bytes of room.
bool IsNonZeroPad(const unsigned char* b, size_t n, int64_t room)
{
    // A header at `at` whose chunk fits; known: of a common kind.
    const auto header = [&](size_t at, bool& known) {
        if (n < at + 8)
            return false;
        known = KnownChunkId(LoadU32(b + at));
        return IsChunkId(LoadU32(b + at)) && int64_t(at) + 8 + int64_t(LoadU32(b + at + 4)) <= room;
    };
    bool knownPadded = false, knownUnpadded = false;
    const bool padded = header(1, knownPadded);
    const bool unpadded = header(0, knownUnpadded);
    return padded && (!unpadded || (knownPadded && !knownUnpadded));
}

int FindChunk(FileHandle& file, ChunkInfo& ck, const ChunkInfo* parent, const Ds64* sizes)
{
    // Kept aside because the walk overwrites ck with each header it reads; after a failed search
    // ck may describe another chunk.
    const uint32_t target = ck.ckid;
    const int h = (target == FourCC("RIFF") || target == FourCC("LIST")) ? 12 : 8;
    int64_t limit = NoChunkLimit;
    if (parent) {
        int64_t here = file.Tell();
        if (here < 0)
            return -1;
        // Counts from the current position, not from the parent's start, so chunks already passed
        // are not searched.
        limit = parent->DataEnd() - here;
    }
    ChunkWalk<FileHandle> walk(file, limit, sizes);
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

int LeaveChunk(FileHandle& file, const ChunkInfo& ck)
{
    // Stops in front of a pad byte; the next walk steps over it if it is zero.
    return file.Seek(ck.DataEnd()) ? 0 : 1;
}

WavFormat ReadWavFormat(FileHandle& file, const ChunkInfo& fmt)
{
    // Zero filled, so fields that a short chunk lacks read as 0: a 16-byte chunk gives cbSize 0
    // and is not Extensible.
    unsigned char b[40] = {};
    file.Read(b, size_t(fmt.cksize < 40 ? fmt.cksize : 40));
    WavFormat f;
    f.wFormatTag = LoadU16(b);
    f.nChannels = LoadU16(b + 2);
    f.nSamplesPerSec = LoadU32(b + 4);
    f.nAvgBytesPerSec = LoadU32(b + 8);
    f.nBlockAlign = LoadU16(b + 12);
    f.wBitsPerSample = LoadU16(b + 14);
    f.cbSize = LoadU16(b + 16);
    f.Extension = LoadU16(b + 18);
    f.ChannelMask = LoadU32(b + 20);
    std::memcpy(f.SubFormat, b + 24, 16);
    f.Extensible = f.wFormatTag == WaveFormatExtensible && fmt.cksize >= 40 && f.cbSize >= 22;
    return f;
}

namespace {
// The fourteen bytes that follow the tag in every standard sub-format GUID.
const unsigned char StandardGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
}  // namespace

// The sub-format's first two bytes hold the tag if the other fourteen match the standard tail.
// Otherwise the extensible tag itself comes back, which IsPcmOrFloat rejects.
uint16_t WavFormat::EffectiveTag() const
{
    if (wFormatTag != WaveFormatExtensible)
        return wFormatTag;
    if (!Extensible || std::memcmp(SubFormat + 2, StandardGuidTail, 14) != 0)
        return WaveFormatExtensible;
    return LoadU16(SubFormat);
}

// In a 32-bit container, 24 valid bits give 24, while 0 or 40 give 32.
uint16_t WavFormat::ValidBits() const
{
    if (Extensible && Extension > 0 && Extension <= wBitsPerSample)
        return Extension;
    return wBitsPerSample;
}

std::string WavFormat::Name() const
{
    char text[80];
    if (wFormatTag != WaveFormatExtensible) {
        std::snprintf(text, sizeof text, "format tag 0x%04X", unsigned(wFormatTag));
        return text;
    }
    if (!Extensible)
        return "WAVE_FORMAT_EXTENSIBLE without its sub-format";
    const unsigned char* g = SubFormat;
    // The first three groups are stored lowest byte first, the last eight bytes in order. The text
    // takes 77 characters and its NUL, so a longer wording needs a larger buffer.
    std::snprintf(text, sizeof text,
                  "WAVE_FORMAT_EXTENSIBLE with sub-format {%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                  unsigned(LoadU32(g)), unsigned(LoadU16(g + 4)), unsigned(LoadU16(g + 6)), g[8], g[9], g[10],
                  g[11], g[12], g[13], g[14], g[15]);
    return text;
}
