#pragma once
// Exact WAV byte layouts for tests: every piece is a std::string of bytes, so a test
// writes the file it needs (odd sizes, missing pads, chunks out of order, lying sizes)
// by joining pieces with "+".
//
//   std::string wav = Riff(FmtChunk() + DataChunk(1000) +
//                          CueChunk({{1, 100}}) + ListChunk("adtl", Labl(1, "Intro")));
//
// All numbers are little-endian.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

std::string U16(uint16_t v);
std::string U32(uint32_t v);

// id + size field + payload (+ a zero pad byte when the payload is odd and pad is true).
std::string Chunk(const std::string& id, const std::string& payload, bool pad = true);
// The same with a size field that need not match the payload.
std::string ChunkWithSize(const std::string& id, uint32_t sizeField, const std::string& payload);
// "RIFF" + size (4 + body) + form type + body.
std::string Riff(const std::string& body, const std::string& form = "WAVE");
// "LIST" (or another spelling) + size + type + sub-chunks.
std::string ListChunk(const std::string& type, const std::string& subchunks, const std::string& id = "LIST");

// "fmt " chunk of `size` bytes (16, 18, 40 ...); bytes beyond the first 16 are zero.
std::string FmtChunk(uint16_t tag = 1, uint16_t channels = 1, uint32_t rate = 44100, uint16_t bits = 16,
                     uint32_t size = 16);
// "data" chunk with `bytes` bytes of a non-zero pattern (SampleBytes), pad byte when odd and pad.
std::string DataChunk(size_t bytes, bool pad = true);
std::string SampleBytes(size_t bytes);

struct CuePoint {
    uint32_t Id;
    uint32_t Offset;  // dwSampleOffset (dwPosition gets the same value)
};
std::string CueChunk(const std::vector<CuePoint>& points);
std::string Ltxt(uint32_t id, uint32_t length, const std::string& purpose = "rgn ");
// "labl"/"note": id, text, zero byte, padded to an even size.
std::string Labl(uint32_t id, const std::string& text);
std::string Note(uint32_t id, const std::string& text);

// A 16-bit mono PCM file at `rate` with `dataBytes` of samples and `tail` behind them
// (a pad byte is put between odd data and the tail).
std::string SimpleWav(const std::string& tail = "", uint32_t rate = 44100, size_t dataBytes = 1000);

std::string U64(uint64_t v);
// WAVE_FORMAT_EXTENSIBLE "fmt " chunk of 40 bytes with a standard sub-format (1 PCM, 3 float).
std::string ExtensibleFmt(uint16_t subTag, uint16_t channels, uint32_t rate, uint16_t bits, uint16_t validBits);
// "data" chunk whose size field is 0xFFFFFFFF (its size is in ds64).
std::string Data64Chunk(size_t bytes);
// "RF64" (or "BW64") + 0xFFFFFFFF + "WAVE" + a ds64 chunk with the RIFF size, `dataSize`
// and the table, then body.
std::string Rf64(const std::string& body, uint64_t dataSize, const std::string& form = "RF64",
                 const std::vector<std::pair<std::string, uint64_t>>& table = {});
// "smpl" chunk whose sample loops name the cue identifiers given.
std::string SmplChunk(const std::vector<uint32_t>& loopCueIds);
// A version 1 "bext" chunk with nothing but its TimeReference.
std::string BextAt(uint64_t timeReference);
