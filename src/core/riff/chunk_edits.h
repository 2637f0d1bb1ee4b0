#pragma once
// Chunks other than the cue chunks that a write changes (bext, LIST/INFO): worked out by
// the caller from the file as the write reads it, under the write's lock.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "riff/wav_journal.h"

class RiffFile;
struct WavFileLayout;

struct ChunkEdits {
    // New bytes at fixed offsets of chunks that stay (in front of the audio or behind it),
    // never inside the audio.
    std::vector<JournalField> InPlace;
    // Header offsets of chunks behind the audio that the write drops (rewritten in Added).
    std::vector<int64_t> Dropped;
    // Whole chunks (headers, pads) written behind the cue chunks.
    std::string Added;
    bool Empty() const { return InPlace.empty() && Dropped.empty() && Added.empty(); }
};

// False when the file could not be read.
using ChunkEditPlanner = std::function<bool(RiffFile& file, const WavFileLayout& layout, ChunkEdits& edits)>;
