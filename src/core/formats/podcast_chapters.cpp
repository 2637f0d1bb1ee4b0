/*
 * Builds a JSON document of chapters in memory and returns it as indented text.
 */
#include "formats/podcast_chapters.h"

#include <nlohmann/json.hpp>

#include "formats/clock_text.h"

namespace {
// Rounding comes before the division: 66150 samples at 44100 Hz are 1500 ms and are written as
// 1.5.
double Seconds(int64_t samples, int32_t rate) { return static_cast<double>(RoundedUnits(samples, rate, 1000)) / 1000.0; }
}  // namespace

ChapterText DumpPodcastChapters(const ChapterSource& source)
{
    // The ordered kind writes the keys as they were added; the plain json type would sort them by
    // name.
    nlohmann::ordered_json doc;
    doc["version"] = "1.2.0";
    if (!source.AlbumTitle.empty())
        doc["title"] = source.AlbumTitle;
    if (!source.AlbumPerformer.empty())
        doc["author"] = source.AlbumPerformer;
    // Made an array at once, so that an empty list is written as [] and not as null.
    nlohmann::ordered_json chapters = nlohmann::ordered_json::array();
    for (const Chapter& c : source.Chapters) {
        nlohmann::ordered_json one;
        one["startTime"] = Seconds(c.Begin, source.Rate);
        // A point has no length and goes without an end time.
        if (c.End > c.Begin)
            one["endTime"] = Seconds(c.End, source.Rate);
        one["title"] = c.Title;
        chapters.push_back(std::move(one));
    }
    doc["chapters"] = std::move(chapters);
    ChapterText r;
    // The library throws on strings that are not valid UTF-8, so titles must arrive as UTF-8.
    r.Text = doc.dump(2) + "\n";
    return r;
}

namespace {
std::string WriteRow(const ExportInput& in) { return WriteChapterText(in, DumpPodcastChapters); }
}  // namespace

const ExchangeFormat PodcastChaptersFormat{
    .Name = "Podcasting 2.0 chapters",
    .Extensions = {".chapters.json"},
    .Filter = "Podcasting 2.0 chapters (*.chapters.json)|*.chapters.json|JSON files (*.json)|*.json|All files (*.*)|*.*",
    .Direction = FormatDirection::Export,
    .ExportTitle = "Export Podcasting 2.0 Chapters...",
    .ExportWhat = "Podcasting 2.0 chapters file",
    .MenuCaption = "&Podcasting 2.0 Chapters (.chapters.json)...",
    .ExportAction = "MenuSavePodcastChapters",
    .Write = WriteRow,
};
