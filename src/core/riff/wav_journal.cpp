#include "riff/wav_journal.h"

#include <algorithm>
#include <cstring>

#include "base/fnv.h"
#include "base/paths.h"
#include "riff/riff_chunks.h"
#include "riff/wav_cue_reader.h"
#include "riff/wav_header.h"

namespace {

constexpr char Magic[9] = "SMXJRNL2";
constexpr char EndMagic[9] = "SMXJEND2";
constexpr char Suffix[] = ".smx-journal";
// Room left in the journal's name for the ".N" of a journal kept aside.
constexpr size_t AsideReserve = 4;
// Copies go through blocks of this size, so a large chunk behind the audio costs no memory.
constexpr size_t BlockSize = size_t(4) << 20;
// The audio at each end that a rollback checks before it writes.
constexpr int64_t GuardBytes = 65536;
// No offset or length a journal holds may pass this: sums of two stay far from overflow.
constexpr uint64_t MaxOffset = uint64_t(1) << 62;
constexpr size_t FixedPart = 8 + 8 * 8 + 4;
constexpr size_t FieldHead = 8 + 4;
constexpr uint32_t MaxFieldBytes = 16;
constexpr size_t Trailer = 16;

struct Checksum {
    uint64_t H = FnvBasis;
    void Add(const void* data, size_t n) { H = Fnv1a(data, n, H); }
};

// Reads a journal from its start, checksumming what it reads.
struct JournalReader {
    RiffFile& F;
    Checksum Sum;
    bool Ok = true;
    void Bytes(void* out, size_t n)
    {
        if (Ok && ReadExactly(F, out, n))
            Sum.Add(out, n);
        else
            Ok = false;
    }
    uint64_t Number(int n)
    {
        unsigned char b[8] = {};
        Bytes(b, size_t(n));
        return n == 8 ? LoadU64(b) : LoadU32(b);
    }
};

// The guard: the first and the last GuardBytes of the audio (all of it when shorter).
bool HashAudio(RiffFile& file, int64_t start, int64_t end, uint64_t& hash)
{
    Checksum sum;
    const int64_t size = std::max<int64_t>(end - start, 0);
    const int64_t head = std::min(size, GuardBytes);
    const int64_t tailStart = std::max(start + head, end - GuardBytes);
    std::string block(size_t(GuardBytes), '\0');
    for (auto [at, n] : {std::pair{start, head}, std::pair{tailStart, end - tailStart}}) {
        if (n <= 0)
            continue;
        if (!file.Seek(at) || !ReadExactly(file, block.data(), size_t(n)))
            return false;
        sum.Add(block.data(), size_t(n));
    }
    hash = sum.H;
    return true;
}

bool CopyBlocks(RiffFile& from, int64_t fromOffset, RiffFile& to, int64_t toOffset, int64_t count, Checksum* sum)
{
    std::string block(size_t(std::min<int64_t>(count, int64_t(BlockSize))), '\0');
    while (count > 0) {
        size_t n = size_t(std::min<int64_t>(count, int64_t(block.size())));
        if (!from.Seek(fromOffset) || !ReadExactly(from, block.data(), n) || !to.Seek(toOffset) ||
            !to.Write(block.data(), n))
            return false;
        if (sum)
            sum->Add(block.data(), n);
        fromOffset += int64_t(n);
        toOffset += int64_t(n);
        count -= int64_t(n);
    }
    return true;
}

// Whether the file holds `count` bytes at `at` equal to the journal's at `from`.
bool SameBytes(RiffFile& journal, int64_t from, RiffFile& file, int64_t at, int64_t count)
{
    std::string a(size_t(std::min<int64_t>(count, int64_t(BlockSize))), '\0'), b(a.size(), '\0');
    while (count > 0) {
        size_t n = size_t(std::min<int64_t>(count, int64_t(a.size())));
        if (!journal.Seek(from) || !ReadExactly(journal, a.data(), n) || !file.Seek(at) ||
            !ReadExactly(file, b.data(), n) || std::memcmp(a.data(), b.data(), n) != 0)
            return false;
        from += int64_t(n);
        at += int64_t(n);
        count -= int64_t(n);
    }
    return true;
}

std::string AsideName(FileSystemPort& files, const std::string& journal)
{
    for (int i = 1; i < 1000; ++i) {
        std::string name = journal + "." + std::to_string(i);
        if (!files.Exists(name))
            return name;
    }
    return journal + ".old";
}

// Whether every field a journal restores is one a write changes: behind the audio, or
// in front of it the RIFF and data size fields, the identifier of a chunk that is (or
// was) a cue chunk or list, a sample loop's cue identifier, or bytes inside a bext chunk
// or a list (an INFO edit in place, which may have turned it into JUNK).
bool FieldsFitLayout(RiffFile& wav, const JournalPlan& plan)
{
    std::vector<CUEARRAY> none;
    WavReadOptions options;
    options.MaxCues = 0;
    const WavReadResult read = ReadWavCues(wav, none, 0, true, options);
    if (!read.Ok())
        return false;
    const WavFileLayout& layout = read.Layout;
    if (plan.AudioStart != layout.DataStart || plan.AudioEnd != layout.DataEnd || plan.TailStart < layout.DataEnd)
        return false;
    std::vector<std::pair<int64_t, size_t>> regions;
    std::vector<std::pair<int64_t, size_t>> allowed = {
        {layout.RiffSizePosition, size_t(layout.RiffSizeBytes)},
        {layout.DataSizePosition, size_t(layout.DataSizeBytes)}};
    if (layout.Is64)
        allowed.push_back({layout.RiffDataStart - 4, 4});
    const WavHeader header = LocateWavHeader(wav, wav.Length());
    const int64_t begin = layout.RiffDataStart + 4;
    if (header.Ok() && wav.Seek(begin)) {
        ChunkWalk<RiffFile> walk(wav, layout.DataStart - 8 - begin, header.SizeTable());
        ChunkInfo ck;
        const uint32_t editable[] = {FourCC("bext"), FourCC("LIST"), FourCC("list"), FourCC("JUNK")};
        while (walk.Next(ck)) {
            if (std::find(std::begin(editable), std::end(editable), ck.ckid) != std::end(editable))
                regions.push_back({ck.dwDataOffset, size_t(ck.cksize)});
            // A write renames cue chunks and lists to JUNK; a rollback cut short may have
            // left any mix of the two names. The chunks every reader needs are not touched.
            if (ck.ckid != FourCC("fmt ") && ck.ckid != FourCC("ds64"))
                allowed.push_back({ck.HeaderPosition(), 4});
            if (!walk.Skip(ck))
                break;
        }
    }
    std::vector<std::pair<int64_t, uint32_t>> loops;
    for (const ChunkInfo& smpl : layout.FrontSmplChunks)
        if (ReadLoopIds(wav, smpl, loops))
            for (const auto& loop : loops)
                allowed.push_back({loop.first, 4});
    for (const JournalField& f : plan.Fields) {
        if (f.Offset >= layout.DataEnd)
            continue;
        const bool known = std::any_of(allowed.begin(), allowed.end(), [&](const auto& a) {
            return a.first == f.Offset && a.second == f.Bytes.size() && a.first + int64_t(a.second) <= layout.DataStart;
        });
        const bool inside = std::any_of(regions.begin(), regions.end(), [&](const auto& r) {
            return f.Offset >= r.first && f.Offset + int64_t(f.Bytes.size()) <= r.first + int64_t(r.second) &&
                   r.first + int64_t(r.second) <= layout.DataStart;
        });
        if (!known && !inside)
            return false;
    }
    return true;
}

}  // namespace

std::string JournalPathFor(const std::string& wavPath) { return WithSuffix(wavPath, Suffix, AsideReserve); }

std::string JournalHeader::Encode() const
{
    std::string out(Magic, 8);
    for (uint64_t v : {Plan.Identity.Device, Plan.Identity.Inode, uint64_t(Plan.OldLength), uint64_t(Plan.NewLength),
                       uint64_t(Plan.TailStart), uint64_t(Plan.AudioStart), uint64_t(Plan.AudioEnd), AudioHash})
        AppendLe(out, v, 8);
    AppendLe(out, Plan.Fields.size(), 4);
    for (const JournalField& f : Plan.Fields) {
        AppendLe(out, uint64_t(f.Offset), 8);
        AppendLe(out, f.Bytes.size(), 4);
        out += f.Bytes;
    }
    return out;
}

JournalHeader::Parse JournalHeader::Decode(RiffFile& file, int64_t length, JournalHeader& out, int64_t& bytesRead)
{
    if (length < int64_t(FixedPart) || !file.Seek(0))
        return Parse::Short;
    JournalReader in{file, {}, true};
    char magic[8] = {};
    in.Bytes(magic, 8);
    uint64_t v[8] = {};
    for (uint64_t& x : v)
        x = in.Number(8);
    const uint64_t fields = in.Number(4);
    if (!in.Ok)
        return Parse::Short;
    if (std::memcmp(magic, Magic, 8) != 0 || std::any_of(v + 2, v + 7, [](uint64_t x) { return x > MaxOffset; }))
        return Parse::Damaged;
    JournalPlan& plan = out.Plan;
    plan.Identity = {v[0], v[1]};
    plan.OldLength = int64_t(v[2]);
    plan.NewLength = int64_t(v[3]);
    plan.TailStart = int64_t(v[4]);
    plan.AudioStart = int64_t(v[5]);
    plan.AudioEnd = int64_t(v[6]);
    out.AudioHash = v[7];
    if (plan.OldLength < plan.TailStart || plan.AudioStart > plan.AudioEnd || plan.AudioEnd > plan.TailStart ||
        fields > uint64_t(length - int64_t(FixedPart)) / FieldHead)
        return Parse::Damaged;
    plan.Fields.clear();
    plan.Fields.reserve(size_t(fields));
    for (uint64_t i = 0; i < fields; ++i) {
        JournalField f;
        const uint64_t offset = in.Number(8);
        const uint64_t size = in.Number(4);
        if (!in.Ok)
            return Parse::Short;
        if (offset > MaxOffset || size > MaxFieldBytes)
            return Parse::Damaged;
        f.Offset = int64_t(offset);
        f.Bytes.assign(size_t(size), '\0');
        in.Bytes(f.Bytes.data(), f.Bytes.size());
        if (!in.Ok)
            return Parse::Short;
        plan.Fields.push_back(std::move(f));
    }
    const int64_t tailOffset = file.Tell();
    const int64_t tailSize = plan.OldLength - plan.TailStart;
    if (tailOffset < 0 || length - tailOffset < tailSize + int64_t(Trailer))
        return Parse::Short;  // cut short while it was written: the WAV file was not touched yet
    if (length - tailOffset > tailSize + int64_t(Trailer))
        return Parse::Damaged;
    std::string block(size_t(std::min<int64_t>(tailSize, int64_t(BlockSize))), '\0');
    for (int64_t left = tailSize; in.Ok && left > 0;) {
        size_t n = size_t(std::min<int64_t>(left, int64_t(block.size())));
        in.Bytes(block.data(), n);
        left -= int64_t(n);
    }
    unsigned char trailer[Trailer] = {};
    if (!in.Ok || !ReadExactly(file, trailer, Trailer))
        return Parse::Short;
    if (std::memcmp(trailer + 8, EndMagic, 8) != 0 || LoadU64(trailer) != in.Sum.H)
        return Parse::Damaged;
    bytesRead = tailOffset;
    return Parse::Complete;
}

WriteBackup::SaveResult WriteBackup::Save(FileSystemPort& files, const std::string& wavPath, RiffFile& wav,
                                          const JournalPlan& plan, WriteBackup& out, const char* oldTail)
{
    out.plan_ = plan;
    out.path_ = JournalPathFor(wavPath);
    const int64_t tailSize = plan.OldLength - plan.TailStart;
    OpenError why = OpenError::None;
    auto journal = files.CreateNew(out.path_, &why);
    if (!journal) {
        // Whatever holds the name is never overwritten.
        if (why == OpenError::Exists)
            return SaveResult::InTheWay;
        // The folder takes no new file: the old bytes are kept in memory instead.
        if (oldTail) {
            out.memoryTail_.assign(oldTail, size_t(std::max<int64_t>(tailSize, 0)));
            return SaveResult::Saved;
        }
        out.memoryTail_.assign(size_t(std::max<int64_t>(tailSize, 0)), '\0');
        return wav.Seek(plan.TailStart) && ReadExactly(wav, out.memoryTail_.data(), out.memoryTail_.size())
                   ? SaveResult::Saved
                   : SaveResult::Failed;
    }
    JournalHeader header;
    header.Plan = plan;
    bool ok = HashAudio(wav, plan.AudioStart, plan.AudioEnd, header.AudioHash);
    const std::string head = header.Encode();
    Checksum sum;
    sum.Add(head.data(), head.size());
    ok = ok && journal->Write(head.data(), head.size());
    out.tailOffset_ = int64_t(head.size());
    if (oldTail) {
        sum.Add(oldTail, size_t(tailSize));
        ok = ok && (tailSize == 0 || (journal->Seek(out.tailOffset_) && journal->Write(oldTail, size_t(tailSize))));
    } else {
        ok = ok && CopyBlocks(wav, plan.TailStart, *journal, out.tailOffset_, tailSize, &sum);
    }
    std::string trailer;
    AppendLe(trailer, sum.H, 8);
    trailer.append(EndMagic, 8);
    ok = ok && journal->Seek(out.tailOffset_ + tailSize) && journal->Write(trailer.data(), trailer.size()) &&
         journal->Sync() && files.SyncFolder(out.path_);
    if (!ok) {
        journal->Close();
        files.Remove(out.path_);
        return SaveResult::Failed;
    }
    out.journal_ = std::move(journal);
    return SaveResult::Saved;
}

bool WriteBackup::ReadTail(int64_t offset, void* buffer, size_t count)
{
    const int64_t at = offset - plan_.TailStart;
    if (at < 0 || at + int64_t(count) > plan_.OldLength - plan_.TailStart)
        return false;
    if (!journal_) {
        std::memcpy(buffer, memoryTail_.data() + at, count);
        return true;
    }
    return journal_->Seek(tailOffset_ + at) && ReadExactly(*journal_, buffer, count);
}

bool WriteBackup::Restore(RiffFile& wav)
{
    const int64_t tailSize = plan_.OldLength - plan_.TailStart;
    bool ok = wav.Truncate(plan_.OldLength);
    if (journal_)
        ok = ok && CopyBlocks(*journal_, tailOffset_, wav, plan_.TailStart, tailSize, nullptr);
    else
        ok = ok && wav.Seek(plan_.TailStart) && wav.Write(memoryTail_.data(), memoryTail_.size());
    for (const JournalField& f : plan_.Fields)
        ok = ok && wav.Seek(f.Offset) && wav.Write(f.Bytes.data(), f.Bytes.size());
    return ok && wav.Sync();
}

bool WriteBackup::Discard(FileSystemPort& files)
{
    if (!journal_)
        return true;
    journal_->Close();
    journal_.reset();
    const bool removed = files.Remove(path_);
    files.SyncFolder(path_);
    return removed;
}

RecoveryResult RecoverInterruptedWrite(FileSystemPort& files, const std::string& wavPath)
{
    RecoveryResult result;
    const std::string path = JournalPathFor(wavPath);
    result.JournalPath = path;
    if (!files.Exists(path))
        return result;
    auto outcome = [&](Recovery r) {
        result.Outcome = r;
        return result;
    };

    // Everything below runs under the file's lock: a writer holds it from before it
    // makes its journal until after it has removed it.
    OpenError why = OpenError::None;
    auto wav = files.OpenReadWrite(wavPath, &why);
    if (!wav) {
        if (why == OpenError::Locked)
            return outcome(Recovery::InUse);
        // Only a user who may write the file may roll it back.
        if (why == OpenError::CannotOpen && files.Exists(wavPath))
            return outcome(Recovery::Pending);
        return result;
    }

    OpenError journalWhy = OpenError::None;
    auto journal = files.OpenNoFollow(path, &journalWhy);
    if (!journal)
        return outcome(Recovery::Untrusted);
    const FileFacts facts = journal->Facts();
    const FileFacts wavFacts = wav->Facts();
    if (!facts.Regular || facts.Links != 1 || (facts.Mode & 022) != 0 ||
        (facts.Owner != wavFacts.Owner && facts.Owner != files.User()))
        return outcome(Recovery::Untrusted);

    WriteBackup backup;
    JournalHeader header;
    int64_t tailOffset = 0;
    const auto keepAside = [&](Recovery r) {
        journal.reset();
        result.AsidePath = AsideName(files, path);
        const bool renamed = files.Rename(path, result.AsidePath);
        files.SyncFolder(path);
        return outcome(renamed ? r : Recovery::Failed);
    };
    switch (JournalHeader::Decode(*journal, journal->Length(), header, tailOffset)) {
    case JournalHeader::Parse::Complete:
        break;
    case JournalHeader::Parse::Short:
        // Cut short while it was written, before the WAV file was touched.
        journal.reset();
        files.Remove(path);
        files.SyncFolder(path);
        return result;
    case JournalHeader::Parse::Damaged:
        return keepAside(Recovery::Damaged);
    }
    const JournalPlan& plan = header.Plan;

    // Rolled back only when nothing but the interrupted write (or its rollback) can have
    // changed the file.
    uint64_t hash = 0;
    const int64_t wavLength = wav->Length();
    const bool same = wav->Identity() == plan.Identity &&
                      (wavLength == plan.OldLength || wavLength == plan.NewLength) &&
                      HashAudio(*wav, plan.AudioStart, plan.AudioEnd, hash) && hash == header.AudioHash;
    if (!same)
        return keepAside(Recovery::KeptAside);

    // The file holds the old bytes already (a rollback done before whose journal could
    // not be removed, or a write stopped before it changed anything): nothing to undo.
    const bool alreadyOld =
        wavLength == plan.OldLength &&
        SameBytes(*journal, tailOffset, *wav, plan.TailStart, plan.OldLength - plan.TailStart) &&
        std::all_of(plan.Fields.begin(), plan.Fields.end(), [&](const JournalField& f) {
            std::string now(f.Bytes.size(), '\0');
            return wav->Seek(f.Offset) && ReadExactly(*wav, now.data(), now.size()) && now == f.Bytes;
        });
    if (!FieldsFitLayout(*wav, plan))
        return keepAside(Recovery::Damaged);
    backup.plan_ = plan;
    backup.journal_ = std::move(journal);
    backup.tailOffset_ = tailOffset;
    backup.path_ = path;
    if (alreadyOld) {
        // Said once: when the journal goes now (it may be a write stopped before it
        // changed anything, or a rollback's last step); a journal that cannot be removed
        // was reported by the rollback that left it.
        return backup.Discard(files) ? outcome(Recovery::RolledBack) : result;
    }
    if (!backup.Restore(*wav))
        return outcome(Recovery::Failed);
    result.JournalLeft = !backup.Discard(files);
    wav->Close();
    return outcome(Recovery::RolledBack);
}

std::string RecoveryMessage(const RecoveryResult& result, const std::string& wavPath)
{
    switch (result.Outcome) {
    case Recovery::RolledBack:
        return "An interrupted write of '" + wavPath + "' has been undone." +
               (result.JournalLeft ? " Its record '" + result.JournalPath +
                                         "' could not be deleted; it does no harm and can be deleted by hand."
                                   : std::string());
    case Recovery::KeptAside:
        return "An interrupted write of '" + wavPath +
               "' was found, but the file has been changed by another program since, so it has not been undone. "
               "The bytes saved before that write are kept in '" +
               result.AsidePath + "'.";
    case Recovery::Damaged:
        return "The record of an interrupted write of '" + wavPath +
               "' is damaged or does not fit the file, so the write has not been undone and the file has not "
               "been changed. The record is kept in '" +
               result.AsidePath + "'. If a write was cut short, bytes it added may remain behind the audio.";
    case Recovery::Untrusted:
        return "'" + result.JournalPath + "' stands where the record of an interrupted write of '" + wavPath +
               "' would be, but it is not a record this program may apply (it is not a regular file of the "
               "file's owner or yours, or others may change it). It has been left alone, and the Cue List can't "
               "be written to the file until it is removed.";
    case Recovery::Pending:
        return "'" + wavPath +
               "' holds an unfinished write, which will be undone when a user who may write the file opens it "
               "next.";
    case Recovery::Failed:
        return "An interrupted write of '" + wavPath +
               "' could not be undone. It will be tried again when the file is opened next.";
    case Recovery::None:
    case Recovery::InUse:
        break;
    }
    return "";
}
