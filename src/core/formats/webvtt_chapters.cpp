/*
 * Builds a WebVTT text from chapters: a header line, then for each chapter a blank line, a number,
 * a time range and an escaped title. Chapters too short for the millisecond clock set a warning
 * instead of being written.
 */
#include "formats/webvtt_chapters.h"

#include "formats/clock_text.h"

namespace {
// Cue text escapes; "-->" cannot appear once '>' is escaped.
std::string PayloadText(const std::string& title)
{
    // Each input character is handled once, so the ampersand of an added escape is not escaped
    // again.
    std::string out;
    for (char c : title) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}
}  // namespace

ChapterText DumpWebVttChapters(const ChapterSource& source)
{
    ChapterText r;
    r.Text = "WEBVTT\n";
    int number = 0;
    for (const Chapter& c : source.Chapters) {
        // Compared after rounding, as the times are printed: at 44100 Hz, samples 0 and 20 both
        // round to 0 ms.
        if (RoundedUnits(c.End, source.Rate, 1000) <= RoundedUnits(c.Begin, source.Rate, 1000)) {
            r.Warnings |= ChapterWarningEmptyLeftOut;
            continue;
        }
        // Counted only for written chapters, so omissions leave no gap in the numbers.
        r.Text += "\n" + std::to_string(++number) + "\n";
        r.Text += FullClock(c.Begin, source.Rate) + " --> " + FullClock(c.End, source.Rate) + "\n";
        // An empty payload would read as the end of the cue.
        r.Text += (c.Title.empty() ? "Chapter " + std::to_string(number) : PayloadText(c.Title)) + "\n";
    }
    return r;
}

namespace {
std::string WriteRow(const ExportInput& in) { return WriteChapterText(in, DumpWebVttChapters); }
}  // namespace

const ExchangeFormat WebVttChaptersFormat{
    .Name = "WebVTT chapters",
    .Extensions = {".vtt"},
    .Filter = "WebVTT chapters (*.vtt)|*.vtt|All files (*.*)|*.*",
    .Direction = FormatDirection::Export,
    .ExportTitle = "Export WebVTT Chapters...",
    .ExportWhat = "WebVTT chapters file",
    .MenuCaption = "&WebVTT Chapters (.vtt)...",
    .ExportAction = "MenuSaveWebVtt",
    .Write = WriteRow,
};
