#pragma once
// The cue list as JSON for scripts (docs/sonomarkrix-cues.schema.json): album fields,
// the sample rate, and each cue's begin and length in samples with label, note and
// type. Texts are the stored bytes: UTF-8 as they are, others read as Windows-1252 and
// marked so, which makes the round trip byte for byte.
#include <cstdint>
#include <string>
#include <vector>

#include "cues/cue_list.h"
#include "formats/marker_import.h"

struct JsonCueList {
    int32_t Rate = 0;
    std::string AlbumTitle;
    std::string AlbumPerformer;
};

std::string DumpJsonCues(const std::vector<CUEARRAY>& cues, int32_t count, const JsonCueList& list);

struct JsonCuesContent {
    MarkerImport Import;
    JsonCueList List;
};

JsonCuesContent ParseJsonCues(const std::string& bytes, int32_t maxCues);

// The row of the format table.
extern const ExchangeFormat JsonCuesFormat;
