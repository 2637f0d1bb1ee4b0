#include "riff/wav_cue_writer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "cues/cue_rules.h"
#include "riff/edited_cues.h"
#include "riff/wav_cue_layout.h"
#include "riff/wav_journal.h"

namespace {

constexpr size_t CopyBlock = size_t(4) << 20;
// A tail up to this size is read into memory once and served from there to the reader,
// the plan, the journal and the moves; a larger one (a big chunk behind the audio) is
// read in blocks where it is needed, so that the memory a write takes stays bounded.
constexpr int64_t TailInMemory = int64_t(64) << 20;
// Reads of the header up to this size are remembered, so that the reader's own header
// walk repeats none of the writer's.
constexpr size_t RememberedRead = 4096;

// The write's descriptor as the reading steps see it: every byte read once. The bytes
// behind the audio (LoadTail) and the small reads of the header (while Remember is on)
// are kept and served from memory; everything else is read through the descriptor.
// Those bytes are the old ones: after the first write to the file only they are asked
// for, to be journalled or moved.
class ReadOnceFile : public RiffFile {
public:
    explicit ReadOnceFile(RiffFile& file) : f_(file), length_(file.Length()) {}

    void Remember(bool on) { remember_ = on; }
    // Reads [start, end of file) in one go; false on a read error. A tail too large is
    // left to be read in blocks.
    bool LoadTail(int64_t start)
    {
        if (length_ < 0 || start < 0 || start > length_ || length_ - start > TailInMemory)
            return true;
        tail_ = std::make_unique_for_overwrite<char[]>(size_t(length_ - start));
        if (!f_.Seek(start) || !ReadExactly(f_, tail_.get(), size_t(length_ - start))) {
            tail_.reset();
            return false;
        }
        tailStart_ = start;
        return true;
    }
    bool HasTail() const { return tailStart_ >= 0; }
    // Old bytes of the tail, as read before the write began; null when not held.
    const char* OldTail(int64_t offset, int64_t count) const
    {
        if (!HasTail() || offset < tailStart_ || count < 0 || offset + count > length_)
            return nullptr;
        return tail_.get() + (offset - tailStart_);
    }

    size_t Read(void* buffer, size_t count) override
    {
        if (HasTail() && pos_ >= tailStart_) {
            // Behind the end of the file as it was read: its end.
            const size_t n = pos_ >= length_ ? 0 : size_t(std::min<int64_t>(int64_t(count), length_ - pos_));
            if (n > 0)
                std::memcpy(buffer, tail_.get() + (pos_ - tailStart_), n);
            pos_ += int64_t(n);
            return n;
        }
        for (const auto& [at, bytes] : remembered_)
            if (pos_ >= at && pos_ + int64_t(count) <= at + int64_t(bytes.size())) {
                std::memcpy(buffer, bytes.data() + (pos_ - at), count);
                pos_ += int64_t(count);
                return count;
            }
        if (!f_.Seek(pos_)) {
            failed_ = true;
            return 0;
        }
        const size_t got = f_.Read(buffer, count);
        if (remember_ && got == count && count <= RememberedRead)
            remembered_.emplace_back(pos_, std::string(static_cast<const char*>(buffer), count));
        pos_ += int64_t(got);
        return got;
    }
    bool Seek(int64_t position) override
    {
        if (position < 0)
            return false;
        pos_ = position;
        return true;
    }
    int64_t Tell() override { return pos_; }
    int64_t Length() override { return length_; }
    bool Write(const void*, size_t) override { return false; }  // writes go through the descriptor itself
    bool Flush() override { return true; }
    bool Close() override { return true; }
    bool Truncate(int64_t) override { return false; }
    bool Sync() override { return true; }
    FileIdentity Identity() override { return f_.Identity(); }
    bool HadReadError() override { return failed_ || f_.HadReadError(); }

private:
    RiffFile& f_;
    int64_t length_;
    int64_t pos_ = 0;
    bool remember_ = false;
    bool failed_ = false;
    std::vector<std::pair<int64_t, std::string>> remembered_;
    std::unique_ptr<char[]> tail_;
    int64_t tailStart_ = -1;
};

// Where the audio ends by the header alone, as the reader works it out.
int64_t DataEndOf(const WavHeader& header, int64_t length)
{
    const int64_t start = header.Data.dwDataOffset;
    return start + std::clamp<int64_t>(int64_t(header.Data.cksize), 0, std::max<int64_t>(length - start, 0));
}

// The file's cues as the write keeps them, in its own storage behind the list: without
// those equal to a cue of the list or to an earlier one of the file (when duplicates are
// dropped), in file order. NumberOf tells, per identifier the file used, the number (from
// 1) of the written cue that stands for it now, for the sample loops that name it.
class MergedCues {
public:
    explicit MergedCues(std::vector<CUEARRAY>& existing) : Existing(existing) {}
    std::vector<CUEARRAY>& Existing;  // the first Kept records are written
    int32_t Kept = 0;
    int64_t Replaced = 0;
    std::vector<std::pair<uint32_t, uint32_t>> Numbers;  // identifier, number; in file order

    // Whether a cue of the file had the identifier `id`, and the number of the written
    // cue that stands for the first of them now (0: gone). Sorted when first asked (only
    // sample loops ask).
    bool Lookup(uint32_t id, uint32_t& number)
    {
        if (AllIds)
            return true;
        if (!sorted_) {
            std::stable_sort(Numbers.begin(), Numbers.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            sorted_ = true;
        }
        auto it = std::lower_bound(Numbers.begin(), Numbers.end(), id,
                                   [](const auto& e, uint32_t v) { return e.first < v; });
        if (it == Numbers.end() || it->first != id)
            return false;
        number = it->second;
        return true;
    }
    // The file's cues are all deleted: every identifier they had stands for nothing now.
    // Without their identifiers (a file whose cues cannot be read whole) every loop
    // is taken to have named one of them.
    void NoteDeleted(RiffFile& file, const WavReadOptions& options)
    {
        std::vector<CUEARRAY> cues;
        const WavReadResult read = ReadWavCues(file, cues, 0, false, options);
        AllIds = !read.Ok();
        for (int32_t i = 0; !AllIds && i < read.Count; ++i)
            if (cues[size_t(i)].CueId != 0)
                Numbers.emplace_back(uint32_t(cues[size_t(i)].CueId), 0);
    }
    bool AllIds = false;

private:
    bool sorted_ = false;
};

void MergeFileCues(const std::vector<CUEARRAY>& list, int32_t listCount, int32_t read, bool dropDuplicates,
                   const ListCuePlaces* places, bool replaceEdited, MergedCues& m)
{
    std::vector<CUEARRAY>& existing = m.Existing;
    // Records 0 .. listCount-1 are the list's, the later ones the file's as they are moved up.
    CueDuplicateIndex index(list, listCount, existing);
    if (dropDuplicates && read > 0) {
        index.Reserve(listCount + read);
        for (int32_t k = 0; k < listCount; ++k)
            index.IsDuplicateElseKeep(k);  // the first of equal list cues stands for them
    }
    m.Numbers.reserve(size_t(read));
    int32_t kept = 0;
    for (int32_t r = 0; r < read; ++r) {
        const uint32_t id = uint32_t(existing[size_t(r)].CueId);
        int32_t same = dropDuplicates ? index.KeptEqualTo(listCount + r) : -1;
        // A list cue read without a type is the file's cue as written, not another one.
        if (same < 0 && dropDuplicates && places)
            same = places->WrittenAs(existing[size_t(r)]);
        if (same < 0 && replaceEdited && (same = places->EditedAt(existing[size_t(r)])) >= 0)
            ++m.Replaced;
        uint32_t number = 0;
        if (same >= 0) {
            number = uint32_t(same) + 1;
        } else {
            if (kept != r)
                std::swap(existing[size_t(kept)], existing[size_t(r)]);  // keeps the texts' buffers
            if (dropDuplicates)
                index.Keep(listCount + kept);
            number = uint32_t(listCount + kept) + 1;
            ++kept;
        }
        if (id != 0)
            m.Numbers.emplace_back(id, number);
    }
    m.Kept = kept;
}

// A list cue that cannot be stored as an unsigned 32-bit position and length: its
// number (from 1) and what is wrong, or -1.
int32_t FindUnwritableCue(const WavWriteRequest& req, uint32_t fileRate, std::string& what)
{
    for (int32_t i = 0; i < req.ListCount; ++i) {
        const CUEARRAY& c = (*req.Cues)[size_t(i)];
        if (c.SampleOffset < 0 || c.NumberOfSamples < 0) {
            what = "its begin or length is negative";
            return i + 1;
        }
        if (ToFileRate(c.SampleOffset, req.ListRate, fileRate) > int64_t(UINT32_MAX) ||
            ToFileRate(c.NumberOfSamples, req.ListRate, fileRate) > int64_t(UINT32_MAX)) {
            what = "its begin or length is too large for the file's sample rate";
            return i + 1;
        }
    }
    return -1;
}

std::string U32Bytes(uint32_t v) { return LeBytes(v, 4); }

bool WriteAt(RiffFile& file, int64_t position, const void* bytes, size_t count)
{
    return file.Seek(position) && file.Write(bytes, count);
}

bool ReadAt(RiffFile& file, int64_t position, void* bytes, size_t count)
{
    return file.Seek(position) && ReadExactly(file, bytes, count);
}

// Foreign chunks behind the audio up to this size in all are moved behind the new cue
// chunks; larger ones (a big chunk of another program) stay where they are, so a write
// costs the same whatever they hold and a sparse file stays sparse.
constexpr int64_t MoveLimit = int64_t(4) << 20;

// A chunk behind the audio: its file range, whether it is a cue chunk or adtl list (ours).
struct TailChunk {
    int64_t Begin = 0;
    int64_t End = 0;
    bool Ours = false;
    bool Smpl = false;
    uint32_t Size = 0;
};

// What lies behind the audio, and what becomes of it.
struct TailPlan {
    std::vector<TailChunk> Chunks;
    int64_t ChunksEnd = 0;                          // behind the last chunk (a cut-off one of ours included)
    int64_t TrailingStart = 0;                      // bytes behind the RIFF chunk, kept as they are
    int64_t TrailingBytes = 0;
};

enum class TailVerdict { Ok, ReadFailed, UnknownData };

// Walks the chunks behind the audio while they fit in the file. Beyond the RIFF end
// only cue chunks and adtl lists count (a tag appended by a tagger is no chunk of
// ours). Zero fill inside the RIFF chunk is dropped; anything else the walk cannot
// place inside it is refused, for no write may remove bytes it does not understand.
TailVerdict PlanTail(RiffFile& file, const WavFileLayout& layout, const WavWriteRequest& req,
                     const ChunkEdits& edits, TailPlan& plan)
{
    const int64_t length = layout.FileLength;
    int64_t walkEnd = layout.DataEnd;
    if (!file.Seek(walkEnd))
        return TailVerdict::ReadFailed;
    // Pads only where they belong: behind odd data or an odd chunk.
    ChunkWalk<RiffFile> walk(file, length - walkEnd, nullptr, PadRule::OddOffset, layout.DataStart);
    ChunkInfo ck;
    for (;;) {
        if (!walk.Next(ck)) {
            if (file.HadReadError())
                return TailVerdict::ReadFailed;
            walkEnd = std::max(walkEnd, walk.End());
            break;
        }
        const int64_t pos = ck.HeaderPosition();
        walkEnd = pos;  // a pad in front of it is walked
        if (!IsChunkId(ck.ckid))
            break;
        unsigned char type[4] = {};
        const bool cues = ck.ckid == FourCC("cue ") ||
                          (IsListId(ck.ckid) && pos + 12 <= length && ReadExactly(file, type, 4) &&
                           LoadU32(type) == FourCC("adtl"));
        const bool ours = (cues && !req.KeepCues) ||
                          std::find(edits.Dropped.begin(), edits.Dropped.end(), pos) != edits.Dropped.end();
        if (file.HadReadError())
            return TailVerdict::ReadFailed;
        if (pos >= layout.RiffEnd && !ours)
            break;
        const int64_t end = ck.DataEnd();
        if (end > length) {
            // A cue chunk or list cut off by the end of the file is replaced like a whole one.
            if (ours) {
                plan.Chunks.push_back({pos, length, true, false, uint32_t(ck.cksize)});
                walkEnd = length;
            }
            break;
        }
        plan.Chunks.push_back({pos, end, ours, ck.ckid == FourCC("smpl"), uint32_t(ck.cksize)});
        walkEnd = end;
        if (!walk.Skip(ck))
            break;
    }
    plan.ChunksEnd = walkEnd;
    plan.TrailingStart = walkEnd;
    plan.TrailingBytes = length - walkEnd;
    if (walkEnd >= layout.RiffEnd || !layout.RiffSizeValid)
        return TailVerdict::Ok;
    if (edits.UnknownFrom == walkEnd) {  // the edits write them anew
        plan.TrailingStart = layout.RiffEnd;
        plan.TrailingBytes = length - layout.RiffEnd;
        return TailVerdict::Ok;
    }
    // Inside the RIFF chunk behind the last chunk: zero fill is dropped, anything else refused.
    std::string block(size_t(std::min<int64_t>(layout.RiffEnd - walkEnd, int64_t(CopyBlock))), '\0');
    for (int64_t at = walkEnd; at < layout.RiffEnd;) {
        size_t n = size_t(std::min<int64_t>(layout.RiffEnd - at, int64_t(block.size())));
        if (!ReadAt(file, at, block.data(), n))
            return TailVerdict::ReadFailed;
        if (std::any_of(block.begin(), block.begin() + std::ptrdiff_t(n), [](char c) { return c != 0; }))
            return TailVerdict::UnknownData;
        at += int64_t(n);
    }
    plan.TrailingStart = layout.RiffEnd;
    plan.TrailingBytes = length - layout.RiffEnd;
    return TailVerdict::Ok;
}

// The first chunk that is rewritten: every chunk from it on is dropped (ours) or moved
// behind the new cue chunks (foreign); those before it stay in place. The first chunk
// behind the audio unless the foreign chunks from there on pass MoveLimit.
size_t FirstRewrittenChunk(const TailPlan& tail)
{
    size_t first = tail.Chunks.size();
    int64_t foreign = 0;
    while (first > 0) {
        const TailChunk& ck = tail.Chunks[first - 1];
        const int64_t add = ck.Ours ? 0 : (ck.End - ck.Begin) + (ck.End - ck.Begin) % 2;
        if (foreign + add > MoveLimit)
            break;
        foreign += add;
        --first;
    }
    return first;
}

// The sample loops of a "smpl" chunk name cue identifiers (editors store regions so);
// the write numbers the cues 1..n, so each loop that names a cue of the file is pointed
// at its cue's new number, or at 0 when its cue is gone. Other identifiers are kept.
// The loop identifiers that change: their offsets and new bytes, added to `out`.
bool RenumberLoops(RiffFile& file, const ChunkInfo& smpl, const std::function<uint32_t(uint32_t)>& newId,
                   std::vector<JournalField>& out)
{
    std::vector<std::pair<int64_t, uint32_t>> loops;
    if (!ReadLoopIds(file, smpl, loops))
        return false;
    for (auto [offset, old] : loops) {
        const uint32_t now = newId(old);
        if (now != old)
            out.push_back({offset, U32Bytes(now)});
    }
    return true;
}

ChunkInfo SmplInfo(const TailChunk& ck)
{
    ChunkInfo info;
    info.ckid = FourCC("smpl");
    info.cksize = ck.Size;
    info.dwDataOffset = ck.Begin + 8;
    return info;
}

// Copies old bytes (from memory or the backup, as the file itself is being overwritten) to `to`.
bool CopyOldBytes(const ReadOnceFile& old, WriteBackup& backup, RiffFile& file, int64_t from, int64_t to,
                  int64_t count)
{
    if (count == 0)
        return true;
    if (const char* bytes = old.OldTail(from, count))
        return WriteAt(file, to, bytes, size_t(count));
    std::string block(size_t(std::min<int64_t>(count, int64_t(CopyBlock))), '\0');
    while (count > 0) {
        size_t n = size_t(std::min<int64_t>(count, int64_t(block.size())));
        if (!backup.ReadTail(from, block.data(), n) || !WriteAt(file, to, block.data(), n))
            return false;
        from += int64_t(n);
        to += int64_t(n);
        count -= int64_t(n);
    }
    return true;
}

}  // namespace

WavWriteStatus CheckTailSizes(uint64_t cues, uint64_t listSize, int64_t riffSize, bool is64)
{
    if (cues > MaxCuePointsInChunk)
        return WavWriteStatus::TooManyCues;
    if (listSize > UINT32_MAX)
        return WavWriteStatus::ListTooLarge;
    if (riffSize < 0 || (!is64 && riffSize > int64_t(UINT32_MAX)))
        return WavWriteStatus::RiffTooLarge;
    return WavWriteStatus::Ok;
}

namespace {

// The file holds these bytes at `at` already.
bool SameBytes(RiffFile& file, int64_t at, const ByteBlock& bytes)
{
    std::string old(bytes.Size, '\0');
    return ReadAt(file, at, old.data(), old.size()) && std::memcmp(old.data(), bytes.Data.get(), bytes.Size) == 0;
}

}  // namespace

WavWritePlan PlanWavCueWrite(RiffFile& file, const WavWriteRequest& req, std::vector<CUEARRAY>& fileCues,
                             WavWriteResult& result)
{
    WavWritePlan plan;
    auto fail = [&](WavWriteStatus status) {
        result.Status = status;
        return std::move(plan);
    };
    const bool deleteMode = req.DeleteMode;
    // The file's cues are read without a cap (a cut-off chunk's claim costs nothing: only
    // the points the file holds are read) and without dropping duplicates, which the
    // merge does against the list.
    WavReadOptions readOptions = req.Read;
    readOptions.MaxCues = INT32_MAX;
    readOptions.DeleteDuplicates = false;
    MergedCues merged{fileCues};

    result.Read = ReadWavCues(file, merged.Existing, 0, deleteMode, readOptions);
    if (!result.Read.Ok())
        return fail(WavWriteStatus::ReadFailed);
    const WavFileLayout& layout = result.Read.Layout;
    if (deleteMode && result.Read.Count == 0) {
        plan.Unchanged = true;
        return plan;
    }
    if (!deleteMode && !req.KeepCues) {
        std::optional<ListCuePlaces> places;
        if ((req.ReplaceEdited || req.Read.DeleteDuplicates) && result.Read.Count > 0)
            places.emplace(*req.Cues, req.ListCount, req.ListRate, layout.Format.nSamplesPerSec);
        MergeFileCues(*req.Cues, req.ListCount, result.Read.Count, req.Read.DeleteDuplicates,
                      places ? &*places : nullptr, req.ReplaceEdited && places, merged);
        result.Replaced = merged.Replaced;
    }
    const int32_t m = deleteMode || req.KeepCues ? result.Read.Count : merged.Kept;
    result.Read.Count = m;
    const int64_t n = deleteMode ? 0 : int64_t(req.ListCount) + m;
    result.Cues = deleteMode ? m : n;
    const bool fitsChunk = uint64_t(n) <= MaxCuePointsInChunk;
    const uint32_t fileRate = layout.Format.nSamplesPerSec;
    if (!deleteMode) {
        result.BadCue = FindUnwritableCue(req, fileRate, result.BadCueWhat);
        if (result.BadCue > 0)
            return fail(WavWriteStatus::UnwritableCue);
    }

    ChunkEdits edits;
    if (req.OtherChunks && !req.OtherChunks(file, layout, edits))
        return fail(WavWriteStatus::TailReadFailed);
    TailPlan tail;
    switch (PlanTail(file, layout, req, edits, tail)) {
    case TailVerdict::Ok:
        break;
    case TailVerdict::ReadFailed:
        return fail(WavWriteStatus::TailReadFailed);
    case TailVerdict::UnknownData:
        return fail(WavWriteStatus::UnknownData);
    }
    size_t first = FirstRewrittenChunk(tail);
    if (req.KeepCues) {  // only what the edits drop is rewritten, and what follows it
        size_t dropped = 0;
        while (dropped < tail.Chunks.size() && !tail.Chunks[dropped].Ours)
            ++dropped;
        first = std::max(first, dropped);
    }
    plan.WriteStart = first < tail.Chunks.size() ? tail.Chunks[first].Begin
                      : first == 0              ? layout.DataEnd
                                                : tail.ChunksEnd;
    int64_t movedBytes = 0;
    for (size_t i = first; i < tail.Chunks.size(); ++i)
        if (!tail.Chunks[i].Ours) {
            plan.Moved.emplace_back(tail.Chunks[i].Begin, tail.Chunks[i].End);
            movedBytes += (tail.Chunks[i].End - tail.Chunks[i].Begin) + (tail.Chunks[i].End - tail.Chunks[i].Begin) % 2;
        }
    plan.TrailingStart = tail.TrailingStart;
    plan.TrailingBytes = tail.TrailingBytes;

    // What the result needs must fit the file's size fields before anything is laid out.
    CueTailRequest tailReq;
    tailReq.Cues = req.Cues;
    tailReq.Existing = &merged.Existing;
    tailReq.Count = fitsChunk ? int32_t(n) : 0;
    tailReq.ListCount = req.ListCount;
    tailReq.ListRate = req.ListRate;
    tailReq.FileRate = fileRate;
    tailReq.PadFirst = (plan.WriteStart - layout.DataStart) % 2 != 0;
    CueTailSize size = fitsChunk && !req.KeepCues ? MeasureCueChunks(tailReq) : CueTailSize{};
    std::string added = std::move(edits.Added);
    if (req.KeepCues && tailReq.PadFirst && (!added.empty() || !plan.Moved.empty()))
        added.insert(added.begin(), '\0');
    size.Bytes += added.size();
    const int64_t newRiffEnd = plan.WriteStart + int64_t(size.Bytes) + movedBytes;
    plan.NewLength = newRiffEnd + tail.TrailingBytes;
    const int64_t riffSize = newRiffEnd - layout.RiffDataStart;
    const WavWriteStatus fits = CheckTailSizes(req.KeepCues ? 0 : uint64_t(n), size.List, riffSize, layout.Is64);
    if (fits != WavWriteStatus::Ok)
        return fail(fits);

    // Nothing may ever be written inside the audio: its end is worked out once more here
    // from the data chunk alone, whatever the layout computed above says.
    const int64_t audioEnd =
        layout.DataStart + std::min<int64_t>(layout.DataDeclared, layout.FileLength - layout.DataStart);
    if (plan.WriteStart < audioEnd || plan.WriteStart > layout.FileLength ||
        layout.RiffSizePosition + layout.RiffSizeBytes > layout.DataStart ||
        layout.DataSizePosition + layout.DataSizeBytes > layout.DataStart)
        return fail(WavWriteStatus::NotBehindAudio);

    // The fields the write changes: the RIFF size (in an RF64 file the one in ds64, the
    // header's staying 0xFFFFFFFF), the data size when it claimed more than the file
    // holds (else the new chunks would count as audio; written first, so that the header
    // never counts them as audio), and the identifiers of cue chunks that stay where they
    // are (in front of the data, or in front of a big chunk behind it), whose cues are
    // merged into the new chunks.
    std::vector<JournalField>& fields = plan.Fields;
    const int64_t held = layout.DataEnd - layout.DataStart;
    if (layout.DataDeclared != held) {
        fields.push_back({layout.DataSizePosition, LeBytes(uint64_t(held), layout.DataSizeBytes)});
        plan.DataSizeFirst = true;
    }
    fields.push_back({layout.RiffSizePosition, LeBytes(uint64_t(riffSize), layout.RiffSizeBytes)});
    if (layout.Is64)
        fields.push_back({layout.RiffDataStart - 4, U32Bytes(0xFFFFFFFFu)});
    for (const ChunkInfo& ck : layout.FrontCueChunks)
        if (!req.KeepCues)
            fields.push_back({ck.HeaderPosition(), U32Bytes(FourCC("JUNK"))});
    for (size_t i = 0; i < first; ++i)
        if (tail.Chunks[i].Ours)
            fields.push_back({tail.Chunks[i].Begin, U32Bytes(FourCC("JUNK"))});
    // Sample loops follow their cues to the new numbers: in place where their chunk stays,
    // at their new place where it is moved.
    const auto newId = [&](uint32_t old) {
        uint32_t number = 0;
        return old != 0 && merged.Lookup(old, number) ? (deleteMode ? 0u : number) : old;
    };
    const bool anySmpl = !layout.FrontSmplChunks.empty() ||
                         std::any_of(tail.Chunks.begin(), tail.Chunks.end(), [](const TailChunk& c) { return c.Smpl; });
    if (deleteMode && anySmpl)
        merged.NoteDeleted(file, readOptions);
    for (const ChunkInfo& smpl : layout.FrontSmplChunks)
        if (!RenumberLoops(file, smpl, newId, fields))
            return fail(WavWriteStatus::TailReadFailed);
    for (size_t i = 0; i < tail.Chunks.size(); ++i)
        if (tail.Chunks[i].Smpl && !RenumberLoops(file, SmplInfo(tail.Chunks[i]), newId,
                                                  i < first ? fields : plan.MovedLoops))
            return fail(WavWriteStatus::TailReadFailed);

    if (!PlaceInPlaceEdits(edits.InPlace, {layout.DataStart, audioEnd, plan.WriteStart}, plan.Moved, fields,
                           plan.MovedLoops))
        return fail(WavWriteStatus::NotBehindAudio);

    JournalPlan& journal = plan.Journal;
    journal.Identity = file.Identity();
    journal.OldLength = layout.FileLength;
    journal.NewLength = plan.NewLength;
    journal.TailStart = plan.WriteStart;
    journal.AudioStart = layout.DataStart;
    journal.AudioEnd = audioEnd;
    for (const JournalField& f : fields) {
        JournalField old{f.Offset, std::string(f.Bytes.size(), '\0')};
        if (!ReadAt(file, f.Offset, old.Bytes.data(), old.Bytes.size()))
            return fail(WavWriteStatus::TailReadFailed);
        journal.Fields.push_back(std::move(old));
    }
    if (req.KeepCues) {
        plan.Head.Data = std::make_unique_for_overwrite<char[]>(added.size() + 1);
        plan.Head.Size = 0;
    } else {
        size.Bytes -= added.size();
        plan.Head = BuildCueChunks(tailReq, &size);
    }
    if (!plan.Head.Data)
        return fail(WavWriteStatus::LayoutFailed);
    plan.Head = WithAddedChunks(std::move(plan.Head), added);
    // A write that would leave every byte as it is (a list the file holds, written
    // again) is done without touching the file.
    plan.Unchanged = plan.NewLength == layout.FileLength && plan.Moved.empty() && plan.MovedLoops.empty() &&
                     plan.TrailingStart == plan.WriteStart + int64_t(plan.Head.Size) &&
                     SameBytes(file, plan.WriteStart, plan.Head) &&
                     std::equal(fields.begin(), fields.end(), journal.Fields.begin(), journal.Fields.end(),
                                [](const JournalField& a, const JournalField& b) { return a.Bytes == b.Bytes; });
    return plan;
}

WavWriteResult WriteWavCues(FileSystemPort& files, const std::string& path, const WavWriteRequest& req)
{
    WavWriteResult result;
    auto fail = [&](WavWriteStatus status) {
        result.Status = status;
        return result;
    };
    std::vector<CUEARRAY> fileCues;

    // One descriptor, locked, for the read, the write and the length change.
    OpenError why = OpenError::None;
    auto file = files.OpenReadWrite(path, &why);
    if (!file) {
        if (why == OpenError::Locked)
            return fail(WavWriteStatus::Locked);
        if (why == OpenError::NotRegular)
            return fail(WavWriteStatus::NotRegular);
        // Read-only or gone: the read says first what is wrong with the file, if anything.
        WavReadOptions readOptions = req.Read;
        readOptions.MaxCues = INT32_MAX;
        readOptions.DeleteDuplicates = false;
        result.Read = ReadWavCues(files, path, fileCues, 0, true, readOptions);
        if (!result.Read.Ok())
            return fail(WavWriteStatus::ReadFailed);
        if (req.DeleteMode && result.Read.Count == 0)
            return result;
        return fail(WavWriteStatus::CannotOpenForWriting);
    }
    // Still the file of that name (not replaced by a save by rename while the lock was
    // awaited): everything the write decides on is read after this, under the lock and
    // through this descriptor.
    FileIdentity named;
    if (!files.IdentityOf(path, named) || !(named == file->Identity()))
        return fail(WavWriteStatus::ChangedByOther);

    // The header is read once (the reader's walk repeats the writer's from memory), the
    // bytes behind the audio once (served to the reader, the plan, the journal and the moves).
    ReadOnceFile once(*file);
    once.Remember(true);
    const WavHeader header = LocateWavHeader(once, once.Length());
    once.Remember(false);
    if (header.Ok() && !once.HadReadError() && !once.LoadTail(DataEndOf(header, once.Length())))
        return fail(WavWriteStatus::TailReadFailed);

    WavWritePlan plan = PlanWavCueWrite(once, req, fileCues, result);
    if (!result.Ok())
        return result;
    if (plan.Unchanged) {
        file->Close();
        return result;
    }
    const int64_t oldLength = plan.Journal.OldLength;

    // Still the file that was read: not replaced by another program since (a save by
    // rename) and not grown or cut.
    if (!files.IdentityOf(path, named) || !(named == file->Identity()) || file->Length() != oldLength)
        return fail(WavWriteStatus::ChangedByOther);

    WriteBackup backup;
    switch (WriteBackup::Save(files, path, once, plan.Journal, backup,
                              once.OldTail(plan.WriteStart, oldLength - plan.WriteStart))) {
    case WriteBackup::SaveResult::Saved:
        break;
    case WriteBackup::SaveResult::InTheWay:
        result.JournalPath = JournalPathFor(path);
        return fail(WavWriteStatus::JournalInTheWay);
    case WriteBackup::SaveResult::Failed:
        return fail(WavWriteStatus::JournalFailed);
    }

    // The data size first (see the plan); a growing file gets its new length next, so
    // that it only ever has the old or the new one.
    const JournalField* dataSize = plan.DataSizeFirst ? &plan.Fields.front() : nullptr;
    bool ok = !dataSize || WriteAt(*file, dataSize->Offset, dataSize->Bytes.data(), dataSize->Bytes.size());
    ok = ok && (plan.NewLength <= oldLength || file->Truncate(plan.NewLength));
    ok = ok && WriteAt(*file, plan.WriteStart, plan.Head.Data.get(), plan.Head.Size);
    int64_t at = plan.WriteStart + int64_t(plan.Head.Size);
    for (auto [from, to] : plan.Moved) {
        ok = ok && CopyOldBytes(once, backup, *file, from, at, to - from);
        for (const JournalField& f : plan.MovedLoops)
            if (f.Offset >= from && f.Offset < to)
                ok = ok && WriteAt(*file, at + (f.Offset - from), f.Bytes.data(), f.Bytes.size());
        at += to - from;
        if ((to - from) % 2) {
            ok = ok && WriteAt(*file, at, "", 1);
            ++at;
        }
    }
    ok = ok && CopyOldBytes(once, backup, *file, plan.TrailingStart, at, plan.TrailingBytes);
    for (const JournalField& f : plan.Fields)
        if (&f != dataSize)
            ok = ok && WriteAt(*file, f.Offset, f.Bytes.data(), f.Bytes.size());
    const bool cut = ok && (plan.NewLength >= oldLength || file->Truncate(plan.NewLength));
    if (!cut || !file->Sync()) {
        result.Restored = backup.Restore(*file);
        if (result.Restored)
            backup.Discard(files);
        return fail(ok && !cut ? WavWriteStatus::TruncateFailed : WavWriteStatus::WriteFailed);
    }
    // The journal goes while the lock is still held, so no other program can take the
    // finished write for an interrupted one.
    backup.Discard(files);
    // Another program may have renamed a file over this one while it was written: the
    // cues are then in the file that lost the name.
    const bool stillNamed = files.IdentityOf(path, named) && named == file->Identity();
    file->Close();
    if (!stillNamed)
        return fail(WavWriteStatus::ReplacedWhileWriting);
    return result;
}
