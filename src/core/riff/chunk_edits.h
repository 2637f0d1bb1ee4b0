#pragma once
// Chunks other than the cue chunks that a write changes (bext, LIST/INFO): worked out by
// the caller from the file as the write reads it, under the write's lock.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "riff/wav_cue_layout.h"
#include "riff/wav_journal.h"

class RiffFile;
struct WavFileLayout;

struct ChunkEdits {
    // New bytes at fixed offsets of chunks that stay (in front of the audio or behind it),
    // never inside the audio. Bytes the write lays out anew (behind its start, outside the
    // chunks it moves: pads, dropped chunks) are not set.
    std::vector<JournalField> InPlace;
    // Header offsets of chunks behind the audio that the write drops (rewritten in Added).
    std::vector<int64_t> Dropped;
    // Whole chunks (headers, pads) written behind the cue chunks.
    std::string Added;
    // Where bytes behind the audio that form no chunk begin (to the RIFF end), when Added
    // holds them wrapped into a chunk; -1: none.
    int64_t UnknownFrom = -1;
    bool Empty() const { return InPlace.empty() && Dropped.empty() && Added.empty() && UnknownFrom < 0; }
};

// Where the write stands: the audio [AudioStart, AudioEnd) and where its new bytes begin.
struct EditBounds {
    int64_t AudioStart = 0;
    int64_t AudioEnd = 0;
    int64_t WriteStart = 0;
};
// Sorts the bytes in place into `fields` (in front of the audio, or behind it before the
// write's start) and `movedFields` (inside a chunk the write moves: `moved`, old ranges);
// bytes the write lays out anew are dropped. False when one would touch the audio.
bool PlaceInPlaceEdits(std::vector<JournalField>& inPlace, const EditBounds& bounds,
                       const std::vector<std::pair<int64_t, int64_t>>& moved, std::vector<JournalField>& fields,
                       std::vector<JournalField>& movedFields);

// False when the file could not be read.
using ChunkEditPlanner = std::function<bool(RiffFile& file, const WavFileLayout& layout, ChunkEdits& edits)>;

// The cue chunks' bytes with the added chunks behind them.
ByteBlock WithAddedChunks(ByteBlock head, const std::string& added);
