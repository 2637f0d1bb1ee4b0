#include "riff/wav_journal.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr char Magic[9] = "SMXJRNL1";
constexpr char EndMagic[9] = "SMXJEND1";
// Copies go through blocks of this size, so a large chunk behind the audio costs no memory.
constexpr size_t BlockSize = size_t(4) << 20;
// The audio next to the rewritten tail that a rollback checks before it writes.
constexpr int64_t GuardBytes = 65536;

struct Checksum {
    uint64_t H = 0xCBF29CE484222325ull;
    void Add(const void* data, size_t n)
    {
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i)
            H = (H ^ p[i]) * 0x100000001B3ull;
    }
};

void PutU64(std::string& out, uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        out.push_back(char(v >> (8 * i)));
}
void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char(v >> (8 * i)));
}

// Reads little-endian numbers from a journal, checksumming what it reads.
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
    uint64_t U64()
    {
        unsigned char b[8] = {};
        Bytes(b, 8);
        uint64_t v = 0;
        for (int i = 7; i >= 0; --i)
            v = v << 8 | b[i];
        return v;
    }
    uint32_t U32() { return uint32_t(U64Part(4)); }
    uint64_t U64Part(int n)
    {
        unsigned char b[8] = {};
        Bytes(b, size_t(n));
        uint64_t v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = v << 8 | b[i];
        return v;
    }
};

// Hash of the audio bytes a write leaves alone, as far as the file holds them.
bool HashAudio(RiffFile& file, const JournalPlan& plan, uint64_t& hash)
{
    Checksum sum;
    std::string block(size_t(std::max<int64_t>(plan.AudioEnd - plan.AudioStart, 0)), '\0');
    if (!file.Seek(plan.AudioStart) || !ReadExactly(file, block.data(), block.size()))
        return false;
    sum.Add(block.data(), block.size());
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

std::string AsideName(FileSystemPort& files, const std::string& journal)
{
    for (int i = 1; i < 1000; ++i) {
        std::string name = journal + "." + std::to_string(i);
        if (!files.Exists(name))
            return name;
    }
    return journal + ".old";
}

}  // namespace

std::string JournalPathFor(const std::string& wavPath) { return wavPath + ".smx-journal"; }

bool WriteBackup::Save(FileSystemPort& files, const std::string& wavPath, RiffFile& wav, const JournalPlan& plan,
                       WriteBackup& out, const char* oldTail)
{
    out.plan_ = plan;
    out.plan_.AudioStart = std::max(plan.AudioStart, plan.AudioEnd - GuardBytes);
    out.path_ = JournalPathFor(wavPath);
    const int64_t tailSize = plan.OldLength - plan.TailStart;
    OpenError why = OpenError::None;
    auto journal = files.CreateNew(out.path_, &why);
    if (!journal) {
        // A journal left by a write that could not be undone must not be overwritten.
        if (why == OpenError::Exists)
            return false;
        // The folder takes no new file: the old bytes are kept in memory instead.
        if (oldTail) {
            out.memoryTail_.assign(oldTail, size_t(std::max<int64_t>(tailSize, 0)));
            return true;
        }
        out.memoryTail_.assign(size_t(std::max<int64_t>(tailSize, 0)), '\0');
        return wav.Seek(plan.TailStart) && ReadExactly(wav, out.memoryTail_.data(), out.memoryTail_.size());
    }
    uint64_t audioHash = 0;
    std::string head(Magic, 8);
    PutU64(head, plan.Identity.Device);
    PutU64(head, plan.Identity.Inode);
    PutU64(head, uint64_t(plan.OldLength));
    PutU64(head, uint64_t(plan.NewLength));
    PutU64(head, uint64_t(plan.TailStart));
    PutU64(head, uint64_t(out.plan_.AudioStart));
    PutU64(head, uint64_t(out.plan_.AudioEnd));
    bool ok = HashAudio(wav, out.plan_, audioHash);
    PutU64(head, audioHash);
    PutU32(head, uint32_t(plan.Fields.size()));
    for (const JournalField& f : plan.Fields) {
        PutU64(head, uint64_t(f.Offset));
        PutU32(head, uint32_t(f.Bytes.size()));
        head += f.Bytes;
    }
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
    PutU64(trailer, sum.H);
    trailer.append(EndMagic, 8);
    ok = ok && journal->Seek(out.tailOffset_ + tailSize) && journal->Write(trailer.data(), trailer.size()) &&
         journal->Sync() && files.SyncFolder(out.path_);
    if (!ok) {
        journal->Close();
        files.Remove(out.path_);
        return false;
    }
    out.journal_ = std::move(journal);
    return true;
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
    bool ok = true;
    const int64_t tailSize = plan_.OldLength - plan_.TailStart;
    if (journal_) {
        ok = CopyBlocks(*journal_, tailOffset_, wav, plan_.TailStart, tailSize, nullptr);
    } else {
        ok = wav.Seek(plan_.TailStart) && wav.Write(memoryTail_.data(), memoryTail_.size());
    }
    for (const JournalField& f : plan_.Fields)
        ok = ok && wav.Seek(f.Offset) && wav.Write(f.Bytes.data(), f.Bytes.size());
    return ok && wav.Truncate(plan_.OldLength) && wav.Sync();
}

void WriteBackup::Discard(FileSystemPort& files)
{
    if (!journal_)
        return;
    journal_->Close();
    journal_.reset();
    files.Remove(path_);
    files.SyncFolder(path_);
}

RecoveryResult RecoverInterruptedWrite(FileSystemPort& files, const std::string& wavPath)
{
    RecoveryResult result;
    const std::string path = JournalPathFor(wavPath);
    if (!files.Exists(path))
        return result;
    auto journal = files.OpenRead(path);
    if (!journal)
        return result;

    // A journal is complete when its trailer is there and its checksum matches; one cut
    // short was being written while the WAV file was still untouched.
    JournalReader in{*journal, {}, true};
    const int64_t length = journal->Length();
    char magic[8] = {};
    in.Bytes(magic, 8);
    WriteBackup backup;
    JournalPlan& plan = backup.plan_;
    plan.Identity.Device = in.U64();
    plan.Identity.Inode = in.U64();
    plan.OldLength = int64_t(in.U64());
    plan.NewLength = int64_t(in.U64());
    plan.TailStart = int64_t(in.U64());
    plan.AudioStart = int64_t(in.U64());
    plan.AudioEnd = int64_t(in.U64());
    const uint64_t audioHash = in.U64();
    const uint32_t fields = in.U32();
    bool ok = in.Ok && std::memcmp(magic, Magic, 8) == 0 && fields <= 64 && plan.TailStart >= 0 &&
              plan.OldLength >= plan.TailStart && plan.AudioStart <= plan.AudioEnd &&
              plan.AudioEnd - plan.AudioStart <= GuardBytes && plan.AudioEnd <= plan.TailStart;
    for (uint32_t i = 0; ok && i < fields; ++i) {
        JournalField f;
        f.Offset = int64_t(in.U64());
        uint32_t size = in.U32();
        ok = in.Ok && size <= 16 && f.Offset >= 0;
        if (ok) {
            f.Bytes.assign(size, '\0');
            in.Bytes(f.Bytes.data(), size);
            plan.Fields.push_back(std::move(f));
        }
    }
    const int64_t tailOffset = journal->Tell();
    const int64_t tailSize = plan.OldLength - plan.TailStart;
    ok = ok && in.Ok && tailOffset >= 0 && length == tailOffset + tailSize + 16;
    if (ok) {
        std::string block(size_t(std::min<int64_t>(tailSize, int64_t(BlockSize))), '\0');
        for (int64_t left = tailSize; ok && left > 0;) {
            size_t n = size_t(std::min<int64_t>(left, int64_t(block.size())));
            in.Bytes(block.data(), n);
            ok = in.Ok;
            left -= int64_t(n);
        }
        const uint64_t expected = in.Sum.H;
        unsigned char trailer[16] = {};
        ok = ok && ReadExactly(*journal, trailer, 16) && std::memcmp(trailer + 8, EndMagic, 8) == 0;
        uint64_t stored = 0;
        for (int i = 7; i >= 0; --i)
            stored = stored << 8 | trailer[i];
        ok = ok && stored == expected;
    }
    if (!ok) {
        journal.reset();
        files.Remove(path);
        files.SyncFolder(path);
        return result;
    }

    OpenError why = OpenError::None;
    auto wav = files.OpenReadWrite(wavPath, &why);
    if (!wav && why == OpenError::Locked) {
        result.Outcome = Recovery::InUse;
        return result;
    }
    // Rolled back only when nothing but the interrupted write can have changed the file.
    uint64_t hash = 0;
    const int64_t wavLength = wav ? wav->Length() : -1;
    bool same = wav && wav->Identity() == plan.Identity &&
                (wavLength == plan.OldLength || wavLength == plan.NewLength) && HashAudio(*wav, plan, hash) &&
                hash == audioHash;
    if (!same) {
        wav.reset();
        journal.reset();
        result.AsidePath = AsideName(files, path);
        result.Outcome = files.Rename(path, result.AsidePath) ? Recovery::KeptAside : Recovery::Failed;
        files.SyncFolder(path);
        return result;
    }
    backup.journal_ = std::move(journal);
    backup.tailOffset_ = tailOffset;
    backup.path_ = path;
    if (!backup.Restore(*wav)) {
        result.Outcome = Recovery::Failed;
        return result;
    }
    wav->Close();
    backup.Discard(files);
    result.Outcome = Recovery::RolledBack;
    return result;
}

std::string RecoveryMessage(const RecoveryResult& result, const std::string& wavPath)
{
    switch (result.Outcome) {
    case Recovery::RolledBack:
        return "An interrupted write of '" + wavPath + "' has been undone.";
    case Recovery::KeptAside:
        return "An interrupted write of '" + wavPath +
               "' was found, but the file has been changed by another program since, so it has not been undone. "
               "The bytes saved before that write are kept in '" +
               result.AsidePath + "'.";
    case Recovery::Failed:
        return "An interrupted write of '" + wavPath +
               "' could not be undone. It will be tried again when the file is opened next.";
    case Recovery::None:
    case Recovery::InUse:
        break;
    }
    return "";
}
