#include "riff/wav_cue_reader.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "cues/cue_rules.h"
#include "riff/wav_cue_mend.h"

namespace {

// The records of one "cue " chunk: which record belongs to which identifier.
// The first record with an identifier gets its data; identifier 0 gets none.
class CueIdIndex {
public:
    CueIdIndex(const std::vector<CUEARRAY>& cues, int32_t first, int32_t count)
    {
        uint32_t maxId = 0;
        for (int32_t k = 0; k < count; ++k)
            maxId = std::max(maxId, uint32_t(cues[size_t(first + k)].CueId));
        // Writers number their cues densely; a table serves those, a sorted list the rest.
        if (maxId <= 4 * uint32_t(count) + 64) {
            table_.assign(size_t(maxId) + 1, -1);
            for (int32_t k = count - 1; k >= 0; --k)
                table_[uint32_t(cues[size_t(first + k)].CueId)] = first + k;
            table_[0] = -1;
        } else {
            sorted_.reserve(size_t(count));
            for (int32_t k = 0; k < count; ++k)
                if (cues[size_t(first + k)].CueId != 0)
                    sorted_.emplace_back(uint32_t(cues[size_t(first + k)].CueId), first + k);
            std::stable_sort(sorted_.begin(), sorted_.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
        }
    }
    // The dense table, for callers that keep it in registers while they write texts.
    const int32_t* Table() const { return table_.data(); }
    size_t TableSize() const { return table_.size(); }

    int32_t Find(uint32_t id) const
    {
        if (id < table_.size())
            return table_[id];
        if (sorted_.empty())
            return -1;
        auto it = std::lower_bound(sorted_.begin(), sorted_.end(), id,
                                   [](const auto& e, uint32_t v) { return e.first < v; });
        return it != sorted_.end() && it->first == id ? it->second : -1;
    }

private:
    std::vector<int32_t> table_;
    std::vector<std::pair<uint32_t, int32_t>> sorted_;
};

struct Bytes {
    std::unique_ptr<unsigned char[]> Data;
    int64_t Size = 0;
};

// Replaces the text of a record without a temporary.
inline void SetText(std::string& target, const char* text, size_t n)
{
    if (n <= target.capacity())
        target.assign(text, n);
    else
        target = std::string(text, n);  // at its size: growing the empty one would double it
}

// Which record a sub-chunk of an adtl list belongs to: the point of that identifier in
// the list's own cue chunk (the nearest one in front of the list, else the first behind
// it), else the first point of any cue chunk of the file with it.
struct AdtlTarget {
    const CueIdIndex* Home = nullptr;
    const CueIdIndex* All = nullptr;  // null when the file has one cue chunk
    int32_t Find(uint32_t id) const
    {
        const int32_t r = Home->Find(id);
        return r >= 0 || !All ? r : All->Find(id);
    }
};

// What one read of the adtl lists carries from list to list.
struct AdtlState {
    int32_t Start = 0;
    std::vector<uint8_t> Seen;  // per record from Start: the kinds of sub-chunk it has been given
    std::string Unkept;         // the first thing a write would lose (empty: nothing)
    CueTextPool Texts;          // the labels and notes read
    bool Mend = false;          // orphans are collected to be placed (WavReadOptions::Mend)
    std::vector<OrphanRecord> Orphans;
    void Lose(const std::string& what)
    {
        if (Unkept.empty())
            Unkept = what;
    }
};

using AdtlKind::Labl, AdtlKind::Ltxt, AdtlKind::Note;

void AppendU32(std::string& out, uint32_t v) { AppendLe(out, v, 4); }

// The record a later sub-chunk of the same kind replaces is kept whole behind the cue,
// so that a write loses none of it (and written in front of the later one, it is
// replaced again when read back).
void KeepReplaced(CUEARRAY& cue, unsigned kind)
{
    std::string& to = cue.Kept.ChangeChunks();
    if (kind == Ltxt) {
        std::string tail = cue.Kept.LtxtTail();
        tail.resize(std::max<size_t>(tail.size(), 8), '\0');
        to += "ltxt";
        AppendU32(to, uint32_t(12 + tail.size()));
        AppendU32(to, 0);
        AppendU32(to, uint32_t(cue.NumberOfSamples));
        AppendU32(to, MakeFourCC(cue.Type));
        to += tail;
        if (tail.size() % 2)
            to.push_back('\0');
        return;
    }
    const CueText& text = kind == Labl ? cue.Label : cue.Description;
    to += kind == Labl ? "labl" : "note";
    const size_t t = (text.size() + 2) & ~size_t(1);
    AppendU32(to, uint32_t(t + 4));
    AppendU32(to, 0);
    to += text;
    to.append(t - text.size(), '\0');
}

// Length and type from an "ltxt", with what follows the purpose kept; label or note
// from a "labl" or "note". Only what the chunk holds; a short record reads as zeros.
// Inlined into both callers: it runs for every sub-chunk of the lists.
[[gnu::always_inline]] inline void Interpret(CUEARRAY& cue, unsigned kind, const unsigned char* p, int64_t avail,
                                             uint8_t& seen, CueTextPool& texts)
{
    if (seen & kind)
        KeepReplaced(cue, kind);
    seen |= uint8_t(kind);
    if (kind == Ltxt) {
        const bool whole = avail >= 12;
        cue.NumberOfSamples = int32_t(whole ? LoadU32(p + 4) : LoadU32Within(p, avail, 4));
        const uint32_t purpose = whole ? LoadU32(p + 8) : LoadU32Within(p, avail, 8);
        const unsigned char code[4] = {uint8_t(purpose), uint8_t(purpose >> 8), uint8_t(purpose >> 16),
                                       uint8_t(purpose >> 24)};
        const size_t n = purpose == FourCC("rgn ") ? 0 : FourCCTextLength(code);
        if (n == 0)
            SetText(cue.Type, "rgn", 3);
        else
            SetText(cue.Type, reinterpret_cast<const char*>(code), n);
        // The codes and text behind the purpose; all zero and no text is what the writer writes anyway.
        const char* rest = reinterpret_cast<const char*>(p) + 12;
        const size_t restSize = avail > 12 ? size_t(avail - 12) : 0;
        if (restSize > 8 || std::any_of(rest, rest + restSize, [](char c) { return c != 0; }))
            cue.Kept.ChangeLtxtTail().assign(rest, restSize);
        else
            cue.Kept.ClearLtxtTail();
        return;
    }
    const char* text = reinterpret_cast<const char*>(p) + 4;
    size_t n = avail > 4 ? size_t(avail - 4) : 0;
    if (const void* zero = std::memchr(text, 0, n))
        n = size_t(static_cast<const char*>(zero) - text);
    (kind == Labl ? cue.Label : cue.Description) = texts.Add({text, n});
}

// One pass over the sub-chunks of an adtl list (bytes behind its type) that gives each
// record its length and type ("ltxt"), label ("labl") and note ("note"). A later record
// for the same identifier overwrites an earlier one. An empty chunk ends the search for
// the other two kinds, as a separate search per kind would; what is not interpreted is
// kept whole with its cue. Whatever belongs to no cue and is not one of the three kinds,
// or is no sub-chunk at all, is named in state.Unkept. The chunk walk over memory,
// within min(limit, size).
void ApplyAssociatedData(std::vector<CUEARRAY>& cues, const AdtlTarget& target, const Bytes& list, int64_t limit,
                         AdtlState& state)
{
    const unsigned char* data = list.Data.get();
    const int64_t size = std::min(limit, list.Size);
    unsigned active = Ltxt | Labl | Note;
    ByteCursor cursor{data, list.Size, 0};
    ChunkWalk<ByteCursor> walk(cursor, size);
    ChunkInfo ck;
    bool cutOff = false;
    while (walk.Next(ck)) {
        const int64_t body = ck.dwDataOffset;
        const unsigned kind = ck.ckid == FourCC("labl")   ? Labl
                              : ck.ckid == FourCC("ltxt") ? Ltxt
                              : ck.ckid == FourCC("note") ? Note
                                                          : 0u;
        const int64_t avail = std::min<int64_t>(int64_t(ck.cksize), list.Size - body);
        const unsigned char* p = data + body;
        const uint32_t id = avail >= 4 ? LoadU32(p) : LoadU32Within(p, avail, 0);
        const int32_t r = target.Find(id);
        const bool whole = ck.DataEnd() <= size && avail >= 4;
        if ((kind & active) && r >= 0) {
            Interpret(cues[size_t(r)], kind, p, avail, state.Seen[size_t(r - state.Start)], state.Texts);
        } else if (r >= 0 && whole) {
            std::string& to = cues[size_t(r)].Kept.ChangeChunks();
            to.append(reinterpret_cast<const char*>(p) - 8, size_t(8 + avail));
            if (avail % 2)
                to.push_back('\0');
        } else if (state.Mend && (kind & active) && whole) {
            state.Orphans.push_back({kind, id, std::string(reinterpret_cast<const char*>(p) - 8, size_t(8 + avail))});
            if (avail % 2)
                state.Orphans.back().Bytes.push_back('\0');
        } else if (!kind || r >= 0 || state.Mend) {
            state.Lose("a '" + FourCCToText(ck.ckid) + "' chunk in an adtl list that belongs to no Cue");
        }
        if (ck.cksize == 0)
            active &= kind;
        if (!walk.Skip(ck)) {
            cutOff = true;
            break;
        }
    }
    // Behind the last sub-chunk: a pad, zero fill, the start of a header cut off by the end
    // of the file, or bytes no reader can place.
    const bool fileCut = list.Size < limit;
    if (!cutOff && !fileCut && std::any_of(data + std::min(walk.End(), size), data + size, [](unsigned char c) { return c; }))
        state.Lose("bytes in an adtl list that are not in sub-chunks");
}

// Reads the data of an adtl list behind its type, as far as the file holds it.
bool ReadListData(FileHandle& file, const ChunkInfo& list, Bytes& out)
{
    int64_t length = file.Length();
    int64_t begin = list.dwDataOffset + 4;
    int64_t want = std::min<int64_t>(int64_t(list.cksize) - 4, length - begin);
    if (want <= 0 || !file.Seek(begin))
        return false;
    out.Data = std::make_unique_for_overwrite<unsigned char[]>(size_t(want));
    out.Size = int64_t(file.Read(out.Data.get(), size_t(want)));
    return true;
}

// The "cue " chunks and adtl lists that stand between the RIFF header and the data, and
// the "smpl" chunks there.
std::vector<ChunkInfo> ScanFrontChunks(FileHandle& file, const ChunkInfo& riff, const ChunkInfo& data,
                                       const Ds64* sizes, std::vector<ChunkInfo>& smpl)
{
    std::vector<ChunkInfo> found;
    int64_t begin = riff.dwDataOffset + 4;
    if (!file.Seek(begin))
        return found;
    ChunkWalk<FileHandle> walk(file, data.HeaderPosition() - begin, sizes);
    ChunkInfo ck;
    while (walk.Next(ck)) {
        if (ck.ckid == FourCC("cue ")) {
            found.push_back(ck);
        } else if (ck.ckid == FourCC("smpl")) {
            smpl.push_back(ck);
        } else if (IsListId(ck.ckid) && ck.cksize >= 4) {
            unsigned char type[4];
            if (ReadExactly(file, type, 4) && LoadU32(type) == FourCC("adtl")) {
                ck.fccType = FourCC("adtl");
                found.push_back(ck);
            }
        }
        if (!walk.Skip(ck))
            break;
    }
    return found;
}

// The "cue " chunks and adtl lists behind the audio, as far as chunks reach in the file
// (one that the RIFF size does not cover, appended by a careless tool, included). Zero
// fill ends the walk, and so does any other chunk behind the RIFF chunk's end: what lies
// there (a tag) is kept by a write as it is, and no cue is taken from inside it.
std::vector<ChunkInfo> ScanBehindChunks(FileHandle& file, const WavFileLayout& layout, bool mend)
{
    const int64_t dataEnd = layout.DataEnd, riffEnd = layout.RiffEnd;
    std::vector<ChunkInfo> found;
    if (!file.Seek(dataEnd))
        return found;
    ChunkWalk<FileHandle> walk(file, std::max<int64_t>(layout.FileLength - dataEnd, 0));
    std::vector<int64_t> pads;
    if (mend)
        walk.MendPads(pads, (dataEnd - layout.DataStart) % 2 == 1, riffEnd);
    ChunkInfo ck;
    while (walk.Next(ck)) {
        if (ck.cksize == 0 && !IsChunkId(ck.ckid))
            break;
        unsigned char type[4];
        if (ck.ckid == FourCC("cue ")) {
            found.push_back(ck);
        } else if (IsListId(ck.ckid) && ck.cksize >= 4 && ReadExactly(file, type, 4) &&
                   LoadU32(type) == FourCC("adtl")) {
            ck.fccType = FourCC("adtl");
            found.push_back(ck);
        } else if (ck.HeaderPosition() >= riffEnd) {
            break;
        }
        if (!walk.Skip(ck))
            break;
    }
    return found;
}

// A cue chunk: where it is and how many points it says it holds.
struct CueChunk {
    ChunkInfo Info;
    uint32_t Count = 0;
    int32_t First = 0;  // the records it filled
    int32_t Read = 0;
};

uint32_t ReadCueCount(FileHandle& file, const ChunkInfo& cue)
{
    unsigned char b[4] = {};
    if (cue.cksize < 4 || !file.Seek(cue.dwDataOffset))
        return 0;
    file.Read(b, 4);
    return LoadU32(b);
}

// Fills records first .. first+count-1 from the cue points of the chunk; a record cut
// off by the end of the file reads as zeros.
void ReadCuePoints(FileHandle& file, const ChunkInfo& cue, std::vector<CUEARRAY>& cues, int32_t first,
                   int32_t count)
{
    const size_t bytes = size_t(count) * 24;
    auto raw = std::make_unique_for_overwrite<unsigned char[]>(bytes);
    size_t got = file.Seek(cue.dwDataOffset + 4) ? file.Read(raw.get(), bytes) : 0;
    std::memset(raw.get() + got, 0, bytes - got);
    const unsigned char* p = raw.get();
    for (int32_t i = 0; i < count; ++i, p += 24) {
        CUEARRAY& c = cues[size_t(first + i)];
        c.SampleOffset = int32_t(LoadU32(p + 20));
        c.CueId = int32_t(LoadU32(p));
        c.NumberOfSamples = 0;
        c.Label.clear();
        c.Description.clear();
        c.Type.clear();
        c.Kept = {};
    }
}

// The cue chunks of a file in the order their records are filled: those behind the
// audio, then those in front of it, each in file order.
std::vector<CueChunk> CueChunksOf(FileHandle& file, const WavFileLayout& layout)
{
    std::vector<CueChunk> chunks;
    for (const auto* group : {&layout.BehindCueChunks, &layout.FrontCueChunks})
        for (const ChunkInfo& ck : *group)
            if (ck.ckid == FourCC("cue "))
                chunks.push_back({ck, ReadCueCount(file, ck), 0, 0});
    return chunks;
}

// The cue chunk an adtl list at `listAt` belongs to: the nearest one in front of it,
// else the first one behind it; chunks.size() when there is none.
size_t HomeOf(const std::vector<CueChunk>& chunks, int64_t listAt)
{
    size_t before = chunks.size(), after = chunks.size();
    for (size_t i = 0; i < chunks.size(); ++i) {
        const int64_t at = chunks[i].Info.dwDataOffset;
        if (at < listAt && (before == chunks.size() || at > chunks[before].Info.dwDataOffset))
            before = i;
        if (at > listAt && (after == chunks.size() || at < chunks[after].Info.dwDataOffset))
            after = i;
    }
    return before < chunks.size() ? before : after;
}

// Labels, notes and lengths for the records of every cue chunk, from every adtl list of
// the file (in file order). A list serves its own chunk first (see AdtlTarget).
void ReadAllLabels(FileHandle& file, const WavFileLayout& layout, const std::vector<CueChunk>& chunks,
                   std::vector<CUEARRAY>& cues, int32_t start, int32_t count, bool mend, std::string& unkept)
{
    // A repair's write must not drop the records of a list that has no cue to go with.
    if (count <= 0) {
        for (const auto* group : {&layout.FrontCueChunks, &layout.BehindCueChunks})
            for (const ChunkInfo& list : *group)
                if (mend && list.ckid != FourCC("cue ") && list.cksize > 4 && unkept.empty())
                    unkept = "an adtl list whose records name no Cue";
        return;
    }
    std::vector<std::unique_ptr<CueIdIndex>> homes(chunks.size());
    std::unique_ptr<CueIdIndex> all;
    if (chunks.size() > 1)
        all = std::make_unique<CueIdIndex>(cues, start, count);
    AdtlState state;
    state.Mend = mend;
    state.Start = start;
    state.Seen.assign(size_t(count), 0);
    for (const auto* group : {&layout.FrontCueChunks, &layout.BehindCueChunks})
        for (const ChunkInfo& list : *group) {
            if (list.ckid == FourCC("cue "))
                continue;
            const size_t home = HomeOf(chunks, list.dwDataOffset);
            Bytes bytes;
            if (home == chunks.size() || !ReadListData(file, list, bytes))
                continue;
            if (!homes[home])
                homes[home] = std::make_unique<CueIdIndex>(cues, chunks[home].First, chunks[home].Read);
            AdtlTarget target{homes[home].get(), all.get()};
            ApplyAssociatedData(cues, target, bytes, int64_t(list.cksize) - 4, state);
        }
    const std::vector<OrphanPlace> places = PlaceOrphans(state.Orphans, cues, start, count, state.Seen);
    for (size_t i = 0; i < places.size(); ++i) {
        const OrphanRecord& o = state.Orphans[i];
        const auto* chunk = reinterpret_cast<const unsigned char*>(o.Bytes.data());
        const int32_t r = places[i].Record;
        if (r < 0)
            state.Lose("a '" + o.Bytes.substr(0, 4) + "' chunk in an adtl list that names no Cue");
        else if (places[i].Attached)
            Interpret(cues[size_t(r)], o.Kind, chunk + 8, int64_t(LoadU32(chunk + 4)), state.Seen[size_t(r - start)],
                      state.Texts);
        else
            cues[size_t(r)].Kept.ChangeChunks() += o.Bytes;
    }
    unkept = state.Unkept;
}

// Tells a read error from the end of the file: a short read that stops before the end,
// a failed seek or length query. The reader's steps treat both alike ("not found",
// "reads as zeros"), which must not turn an I/O error into a file with fewer cues.
class CheckedFile : public ReadOnlyFile {
public:
    explicit CheckedFile(FileHandle& f) : f_(f), length_(f.Length()) { failed_ = length_ < 0; }
    bool Failed() const { return failed_ || f_.HadReadError(); }
    size_t Read(void* buffer, size_t count) override
    {
        size_t got = f_.Read(buffer, count);
        if (got < count) {
            int64_t pos = f_.Tell();
            failed_ = failed_ || pos < 0 || pos < length_;
        }
        return got;
    }
    bool Seek(int64_t position) override
    {
        bool ok = f_.Seek(position);
        failed_ = failed_ || !ok;
        return ok;
    }
    int64_t Tell() override { return f_.Tell(); }
    int64_t Length() override { return length_; }
    FileIdentity Identity() override { return f_.Identity(); }

private:
    FileHandle& f_;
    int64_t length_;
    bool failed_ = false;
};

// The layout of a file whose header has been read, up to its front chunks.
void FillLayout(const WavHeader& header, WavReadResult& result, int64_t fileLength)
{
    WavFileLayout& layout = result.Layout;
    const ChunkInfo& riff = header.Riff;
    const ChunkInfo& data = header.Data;
    const int64_t dataStart = data.dwDataOffset;
    layout.Is64 = header.Is64;
    layout.RiffDataStart = riff.dwDataOffset;
    layout.RiffSizePosition = header.Is64 ? header.Sizes.Position : riff.dwDataOffset - 4;
    layout.RiffSizeBytes = header.Is64 ? 8 : 4;
    layout.RiffEnd = riff.DataEnd();
    layout.RiffSizeValid = header.RiffSizeValid;
    layout.DataStart = dataStart;
    layout.DataDeclared = int64_t(data.cksize);
    const bool dataIn64 = header.Is64 && data.SizeField == 0xFFFFFFFFu;
    layout.DataSizePosition = dataIn64 ? header.Sizes.Position + 8 : dataStart - 4;
    layout.DataSizeBytes = dataIn64 ? 8 : 4;
    layout.DataEnd = result.DataEnd;
    layout.FileLength = fileLength;
}

}  // namespace

WavReadResult ReadWavCueChunks(FileSystemPort& files, const std::string& path, std::vector<CUEARRAY>& cues,
                          int32_t start, bool countOnly, const WavReadOptions& options)
{
    OpenError why = OpenError::None;
    auto file = files.OpenReadShared(path, &why);
    if (!file) {
        WavReadResult r;
        r.Status = why == OpenError::NotRegular ? WavReadStatus::NotRegular
                   : why == OpenError::Locked   ? WavReadStatus::InUse
                                                : WavReadStatus::CannotOpen;
        return r;
    }
    return ReadWavCueChunks(*file, cues, start, countOnly, options);
}

WavReadResult ReadWavCueChunks(FileHandle& fileRef, std::vector<CUEARRAY>& cues, int32_t start, bool countOnly,
                          const WavReadOptions& options)
{
    WavReadResult result;
    WavFileLayout& layout = result.Layout;
    CheckedFile checked(fileRef);
    FileHandle* file = &checked;
    // A read error is reported as such, never as a missing chunk or a file without cues.
    auto readFailed = [&]() {
        if (!checked.Failed())
            return false;
        result.Status = WavReadStatus::ReadError;
        return true;
    };
    auto fail = [&](WavReadStatus status) {
        if (!readFailed())
            result.Status = status;
        return result;
    };
    auto missing = [&](const char* name) {
        result.MissingChunkName = name;
        return fail(WavReadStatus::MissingChunk);
    };
    const int64_t fileLength = file->Length();
    const WavHeader header = LocateWavHeader(*file, fileLength);
    layout.Format = header.Format;
    result.FormatRead = header.FormatRead;
    if (header.Status == WavHeaderStatus::MissingChunk)
        return missing(header.MissingChunkName.c_str());
    if (header.Status == WavHeaderStatus::NotPcmOrFloat)
        return fail(WavReadStatus::NotPcmOrFloat);
    const ChunkInfo& riff = header.Riff;
    const ChunkInfo& data = header.Data;

    // Where the audio ends: the data chunk's declared size, but never beyond the file.
    // The RIFF size plays no part in it.
    const int64_t dataStart = data.dwDataOffset;
    const int64_t held = std::clamp<int64_t>(int64_t(data.cksize), 0, std::max<int64_t>(fileLength - dataStart, 0));
    result.DataSizeCorrection = int64_t(data.cksize) - held;
    result.DataEnd = dataStart + held;

    FillLayout(header, result, fileLength);
    layout.FrontCueChunks = ScanFrontChunks(*file, riff, data, header.SizeTable(), layout.FrontSmplChunks);
    layout.BehindCueChunks = ScanBehindChunks(*file, layout, options.Mend);

    std::vector<CueChunk> chunks = CueChunksOf(*file, layout);
    for (const CueChunk& c : chunks)
        result.Total += c.Count;
    if (readFailed())
        return result;
    // Points the file holds (a record cut off by its end still counts and reads as
    // zeros): a cut-off chunk's claim of millions more costs no memory.
    auto pointsHeld = [&](const CueChunk& c) {
        return std::min<int64_t>(c.Count, std::max<int64_t>(fileLength - c.Info.dwDataOffset - 4 + 23, 0) / 24);
    };
    if (countOnly) {
        // What a delete removes: the points there are, not what a cut-off chunk claims.
        int64_t held = 0;
        for (const CueChunk& c : chunks)
            held += pointsHeld(c);
        result.Count = int32_t(std::min<int64_t>(held, INT32_MAX));
        return result;
    }

    for (CueChunk& c : chunks)
        if ((c.Count > 0 || options.Mend) && int64_t(c.Count) * 24 + 4 != int64_t(c.Info.cksize)) {
            const int64_t mended = options.Mend ? MendedCueCount(*file, c.Info, c.Count) : -1;
            if (mended < 0)
                return fail(WavReadStatus::CueSizeMismatch);
            result.Total += mended - int64_t(c.Count);
            c.Count = uint32_t(mended);
        }
    if (start > 0 && start + result.Total > options.MaxCues)
        return fail(WavReadStatus::CapacityExceeded);

    int32_t count = 0;
    const int32_t capacity = std::max(0, options.MaxCues - start);
    for (CueChunk& c : chunks) {
        c.First = start + count;
        c.Read = int32_t(std::min<int64_t>(pointsHeld(c), capacity - count));
        count += c.Read;
    }
    result.PointsRead = count;
    if (cues.size() < size_t(start + count))
        cues.resize(size_t(start + count));
    for (const CueChunk& c : chunks)
        if (c.Read > 0)
            ReadCuePoints(*file, c.Info, cues, c.First, c.Read);
    ReadAllLabels(*file, layout, chunks, cues, start, count, options.Mend, result.Unkept);
    if (readFailed())
        return result;
    AddOwnerPrefix(cues, start, count, options.Prefix);
    result.Count = options.DeleteDuplicates ? DropDuplicateCues(cues, start, count) : count;
    return result;
}

bool ReadLoopIds(FileHandle& file, const ChunkInfo& smpl, std::vector<std::pair<int64_t, uint32_t>>& loops)
{
    constexpr uint64_t Header = 36, Loop = 24, MaxLoops = 1u << 16;
    loops.clear();
    if (smpl.cksize < Header)
        return true;
    unsigned char head[Header];
    if (!file.Seek(smpl.dwDataOffset) || !ReadExactly(file, head, sizeof head))
        return false;
    const uint64_t count = std::min<uint64_t>({LoadU32(head + 28), (smpl.cksize - Header) / Loop, MaxLoops});
    std::vector<unsigned char> bytes(size_t(count * Loop));
    if (count > 0 && !ReadExactly(file, bytes.data(), bytes.size()))
        return false;
    for (uint64_t i = 0; i < count; ++i)
        loops.emplace_back(smpl.dwDataOffset + int64_t(Header + i * Loop), LoadU32(bytes.data() + i * Loop));
    return true;
}
