#pragma once
// The byte layout of what the writer puts behind the sample data, defined once.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cues/cue_list.h"

// What a list cue takes over from the file's equal cues that a merge dropped for it:
// what the file's lists kept for them, and their texts written whole, as the file had them.
struct TakenFromFile {
    CueKeptData Kept;
    bool WholeTexts = false;
};

struct CueTailRequest {
    const std::vector<CUEARRAY>* Cues = nullptr;
    int32_t Count = 0;       // records 0 .. Count-1 are written
    int32_t ListCount = 0;   // records below this are the list's own; the rest came from the file
    // Where the records from ListCount on are, when not behind the list in Cues: record
    // ListCount + k is (*Existing)[k] (the writer merges the file's cues in its own storage).
    const std::vector<CUEARRAY>* Existing = nullptr;
    // Per list record, what it took over from the file (TakenFromFile); null when nothing.
    const std::vector<TakenFromFile>* Taken = nullptr;
    int32_t ListRate = 0;    // rate of the list's positions
    uint32_t FileRate = 0;   // rate of the file
    bool PadFirst = false;   // the sample data has an odd size: the pad byte comes first
};

// Position or length of a list cue in the file's rate (truncated toward zero); unchanged
// when either rate is unknown (0).
int64_t ToFileRate(int64_t value, int32_t listRate, uint32_t fileRate);

// Bytes laid out once, without a copy or a fill before they are written.
struct ByteBlock {
    std::unique_ptr<char[]> Data;
    size_t Size = 0;
    std::string_view View() const { return {Data.get(), Size}; }
};

// The size fields of what BuildCueChunks lays out, counted without laying it out, in 64
// bits so that a result too large for a WAV file can be told before memory is taken.
struct CueTailSize {
    uint64_t CueChunk = 0;  // 24 n + 4
    uint64_t List = 0;      // "adtl" and the records
    uint64_t Bytes = 0;     // everything, pad byte and chunk headers included
};
CueTailSize MeasureCueChunks(const CueTailRequest& req);

// Cue points a "cue " chunk can hold: its size, 24 n + 4, is a 32-bit number.
constexpr uint64_t MaxCuePointsInChunk = (uint64_t(UINT32_MAX) - 4) / 24;

// Pad byte, "cue " chunk, "LIST" "adtl" chunk. One routine lays out the records and
// also counts them, so the size fields cannot drift from the bytes.
// `measured`: what MeasureCueChunks said of the same request, when the caller has it.
// An empty block (no Data) when the sizes do not fit or the records do not fill it exactly.
ByteBlock BuildCueChunks(const CueTailRequest& req, const CueTailSize* measured = nullptr);
