#pragma once
// mp4chaps chapter text: "HH:MM:SS.mmm Title" a line. Players want a chapter at zero.
#include "formats/chapter_list.h"

ChapterText DumpMp4Chaps(const ChapterSource& source);

// The row of the format table (export only).
extern const ExchangeFormat Mp4ChapsFormat;
