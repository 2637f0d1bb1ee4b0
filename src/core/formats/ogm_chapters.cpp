#include "formats/ogm_chapters.h"

#include <cstdio>

#include "formats/clock_text.h"

ChapterText DumpOgmChapters(const ChapterSource& source)
{
    ChapterText r;
    int number = 0;
    for (const Chapter& c : source.Chapters) {
        char key[32];
        std::snprintf(key, sizeof key, "CHAPTER%03d", ++number);
        r.Text += std::string(key) + "=" + FullClock(c.Begin, source.Rate) + "\n";
        r.Text += std::string(key) + "NAME=" + c.Title + "\n";
    }
    return r;
}
