#pragma once
// Reading the cue points and their labels, notes and lengths from a WAV file.
#include <cstdint>
#include <string>
#include <vector>

#include "riff/riff_chunks.h"
#include "riff/wav_header.h"

#include "cues/cue_list.h"

// What a read learnt about the file; the writer needs it.
struct WavFileLayout {
    WavFormat Format;
    int64_t RiffSizePosition = 4;  // the RIFF chunk need not begin the file; in RF64 the ds64 field
    int RiffSizeBytes = 4;         // 8 for the ds64 field
    int64_t RiffDataStart = 8;     // where the RIFF size counts from (behind the RIFF header's size)
    bool Is64 = false;             // RF64 or BW64: the header's 32-bit size stays 0xFFFFFFFF
    // Where the RIFF chunk ends: as its size says, or the end of the file when that size
    // is 0, 0xFFFFFFFF or larger than the file (a recording stopped abnormally, a cut copy).
    int64_t RiffEnd = 0;
    bool RiffSizeValid = false;
    int64_t DataStart = 0;
    int64_t DataDeclared = 0;   // the data chunk's size (from ds64 in RF64)
    int64_t DataSizePosition = 0;  // where that size is stored, and in how many bytes
    int DataSizeBytes = 4;
    int64_t DataEnd = 0;        // start + the smaller of the declared size and what the file holds
    int64_t FileLength = 0;
    // "cue " chunks and adtl lists in front of the sample data, where some libraries put them.
    std::vector<ChunkInfo> FrontCueChunks;
    // "cue " chunks and adtl lists behind the sample data, in file order.
    std::vector<ChunkInfo> BehindCueChunks;
    // "smpl" chunks in front of the sample data: their loops name cue identifiers.
    std::vector<ChunkInfo> FrontSmplChunks;
};

// The rules a read applies to the cues it keeps.
struct WavReadOptions {
    int32_t MaxCues = 1000;   // records the list may hold, the list's own ones included
    std::string Prefix;       // owner prefix put in front of labels; empty = none
    bool DeleteDuplicates = true;
    // A repair's reading (MendAdtlOrphans, MendedCueCount): labels, notes and lengths
    // that name no cue re-attached or kept with one, a cue chunk whose count and size
    // disagree read as the points it holds, pad bytes behind the audio that are not zero
    // stepped over.
    bool Mend = false;
};

enum class WavReadStatus {
    Ok,
    CannotOpen,        // the file cannot be opened for reading
    NotRegular,        // a folder, FIFO, device or socket
    InUse,             // another program has been writing it for longer than a read waits
    ReadError,         // a read failed before the end of the file
    MissingChunk,      // MissingChunkName says which: "RIFF", "ds64", "fmt" or "data"
    NotPcmOrFloat,     // another format tag
    CueSizeMismatch,   // the number of points does not match the cue chunk's size
    CapacityExceeded,  // list and file together hold more than MaxCues (merge only)
};

struct WavReadResult {
    WavReadStatus Status = WavReadStatus::Ok;
    std::string MissingChunkName;
    bool FormatRead = false;  // Layout.Format holds the format chunk (also for NotPcmOrFloat)
    int32_t Count = 0;        // records kept, or with countOnly the points the file holds
    int64_t Total = 0;        // points the file's cue chunks claim
    int32_t PointsRead = 0;   // points read before duplicates were dropped; < Total: not all fitted
    int64_t DataEnd = 0;
    int64_t DataSizeCorrection = 0;  // the data size field minus what the file holds
    WavFileLayout Layout;
    // What a write would lose because this reader could not keep it with a cue (an adtl
    // sub-chunk of no cue, bytes of a list that are no sub-chunk); empty when nothing.
    std::string Unkept;
    bool Ok() const { return Status == WavReadStatus::Ok; }
};

// Fills cues from `start` on (growing the vector up to MaxCues) and says how many were
// kept, or with countOnly how many cue points the file holds.
WavReadResult ReadWavCueChunks(FileSystemPort& files, const std::string& path, std::vector<CUEARRAY>& cues,
                          int32_t start, bool countOnly, const WavReadOptions& options);
// The same through a file already open (the writer reads and writes through one descriptor).
WavReadResult ReadWavCueChunks(FileHandle& file, std::vector<CUEARRAY>& cues, int32_t start, bool countOnly,
                          const WavReadOptions& options);

// True for the identifier of an associated-data list ("LIST", or "list" as some recorders spell it).
inline bool IsListId(uint32_t id) { return id == FourCC("LIST") || id == FourCC("list"); }

// The cue identifiers that the sample loops of a "smpl" chunk name, with the offset of
// each in the file: as many loops as the chunk holds, at most 65 536. False on a read error.
bool ReadLoopIds(FileHandle& file, const ChunkInfo& smpl, std::vector<std::pair<int64_t, uint32_t>>& loops);
