/*
 * Keeps the part of a WAV file that a write is about to change in a journal, so that it can be put
 * back. Save finds a place for the journal, writes header, old tail and trailer, and syncs them
 * before it reports success. ReadTail and Restore then rely on the plan and tail offset that Save
 * stored. Discard removes the journal, or empties it where it cannot be removed.
 */
#include "riff/wav_journal.h"

#include <algorithm>
#include <cstring>

#include "base/paths.h"
#include "riff/journal_io.h"
#include "riff/riff_chunks.h"

using namespace journal_io;

// On false, taken tells two cases apart: set, an existing journal holds the name and must stay;
// clear, this place cannot be used and Save may try another.
bool WriteBackup::OpenAt(FileSystemPort& files, const std::string& path, RiffFile& wav, const std::string& wavPath,
                         bool& taken)
{
    taken = false;
    OpenError why = OpenError::None;
    journal_ = files.CreateNew(path, &why);
    if (!journal_ && why == OpenError::Exists) {
        uint32_t owner = 0;
        switch (ExamineTakenName(files, path, wav, wavPath, owner)) {
        case TakenName::Leftover:
            journal_ = files.OpenOwnForWriting(path);
            // A leftover must be emptied before reuse, or old bytes could remain behind a shorter
            // new journal.
            if (journal_ && !journal_->Truncate(0))
                journal_.reset();
            break;
        case TakenName::OthersJournal:
            InTheWayOwner = owner;
            [[fallthrough]];
        case TakenName::OwnUntrusted:
            InTheWayPath = path;
            taken = true;
            break;
        case TakenName::Blocked:
            break;
        }
    }
    path_ = path;
    return journal_ != nullptr;
}

WriteBackup::SaveResult WriteBackup::Save(FileSystemPort& files, const std::string& wavPath, RiffFile& wav,
                                          const JournalPlan& plan, WriteBackup& out, const char* oldTail)
{
    out.plan_ = plan;
    // With OldLength 1000 and TailStart 900, the tail is the last 100 bytes.
    const int64_t tailSize = plan.OldLength - plan.TailStart;
    bool taken = false;
    if (!out.OpenAt(files, JournalPathFor(wavPath), wav, wavPath, taken)) {
        if (taken)
            return SaveResult::InTheWay;
        // The file's own folder takes no journal: the user's journal folder does.
        std::string why;
        const std::string folder = files.JournalFolder(why, true);
        if (folder.empty()) {
            out.Reason = why;
            return SaveResult::NoJournal;
        }
        if (!out.OpenAt(files, PrivateJournalPath(folder, plan.Identity), wav, wavPath, taken)) {
            if (taken)
                return SaveResult::InTheWay;
            out.Reason = "'" + folder + "' takes no new file";
            return SaveResult::NoJournal;
        }
    }
    auto& journal = out.journal_;
    JournalHeader header;
    header.Plan = plan;
    header.Name = FileNamePart(wavPath);
    // The hash is part of the header, so it must be known before Encode. If it fails, nothing is
    // written and the journal is discarded below.
    bool ok = HashAudio(wav, plan.AudioStart, plan.AudioEnd, header.AudioHash);
    const std::string head = header.Encode();
    Checksum sum;
    sum.Add(head.data(), head.size());
    ok = ok && journal->Seek(0) && journal->Write(head.data(), head.size());
    out.tailOffset_ = int64_t(head.size());
    // The tail comes from memory if the caller has it, else from the WAV file. Either way it
    // enters the sum after the header, in the order of the journal's bytes.
    if (oldTail) {
        sum.Add(oldTail, size_t(tailSize));
        ok = ok && (tailSize == 0 || (journal->Seek(out.tailOffset_) && journal->Write(oldTail, size_t(tailSize))));
    } else {
        ok = ok && CopyBlocks(wav, plan.TailStart, *journal, out.tailOffset_, tailSize, &sum);
    }
    std::string trailer;
    AppendLe(trailer, sum.H, 8);
    trailer.append(EndMagic, 8);
    // The contents are synced before the folder that holds the new name. Only after Saved is the
    // old state on disk.
    ok = ok && journal->Seek(out.tailOffset_ + tailSize) && journal->Write(trailer.data(), trailer.size()) &&
         journal->Sync() && files.SyncFolder(out.path_);
    if (!ok) {
        out.Discard(files);
        return SaveResult::Failed;
    }
    return SaveResult::Saved;
}

bool WriteBackup::ReadTail(int64_t offset, void* buffer, size_t count)
{
    // offset counts in the old WAV file. With TailStart 900 and OldLength 1000, offset 950 gives
    // 50: a count of 50 just fits, 51 is refused.
    const int64_t at = offset - plan_.TailStart;
    if (!journal_ || at < 0 || at + int64_t(count) > plan_.OldLength - plan_.TailStart)
        return false;
    return journal_->Seek(tailOffset_ + at) && ReadExactly(*journal_, buffer, count);
}

bool WriteBackup::Restore(RiffFile& wav)
{
    const int64_t tailSize = plan_.OldLength - plan_.TailStart;
    // The old length comes first, which cuts off what was appended; then the tail and the single
    // fields are written back. The first failure stops the rest, and the journal stays in place
    // for another try.
    bool ok = journal_ && wav.Truncate(plan_.OldLength);
    ok = ok && CopyBlocks(*journal_, tailOffset_, wav, plan_.TailStart, tailSize, nullptr);
    for (const JournalField& f : plan_.Fields)
        ok = ok && wav.Seek(f.Offset) && wav.Write(f.Bytes.data(), f.Bytes.size());
    return ok && wav.Sync();
}

// The result tells whether the name is gone; durable tells whether that, or the emptying, is also
// known to have reached the disk. A second call finds no journal and returns true.
bool WriteBackup::Discard(FileSystemPort& files, bool* durable)
{
    if (durable)
        *durable = true;
    if (!journal_)
        return true;
    journal_->Close();
    journal_.reset();
    const bool removed = files.Remove(path_);
    // Where it stays, it is emptied: a journal without a header is never applied.
    if (!removed) {
        auto own = files.OpenOwnForWriting(path_);
        if ((!own || !own->Truncate(0) || !own->Sync()) && durable)
            *durable = false;
    }
    bool synced = false;
    // Until the folder is synced, a crash could bring the removed name back, so the sync gets
    // three tries.
    for (int attempt = 0; attempt < 3 && !synced; ++attempt)
        synced = files.SyncFolder(path_);
    if (durable && removed && !synced)
        *durable = false;
    return removed;
}
