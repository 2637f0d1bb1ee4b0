/*
 * Examines a parsed WAV file and appends findings, with the facts a repair needs, to one shared
 * CheckState. The parts rely on its header, chunk list and audio bounds being filled in
 * beforehand. Small mends are collected as bytes to set in place, while cue problems that need
 * their chunks written again go through AddByRewrite. CheckCueRewrite must run after
 * CheckCueMetadata, because it acts only once a finding has asked for that rewrite.
 */
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "riff/bext.h"
#include "riff/riff_chunks.h"
#include "riff/riff_file.h"
#include "riff/wav_check_parts.h"
#include "riff/wav_cue_mend.h"

namespace {

// Cue chunks and adtl lists are read up to this size for the check.
constexpr uint64_t MaxCueBytes = uint64_t(64) << 20;

std::string Plural(uint64_t n, const char* what) { return std::to_string(n) + " " + what + (n == 1 ? "" : "s"); }
// "1 cue point lies", "2 cue points lie".
std::string Agreeing(uint64_t n, const char* what, const char* verb)
{
    return Plural(n, what) + " " + verb + (n == 1 ? "s" : "");
}

const unsigned char* U(const std::string& s, size_t at = 0) { return reinterpret_cast<const unsigned char*>(s.data() + at); }

// The audio's length in sample frames; -1 when unknown (not PCM or float).
int64_t AudioSamples(const CheckState& s)
{
    if (!s.Header.Ok())
        return -1;
    const int32_t frame = s.Header.Format.FrameBytes();
    // Whole frames only: 10 bytes of 4-byte frames give 2. An empty audio range gives 0, not -1,
    // so the cue checks still run and take any position above 0 as past the audio.
    return frame > 0 && s.DataEnd > s.DataStart ? (s.DataEnd - s.DataStart) / frame : 0;
}

void CheckFormatSize(CheckState& s, const TopChunk& fmt)
{
    const uint16_t tag = s.Header.Format.wFormatTag;
    const uint64_t size = fmt.Size;
    std::string problem;
    // The order matters: a chunk below 16 bytes is reported once, as too short, and size - 18 is
    // used only from 18 up, where it cannot wrap. A 40-byte extensible chunk still reaches the
    // last test, which wants an extension size of 40 - 18 = 22.
    if (size < 16)
        problem = "is shorter than the 16 bytes every format needs";
    else if (tag == 1 && size != 16 && size != 18)
        problem = "has " + Plural(size, "byte") + "; a PCM format has 16 (or 18)";
    else if (tag == WaveFormatExtensible && size != 40)
        problem = "has " + Plural(size, "byte") + "; WAVE_FORMAT_EXTENSIBLE has 40";
    else if (tag != 1 && size >= 18 && s.Header.Format.cbSize != size - 18)
        problem = "has " + Plural(size, "byte") + " but its extension size says " +
                  Plural(s.Header.Format.cbSize, "byte");
    if (!problem.empty())
        s.Add("fmt-size", size < 16 ? CheckSeverity::Error : CheckSeverity::Warning, fmt.Offset,
              "The 'fmt ' chunk " + problem + ".", false);
}

void CheckDs64(CheckState& s)
{
    const Ds64& d = s.Header.Sizes;
    const ChunkInfo& data = s.Header.Data;
    // 0xFFFFFFFF in the 32-bit field is the RF64 marker that the real size stands in ds64, so only
    // another value can contradict it.
    if (data.SizeField != 0xFFFFFFFFu && data.SizeField != d.DataSize)
        s.Add("ds64-data-size", CheckSeverity::Warning, d.Position + 8,
              "The ds64 chunk gives the data " + Plural(d.DataSize, "byte") + ", the data chunk's header " +
                  std::to_string(data.SizeField) + ".", false);
    const int32_t frame = s.Header.Format.FrameBytes();
    const uint64_t frames = frame > 0 ? d.DataSize / uint64_t(frame) : 0;
    if (d.SampleCount != 0 && d.SampleCount != frames)
        s.Add("ds64-sample-count", CheckSeverity::Warning, d.Position + 16,
              "The ds64 chunk counts " + Plural(d.SampleCount, "sample frame") + " but its data size holds " +
                  std::to_string(frames) + ".", false);
}

}  // namespace

std::string ReadBytesAt(FileHandle& file, int64_t at, size_t n)
{
    // Shrinking to what was read makes a cut-off file show as a short string and a failed seek as
    // an empty one; callers test the size before they load numbers.
    std::string out(n, '\0');
    if (!file.Seek(at))
        return {};
    out.resize(file.Read(out.data(), n));
    return out;
}

void CheckFormatAndData(CheckState& s)
{
    if (s.Header.Status == WavHeaderStatus::MissingChunk) {
        s.Add("missing-chunk", CheckSeverity::Error, 0, "The file has no '" + s.Header.MissingChunkName + "' chunk.",
              false);
        return;
    }
    for (const TopChunk& ck : s.Chunks)
        if (ck.Id == FourCC("fmt ")) {
            CheckFormatSize(s, ck);
            break;
        }
    if (s.DataStart == 0)
        return;
    const ChunkInfo& data = s.Header.Data;
    const int64_t held = s.Length - s.DataStart;
    // held runs from the start of the audio to the end of the file, chunks behind the data
    // included, so only a claim reaching past the file itself is caught here.
    if (int64_t(data.cksize) > held)
        s.Add("data-size", CheckSeverity::Error, data.HeaderPosition() + 4,
              "The data chunk claims " + Plural(data.cksize, "byte") + " but the file holds " +
                  Plural(uint64_t(held), "byte") + " of audio.", true);
    const int32_t frame = s.Header.Format.FrameBytes();
    if (frame > 0 && (s.DataEnd - s.DataStart) % frame != 0)
        s.Add("data-partial-frame", CheckSeverity::Warning, data.HeaderPosition() + 4,
              "The audio ends inside a sample frame.", false);
    if (s.Header.Is64)
        CheckDs64(s);
}

namespace {

struct CuePointsRead {
    // Filled from all cue chunks before any list is checked, since a list may stand in front of
    // the points it names. emplace leaves an existing key alone, which is what keeps the first
    // position.
    std::unordered_map<uint32_t, uint32_t> Position;  // identifier: sample offset (the first of equal ones)
};

// A cue chunk: its count against its size, identifiers used twice, positions past the audio.
void CheckCueChunk(CheckState& s, const TopChunk& ck, int64_t samples, CuePointsRead& points)
{
    const std::string data = ReadBytesAt(s.File, ck.DataAt(), size_t(std::min(ck.Size, MaxCueBytes)));
    if (data.size() < 4) {
        s.Add("cue-count", CheckSeverity::Error, ck.Offset, "The 'cue ' chunk is too short for its point count.", false);
        s.Facts.WriteBlocked = "its cue chunk cannot be read";
        return;
    }
    uint64_t count = LoadU32(U(data));
    // Behind the 4-byte count each point takes 24 bytes. A size of 76 has room for 3, so a count
    // of 5 is too high; if the file holds all 72 record bytes, the count is mended to 3 and the
    // finding is fixable.
    const uint64_t room = (ck.Size - 4) / 24;
    if (count * 24 + 4 != ck.Size) {
        const int64_t mended = MendedCueCount(uint32_t(count), ck.Size, U(data, 4), data.size() - 4);
        // Mended by writing the cue chunks again where the repair's reading can tell the
        // points the chunk really holds (MendedCueCount); else no write can be made.
        const bool more = count > room;
        const std::string text =
            "The 'cue ' chunk counts " + Plural(count, "point") + " but its size holds " + std::to_string(room) + ".";
        const CheckSeverity severity = more ? CheckSeverity::Error : CheckSeverity::Warning;
        if (mended >= 0) {
            s.AddByRewrite("cue-count", severity, ck.DataAt(), text);
            count = uint64_t(mended);  // the points the repair keeps
        } else {
            s.Add("cue-count", severity, ck.DataAt(), text, false);
            s.Facts.WriteBlocked = "its cue chunk's count and size disagree";
        }
    }
    uint64_t twice = 0, past = 0;
    int64_t firstTwice = 0, firstPast = 0;
    // The smallest of three bounds keeps the reads inside data: the count may promise too much,
    // the file may end early, and no more than MaxCueBytes was read.
    const uint64_t n = std::min<uint64_t>({count, room, (data.size() - 4) / 24});
    for (uint64_t i = 0; i < n; ++i) {
        const unsigned char* p = U(data, size_t(4 + 24 * i));
        const int64_t at = ck.DataAt() + 4 + int64_t(24 * i);
        // Bytes 0 and 20 of a record hold its identifier and sample offset. points is shared by
        // all cue chunks, so an identifier repeated in a second chunk counts too. twice++ runs
        // only on a repeat, and its old value 0 picks the first.
        if (!points.Position.emplace(LoadU32(p), LoadU32(p + 20)).second && twice++ == 0)
            firstTwice = at;
        // A point exactly at the end is allowed: with 1000 samples, 1000 passes and 1001 is
        // counted. An unknown length (-1) skips the test.
        if (samples >= 0 && int64_t(LoadU32(p + 20)) > samples && past++ == 0)
            firstPast = at;
    }
    if (twice > 0)
        s.AddByRewrite("cue-id-duplicate", CheckSeverity::Warning, firstTwice,
                       Agreeing(twice, "cue point", "reuse") + " an identifier another point has; readers attach "
                       "labels to either.");
    if (past > 0)
        s.Add("cue-past-audio", CheckSeverity::Warning, firstPast,
              Agreeing(past, "cue point", "lie") + " past the end of the audio (" + Plural(uint64_t(samples), "sample") + ").",
              false);
}

// The records of an adtl list: labels and notes naming no cue, lengths past the audio.
void CheckAdtlList(CheckState& s, const TopChunk& ck, int64_t samples, const CuePointsRead& points)
{
    const std::string data = ReadBytesAt(s.File, ck.DataAt(), size_t(std::min(ck.Size, MaxCueBytes)));
    uint64_t orphans = 0, past = 0;
    int64_t firstOrphan = 0, firstPast = 0;
    // The first 4 bytes are the list type. A record is looked at only when its id, size and cue
    // identifier were all read, and the step adds the pad byte of an odd size: 9 bytes of content
    // move on by 8 + 9 + 1 = 18.
    for (size_t at = 4; at + 12 <= data.size();) {
        const uint32_t id = LoadU32(U(data, at));
        const uint32_t size = LoadU32(U(data, at + 4));
        const uint32_t cue = LoadU32(U(data, at + 8));
        const bool record = id == FourCC("labl") || id == FourCC("note") || id == FourCC("ltxt");
        // Identifier 0 names no cue for a reader either.
        const auto named = cue == 0 ? points.Position.end() : points.Position.find(cue);
        if (record && named == points.Position.end() && orphans++ == 0)
            firstOrphan = ck.DataAt() + int64_t(at);
        // The region ends at its cue's position plus the length at byte 12, so the cue must be
        // known, and size >= 8 makes sure the length belongs to this record. The sum is 64-bit
        // because two 32-bit numbers can overflow.
        if (samples >= 0 && id == FourCC("ltxt") && size >= 8 && at + 16 <= data.size() && named != points.Position.end() &&
            int64_t(named->second) + int64_t(LoadU32(U(data, at + 12))) > samples && past++ == 0)
            firstPast = ck.DataAt() + int64_t(at);
        at += 8 + size_t(size) + (size & 1);
    }
    // Re-attached or kept with a cue by writing the cue chunks again (PlaceOrphans);
    // CheckCueRewrite tells whether every one finds a place.
    if (orphans > 0)
        s.AddByRewrite("label-no-cue", CheckSeverity::Warning, firstOrphan,
                       Agreeing(orphans, "label, note or length record", "name") + " no cue point of the file.");
    if (past > 0)
        s.Add("ltxt-past-audio", CheckSeverity::Warning, firstPast,
              Agreeing(past, "region", "run") + " past the end of the audio.", false);
}

}  // namespace

void CheckCueMetadata(CheckState& s)
{
    const int64_t samples = AudioSamples(s);
    CuePointsRead points;
    int cues = 0, lists = 0;
    std::vector<const TopChunk*> adtl;
    for (const TopChunk& ck : s.Chunks) {
        const bool isAdtl = IsListId(ck.Id) && ck.Type == FourCC("adtl");
        if (ck.Id == FourCC("list")) {
            // An adtl list gets its proper id when the cue chunks are written again; any other
            // list needs just four bytes changed where it stands, which is possible only in front
            // of InPlaceEnd.
            if (isAdtl)
                s.AddByRewrite("list-lowercase", CheckSeverity::Note, ck.Offset,
                               "The list is spelt 'list'; most readers look for 'LIST'.");
            else {
                const bool fixable = ck.Offset + 4 <= s.InPlaceEnd();
                s.Add("list-lowercase", CheckSeverity::Note, ck.Offset,
                      "The list is spelt 'list'; most readers look for 'LIST'.", fixable);
                if (fixable)
                    s.Facts.InPlace.push_back({ck.Offset, "LIST"});
            }
        }
        if (ck.Id != FourCC("cue ") && !isAdtl)
            continue;
        if (s.DataStart > 0 && ck.Offset < s.DataStart)
            s.AddByRewrite("cue-before-data", CheckSeverity::Warning, ck.Offset,
                           std::string(isAdtl ? "The adtl list" : "The 'cue ' chunk") +
                               " stands in front of the audio, where some programs do not look for it.");
        if (ck.Id == FourCC("cue ")) {
            // The reader takes every cue chunk and every list, so writing them again as one
            // keeps their points and labels (the writer refuses what it would drop).
            if (++cues == 2)
                s.AddByRewrite("cue-several", CheckSeverity::Warning, ck.Offset,
                               "The file holds more than one 'cue ' chunk; most readers take only the first.");
            CheckCueChunk(s, ck, samples, points);
        } else {
            if (++lists == 2)
                s.AddByRewrite("adtl-several", CheckSeverity::Warning, ck.Offset,
                               "The file holds more than one adtl list; most readers take only the first.");
            adtl.push_back(&ck);
        }
    }
    // The pointers are still valid: the checks add findings and facts but leave Chunks alone.
    for (const TopChunk* list : adtl)
        CheckAdtlList(s, *list, samples, points);
}

void CheckCueRewrite(CheckState& s)
{
    if (!s.Facts.RewriteCues || !s.Facts.WriteBlocked.empty() || !s.Header.Ok())
        return;
    // The write reads the cues as this does; what it could not keep stops the rewrite.
    std::vector<CUEARRAY> cues;
    WavReadOptions options;
    // The read must not thin out the cues by its own settings, so the limit is as high as it goes
    // and duplicates stay.
    options.MaxCues = INT32_MAX;
    options.DeleteDuplicates = false;
    options.Mend = true;
    const WavReadResult read = ReadWavCueChunks(s.File, cues, 0, false, options);
    // A mismatch the reader cannot settle stops every write; the other two cases stop only the cue
    // rewrite, so mends in place remain possible.
    if (read.Status == WavReadStatus::CueSizeMismatch)
        s.Facts.WriteBlocked = "its cue chunk's count and size disagree";
    else if (!read.Ok())
        s.Facts.CueRewriteBlocked = "its cue chunks cannot be read whole";
    else if (!read.Unkept.empty())
        s.Facts.CueRewriteBlocked = "writing its cue chunks again would lose " + read.Unkept;
}

namespace {

// Zero bytes for [at, at + n), in pieces the journal keeps.
void ZeroInPlace(RepairFacts& facts, int64_t at, size_t n)
{
    for (size_t i = 0; i < n; i += 16)
        facts.InPlace.push_back({at + int64_t(i), std::string(std::min<size_t>(16, n - i), '\0')});
}

// A date or time with other separators, mended when the digits make a valid one.
void CheckBextStamp(CheckState& s, const std::string& data, int64_t base, int64_t at, size_t width, bool date)
{
    std::string text = data.substr(size_t(at), width);
    text = text.substr(0, text.find('\0'));
    if (text.empty() || (date ? IsBextDate(text) : IsBextTime(text)))
        return;
    std::string mended = text;
    // Only a text filling the whole field is mended, so the replacement covers exactly the old
    // bytes: "2024/01/05" becomes "2024-01-05". A shorter text stays as it is, fails the test
    // again and is not fixable. Having no NUL, a mended field never overlaps bytes that
    // ZeroInPlace clears.
    if (mended.size() == width) {
        for (size_t sep : date ? std::vector<size_t>{4, 7} : std::vector<size_t>{2, 5})
            mended[sep] = date ? '-' : ':';
    }
    const bool fixable = date ? IsBextDate(mended) : IsBextTime(mended);
    s.Add(date ? "bext-date" : "bext-time", CheckSeverity::Warning, base + at,
          std::string("The bext origination ") + (date ? "date '" : "time '") + text + "' is not in the form " +
              (date ? "YYYY-MM-DD." : "HH:MM:SS."),
          fixable);
    if (fixable)
        s.Facts.InPlace.push_back({base + at, mended});
}

}  // namespace

void CheckBextChunk(CheckState& s)
{
    const auto bext = std::find_if(s.Chunks.begin(), s.Chunks.end(), [](const TopChunk& c) { return c.Id == FourCC("bext"); });
    if (bext == s.Chunks.end())
        return;
    const std::string data = ReadBytesAt(s.File, bext->DataAt(), size_t(std::min<uint64_t>(bext->Size, 602)));
    if (data.size() < size_t(BextLayout::CodingHistory)) {
        s.Add("bext-short", CheckSeverity::Warning, bext->Offset,
              "The bext chunk holds " + Plural(data.size(), "byte") + " of the 602 its fixed fields take.", false);
        return;
    }
    // Marks where this chunk's findings and in-place bytes begin, so that the end of the function
    // can take back these and no others.
    const size_t findings = s.Findings.size(), fields = s.Facts.InPlace.size();
    using namespace BextLayout;
    const std::pair<int64_t, size_t> texts[] = {
        {Description, 256}, {Originator, 32}, {OriginatorReference, 32}, {OriginationDate, 10}, {OriginationTime, 8}};
    static const char* const names[] = {"Description", "Originator", "OriginatorReference", "OriginationDate",
                                        "OriginationTime"};
    for (size_t i = 0; i < std::size(texts); ++i) {
        const auto [at, width] = texts[i];
        const size_t nul = data.find('\0', size_t(at));
        // A field filled to its last byte needs no NUL; npos, when no NUL follows at all, ends
        // here too.
        if (nul >= size_t(at) + width)
            continue;
        // From the NUL to the end of the field: a NUL at 5 in a 256-byte field at 0 gives 251.
        const size_t rest = size_t(at) + width - nul;
        if (std::all_of(data.begin() + std::ptrdiff_t(nul), data.begin() + std::ptrdiff_t(nul + rest),
                        [](char c) { return c == 0; }))
            continue;
        s.Add("bext-after-nul", CheckSeverity::Note, bext->DataAt() + int64_t(nul),
              std::string("The bext field ") + names[i] + " holds bytes behind its terminating NUL.", true);
        ZeroInPlace(s.Facts, bext->DataAt() + int64_t(nul), rest);
    }
    CheckBextStamp(s, data, bext->DataAt(), OriginationDate, 10, true);
    CheckBextStamp(s, data, bext->DataAt(), OriginationTime, 8, false);
    if (bext->DataAt() + int64_t(data.size()) > s.InPlaceEnd()) {
        // Behind the RIFF chunk, where no write mends anything in place.
        s.Facts.InPlace.resize(fields);
        // The findings themselves stay, since the problems are there; only the promise to mend
        // them is withdrawn.
        for (size_t i = findings; i < s.Findings.size(); ++i)
            s.Findings[i].Fixable = false;
    }
}
