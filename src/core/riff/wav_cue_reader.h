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
    int64_t DataStart = 0;
    int64_t FileLength = 0;
    // "cue " chunks and adtl lists in front of the sample data, where some libraries put them.
    std::vector<ChunkInfo> FrontCueChunks;
};

// Fills records from `start` on and returns how many were kept, or with countOnly the
// number of cue points the file holds. -1 after a failure already shown.
int ReadWavCues(App& app, FileSystemPort& files, const std::string& path, int32_t start, bool countOnly,
                WavFileLayout* layout = nullptr);

// True for the identifier of an associated-data list ("LIST", or "list" as some recorders spell it).
inline bool IsListId(uint32_t id) { return id == FourCC("LIST") || id == FourCC("list"); }
