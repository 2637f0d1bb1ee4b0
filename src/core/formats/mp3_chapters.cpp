/*
 * Moves chapters between sample positions and the millisecond chapters of an MP3 file held in
 * memory. Both directions refuse an oversized file before they fetch the tag calls through
 * Mp3Tags, and a module that cannot be loaded becomes an error text. The calls hand their results
 * to sinks that copy into a Collected; its contents count once the call has returned SmxMp3Ok and
 * Failed is still false. ParseRow and WriteRow fit the two directions to the format table, where a
 * failed write shows as empty bytes.
 */
#include "formats/mp3_chapters.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "formats/clock_text.h"
#include "formats/mp3_tags.h"

namespace {
constexpr unsigned NoOffset = 0xFFFFFFFFu;

// The cap of NoOffset - 1, 4294967294 ms or about 49 days, keeps a far position from wrapping in
// 32 bits and keeps the all-ones value out of the times.
unsigned Milliseconds(int64_t samples, int32_t rate)
{
    return static_cast<unsigned>(std::min<int64_t>(RoundedUnits(samples, rate, 1000), NoOffset - 1));
}

// The tag calls pass the size to TagLib as an unsigned, so a longer file would be cut there
// without notice.
bool Fits(const std::string& bytes) { return bytes.size() < std::numeric_limits<unsigned>::max(); }

std::string Unavailable(const std::string& reason)
{
    return "MP3 files cannot be read or written: the module " + std::string(Mp3TagsModuleName) +
           " could not be loaded (" + reason + ")";
}

// The sinks run inside the TagLib calls: nothing may be thrown through them.
struct Collected {
    std::string Bytes;
    std::vector<SmxMp3Chapter> Chapters;
    // Copies are needed because a chapter's Title and Note pointers are good for its sink call
    // alone. Chapter i has its title at 2 * i and its note at 2 * i + 1.
    std::vector<std::string> Texts;  // the chapters' title and note, in pairs
    bool Failed = false;
};

void TakeBytes(void* context, const char* bytes, size_t count)
{
    auto& c = *static_cast<Collected*>(context);
    try {
        c.Bytes.assign(bytes, count);
    } catch (...) {
        c.Failed = true;
    }
}

void TakeChapter(void* context, const SmxMp3Chapter* chapter)
{
    auto& c = *static_cast<Collected*>(context);
    try {
        c.Chapters.push_back(*chapter);
        c.Texts.emplace_back(chapter->Title, chapter->TitleBytes);
        c.Texts.emplace_back(chapter->Note, chapter->NoteBytes);
    } catch (...) {
        // A throw after push_back leaves Texts shorter than twice Chapters, so the reader must
        // test Failed before it indexes either.
        c.Failed = true;
    }
}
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
    std::string reason;
    const SmxMp3Tags* tags = Mp3Tags(reason);
    if (!tags) {
        r.Error = Unavailable(reason) + ".";
        return r;
    }
    std::vector<SmxMp3Chapter> chapters(source.Chapters.size());
    for (size_t i = 0; i < chapters.size(); ++i) {
        const Chapter& c = source.Chapters[i];
        SmxMp3Chapter& out = chapters[i];
        // Both ends are converted from samples in the same way, so a chapter that ends on the
        // sample where the next begins gets the same millisecond there; ReadMp3Chapters needs that
        // equality to see a point.
        out.BeginMs = Milliseconds(c.Begin, source.Rate);
        out.EndMs = Milliseconds(c.End, source.Rate);
        // A last point without known audio ends at the MP3's own end.
        out.EndsAtAudio = !c.IsRange && c.End == c.Begin;
        // Borrowed pointers: the source's strings must stay unchanged until WriteChapters returns.
        out.Title = c.Title.data();
        out.TitleBytes = c.Title.size();
        out.Note = c.Note.data();
        out.NoteBytes = c.Note.size();
    }
    Collected got;
    const int result = tags->WriteChapters(mp3.data(), mp3.size(), chapters.data(), chapters.size(), TakeBytes, &got);
    // The call can return SmxMp3Ok although TakeBytes failed to copy, hence the extra test of
    // Failed. Bytes is filled on full success alone.
    if (result == SmxMp3NotMp3)
        r.Error = "The file is no MP3 file.";
    else if (result != SmxMp3Ok || got.Failed)
        r.Error = "TagLib could not write the chapters.";
    else
        r.Bytes = std::move(got.Bytes);
    return r;
}

Mp3ChaptersRead ReadMp3Chapters(const std::string& mp3, int32_t rate, int32_t maxCues)
{
    Mp3ChaptersRead r;
    if (!Fits(mp3)) {
        r.Import.Fail(0, "the file is too large");
        return r;
    }
    std::string reason;
    const SmxMp3Tags* tags = Mp3Tags(reason);
    if (!tags) {
        r.Import.Fail(0, Unavailable(reason));
        return r;
    }
    Collected got;
    SmxMp3Facts facts;
    const int result = tags->ReadChapters(mp3.data(), mp3.size(), &facts, TakeChapter, &got);
    if (result == SmxMp3NotMp3 || (result == SmxMp3Ok && !got.Failed && facts.SampleRate <= 0)) {
        r.Import.Fail(0, "the file is no MP3 file");
        return r;
    }
    if (result != SmxMp3Ok || got.Failed) {
        r.Import.Fail(0, "TagLib could not read the chapters");
        return r;
    }
    r.Rate = rate > 0 ? rate : facts.SampleRate;
    const std::vector<SmxMp3Chapter>& chapters = got.Chapters;
    for (size_t i = 0; i < chapters.size(); ++i) {
        if (!r.Import.Room(maxCues))
            break;
        const SmxMp3Chapter& c = chapters[i];
        // An end before the begin is raised to it, which makes the chapter a point and keeps the
        // length from going negative.
        const unsigned endMs = std::max(c.EndMs, c.BeginMs);
        // With 9400 ms of audio, chapters 0-5000 and 5000-9000 both become points: the first ends
        // where the second begins, and 9000 + 1000 reaches 9400. With 60000 ms of audio the second
        // stays a range of 4000 ms. The 64-bit sum keeps an end near the 32-bit limit from
        // wrapping.
        const bool last = i + 1 == chapters.size();
        // Audio lengths of MP3 files are estimates: a second's slack for the last point.
        const bool point = endMs == c.BeginMs || (!last && chapters[i + 1].BeginMs == endMs) ||
                           (last && int64_t(endMs) + 1000 >= facts.AudioMs);
        const auto begin = UnitsToSamples(c.BeginMs, r.Rate, 1000);
        const auto end = UnitsToSamples(endMs, r.Rate, 1000);
        if (!begin || !end) {
            r.Import.Fail(0, "chapter " + std::to_string(i + 1) + " lies past the last sample position");
            return r;
        }
        CUEARRAY cue;
        cue.SampleOffset = *begin;
        // Taken as the difference of the placed positions, so begin plus length lands exactly on
        // the placed end.
        cue.NumberOfSamples = point ? 0 : *end - *begin;
        cue.Label = std::move(got.Texts[2 * i]);
        cue.Description = std::move(got.Texts[2 * i + 1]);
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
    // The refusal text is optional; without it the caller sees just the empty result.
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
