#pragma once
// Finding the parts of a WAV file that every reader needs: the RIFF (or RF64/BW64)
// chunk with its 64-bit sizes, the format and the data chunk.
#include <cstdint>
#include <string>

#include "riff/riff_chunks.h"

enum class WavHeaderStatus { Ok, MissingChunk, NotPcmOrFloat };

struct WavHeader {
    WavHeaderStatus Status = WavHeaderStatus::Ok;
    std::string MissingChunkName;  // "RIFF", "ds64", "fmt" or "data"
    bool FormatRead = false;
    WavFormat Format;
    bool Is64 = false;          // an RF64 or BW64 file: sizes of 0xFFFFFFFF come from Sizes
    Ds64 Sizes;
    ChunkInfo RiffHeader;       // as the header says
    ChunkInfo Riff;             // as far as it can be trusted (EffectiveRiff)
    bool RiffSizeValid = false;
    ChunkInfo Data;             // with its real size; SizeField is the one in its header
    bool Ok() const { return Status == WavHeaderStatus::Ok; }
    const Ds64* SizeTable() const { return Is64 ? &Sizes : nullptr; }
};

// Reads the header of a file of `fileLength` bytes, leaving the file anywhere.
WavHeader LocateWavHeader(FileHandle& file, int64_t fileLength);

// The RIFF chunk as far as it can be trusted: a size of 0, 0xFFFFFFFF or one that runs
// past the end of the file is taken to mean "to the end of the file".
ChunkInfo EffectiveRiff(const ChunkInfo& riff, int64_t fileLength, bool* sizeValid = nullptr);
