#pragma once
// WebVTT chapter tracks: one cue per chapter with its start and end, in milliseconds.
#include "formats/chapter_list.h"

// Chapters that round to no length are left out (a cue must end after it starts).
ChapterText DumpWebVttChapters(const ChapterSource& source);

// The row of the format table (export only).
extern const ExchangeFormat WebVttChaptersFormat;
