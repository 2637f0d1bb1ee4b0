#include "formats/mp4chaps.h"

#include "formats/clock_text.h"

ChapterText DumpMp4Chaps(const ChapterSource& source)
{
    ChapterText r;
    if (!source.Chapters.empty() && RoundedUnits(source.Chapters.front().Begin, source.Rate, 1000) != 0)
        r.Warnings |= ChapterWarningNotAtZero;
    for (const Chapter& c : source.Chapters)
        r.Text += FullClock(c.Begin, source.Rate) + " " + c.Title + "\n";
    return r;
}
