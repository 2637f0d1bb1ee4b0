#pragma once
// What lies behind the audio of a WAV file, and what a write does with it.
#include <cstdint>
#include <vector>

#include "riff/chunk_edits.h"
#include "riff/wav_cue_writer.h"

// Foreign chunks behind the audio up to this size in all are moved behind the new cue
// chunks; larger ones (a big chunk of another program) stay where they are, so a write
// costs the same whatever they hold and a sparse file stays sparse.
constexpr int64_t MoveLimit = int64_t(4) << 20;

// A chunk behind the audio: its file range, whether it is a cue chunk or adtl list (ours).
struct TailChunk {
    int64_t Begin = 0;
    int64_t End = 0;
    bool Ours = false;  // replaced by the write
    bool Cues = false;  // a cue chunk or adtl list
    bool Smpl = false;
    uint32_t Size = 0;
};

// What lies behind the audio, and what becomes of it.
struct TailPlan {
    std::vector<TailChunk> Chunks;
    int64_t ChunksEnd = 0;                          // behind the last chunk (a cut-off one of ours included)
    int64_t TrailingStart = 0;                      // bytes behind the RIFF chunk, kept as they are
    int64_t TrailingBytes = 0;
    std::vector<int64_t> MendedPads;                // pad bytes that are not zero, set to zero (a repair)
};


// What lies behind the audio, checked against what the read found there: every chunk the
// write replaces has been read (nothing it drops went unread), and every one read is
// replaced (else its cues would stay behind as an old copy).
WavWriteStatus PlanCheckedTail(FileHandle& file, const WavFileLayout& layout, const WavWriteRequest& req,
                               const ChunkEdits& edits, TailPlan& tail, WavWriteResult& result);
// The first chunk that is rewritten: every chunk from it on is dropped (ours) or moved
// behind the new cue chunks (foreign); those before it stay in place. Where the cue
// chunks stay, only what the edits drop is rewritten, and what follows it.
size_t FirstRewrittenOf(const TailPlan& tail, bool keepCues);
