#include "riff/wav_cue_reader.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "cues/cue_rules.h"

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

// One pass over the sub-chunks of an adtl list (bytes behind its type) that gives each
// record its length and type ("ltxt"), label ("labl") and note ("note"). A later record
// for the same identifier overwrites an earlier one. An empty chunk ends the search for
// the other two kinds, as a separate search per kind would. The chunk walk over memory,
// within min(limit, size).
void ApplyAssociatedData(std::vector<CUEARRAY>& cues, const CueIdIndex& index, const Bytes& list, int64_t limit)
{
    enum : unsigned { Ltxt = 1, Labl = 2, Note = 4 };
    const unsigned char* data = list.Data.get();
    const int64_t size = list.Size;
    CUEARRAY* records = cues.data();
    const int32_t* table = index.Table();
    const size_t tableSize = index.TableSize();
    unsigned active = Ltxt | Labl | Note;
    ByteCursor cursor{data, size, 0};
    ChunkWalk<ByteCursor> walk(cursor, std::min(limit, size));
    ChunkInfo ck;
    while (active != 0 && walk.Next(ck)) {
        const uint32_t cksize = uint32_t(ck.cksize);
        const int64_t body = ck.dwDataOffset;
        const unsigned kind = ck.ckid == FourCC("labl")   ? Labl
                              : ck.ckid == FourCC("ltxt") ? Ltxt
                              : ck.ckid == FourCC("note") ? Note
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
        if (!walk.Skip(ck))
            break;
    }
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

// Searches from the current position for the first adtl list, stepping over lists of
// other types (a LIST INFO often stands between the cue chunk and its labels).
bool FindAdtlList(FileHandle& file, ChunkInfo& list, int64_t limit)
{
    ChunkWalk<FileHandle> walk(file, limit);
    while (walk.Next(list, 12)) {
        if (IsListId(list.ckid) && list.fccType == FourCC("adtl"))
            return true;
        if (list.cksize == 0 || !walk.Skip(list, 12))
            return false;
    }
    return false;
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

// A cue chunk: where it is and how many points it says it holds.
struct CueChunk {
    ChunkInfo Info;
    uint32_t Count = 0;
    bool Present = false;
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
    }
}

// Labels, notes and lengths for the records of one cue chunk, from its adtl list.
void ReadLabelsFor(FileHandle& file, const ChunkInfo& list, std::vector<CUEARRAY>& cues, int32_t first,
                   int32_t count)
{
    Bytes bytes;
    if (count <= 0 || !ReadListData(file, list, bytes))
        return;
    CueIdIndex index(cues, first, count);
    ApplyAssociatedData(cues, index, bytes, int64_t(list.cksize) - 4);
}

}  // namespace

namespace {

// Tells a read error from the end of the file: a short read that stops before the end,
// a failed seek or length query. The reader's steps treat both alike ("not found",
// "reads as zeros"), which must not turn an I/O error into a file with fewer cues.
class CheckedFile : public FileHandle {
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
    bool Write(const void*, size_t) override { return false; }
    bool Flush() override { return true; }
    bool Close() override { return true; }
    bool Truncate(int64_t) override { return false; }
    bool Sync() override { return true; }
    FileIdentity Identity() override { return f_.Identity(); }

private:
    FileHandle& f_;
    int64_t length_;
    bool failed_ = false;
};

}  // namespace

WavReadResult ReadWavCueChunks(FileSystemPort& files, const std::string& path, std::vector<CUEARRAY>& cues,
                          int32_t start, bool countOnly, const WavReadOptions& options)
{
    OpenError why = OpenError::None;
    auto file = files.OpenRead(path, &why);
    if (!file) {
        WavReadResult r;
        r.Status = why == OpenError::NotRegular ? WavReadStatus::NotRegular : WavReadStatus::CannotOpen;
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
    layout.FrontCueChunks = ScanFrontChunks(*file, riff, data, header.SizeTable(), layout.FrontSmplChunks);

    // Chunks behind the audio are walked while they fit in the file, so a cue chunk
    // that the RIFF size does not cover (appended by a careless tool) is still found.
    CueChunk behind, before;
    ChunkInfo behindData;
    behindData.dwDataOffset = result.DataEnd;
    behindData.cksize = uint64_t(std::max<int64_t>(fileLength - result.DataEnd, 0));
    if (file->Seek(result.DataEnd)) {
        behind.Info.ckid = FourCC("cue ");
        if (FindChunk(*file, behind.Info, &behindData) == 0) {
            behind.Present = true;
            behind.Count = ReadCueCount(*file, behind.Info);
        }
    }
    const ChunkInfo* frontList = nullptr;
    for (const ChunkInfo& ck : layout.FrontCueChunks) {
        if (ck.ckid == FourCC("cue ") && !before.Present) {
            before.Info = ck;
            before.Present = true;
            before.Count = ReadCueCount(*file, ck);
        } else if (ck.ckid != FourCC("cue ") && !frontList) {
            frontList = &ck;
        }
    }
    result.Total = int64_t(behind.Count) + before.Count;
    if (readFailed())
        return result;
    // Points the file holds (a record cut off by its end still counts and reads as
    // zeros): a cut-off chunk's claim of millions more costs no memory.
    auto pointsHeld = [&](const CueChunk& c) {
        return std::min<int64_t>(c.Count, std::max<int64_t>(fileLength - c.Info.dwDataOffset - 4 + 23, 0) / 24);
    };
    if (countOnly) {
        // What a delete removes: the points there are, not what a cut-off chunk claims.
        result.Count = int32_t(std::min<int64_t>(pointsHeld(behind) + pointsHeld(before), INT32_MAX));
        return result;
    }

    for (const CueChunk* c : {&behind, &before})
        if (c->Count > 0 && int64_t(c->Count) * 24 + 4 != int64_t(c->Info.cksize))
            return fail(WavReadStatus::CueSizeMismatch);
    if (start > 0 && start + result.Total > options.MaxCues)
        return fail(WavReadStatus::CapacityExceeded);

    const int32_t capacity = std::max(0, options.MaxCues - start);
    const int32_t nBehind = int32_t(std::min<int64_t>(pointsHeld(behind), capacity));
    const int32_t nBefore = int32_t(std::min<int64_t>(pointsHeld(before), capacity - nBehind));
    const int32_t count = nBehind + nBefore;
    result.PointsRead = count;
    if (cues.size() < size_t(start + count))
        cues.resize(size_t(start + count));
    if (nBehind > 0) {
        ReadCuePoints(*file, behind.Info, cues, start, nBehind);
        ChunkInfo list;
        if (LeaveChunk(*file, behind.Info) == 0 && FindAdtlList(*file, list, NoChunkLimit))
            ReadLabelsFor(*file, list, cues, start, nBehind);
    }
    if (nBefore > 0) {
        ReadCuePoints(*file, before.Info, cues, start + nBehind, nBefore);
        if (frontList)
            ReadLabelsFor(*file, *frontList, cues, start + nBehind, nBefore);
    }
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
