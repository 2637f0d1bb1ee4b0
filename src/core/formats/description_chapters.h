#pragma once
// Chapters for a video site's description: "0:00 Title" a line, whole seconds. Sites
// want a first chapter at 0:00 and at least three, at least 10 s apart.
#include "formats/chapter_list.h"

ChapterText DumpDescriptionChapters(const ChapterSource& source);

// The row of the format table (export only).
extern const ExchangeFormat DescriptionChaptersFormat;
