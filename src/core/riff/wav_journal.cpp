#include "riff/wav_journal.h"

#include <algorithm>
#include <cstring>

#include "base/paths.h"
#include "riff/journal_io.h"
#include "riff/overlay_file.h"
#include "riff/riff_chunks.h"
#include "riff/wav_cue_reader.h"
#include "riff/wav_header.h"

using namespace journal_io;

namespace {

constexpr char Suffix[] = ".smx-journal";
// Room left in the journal's name for the ".N" of a journal kept aside.
constexpr size_t AsideReserve = 4;

std::string AsideName(FileSystemPort& files, const std::string& journal)
{
    for (int i = 1; i < 1000; ++i) {
        std::string name = journal + "." + std::to_string(i);
        if (!files.Exists(name))
            return name;
    }
    return journal + ".old";
}

// Where the audio of a file lies as a reader finds it: start and length; false without one.
bool AudioOf(RiffFile& file, int64_t& start, int64_t& length)
{
    const int64_t size = file.Length();
    const WavHeader header = LocateWavHeader(file, size);
    if (!header.Ok())
        return false;
    start = header.Data.dwDataOffset;
    length = std::clamp<int64_t>(int64_t(header.Data.cksize), 0, std::max<int64_t>(size - start, 0));
    return true;
}

// The identifiers a write itself gives the chunks in front of the audio, and so the only
// ones a rollback may restore there.
bool IsRestorableId(const std::string& bytes)
{
    for (const char* id : {"cue ", "LIST", "list", "smpl", "JUNK"})
        if (bytes == id)
            return true;
    return false;
}

// The file the journal would leave holds the same audio as the file now: the same data
// start and the same length of audio (so no field it restores makes the tail audio, or
// another chunk the data).
bool SameAudioAfterwards(RiffFile& wav, RiffFile& journal, int64_t tailOffset, const JournalPlan& plan)
{
    int64_t start = 0, length = 0, oldStart = 0, oldLength = 0;
    OverlayFile restored(wav, plan.TailStart, journal, tailOffset, plan.OldLength, plan.Fields);
    return AudioOf(wav, start, length) && AudioOf(restored, oldStart, oldLength) && start == oldStart &&
           length == oldLength;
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
    std::vector<int64_t> idPositions;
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
                idPositions.push_back(ck.HeaderPosition());
            if (!walk.Skip(ck))
                break;
        }
    }
    for (int64_t at : idPositions)
        allowed.push_back({at, 4});
    std::vector<std::pair<int64_t, uint32_t>> loops;
    for (const ChunkInfo& smpl : layout.FrontSmplChunks)
        if (ReadLoopIds(wav, smpl, loops))
            for (const auto& loop : loops)
                allowed.push_back({loop.first, 4});
    for (const JournalField& f : plan.Fields) {
        // Inside the old file: a field beyond its end would make the file longer than the
        // journal says it was.
        if (f.Offset + int64_t(f.Bytes.size()) > plan.OldLength)
            return false;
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
        // A chunk's identifier goes back to one the write replaced, never to another kind.
        if (std::find(idPositions.begin(), idPositions.end(), f.Offset) != idPositions.end() &&
            !IsRestorableId(f.Bytes))
            return false;
    }
    return true;
}

}  // namespace

std::string JournalPathFor(const std::string& wavPath) { return WithSuffix(wavPath, Suffix, AsideReserve); }

namespace {

// The journal as it stands at its name, when it is one this user may apply.
bool Trusted(FileSystemPort& files, RiffFile& journal, RiffFile& wav)
{
    const FileFacts facts = journal.Facts();
    const FileFacts wavFacts = wav.Facts();
    return facts.Regular && facts.Links == 1 && (facts.Mode & 022) == 0 &&
           (facts.Owner == wavFacts.Owner || facts.Owner == files.User());
}

// The journal beside a file names it (one of an earlier version names none); one in the
// user's folder is found by the file's identity.
bool BelongsTo(const JournalHeader& header, const std::string& wavPath, bool beside)
{
    return !beside || header.Name.empty() || header.Name == FileNamePart(wavPath);
}

// The file holds what the journal would restore (a rollback done before, or a write
// stopped before it changed anything), as far as the journal holds it.
bool HoldsOldBytes(RiffFile& journal, int64_t tailOffset, int64_t journalLength, RiffFile& wav, const JournalPlan& plan)
{
    const int64_t held = std::clamp<int64_t>(journalLength - tailOffset, 0, plan.OldLength - plan.TailStart);
    return wav.Length() == plan.OldLength && SameBytes(journal, tailOffset, wav, plan.TailStart, held) &&
           std::all_of(plan.Fields.begin(), plan.Fields.end(), [&](const JournalField& f) {
               std::string now(f.Bytes.size(), '\0');
               return wav.Seek(f.Offset) && ReadExactly(wav, now.data(), now.size()) && now == f.Bytes;
           });
}

}  // namespace

std::string PrivateJournalPath(const std::string& folder, const FileIdentity& identity)
{
    static const char digits[] = "0123456789abcdef";
    std::string name;
    for (uint64_t v : {identity.Device, identity.Inode}) {
        if (!name.empty())
            name += '-';
        for (int i = 15; i >= 0; --i)
            name += digits[(v >> (4 * i)) & 0xF];
    }
    return folder + "/" + name + Suffix;
}

TakenName ExamineTakenName(FileSystemPort& files, const std::string& journalPath, RiffFile& wav,
                           const std::string& wavPath, uint32_t& owner)
{
    auto journal = files.OpenNoFollow(journalPath, nullptr);
    if (!journal)
        return TakenName::Blocked;
    const FileFacts facts = journal->Facts();
    owner = facts.Owner;
    if (!facts.Regular)
        return TakenName::Blocked;
    JournalHeader header;
    int64_t tailOffset = 0;
    const int64_t length = journal->Length();
    const JournalHeader::Parse parse = JournalHeader::Decode(*journal, length, header, tailOffset);
    const bool ours = BelongsTo(header, wavPath, true) && header.HeaderRead;
    if (facts.Owner != files.User())
        return ours && facts.Regular && facts.Links == 1 && (facts.Mode & 022) == 0 ? TakenName::OthersJournal
                                                                                       : TakenName::Blocked;
    if (!facts.Regular || facts.Links != 1 || (facts.Mode & 022) != 0)
        return TakenName::OwnUntrusted;
    if (length == 0 || (parse != JournalHeader::Parse::Complete && !header.HeaderRead))
        return TakenName::Leftover;
    if (!ours)
        return TakenName::Blocked;  // another file's
    return parse == JournalHeader::Parse::Complete && HoldsOldBytes(*journal, tailOffset, length, wav, header.Plan)
               ? TakenName::Leftover
               : TakenName::OwnUntrusted;
}

RecoveryResult RecoverFrom(FileSystemPort& files, const std::string& wavPath, const std::string& path, bool beside)
{
    RecoveryResult result;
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

    auto journal = files.OpenNoFollow(path, nullptr);
    if (!journal || !Trusted(files, *journal, *wav)) {
        uint32_t owner = 0;
        result.Taken = journal ? ExamineTakenName(files, path, *wav, wavPath, owner) : TakenName::Blocked;
        result.OwnerName = files.UserName(owner);
        return outcome(Recovery::Untrusted);
    }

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
    const int64_t journalLength = journal->Length();
    const JournalHeader::Parse parse = JournalHeader::Decode(*journal, journalLength, header, tailOffset);
    // A journal of another file (two long names cut to one) is left alone.
    if (header.HeaderRead && !BelongsTo(header, wavPath, beside))
        return result;
    switch (parse) {
    case JournalHeader::Parse::Complete:
        break;
    case JournalHeader::Parse::Short:
        // Cut short while it was written, before the WAV file was touched; unless the file
        // is not exactly in its old state, which a journal cut later (damaged) can leave.
        if (header.HeaderRead && !HoldsOldBytes(*journal, tailOffset, journalLength, *wav, header.Plan))
            return keepAside(Recovery::Damaged);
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

    const bool alreadyOld = HoldsOldBytes(*journal, tailOffset, journalLength, *wav, plan);
    if (!FieldsFitLayout(*wav, plan) || !SameAudioAfterwards(*wav, *journal, tailOffset, plan))
        return keepAside(Recovery::Damaged);
    backup.plan_ = plan;
    backup.journal_ = std::move(journal);
    backup.tailOffset_ = tailOffset;
    backup.path_ = path;
    if (alreadyOld) {
        // Said once: when the journal goes now (it may be a write stopped before it
        // changed anything, or a rollback's last step); a journal that cannot be removed
        // was reported by the rollback that left it (and emptied).
        return backup.Discard(files) ? outcome(Recovery::RolledBack) : result;
    }
    if (!backup.Restore(*wav))
        return outcome(Recovery::Failed);
    result.JournalLeft = !backup.Discard(files);
    wav->Close();
    return outcome(Recovery::RolledBack);
}

RecoveryResult RecoverInterruptedWrite(FileSystemPort& files, const std::string& wavPath)
{
    RecoveryResult beside = RecoverFrom(files, wavPath, JournalPathFor(wavPath), true);
    if (beside.Outcome == Recovery::Failed || beside.Outcome == Recovery::InUse)
        return beside;
    FileIdentity identity;
    std::string why;
    const std::string folder = files.IdentityOf(wavPath, identity) ? files.JournalFolder(why, false) : std::string();
    if (folder.empty())
        return beside;
    RecoveryResult own = RecoverFrom(files, wavPath, PrivateJournalPath(folder, identity), false);
    // What happened to the file itself says more than what stands beside it.
    return own.Outcome != Recovery::None ? own : beside;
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
        if (result.Taken == TakenName::OthersJournal)
            return "'" + result.JournalPath + "' holds an unfinished write of '" + wavPath + "' by " +
                   result.OwnerName + ". It will be undone when " + result.OwnerName +
                   " opens the file next; until then the Cue List can't be written to it.";
        if (result.Taken == TakenName::Blocked)
            return "'" + result.JournalPath + "' stands where the record of an interrupted write of '" + wavPath +
                   "' would be, but it is not a record this program may apply. It has been left alone; writes to "
                   "the file keep their record in your own folder instead.";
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
