#include "riff/wav_cue_writer.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>

#include "cues/cue_rules.h"
#include "riff/edited_cues.h"
#include "riff/wav_cue_layout.h"
#include "riff/read_once_file.h"
#include "riff/wav_cue_merge.h"
#include "riff/wav_tail_plan.h"
#include "riff/wav_write_check.h"
#include "riff/wav_journal.h"

namespace {

constexpr size_t CopyBlock = size_t(4) << 20;

// Where the audio ends by the header alone, as the reader works it out.
int64_t DataEndOf(const WavHeader& header, int64_t length)
{
    const int64_t start = header.Data.dwDataOffset;
    return start + std::clamp<int64_t>(int64_t(header.Data.cksize), 0, std::max<int64_t>(length - start, 0));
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

bool WriteAt(FileHandle& file, int64_t position, const void* bytes, size_t count)
{
    return file.Seek(position) && file.Write(bytes, count);
}

bool ReadAt(FileHandle& file, int64_t position, void* bytes, size_t count)
{
    return file.Seek(position) && ReadExactly(file, bytes, count);
}

// The sample loops of a "smpl" chunk name cue identifiers (editors store regions so);
// the write numbers the cues 1..n, so each loop that names a cue of the file is pointed
// at its cue's new number, or at 0 when its cue is gone. Other identifiers are kept.
// The loop identifiers that change: their offsets and new bytes, added to `out`.
bool RenumberLoops(FileHandle& file, const ChunkInfo& smpl, const std::function<uint32_t(uint32_t)>& newId,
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
bool CopyOldBytes(const ReadOnceFile& old, WriteBackup& backup, FileHandle& file, int64_t from, int64_t to,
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
bool SameBytes(FileHandle& file, int64_t at, const ByteBlock& bytes)
{
    std::string old(bytes.Size, '\0');
    return ReadAt(file, at, old.data(), old.size()) && std::memcmp(old.data(), bytes.Data.get(), bytes.Size) == 0;
}

// Nothing may ever be written inside the audio: its end is worked out once more here
// from the data chunk alone, whatever the layout computed before says.
int64_t AudioEndOf(const WavFileLayout& layout)
{
    return layout.DataStart + std::min<int64_t>(layout.DataDeclared, layout.FileLength - layout.DataStart);
}
bool BehindTheAudio(const WavFileLayout& layout, int64_t writeStart)
{
    return writeStart >= AudioEndOf(layout) && writeStart <= layout.FileLength &&
           layout.RiffSizePosition + layout.RiffSizeBytes <= layout.DataStart &&
           layout.DataSizePosition + layout.DataSizeBytes <= layout.DataStart;
}

// The foreign chunks from `first` on move behind the new ones: their old ranges, and
// the bytes they take there with their pads.
int64_t PlanMoves(const TailPlan& tail, size_t first, WavWritePlan& plan)
{
    int64_t movedBytes = 0;
    for (size_t i = first; i < tail.Chunks.size(); ++i)
        if (!tail.Chunks[i].Ours) {
            const int64_t size = tail.Chunks[i].End - tail.Chunks[i].Begin;
            plan.Moved.emplace_back(tail.Chunks[i].Begin, tail.Chunks[i].End);
            movedBytes += size + size % 2;
        }
    return movedBytes;
}

// The cue chunks of the list and the file's merged cues, `count` records in all.
CueTailRequest TailRequestOf(const WavWriteRequest& req, const MergedCues& merged, int32_t count, uint32_t fileRate)
{
    CueTailRequest tailReq;
    tailReq.Cues = req.Cues;
    tailReq.Existing = &merged.Existing;
    tailReq.Count = count;
    tailReq.ListCount = req.ListCount;
    tailReq.Taken = &merged.Taken;
    tailReq.ListRate = req.ListRate;
    tailReq.FileRate = fileRate;
    return tailReq;
}

// The new bytes at the write's start: the cue chunks (none where they stay), then the
// chunks the edits add.
ByteBlock BuildHead(const CueTailRequest& tailReq, CueTailSize size, const std::string& added, bool keepCues)
{
    ByteBlock head;
    if (keepCues) {
        head.Data = std::make_unique_for_overwrite<char[]>(added.size() + 1);
        head.Size = 0;
    } else {
        size.Bytes -= added.size();
        head = BuildCueChunks(tailReq, &size);
    }
    if (!head.Data)
        return head;
    return WithAddedChunks(std::move(head), added);
}

// The fields the write changes in place, in plan.Fields (and the loop identifiers of
// moved smpl chunks in plan.MovedLoops); false on a read error.
bool PlanFields(FileHandle& file, const WavFileLayout& layout, const TailPlan& tail, size_t first, int64_t riffSize,
                const WavWriteRequest& req, const WavReadOptions& readOptions, MergedCues& merged, WavWritePlan& plan)
{
    const bool deleteMode = req.DeleteMode;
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
            return false;
    for (size_t i = 0; i < tail.Chunks.size(); ++i)
        if (tail.Chunks[i].Smpl && !RenumberLoops(file, SmplInfo(tail.Chunks[i]), newId,
                                                  i < first ? fields : plan.MovedLoops))
            return false;

    return true;
}

// The old bytes of everything the write changes, for its journal; false on a read error.
bool FillJournal(FileHandle& file, const WavFileLayout& layout, int64_t audioEnd, WavWritePlan& plan)
{
    JournalPlan& journal = plan.Journal;
    journal.Identity = file.Identity();
    journal.OldLength = layout.FileLength;
    journal.NewLength = plan.NewLength;
    journal.TailStart = plan.WriteStart;
    journal.AudioStart = layout.DataStart;
    journal.AudioEnd = audioEnd;
    for (const JournalField& f : plan.Fields) {
        JournalField old{f.Offset, std::string(f.Bytes.size(), '\0')};
        if (!ReadAt(file, f.Offset, old.Bytes.data(), old.Bytes.size()))
            return false;
        journal.Fields.push_back(std::move(old));
    }
    return true;
}

}  // namespace

// The file's cues merged with the list's, edited ones replaced where the request says so.
static void MergeWithList(const WavWriteRequest& req, const WavFileLayout& layout, WavWriteResult& result,
                   MergedCues& merged)
{
    std::optional<ListCuePlaces> places;
    if ((req.ReplaceEdited || req.Read.DeleteDuplicates) && result.Read.Count > 0)
        places.emplace(*req.Cues, req.ListCount, req.ListRate, layout.Format.nSamplesPerSec);
    MergeFileCues(*req.Cues, req.ListCount, result.Read.Count, req.Read.DeleteDuplicates,
                  places ? &*places : nullptr, req.ReplaceEdited && places, merged);
    result.Replaced = merged.Replaced;
}

// A write that would leave every byte as it is (a list the file holds, written again)
// is done without touching the file.
static bool LeavesEveryByte(FileHandle& file, const WavFileLayout& layout, const WavWritePlan& plan)
{
    const std::vector<JournalField>& fields = plan.Fields;
    const JournalPlan& journal = plan.Journal;
    return plan.NewLength == layout.FileLength && plan.Moved.empty() && plan.MovedLoops.empty() &&
           plan.TrailingStart == plan.WriteStart + int64_t(plan.Head.Size) && SameBytes(file, plan.WriteStart, plan.Head) &&
           std::equal(fields.begin(), fields.end(), journal.Fields.begin(), journal.Fields.end(),
                      [](const JournalField& a, const JournalField& b) { return a.Bytes == b.Bytes; });
}

WavWritePlan PlanWavCueWrite(FileHandle& file, const WavWriteRequest& req, std::vector<CUEARRAY>& fileCues,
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

    result.Read = ReadWavCueChunks(file, merged.Existing, 0, deleteMode, readOptions);
    if (!result.Read.Ok())
        return fail(WavWriteStatus::ReadFailed);
    const WavFileLayout& layout = result.Read.Layout;
    if (deleteMode && result.Read.Count == 0) {
        plan.Unchanged = true;
        return plan;
    }
    // Whatever the write replaces must have been read whole: what the reader could not
    // keep with a cue would be lost.
    if (!deleteMode && !req.KeepCues && !result.Read.Unkept.empty()) {
        result.UnkeptWhat = result.Read.Unkept;
        return fail(WavWriteStatus::WouldLoseData);
    }
    if (!deleteMode && !req.KeepCues)
        MergeWithList(req, layout, result, merged);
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
    const WavWriteStatus tailStatus = PlanCheckedTail(file, layout, req, edits, tail, result);
    if (tailStatus != WavWriteStatus::Ok)
        return fail(tailStatus);
    for (int64_t pad : tail.MendedPads)
        edits.InPlace.push_back({pad, std::string(1, '\0')});
    const size_t first = FirstRewrittenOf(tail, req.KeepCues);
    plan.WriteStart = first < tail.Chunks.size() ? tail.Chunks[first].Begin
                      : first == 0              ? layout.DataEnd
                                                : tail.ChunksEnd;
    const int64_t movedBytes = PlanMoves(tail, first, plan);
    plan.TrailingStart = tail.TrailingStart;
    plan.TrailingBytes = tail.TrailingBytes;

    // What the result needs must fit the file's size fields before anything is laid out.
    CueTailRequest tailReq = TailRequestOf(req, merged, fitsChunk ? int32_t(n) : 0, fileRate);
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

    const int64_t audioEnd = AudioEndOf(layout);
    if (!BehindTheAudio(layout, plan.WriteStart))
        return fail(WavWriteStatus::NotBehindAudio);

    if (!PlanFields(file, layout, tail, first, riffSize, req, readOptions, merged, plan))
        return fail(WavWriteStatus::TailReadFailed);
    if (!PlaceInPlaceEdits(edits.InPlace, {layout.DataStart, audioEnd, plan.WriteStart}, plan.Moved, plan.Fields,
                           plan.MovedLoops))
        return fail(WavWriteStatus::NotBehindAudio);
    if (!FillJournal(file, layout, audioEnd, plan))
        return fail(WavWriteStatus::TailReadFailed);
    plan.Head = BuildHead(tailReq, size, added, req.KeepCues);
    if (!plan.Head.Data)
        return fail(WavWriteStatus::LayoutFailed);
    if (!ReadsBackAsWritten(file, plan, req.KeepCues ? m : n, readOptions))
        return fail(WavWriteStatus::UnknownData);
    plan.Unchanged = LeavesEveryByte(file, layout, plan);
    return plan;
}

namespace {

// Why the file could not be opened for the write (Ok: a delete of a file without cues).
WavWriteStatus WhyNotOpen(FileSystemPort& files, const std::string& path, const WavWriteRequest& req, OpenError why,
                          WavWriteResult& result)
{
    if (why == OpenError::Locked)
        return WavWriteStatus::Locked;
    if (why == OpenError::NotRegular)
        return WavWriteStatus::NotRegular;
    // Read-only or gone: the read says first what is wrong with the file, if anything.
    WavReadOptions readOptions = req.Read;
    readOptions.MaxCues = INT32_MAX;
    readOptions.DeleteDuplicates = false;
    std::vector<CUEARRAY> cues;
    result.Read = ReadWavCueChunks(files, path, cues, 0, true, readOptions);
    if (!result.Read.Ok())
        return WavWriteStatus::ReadFailed;
    if (req.DeleteMode && result.Read.Count == 0)
        return WavWriteStatus::Ok;
    return WavWriteStatus::CannotOpenForWriting;
}

// The journal of the write, made before the first byte changes.
WavWriteStatus SaveJournal(FileSystemPort& files, const std::string& path, ReadOnceFile& once,
                           const WavWritePlan& plan, WriteBackup& backup, WavWriteResult& result)
{
    const int64_t oldLength = plan.Journal.OldLength;
    switch (WriteBackup::Save(files, path, once, plan.Journal, backup,
                              once.OldTail(plan.WriteStart, oldLength - plan.WriteStart))) {
    case WriteBackup::SaveResult::Saved:
        break;
    case WriteBackup::SaveResult::InTheWay:
        result.JournalPath = backup.InTheWayPath;
        result.JournalOwner = backup.InTheWayOwner >= 0 ? files.UserName(uint32_t(backup.InTheWayOwner)) : "";
        return WavWriteStatus::JournalInTheWay;
    case WriteBackup::SaveResult::NoJournal:
        result.JournalReason = backup.Reason;
        return WavWriteStatus::NoJournal;
    case WriteBackup::SaveResult::Failed:
        return WavWriteStatus::JournalFailed;
    }
    return WavWriteStatus::Ok;
}

}  // namespace

WavWriteResult WriteWavCueChunks(FileSystemPort& files, const std::string& path, const WavWriteRequest& req)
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
    if (!file)
        return fail(WhyNotOpen(files, path, req, why, result));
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
    const WavWriteStatus saved = SaveJournal(files, path, once, plan, backup, result);
    if (saved != WavWriteStatus::Ok)
        return fail(saved);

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
    bool durable = true;
    backup.Discard(files, &durable);
    result.NotDurable = !durable;
    // Another program may have renamed a file over this one while it was written: the
    // cues are then in the file that lost the name.
    const bool stillNamed = files.IdentityOf(path, named) && named == file->Identity();
    file->Close();
    if (!stillNamed)
        return fail(WavWriteStatus::ReplacedWhileWriting);
    return result;
}
