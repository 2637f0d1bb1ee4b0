#pragma once
// Podcasting 2.0 chapters (JSON, version 1.2.0): start and end in seconds, rounded to
// milliseconds; the album title and performer as title and author.
#include "formats/chapter_list.h"

ChapterText DumpPodcastChapters(const ChapterSource& source);

// The row of the format table (export only).
extern const ExchangeFormat PodcastChaptersFormat;
