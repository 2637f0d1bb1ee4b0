#pragma once
// The byte layout of what the writer puts behind the sample data, defined once.
#include <cstdint>
#include <string>
#include <vector>

#include "cues/cue_list.h"

struct CueTailRequest {
    const std::vector<CUEARRAY>* Cues = nullptr;
    int32_t Count = 0;       // records 0 .. Count-1 are written
    int32_t ListCount = 0;   // records below this are the list's own; the rest came from the file
    int32_t ListRate = 0;    // rate of the list's positions
    uint32_t FileRate = 0;   // rate of the file
    bool PadFirst = false;   // the sample data has an odd size: the pad byte comes first
};

// Position or length of a list cue in the file's rate (truncated toward zero); unchanged
// when either rate is unknown (0).
int64_t ToFileRate(int64_t value, int32_t listRate, uint32_t fileRate);

// Pad byte, "cue " chunk and "LIST" "adtl" chunk.
std::string BuildCueChunks(const CueTailRequest& req);

// The chunks of an old tail that are neither a "cue " chunk nor an adtl list, byte for
// byte and in order, each followed by its pad byte when odd. The walk ends at bytes
// that form no chunk (zero fill, a chunk cut off by the end).
std::string OtherTailChunks(const std::string& oldTail);
