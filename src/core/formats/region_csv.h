#pragma once
// A DAW's region/marker manager list (.csv): #,Name,Start,End,Length,Color; markers
// "M<n>" without an end, regions "R<n>" with one.
#include <cstdint>
#include <string>
#include <vector>

#include "cues/cue_list.h"
#include "formats/marker_import.h"

// Frames a second assumed for "h:mm:ss:ff" ruler times (the program's default).
constexpr long double RegionListFps = 30;

// Points as markers, ranges as regions; times "m:ss.mmm" rounded to milliseconds;
// the Color column stays empty. UTF-8 without BOM, CR LF.
std::string DumpRegionCsv(const std::vector<CUEARRAY>& cues, int32_t count, int32_t rate);

// Comma, semicolon or tab as delimiter, quoted names, ids with or without a letter,
// a header of Name,Start only. Measures.beats times are refused: they need the tempo map.
MarkerImport ParseRegionCsv(const std::string& bytes, int32_t rate, int32_t maxCues);

// The row of the format table (the marker list's menu item imports both kinds).
extern const ExchangeFormat RegionCsvFormat;
