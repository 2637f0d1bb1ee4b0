#include "formats/mp3_chapters.h"

#include <taglib/chapterframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tableofcontentsframe.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "formats/clock_text.h"

namespace {
using TagLib::ID3v2::ChapterFrame;
using TagLib::ID3v2::TableOfContentsFrame;

constexpr unsigned NoOffset = 0xFFFFFFFFu;

unsigned Milliseconds(int64_t samples, int32_t rate)
{
    return static_cast<unsigned>(std::min<int64_t>(RoundedUnits(samples, rate, 1000), NoOffset - 1));
}

struct OpenedMp3 {
    TagLib::ByteVectorStream Stream;
    TagLib::MPEG::File File;
    explicit OpenedMp3(const std::string& bytes)
        : Stream(TagLib::ByteVector(bytes.data(), static_cast<unsigned>(bytes.size()))),
          File(&Stream, TagLib::ID3v2::FrameFactory::instance(), true)
    {
    }
};

// TagLib opens any bytes; an MP3 has an MPEG frame with a sample rate.
bool IsMp3(TagLib::MPEG::File& file)
{
    return file.isValid() && file.audioProperties() && file.audioProperties()->sampleRate() > 0 &&
           file.firstFrameOffset() >= 0;
}

TagLib::ID3v2::Frame* TextFrame(const char* id, const std::string& utf8)
{
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
    frame->setText(TagLib::String(utf8, TagLib::String::UTF8));
    return frame;
}

bool Fits(const std::string& bytes) { return bytes.size() < std::numeric_limits<unsigned>::max(); }
}  // namespace

Mp3ChaptersWrite WriteMp3Chapters(const std::string& mp3, const ChapterSource& source)
{
    Mp3ChaptersWrite r;
    if (source.Chapters.size() > MaxMp3Chapters) {
        r.Error = "An MP3 file holds at most " + std::to_string(MaxMp3Chapters) + " chapters; the list has " +
                  std::to_string(source.Chapters.size()) + ".";
        return r;
    }
    if (!Fits(mp3)) {
        r.Error = "The MP3 file is too large.";
        return r;
    }
    auto opened = std::make_unique<OpenedMp3>(mp3);
    TagLib::MPEG::File& file = opened->File;
    if (!IsMp3(file)) {
        r.Error = "The file is no MP3 file.";
        return r;
    }
    const unsigned audioMs = static_cast<unsigned>(std::max(0, file.audioProperties()->lengthInMilliseconds()));
    const bool hadTag = file.hasID3v2Tag();
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
    const auto version = hadTag && tag->header()->majorVersion() == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4;
    tag->removeFrames("CHAP");
    tag->removeFrames("CTOC");
    TagLib::ByteVectorList children;
    for (size_t i = 0; i < source.Chapters.size(); ++i) {
        const Chapter& c = source.Chapters[i];
        const TagLib::ByteVector id(("chp" + std::to_string(i)).c_str());
        TagLib::ID3v2::FrameList embedded;
        embedded.append(TextFrame("TIT2", c.Title));
        // The note as the chapter's description.
        if (!c.Note.empty())
            embedded.append(TextFrame("TIT3", c.Note));
        const unsigned beginMs = Milliseconds(c.Begin, source.Rate);
        unsigned endMs = Milliseconds(c.End, source.Rate);
        // A last point without known audio ends at the MP3's own end.
        if (!c.IsRange && c.End == c.Begin && audioMs > beginMs)
            endMs = audioMs;
        tag->addFrame(new ChapterFrame(id, beginMs, endMs, NoOffset, NoOffset, embedded));
        children.append(id);
    }
    auto* toc = new TableOfContentsFrame("toc", children);
    toc->setIsTopLevel(true);
    toc->setIsOrdered(true);
    tag->addFrame(toc);
    if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, version, TagLib::File::DoNotDuplicate)) {
        r.Error = "TagLib could not write the chapters.";
        return r;
    }
    const TagLib::ByteVector* data = opened->Stream.data();
    r.Bytes.assign(data->data(), data->size());
    return r;
}

namespace {
std::string TextOf(const ChapterFrame& frame, const char* id)
{
    const auto& map = frame.embeddedFrameListMap();
    auto it = map.find(id);
    if (it == map.end() || it->second.isEmpty())
        return "";
    return it->second.front()->toString().to8Bit(true);
}

// Chapters in the order of the top-level table of contents, then any others by start.
std::vector<const ChapterFrame*> OrderedChapters(TagLib::ID3v2::Tag& tag)
{
    std::vector<const ChapterFrame*> all, ordered;
    for (auto* f : tag.frameList("CHAP"))
        if (auto* c = dynamic_cast<const ChapterFrame*>(f))
            all.push_back(c);
    std::stable_sort(all.begin(), all.end(),
                     [](const ChapterFrame* a, const ChapterFrame* b) { return a->startTime() < b->startTime(); });
    std::vector<bool> taken(all.size(), false);
    for (auto* f : tag.frameList("CTOC")) {
        auto* toc = dynamic_cast<const TableOfContentsFrame*>(f);
        if (!toc || !toc->isTopLevel())
            continue;
        for (const auto& child : toc->childElements())
            for (size_t i = 0; i < all.size(); ++i)
                if (!taken[i] && all[i]->elementID() == child) {
                    taken[i] = true;
                    ordered.push_back(all[i]);
                }
        break;
    }
    for (size_t i = 0; i < all.size(); ++i)
        if (!taken[i])
            ordered.push_back(all[i]);
    return ordered;
}
}  // namespace

Mp3ChaptersRead ReadMp3Chapters(const std::string& mp3, int32_t rate, int32_t maxCues)
{
    Mp3ChaptersRead r;
    if (!Fits(mp3)) {
        r.Import.Fail(0, "the file is too large");
        return r;
    }
    auto opened = std::make_unique<OpenedMp3>(mp3);
    TagLib::MPEG::File& file = opened->File;
    if (!IsMp3(file)) {
        r.Import.Fail(0, "the file is no MP3 file");
        return r;
    }
    r.Rate = rate > 0 ? rate : file.audioProperties()->sampleRate();
    if (r.Rate <= 0)
        r.Rate = 44100;
    if (!file.hasID3v2Tag())
        return r;
    const std::vector<const ChapterFrame*> chapters = OrderedChapters(*file.ID3v2Tag());
    const int64_t audioMs = file.audioProperties()->lengthInMilliseconds();
    for (size_t i = 0; i < chapters.size(); ++i) {
        if (!r.Import.Room(maxCues))
            break;
        const ChapterFrame& c = *chapters[i];
        const unsigned endMs = std::max(c.endTime(), c.startTime());
        const bool last = i + 1 == chapters.size();
        // Audio lengths of MP3 files are estimates: a second's slack for the last point.
        const bool point = endMs == c.startTime() || (!last && chapters[i + 1]->startTime() == endMs) ||
                           (last && int64_t(endMs) + 1000 >= audioMs);
        const auto begin = UnitsToSamples(c.startTime(), r.Rate, 1000);
        const auto end = UnitsToSamples(endMs, r.Rate, 1000);
        if (!begin || !end) {
            r.Import.Fail(0, "chapter " + std::to_string(i + 1) + " lies past the last sample position");
            return r;
        }
        CUEARRAY cue;
        cue.SampleOffset = *begin;
        cue.NumberOfSamples = point ? 0 : *end - *begin;
        cue.Label = TextOf(c, "TIT2");
        cue.Description = TextOf(c, "TIT3");
        cue.Type = "rgn";
        r.Import.Cues.push_back(std::move(cue));
    }
    return r;
}

namespace {
ParsedCues ParseRow(const std::string& bytes, const ImportInput& in)
{
    Mp3ChaptersRead read = ReadMp3Chapters(bytes, in.AudioSampleRate, in.MaxCues);
    return ParsedFromMarkers(std::move(read.Import), "the MP3 file", read.Rate);
}

std::string WriteRow(const ExportInput& in)
{
    Mp3ChaptersWrite w = WriteMp3Chapters(in.Existing ? *in.Existing : std::string(), ChapterSourceOf(in));
    if (!w.Error.empty() && in.Refusal)
        *in.Refusal = w.Error;
    return std::move(w.Bytes);
}
}  // namespace

const ExchangeFormat Mp3ChaptersFormat{
    .Name = "Chapters in an MP3 file",
    .Extensions = {".mp3"},
    .Filter = "MP3 files (*.mp3)|*.mp3|All files (*.*)|*.*",
    .Direction = FormatDirection::Both,
    .ImportTitle = "Import MP3 Chapters...",
    .ExportTitle = "Export Chapters into MP3 File...",
    .ImportWhat = "MP3 file",
    .ExportWhat = "MP3 file",
    .MenuCaption = "Chapters in an MP&3 File (.mp3)...",
    .ImportAction = "MenuLoadMp3Chapters",
    .ExportAction = "MenuSaveMp3Chapters",
    .Parse = ParseRow,
    .Write = WriteRow,
    .WritesIntoExisting = true,
};
