#pragma once
// Vorbis/OGM chapter comments: CHAPTER001=HH:MM:SS.mmm and CHAPTER001NAME=Title.
#include "formats/chapter_list.h"

ChapterText DumpOgmChapters(const ChapterSource& source);

// The row of the format table (export only).
extern const ExchangeFormat OgmChaptersFormat;
