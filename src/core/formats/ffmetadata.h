#pragma once
// ffmetadata chapter files (";FFMETADATA1"), as ffmpeg's -map_chapters reads them.
#include "formats/chapter_list.h"

// TIMEBASE 1/<rate> keeps every chapter sample-exact.
ChapterText DumpFfmetadata(const ChapterSource& source);

// The row of the format table (export only).
extern const ExchangeFormat FfmetadataFormat;
