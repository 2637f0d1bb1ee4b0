#pragma once
// Audio editors' marker lists (.csv): Name, Start, Duration, Time Format, Type,
// Description; tab-separated, or commas in older files.
#include <cstdint>
#include <string>
#include <vector>

#include "cues/cue_list.h"
#include "formats/marker_import.h"

// Tab form, decimal times rounded to milliseconds, UTF-8 without BOM, CR LF.
std::string DumpMarkerListCsv(const std::vector<CUEARRAY>& cues, int32_t count, int32_t rate);

// Positions are placed at `rate`. Cue -> Basic, Track and CD Track -> Track; any other
// type is Basic with the original kept in the note.
MarkerImport ParseMarkerListCsv(const std::string& bytes, int32_t rate, int32_t maxCues);

// Either list, told apart by the first line (DetectCsvKind).
MarkerImport ParseAnyCsv(const std::string& bytes, int32_t rate, int32_t maxCues);
// The Parse of both CSV rows.
ParsedCues ParseCsvRow(const std::string& bytes, const ImportInput& in);

// The row of the format table: imports either list, exports the marker list.
extern const ExchangeFormat MarkerListCsvFormat;
