#pragma once
// Reading the cue points and their labels, notes and lengths from a WAV file.
#include <cstdint>
#include <string>
#include <vector>

#include "riff/riff_chunks.h"

class App;

// What a read learnt about the file beyond the members of App; the writer needs it.
struct WavFileLayout {
    WavFormat Format;
    int64_t RiffSizePosition = 4;  // the RIFF chunk need not begin the file
    // Where the RIFF chunk ends: as its size says, or the end of the file when that size
    // is 0, 0xFFFFFFFF or larger than the file (a recording stopped abnormally, a cut copy).
    int64_t RiffEnd = 0;
    bool RiffSizeValid = false;
    int64_t DataStart = 0;
    uint32_t DataDeclared = 0;  // the data chunk's size field
    int64_t DataEnd = 0;        // start + the smaller of the declared size and what the file holds
    int64_t FileLength = 0;
    // "cue " chunks and adtl lists in front of the sample data, where some libraries put them.
    std::vector<ChunkInfo> FrontCueChunks;
};

// Fills records from `start` on and returns how many were kept, or with countOnly the
// number of cue points the file holds. -1 after a failure already shown.
int ReadWavCues(App& app, FileSystemPort& files, const std::string& path, int32_t start, bool countOnly,
                WavFileLayout* layout = nullptr);
// The same through a file already open (the writer reads and writes through one descriptor).
int ReadWavCues(App& app, RiffFile& file, const std::string& path, int32_t start, bool countOnly,
                WavFileLayout* layout = nullptr);

// The RIFF chunk as far as it can be trusted: a size of 0, 0xFFFFFFFF or one that runs
// past the end of the file is taken to mean "to the end of the file".
ChunkInfo EffectiveRiff(const ChunkInfo& riff, int64_t fileLength, bool* sizeValid = nullptr);

// The message for another program's lock.
std::string FileInUseMessage(const std::string& path);

// True for the identifier of an associated-data list ("LIST", or "list" as some recorders spell it).
inline bool IsListId(uint32_t id) { return id == FourCC("LIST") || id == FourCC("list"); }
