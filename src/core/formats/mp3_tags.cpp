/*
 * Reads and replaces the chapter frames of an MP3 held in memory, with TagLib working on its own
 * copy of the bytes. Write drops the old chapter and contents frames, adds new ones tied together
 * by element ids, saves into the memory stream and passes the stream's bytes to the sink. Read
 * fills in the facts first, then passes the chapters one by one in the order OrderedChapters
 * finds. Callers reach both through Table, whose wrappers turn exceptions into SmxMp3Failed.
 */
#include "formats/mp3_tags.h"

#include <taglib/chapterframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tableofcontentsframe.h>
#include <taglib/tbytevectorstream.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#if defined(__GNUC__)
// Keeps the entry point findable by name even where a build hides symbols by default.
#define SMX_EXPORTED __attribute__((visibility("default")))
#else
#define SMX_EXPORTED
#endif

namespace {
using TagLib::ID3v2::ChapterFrame;
using TagLib::ID3v2::TableOfContentsFrame;

// Stands in both byte offsets of a chapter frame, so that players go by the times.
constexpr unsigned NoOffset = 0xFFFFFFFFu;

// File keeps a pointer to Stream, so Stream must be declared first: it is then built before File
// and destroyed after it. The final true makes TagLib read the audio properties, without which
// IsMp3 would refuse the file.
struct OpenedMp3 {
    TagLib::ByteVectorStream Stream;
    TagLib::MPEG::File File;
    OpenedMp3(const char* bytes, size_t count)
        : Stream(TagLib::ByteVector(bytes, static_cast<unsigned>(count))),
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

// The caller owns the new frame; Write passes it on to the ChapterFrame through the embedded list.
TagLib::ID3v2::Frame* TextFrame(const char* id, const char* utf8, size_t bytes)
{
    auto* frame = new TagLib::ID3v2::TextIdentificationFrame(id, TagLib::String::UTF8);
    frame->setText(TagLib::String(std::string(utf8 ? utf8 : "", bytes), TagLib::String::UTF8));
    return frame;
}

int Write(const char* mp3, size_t bytes, const SmxMp3Chapter* chapters, size_t count, SmxMp3BytesSink sink,
          void* context)
{
    auto opened = std::make_unique<OpenedMp3>(mp3, bytes);
    TagLib::MPEG::File& file = opened->File;
    if (!IsMp3(file))
        return SmxMp3NotMp3;
    // A negative length would turn into a huge unsigned one.
    const unsigned audioMs = static_cast<unsigned>(std::max(0, file.audioProperties()->lengthInMilliseconds()));
    const bool hadTag = file.hasID3v2Tag();
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
    // An existing ID3v2.3 tag stays 2.3; a file without a tag, or with a tag of another version,
    // gets 2.4.
    const auto version = hadTag && tag->header()->majorVersion() == 3 ? TagLib::ID3v2::v3 : TagLib::ID3v2::v4;
    // Without the removal the old chapters would stay beside the new ones.
    tag->removeFrames("CHAP");
    tag->removeFrames("CTOC");
    TagLib::ByteVectorList children;
    for (size_t i = 0; i < count; ++i) {
        const SmxMp3Chapter& c = chapters[i];
        // The same id goes into the frame and into the contents list, since a reader matches the
        // two by it.
        const TagLib::ByteVector id(("chp" + std::to_string(i)).c_str());
        TagLib::ID3v2::FrameList embedded;
        embedded.append(TextFrame("TIT2", c.Title, c.TitleBytes));
        // The note as the chapter's description.
        if (c.NoteBytes > 0)
            embedded.append(TextFrame("TIT3", c.Note, c.NoteBytes));
        // With 60000 ms of audio, a last point at 50000 gets the end 60000. One at 70000 lies past
        // the audio and keeps its own end, so no chapter is made to end before it begins.
        const unsigned endMs = c.EndsAtAudio && audioMs > c.BeginMs ? audioMs : c.EndMs;
        tag->addFrame(new ChapterFrame(id, c.BeginMs, endMs, NoOffset, NoOffset, embedded));
        children.append(id);
    }
    auto* toc = new TableOfContentsFrame("toc", children);
    // OrderedChapters passes over a contents frame that is not top-level.
    toc->setIsTopLevel(true);
    toc->setIsOrdered(true);
    tag->addFrame(toc);
    if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone, version, TagLib::File::DoNotDuplicate))
        return SmxMp3SaveFailed;
    // These are the bytes after the save. They belong to the stream and go away with opened, so
    // the sink has to copy them.
    const TagLib::ByteVector* data = opened->Stream.data();
    sink(context, data->data(), data->size());
    return SmxMp3Ok;
}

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
    // The cast leaves out a frame that TagLib did not parse as a chapter. The pointers belong to
    // the tag.
    for (auto* f : tag.frameList("CHAP"))
        if (auto* c = dynamic_cast<const ChapterFrame*>(f))
            all.push_back(c);
    std::stable_sort(all.begin(), all.end(),
                     [](const ChapterFrame* a, const ChapterFrame* b) { return a->startTime() < b->startTime(); });
    // Marks chapters already placed, so a contents list that names one twice yields it once. With
    // starts A 0, B 1000, C 2000 and a list of C, A, the result is C, A, B.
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
        // The first top-level contents frame decides; later ones are ignored.
        break;
    }
    for (size_t i = 0; i < all.size(); ++i)
        if (!taken[i])
            ordered.push_back(all[i]);
    return ordered;
}

int Read(const char* mp3, size_t bytes, SmxMp3Facts* facts, SmxMp3ChapterSink sink, void* context)
{
    auto opened = std::make_unique<OpenedMp3>(mp3, bytes);
    TagLib::MPEG::File& file = opened->File;
    if (!IsMp3(file))
        return SmxMp3NotMp3;
    facts->SampleRate = file.audioProperties()->sampleRate();
    facts->AudioMs = file.audioProperties()->lengthInMilliseconds();
    facts->HasTag = file.hasID3v2Tag();
    if (!facts->HasTag)
        return SmxMp3Ok;
    for (const ChapterFrame* c : OrderedChapters(*file.ID3v2Tag())) {
        // Both strings end with this pass of the loop, so the sink must copy the texts before it
        // returns.
        const std::string title = TextOf(*c, "TIT2"), note = TextOf(*c, "TIT3");
        SmxMp3Chapter out;
        out.BeginMs = c->startTime();
        out.EndMs = c->endTime();
        out.Title = title.data();
        out.TitleBytes = title.size();
        out.Note = note.data();
        out.NoteBytes = note.size();
        sink(context, &out);
    }
    return SmxMp3Ok;
}

// Nothing may be thrown across the C calls.
int ReadCaught(const char* mp3, size_t bytes, SmxMp3Facts* facts, SmxMp3ChapterSink sink, void* context)
{
    // Some chapters may have reached the sink before a throw; the caller must drop them when the
    // result is not SmxMp3Ok.
    try {
        return Read(mp3, bytes, facts, sink, context);
    } catch (...) {
        return SmxMp3Failed;
    }
}

int WriteCaught(const char* mp3, size_t bytes, const SmxMp3Chapter* chapters, size_t count, SmxMp3BytesSink sink,
                void* context)
{
    try {
        return Write(mp3, bytes, chapters, count, sink, context);
    } catch (...) {
        return SmxMp3Failed;
    }
}

const SmxMp3Tags Table{SmxMp3TagsVersion, ReadCaught, WriteCaught};
}  // namespace

// C linkage keeps the name unmangled, as the loader looks it up by that exact text.
extern "C" SMX_EXPORTED const SmxMp3Tags* SmxMp3TagsTable(void) { return &Table; }
