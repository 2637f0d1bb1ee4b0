/*
 * Prepares the cue list for the chapter formats and passes on their warnings. ChapterSourceOf
 * brings the audio length to the cues' rate, MakeChapterSource builds the chapters, and
 * WriteChapterText hands them to the dump function of one format.
 */
#include "formats/chapter_list.h"

#include <algorithm>

#include "base/text_encoding.h"
#include "formats/text_lines.h"

ChapterSource MakeChapterSource(const std::vector<CUEARRAY>& cues, int32_t count, int32_t rate, int64_t audioSamples,
                                const std::string& albumTitle, const std::string& albumPerformer)
{
    ChapterSource s;
    s.Rate = rate;
    s.AudioSamples = audioSamples;
    s.AlbumTitle = OneLineText(StoredTextAsUtf8(albumTitle));
    s.AlbumPerformer = OneLineText(StoredTextAsUtf8(albumPerformer));
    // A negative count is raised to 0 before the cast, which would otherwise make it huge.
    const size_t n = std::min(cues.size(), static_cast<size_t>(std::max(count, 0)));
    s.Chapters.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const CUEARRAY& c = cues[i];
        Chapter ch;
        ch.Begin = c.SampleOffset;
        ch.Title = OneLineText(StoredTextAsUtf8(c.Label));
        ch.Note = StoredTextAsUtf8(c.Description);
        ch.IsRange = c.NumberOfSamples > 0;
        if (ch.IsRange) {
            ch.End = ch.Begin + c.NumberOfSamples;
        } else {
            // The list is sorted: the next later begin closes the point.
            size_t k = i + 1;
            // Cues sharing a begin are skipped: with begins 0, 100, 100 and 250, both points at
            // 100 end at 250. The last point runs to the audio's end, but never ends before it
            // begins.
            while (k < n && cues[k].SampleOffset <= c.SampleOffset)
                ++k;
            ch.End = k < n ? cues[k].SampleOffset : std::max<int64_t>(audioSamples, ch.Begin);
        }
        s.Chapters.push_back(std::move(ch));
    }
    return s;
}

std::string ChapterWarningText(unsigned warnings)
{
    std::string text;
    // Warnings are bit flags, so several can apply; they are joined with "; ".
    auto add = [&text](const char* part) { text += (text.empty() ? "" : "; ") + std::string(part); };
    if (warnings & ChapterWarningNotAtZero)
        add("the first chapter does not begin at 0:00, as players expect");
    if (warnings & ChapterWarningTooClose)
        add("video sites want at least three chapters at least 10 seconds apart");
    if (warnings & ChapterWarningEmptyLeftOut)
        add("chapters without length were left out");
    return text.empty() ? text : "Warning: " + text;
}

ChapterSource ChapterSourceOf(const ExportInput& in)
{
    int64_t audioEnd = in.AudioSamples;
    if (in.AudioSampleRate > 0 && in.SampleRate > 0 && in.AudioSampleRate != in.SampleRate)
        audioEnd = static_cast<int64_t>(static_cast<long double>(in.AudioSamples) * in.SampleRate / in.AudioSampleRate);
    return MakeChapterSource(*in.Cues, in.CueCount, in.SampleRate, audioEnd, in.AlbumTitle, in.AlbumPerformer);
}

std::string WriteChapterText(const ExportInput& in, ChapterText (*dump)(const ChapterSource&))
{
    ChapterText text = dump(ChapterSourceOf(in));
    // Warn is optional; without it the text is still returned.
    if (text.Warnings != ChapterWarningNone && in.Warn)
        in.Warn(ChapterWarningText(text.Warnings));
    return std::move(text.Text);
}
