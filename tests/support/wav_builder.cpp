/*
 * Builds WAV files in memory by nesting strings: small helpers turn numbers into little-endian
 * bytes, chunk builders join those into payloads, and the RIFF or RF64 wrapper goes around the
 * finished body. Most pieces pass through Chunk, which measures the payload, so a payload must be
 * complete before it is wrapped. The functions share no state, and the order in which the caller
 * joins pieces is the order in the file.
 */
#include "wav_builder.h"

std::string U16(uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }
std::string U32(uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }

std::string Chunk(const std::string& id, const std::string& payload, bool pad)
{
    std::string out = ChunkWithSize(id, uint32_t(payload.size()), payload);
    // The pad byte stays out of the size field: 5 payload bytes give size 5 and a 14-byte chunk.
    if (pad && payload.size() % 2)
        out.push_back('\0');
    return out;
}

std::string ChunkWithSize(const std::string& id, uint32_t sizeField, const std::string& payload)
{
    // A longer id is cut to four characters, but a shorter one is not filled up and would shift
    // the size field.
    return id.substr(0, 4) + U32(sizeField) + payload;
}

std::string Riff(const std::string& body, const std::string& form)
{
    return ChunkWithSize("RIFF", uint32_t(body.size() + 4), form + body);
}

std::string ListChunk(const std::string& type, const std::string& subchunks, const std::string& id)
{
    return Chunk(id, type + subchunks);
}

std::string FmtChunk(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, uint32_t size)
{
    // Bits round up to whole bytes, so 12-bit stereo gives 2 * 2 = 4.
    uint16_t align = uint16_t(channels * ((bits + 7) / 8));
    std::string p = U16(tag) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits);
    p.resize(size, '\0');
    return Chunk("fmt ", p);
}

std::string SampleBytes(size_t bytes)
{
    std::string s(bytes, '\0');
    // The step of 7 is odd, so the pattern runs 1, 8, 15 and repeats only after 256 bytes.
    for (size_t i = 0; i < bytes; ++i)
        s[i] = char((i * 7 + 1) & 0xFF);
    return s;
}

std::string DataChunk(size_t bytes, bool pad) { return Chunk("data", SampleBytes(bytes), pad); }

std::string CueChunk(const std::vector<CuePoint>& points)
{
    std::string p = U32(uint32_t(points.size()));
    for (const CuePoint& c : points)
        p += U32(c.Id) + U32(c.Offset) + "data" + U32(0) + U32(0) + U32(c.Offset);
    return Chunk("cue ", p);
}

std::string Ltxt(uint32_t id, uint32_t length, const std::string& purpose)
{
    std::string code = (purpose + "    ").substr(0, 4);
    return Chunk("ltxt", U32(id) + U32(length) + code + U16(0) + U16(0) + U16(0) + U16(0));
}

static std::string TextChunk(const char* id, uint32_t name, const std::string& text)
{
    // Terminator and filler belong to the payload and are counted in its size: "Verse1" gives 4 +
    // 6 + 1 = 11, made 12.
    std::string p = U32(name) + text;
    p.push_back('\0');
    if (p.size() % 2)
        p.push_back('\0');
    return Chunk(id, p);
}

std::string Labl(uint32_t id, const std::string& text) { return TextChunk("labl", id, text); }
std::string Note(uint32_t id, const std::string& text) { return TextChunk("note", id, text); }

std::string SimpleWav(const std::string& tail, uint32_t rate, size_t dataBytes)
{
    return Riff(FmtChunk(1, 1, rate, 16) + DataChunk(dataBytes) + tail);
}

std::string U64(uint64_t v) { return U32(uint32_t(v)) + U32(uint32_t(v >> 32)); }

std::string ExtensibleFmt(uint16_t subTag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t validBits)
{
    const uint16_t align = uint16_t(bits / 8 * channels);
    std::string guidTail = {'\x00', '\x00', '\x10', '\x00', '\x80', '\x00', '\x00', '\xAA', '\x00', '\x38', '\x9B', '\x71'};
    return Chunk("fmt ", U16(0xFFFE) + U16(channels) + U32(rate) + U32(rate * align) + U16(align) + U16(bits) +
                             U16(22) + U16(validBits) + U32(channels == 2 ? 3 : 4) + U16(subTag) + U16(0) + guidTail);
}

// Patched after Chunk has run, so padding still follows the real length.
std::string Data64Chunk(size_t bytes) { return Chunk("data", SampleBytes(bytes)).replace(4, 4, U32(0xFFFFFFFF)); }

std::string Rf64(const std::string& body, uint64_t dataSize, const std::string& form,
                 const std::vector<std::pair<std::string, uint64_t>>& table)
{
    // The first U64 holds the place of the RIFF size, which depends on this chunk's own length.
    std::string ds64 = U64(0) + U64(dataSize) + U64(dataSize / 2) + U32(uint32_t(table.size()));
    for (const auto& [id, size] : table)
        ds64 += id + U64(size);
    std::string chunk = Chunk("ds64", ds64);
    // With an empty table this is 4 + 36 + body.
    const uint64_t riffSize = 4 + chunk.size() + body.size();
    chunk.replace(8, 8, U64(riffSize));
    return form + U32(0xFFFFFFFF) + "WAVE" + chunk + body;
}

std::string SmplChunk(const std::vector<uint32_t>& loopCueIds)
{
    std::string body = U32(0) + U32(0) + U32(22675) + U32(60) + U32(0) + U32(0) + U32(0) +
                       U32(uint32_t(loopCueIds.size())) + U32(0);
    for (uint32_t id : loopCueIds)
        body += U32(id) + U32(0) + U32(100) + U32(200) + U32(0) + U32(0);
    return Chunk("smpl", body);
}

std::string BextAt(uint64_t timeReference)
{
    // Both replacements keep the length, so the payload stays 602 bytes.
    std::string b(602, '\0');
    b.replace(338, 8, U64(timeReference));
    b.replace(346, 2, U16(1));
    return Chunk("bext", b);
}
