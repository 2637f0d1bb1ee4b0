#pragma once
// Podlove Simple Chapters (XML): each start in normal play time, milliseconds.
#include "formats/chapter_list.h"

ChapterText DumpPodloveChapters(const ChapterSource& source);

// The row of the format table (export only).
extern const ExchangeFormat PodloveChaptersFormat;
