/*
 * Writes two lines for each chapter, a time and a name, joined by a shared numbered key.
 */
#include "formats/ogm_chapters.h"

#include <cstdio>

#include "formats/clock_text.h"

ChapterText DumpOgmChapters(const ChapterSource& source)
{
    ChapterText r;
    int number = 0;
    for (const Chapter& c : source.Chapters) {
        char key[32];
        // Numbers start at 1, as the counter is raised before use. Three digits are the least
        // width, not a limit: the 7th chapter is CHAPTER007, the 1000th CHAPTER1000.
        std::snprintf(key, sizeof key, "CHAPTER%03d", ++number);
        r.Text += std::string(key) + "=" + FullClock(c.Begin, source.Rate) + "\n";
        r.Text += std::string(key) + "NAME=" + c.Title + "\n";
    }
    return r;
}

namespace {
std::string WriteRow(const ExportInput& in) { return WriteChapterText(in, DumpOgmChapters); }
}  // namespace

const ExchangeFormat OgmChaptersFormat{
    .Name = "Vorbis/OGM chapter comments",
    .Extensions = {".ogmchaps"},
    .Filter = "Vorbis/OGM chapters (*.ogmchaps;*.txt)|*.ogmchaps;*.txt|All files (*.*)|*.*",
    .Direction = FormatDirection::Export,
    .ExportTitle = "Export Vorbis/OGM Chapters...",
    .ExportWhat = "Vorbis/OGM chapter comments file",
    .MenuCaption = "&Vorbis/OGM Chapters (.ogmchaps)...",
    .ExportAction = "MenuSaveOgmChapters",
    .Write = WriteRow,
};
