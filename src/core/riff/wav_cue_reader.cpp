#include "riff/wav_cue_reader.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "app/app.h"
#include "base/file_kind.h"

namespace {

void ShowError(App& app, const std::string& text)
{
    app.Ui.MessageBox(text, "Error", MbIcon::Error, MbButtons::Ok);
}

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
    target.clear();
    target.append(text, n);
}

// One pass over the sub-chunks of an adtl list (bytes behind its type) that gives each
// record its length and type ("ltxt"), label ("labl") and note ("note"). A later record
// for the same identifier overwrites an earlier one. An empty chunk ends the search for
// the other two kinds, as a separate search per kind would.
// The walk is the chunk walk over memory, written out: headers of 8 bytes within
// min(limit, size), a zero byte in front of one taken for the pad of the chunk before.
void ApplyAssociatedData(std::vector<CUEARRAY>& cues, const CueIdIndex& index, const Bytes& list, int64_t limit)
{
    enum : unsigned { Ltxt = 1, Labl = 2, Note = 4 };
    const unsigned char* data = list.Data.get();
    const int64_t size = list.Size;
    const int64_t end = std::min(limit, size);
    CUEARRAY* records = cues.data();
    const int32_t* table = index.Table();
    const size_t tableSize = index.TableSize();
    unsigned active = Ltxt | Labl | Note;
    int64_t pos = 0;
    while (active != 0 && pos + 8 <= end) {
        if (data[pos] == 0 && ++pos + 8 > end)
            break;
        const uint32_t ckid = LoadU32(data + pos);
        const uint32_t cksize = LoadU32(data + pos + 4);
        const int64_t body = pos + 8;
        const unsigned kind = ckid == FourCC("labl")   ? Labl
                              : ckid == FourCC("ltxt") ? Ltxt
                              : ckid == FourCC("note") ? Note
                                                       : 0u;
        if (kind & active) {
            // Only what the chunk holds; a short record reads as zeros beyond its end.
            const int64_t avail = std::min<int64_t>(cksize, size - body);
            const unsigned char* p = data + body;
            const uint32_t id = avail >= 4 ? LoadU32(p) : LoadU32Within(p, avail, 0);
            const int32_t r = id < tableSize ? table[id] : index.Find(id);
            if (r >= 0) {
                CUEARRAY& cue = records[r];
                if (kind == Ltxt) {
                    const bool whole = avail >= 12;
                    cue.NumberOfSamples = int32_t(whole ? LoadU32(p + 4) : LoadU32Within(p, avail, 4));
                    const uint32_t purpose = whole ? LoadU32(p + 8) : LoadU32Within(p, avail, 8);
                    if (purpose == FourCC("rgn ")) {
                        SetText(cue.Type, "rgn", 3);
                    } else {
                        const unsigned char code[4] = {uint8_t(purpose), uint8_t(purpose >> 8),
                                                       uint8_t(purpose >> 16), uint8_t(purpose >> 24)};
                        const size_t n = FourCCTextLength(code);
                        if (n == 0)
                            SetText(cue.Type, "rgn", 3);
                        else
                            SetText(cue.Type, reinterpret_cast<const char*>(code), n);
                    }
                } else {
                    const char* text = reinterpret_cast<const char*>(p) + 4;
                    size_t n = avail > 4 ? size_t(avail - 4) : 0;
                    if (const void* zero = std::memchr(text, 0, n))
                        n = size_t(static_cast<const char*>(zero) - text);
                    SetText(kind == Labl ? cue.Label : cue.Description, text, n);
                }
            }
        }
        if (cksize == 0)
            active &= kind;
        pos = body + int64_t(cksize);
    }
}

// Reads the data of an adtl list behind its type, as far as the file holds it.
bool ReadListData(RiffFile& file, const ChunkInfo& list, Bytes& out)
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

// Searches from the current position for the first adtl list, stepping over lists of
// other types (a LIST INFO often stands between the cue chunk and its labels).
bool FindAdtlList(RiffFile& file, ChunkInfo& list, int64_t limit)
{
    ChunkWalk<RiffFile> walk(file, limit);
    while (walk.Next(list, 12)) {
        if (IsListId(list.ckid) && list.fccType == FourCC("adtl"))
            return true;
        if (list.cksize == 0 || !walk.Skip(list, 12))
            return false;
    }
    return false;
}

// The "cue " chunks and adtl lists that stand between the RIFF header and the data.
std::vector<ChunkInfo> ScanFrontChunks(RiffFile& file, const ChunkInfo& riff, const ChunkInfo& data)
{
    std::vector<ChunkInfo> found;
    int64_t begin = riff.dwDataOffset + 4;
    if (!file.Seek(begin))
        return found;
    ChunkWalk<RiffFile> walk(file, data.HeaderPosition() - begin);
    ChunkInfo ck;
    while (walk.Next(ck)) {
        if (ck.ckid == FourCC("cue ")) {
            found.push_back(ck);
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

// A cue chunk: where it is and how many points it says it holds.
struct CueChunk {
    ChunkInfo Info;
    uint32_t Count = 0;
    bool Present = false;
};

uint32_t ReadCueCount(RiffFile& file, const ChunkInfo& cue)
{
    unsigned char b[4] = {};
    if (cue.cksize < 4 || !file.Seek(cue.dwDataOffset))
        return 0;
    file.Read(b, 4);
    return LoadU32(b);
}

// Fills records first .. first+count-1 from the cue points of the chunk; a record cut
// off by the end of the file reads as zeros.
void ReadCuePoints(RiffFile& file, const ChunkInfo& cue, std::vector<CUEARRAY>& cues, int32_t first,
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
    }
}

// Labels, notes and lengths for the records of one cue chunk, from its adtl list.
void ReadLabelsFor(RiffFile& file, const ChunkInfo& list, std::vector<CUEARRAY>& cues, int32_t first,
                   int32_t count)
{
    Bytes bytes;
    if (count <= 0 || !ReadListData(file, list, bytes))
        return;
    CueIdIndex index(cues, first, count);
    ApplyAssociatedData(cues, index, bytes, int64_t(list.cksize) - 4);
}

void AddOwnerPrefix(App& app, int32_t first, int32_t count)
{
    if (!app.Config.UsePrefix || app.Config.Prefix.empty())
        return;
    const std::string prefix = "<" + app.Config.Prefix + "> ";
    for (int32_t i = first; i < first + count; ++i) {
        std::string& label = app.Cues[size_t(i)].Label;
        if (label.empty() || label[0] != '<')
            label.insert(0, prefix);
    }
}

uint64_t Mix(uint64_t h, uint64_t v)
{
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// Eight bytes at a time; the caller mixes the length in, so that texts cannot slide
// into each other.
uint64_t HashText(uint64_t h, const std::string& s)
{
    const char* p = s.data();
    const size_t size = s.size();
    uint64_t w = 0;
    if (size > 16) {
        for (size_t i = 0; i + 8 < size; i += 8) {
            std::memcpy(&w, p + i, 8);
            h = Mix(h, w);
        }
        std::memcpy(&w, p + size - 8, 8);  // the last eight, overlapping the word before
    } else if (size >= 8) {
        // The first and the last eight (overlapping when shorter than 16) in one step.
        uint64_t last;
        std::memcpy(&w, p, 8);
        std::memcpy(&last, p + size - 8, 8);
        w ^= (last << 31 | last >> 33) * 0xC2B2AE3D27D4EB4Full;
    } else {
        for (size_t i = 0; i < size; ++i)
            w |= uint64_t(uint8_t(p[i])) << (8 * i);
    }
    return Mix(h, w);
}

uint64_t HashCue(const CUEARRAY& c)
{
    uint64_t h = Mix(0xCBF29CE484222325ull, uint64_t(uint32_t(c.SampleOffset)) << 32 | uint32_t(c.NumberOfSamples));
    // Notes and types count by their length only: equal cues still hash alike, and the
    // label and position already tell nearly all cues apart.
    const uint64_t lengths = uint64_t(c.Label.size()) ^ uint64_t(c.Description.size()) << 24 ^
                             uint64_t(c.Type.size()) << 48;
    return Mix(HashText(h, c.Label), lengths);
}

// Drops every record read that equals a record before it (the list's own cues
// included), keeping the order; returns how many are left. One hash per record and
// an open-addressed table of the kept records, instead of a comparison with each.
int32_t DropDuplicates(App& app, int32_t start, int32_t count)
{
    if (!app.Config.DeleteDuplicateCues || count == 0)
        return count;
    auto& cues = app.Cues;
    size_t slots = 16;
    while (slots < size_t(start + count) * 3 / 2)
        slots *= 2;
    struct Slot {
        uint64_t Hash;
        int32_t Index;  // -1 = empty
    };
    std::vector<Slot> table(slots, Slot{0, -1});
    // The slot of a kept record equal to record `index`, or of the empty slot where it goes.
    auto probe = [&](int32_t index, uint64_t hash) {
        size_t i = size_t(hash) & (slots - 1);
        while (table[i].Index >= 0 &&
               !(table[i].Hash == hash && SameCue(cues[size_t(table[i].Index)], cues[size_t(index)])))
            i = (i + 1) & (slots - 1);
        return i;
    };
    for (int32_t i = 0; i < start; ++i) {
        uint64_t hash = HashCue(cues[size_t(i)]);
        Slot& s = table[probe(i, hash)];
        if (s.Index < 0)
            s = Slot{hash, i};
    }
    int32_t kept = start;
    for (int32_t i = start; i < start + count; ++i) {
        uint64_t hash = HashCue(cues[size_t(i)]);
        Slot& s = table[probe(i, hash)];
        if (s.Index >= 0)
            continue;  // a duplicate: left behind the kept records
        if (kept != i)
            std::swap(cues[size_t(kept)], cues[size_t(i)]);
        s = Slot{hash, kept++};
    }
    return kept - start;
}

}  // namespace

namespace {

// Tells a read error from the end of the file: a short read that stops before the end,
// a failed seek or length query. The reader's steps treat both alike ("not found",
// "reads as zeros"), which must not turn an I/O error into a file with fewer cues.
class CheckedFile : public RiffFile {
public:
    explicit CheckedFile(RiffFile& f) : f_(f), length_(f.Length()) { failed_ = length_ < 0; }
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
    bool Write(const void*, size_t) override { return false; }
    bool Flush() override { return true; }
    bool Close() override { return true; }
    bool Truncate(int64_t) override { return false; }
    bool Sync() override { return true; }
    FileIdentity Identity() override { return f_.Identity(); }

private:
    RiffFile& f_;
    int64_t length_;
    bool failed_ = false;
};

}  // namespace

ChunkInfo EffectiveRiff(const ChunkInfo& riff, int64_t fileLength, bool* sizeValid)
{
    const bool valid = riff.cksize != 0 && riff.cksize != 0xFFFFFFFFu && riff.DataEnd() <= fileLength;
    if (sizeValid)
        *sizeValid = valid;
    ChunkInfo r = riff;
    if (!valid)
        r.cksize = uint32_t(std::clamp<int64_t>(fileLength - riff.dwDataOffset, 0, UINT32_MAX));
    return r;
}

std::string FileInUseMessage(const std::string& path) { return "'" + path + "' is in use by another program."; }

int ReadWavCues(App& app, FileSystemPort& files, const std::string& path, int32_t start, bool countOnly,
                WavFileLayout* layout)
{
    OpenError why = OpenError::None;
    auto file = files.OpenRead(path, &why);
    if (!file) {
        ShowError(app, why == OpenError::NotRegular ? NotRegularFileMessage(path)
                                                    : "Can't open WAV file '" + path + "' for reading.");
        return -1;
    }
    return ReadWavCues(app, *file, path, start, countOnly, layout);
}

int ReadWavCues(App& app, RiffFile& fileRef, const std::string& path, int32_t start, bool countOnly,
                WavFileLayout* layout)
{
    CheckedFile checked(fileRef);
    RiffFile* file = &checked;
    // A read error is reported as such, never as a missing chunk or a file without cues.
    auto readFailed = [&]() {
        if (!checked.Failed())
            return false;
        ShowError(app, "Can't read WAV file '" + path + "'.");
        return true;
    };
    auto missing = [&](const char* name) {
        if (!readFailed())
            ReportMissingChunk(app.Ui, name);
        return -1;
    };
    if (!file->Seek(0)) {
        return missing("RIFF");
    }
    const int64_t fileLength = file->Length();
    ChunkInfo riffHeader, fmt, data;
    riffHeader.ckid = FourCC("RIFF");
    if (fileLength < 0 || FindChunk(*file, riffHeader, nullptr) != 0) {
        return missing("RIFF");
    }
    bool riffSizeValid = false;
    const ChunkInfo riff = EffectiveRiff(riffHeader, fileLength, &riffSizeValid);
    fmt.ckid = FourCC("fmt ");
    if (FindChunk(*file, fmt, &riff) != 0) {
        return missing("fmt");
    }
    WavFormat format = ReadWavFormat(*file, fmt);
    app.WavFileFormat = int32_t(format.nSamplesPerSec);
    if (!format.IsPcmOrFloat()) {
        if (readFailed())
            return -1;
        ShowError(app, "This WAV file is not a standard Windows PCM or IEEE754 32-bit/64-bit (MSVC++ "
                       "float/double) file.");
        return -1;
    }
    if (LeaveChunk(*file, fmt) != 0) {
        return missing("fmt");
    }
    data.ckid = FourCC("data");
    if (FindChunk(*file, data, &riff) != 0) {
        return missing("data");
    }

    // Where the audio ends: the data chunk's declared size, but never beyond the file.
    // The RIFF size plays no part in it.
    const int64_t dataStart = data.dwDataOffset;
    const int64_t held = std::clamp<int64_t>(int64_t(data.cksize), 0, std::max<int64_t>(fileLength - dataStart, 0));
    app.DataSizeCorrection = int64_t(data.cksize) - held;
    app.DataEndPosition = dataStart + held;

    std::vector<ChunkInfo> front = ScanFrontChunks(*file, riff, data);
    if (layout) {
        layout->Format = format;
        layout->RiffSizePosition = riff.dwDataOffset - 4;
        layout->RiffEnd = riff.DataEnd();
        layout->RiffSizeValid = riffSizeValid;
        layout->DataStart = dataStart;
        layout->DataDeclared = data.cksize;
        layout->DataEnd = app.DataEndPosition;
        layout->FileLength = fileLength;
        layout->FrontCueChunks = front;
    }

    // Chunks behind the audio are walked while they fit in the file, so a cue chunk
    // that the RIFF size does not cover (appended by a careless tool) is still found.
    CueChunk behind, before;
    ChunkInfo behindData;
    behindData.dwDataOffset = app.DataEndPosition;
    behindData.cksize = uint32_t(std::clamp<int64_t>(fileLength - app.DataEndPosition, 0, UINT32_MAX));
    if (file->Seek(app.DataEndPosition)) {
        behind.Info.ckid = FourCC("cue ");
        if (FindChunk(*file, behind.Info, &behindData) == 0) {
            behind.Present = true;
            behind.Count = ReadCueCount(*file, behind.Info);
        }
    }
    const ChunkInfo* frontList = nullptr;
    for (const ChunkInfo& ck : front) {
        if (ck.ckid == FourCC("cue ") && !before.Present) {
            before.Info = ck;
            before.Present = true;
            before.Count = ReadCueCount(*file, ck);
        } else if (ck.ckid != FourCC("cue ") && !frontList) {
            frontList = &ck;
        }
    }
    const int64_t total = int64_t(behind.Count) + before.Count;
    if (readFailed())
        return -1;
    if (countOnly)
        return int(std::min<int64_t>(total, INT32_MAX));

    for (const CueChunk* c : {&behind, &before}) {
        if (c->Count > 0 && int64_t(c->Count) * 24 + 4 != int64_t(c->Info.cksize)) {
            ShowError(app, "Number of found Cue points doesn't match size of cue chunk.");
            return -1;
        }
    }
    if (start > 0 && start + total > app.MaxCues) {
        ShowError(app, "Maximum number of Cue points (" + std::to_string(app.MaxCues) + ") exceeded by " +
                           std::to_string(start + total - app.MaxCues) + " - can't proceed!");
        return -1;
    }

    // Points the file holds (a record cut off by its end still counts and reads as
    // zeros): a cut-off chunk's claim of millions more costs no memory.
    auto pointsHeld = [&](const CueChunk& c) {
        return std::min<int64_t>(c.Count, std::max<int64_t>(fileLength - c.Info.dwDataOffset - 4 + 23, 0) / 24);
    };
    const int32_t capacity = std::max(0, app.MaxCues - start);
    const int32_t nBehind = int32_t(std::min<int64_t>(pointsHeld(behind), capacity));
    const int32_t nBefore = int32_t(std::min<int64_t>(pointsHeld(before), capacity - nBehind));
    int32_t count = nBehind + nBefore;
    app.EnsureCueSlots(start + count);
    if (count < total) {
        app.Ui.MessageBox("Only " + std::to_string(count) + " of " + std::to_string(total) +
                              " Cue points could be read.",
                          "Warning", MbIcon::Information, MbButtons::Ok);
    }
    if (nBehind > 0) {
        ReadCuePoints(*file, behind.Info, app.Cues, start, nBehind);
        ChunkInfo list;
        if (LeaveChunk(*file, behind.Info) == 0 && FindAdtlList(*file, list, NoChunkLimit))
            ReadLabelsFor(*file, list, app.Cues, start, nBehind);
    }
    if (nBefore > 0) {
        ReadCuePoints(*file, before.Info, app.Cues, start + nBehind, nBefore);
        if (frontList)
            ReadLabelsFor(*file, *frontList, app.Cues, start + nBehind, nBefore);
    }
    if (readFailed())
        return -1;
    AddOwnerPrefix(app, start, count);
    return DropDuplicates(app, start, count);
}
