#pragma once
// A DAW's project file (.rpp, plain text): its project markers and regions, read only.
#include <cstdint>
#include <string>

#include "formats/marker_import.h"

// MARKER <idx> <seconds> <name> <flags> ...: flag bit 0 starts a region, whose end is
// the next MARKER line of the same idx. MARKER lines inside a <SOURCE block belong to
// a take and are skipped.
MarkerImport ParseRppProject(const std::string& bytes, int32_t rate, int32_t maxCues);

// The row of the format table (import only).
extern const ExchangeFormat RppProjectFormat;
