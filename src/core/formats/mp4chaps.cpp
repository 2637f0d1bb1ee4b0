/*
 * Writes one line for each chapter, its start time and title, and warns when the first chapter
 * does not begin at zero.
 */
#include "formats/mp4chaps.h"

#include "formats/clock_text.h"

ChapterText DumpMp4Chaps(const ChapterSource& source)
{
    ChapterText r;
    // Compared in rounded milliseconds, the precision of the text, so a start a few samples in
    // that rounds to zero gives no warning. An empty list gives none either.
    if (!source.Chapters.empty() && RoundedUnits(source.Chapters.front().Begin, source.Rate, 1000) != 0)
        r.Warnings |= ChapterWarningNotAtZero;
    for (const Chapter& c : source.Chapters)
        r.Text += FullClock(c.Begin, source.Rate) + " " + c.Title + "\n";
    return r;
}

namespace {
std::string WriteRow(const ExportInput& in) { return WriteChapterText(in, DumpMp4Chaps); }
}  // namespace

const ExchangeFormat Mp4ChapsFormat{
    .Name = "mp4chaps text",
    .Extensions = {".mp4chaps"},
    .Filter = "mp4chaps text (*.mp4chaps;*.txt)|*.mp4chaps;*.txt|All files (*.*)|*.*",
    .Direction = FormatDirection::Export,
    .ExportTitle = "Export mp4chaps Text...",
    .ExportWhat = "mp4chaps text file",
    .MenuCaption = "mp&4chaps Text (.mp4chaps)...",
    .ExportAction = "MenuSaveMp4Chaps",
    .Write = WriteRow,
};
