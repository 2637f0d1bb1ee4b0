/*
 * Writes one line of start time and title per chapter and, in the same pass, gathers warnings as
 * bit flags, which do not hold back the text. WriteRow passes this function to WriteChapterText
 * together with the export input.
 */
#include "formats/description_chapters.h"

#include "formats/clock_text.h"

ChapterText DumpDescriptionChapters(const ChapterSource& source)
{
    ChapterText r;
    const auto& chapters = source.Chapters;
    if (!chapters.empty() && RoundedUnits(chapters.front().Begin, source.Rate, 1) != 0)
        r.Warnings |= ChapterWarningNotAtZero;
    // Too few chapters share the flag for short gaps, so an empty list gets it as well.
    if (chapters.size() < 3)
        r.Warnings |= ChapterWarningTooClose;
    for (size_t i = 0; i < chapters.size(); ++i) {
        // Compared in samples: at 44100 Hz a gap of 440999 warns and one of 441000 does not.
        if (i > 0 && chapters[i].Begin - chapters[i - 1].Begin < int64_t(10) * source.Rate)
            r.Warnings |= ChapterWarningTooClose;
        r.Text += SecondsClock(chapters[i].Begin, source.Rate) + " " + chapters[i].Title + "\n";
    }
    return r;
}

namespace {
std::string WriteRow(const ExportInput& in) { return WriteChapterText(in, DumpDescriptionChapters); }
}  // namespace

const ExchangeFormat DescriptionChaptersFormat{
    .Name = "Video site description",
    .Extensions = {".description.txt"},
    .Filter = "Video description chapters (*.description.txt)|*.description.txt|Text files (*.txt)|*.txt|All files (*.*)|*.*",
    .Direction = FormatDirection::Export,
    .ExportTitle = "Export Video Site Description...",
    .ExportWhat = "Video site description file",
    .MenuCaption = "Video Site &Description (.description.txt)...",
    .ExportAction = "MenuSaveDescription",
    .Write = WriteRow,
};
