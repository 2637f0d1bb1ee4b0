#pragma once
// A rollback journal beside a WAV file whose tail is being rewritten: it holds every
// byte the write will change, so that a write cut short by a crash, a kill or a power
// loss can be undone on the next open.
//
// A journal is made and removed only while the writer holds the WAV file's lock, and
// applied only under that lock, so a journal seen under the lock belongs to a write
// that is no longer running. It is also a file anybody with access to the folder may
// have put there: it is applied only when it is a regular file of the file's owner or
// of the user running the program, writable by nobody else, and only within what a
// write can change (behind the audio, and the size fields, chunk identifiers and loop
// identifiers in front of it). No journal can change an audio byte.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "riff/riff_file.h"

// Beside the WAV file; a name too long for the file system is cut and given a hash.
std::string JournalPathFor(const std::string& wavPath);
// In the user's journal folder (FileSystemPort::JournalFolder), named by the file's
// identity: where the journal goes when the WAV file's own folder takes none.
std::string PrivateJournalPath(const std::string& folder, const FileIdentity& identity);

// What stands at a journal's name that a write finds taken, once the file's recovery has run.
enum class TakenName {
    Leftover,        // the user's own journal that can do no harm (empty, or its file already
                     // holds its old bytes): the write replaces it
    OthersJournal,   // a journal of this file by another user, who would apply it: the write waits
    OwnUntrusted,    // the user's own, but open to others or linked twice: the user must look
    Blocked,         // anything else (a link, a folder, another user's file, a journal of
                     // another file): the write uses the user's journal folder
};
// `owner`: who owns what stands there.
TakenName ExamineTakenName(FileSystemPort& files, const std::string& journalPath, RiffFile& wav,
                           const std::string& wavPath, uint32_t& owner);

// Old bytes of a few small fields (size fields, chunk identifiers) at an offset.
struct JournalField {
    int64_t Offset = 0;
    std::string Bytes;
};

struct JournalPlan {
    FileIdentity Identity;
    int64_t OldLength = 0;
    int64_t NewLength = 0;
    int64_t TailStart = 0;  // old bytes [TailStart, OldLength) are kept
    std::vector<JournalField> Fields;
    // The audio, which the write never touches: a rollback is refused when its first or
    // last 64 KiB changed, or when the file's header no longer puts it here.
    int64_t AudioStart = 0;
    int64_t AudioEnd = 0;
};

// The journal's fixed part and fields, in the order they are stored; the old tail and
// a checksum trailer follow them in the file.
struct JournalHeader {
    JournalPlan Plan;
    uint64_t AudioHash = 0;
    std::string Name;         // the file name (without its folder) of the WAV file it belongs to
    bool HeaderRead = false;  // Decode: the plan and its fields were read whole (also when Short)

    std::string Encode() const;
    enum class Parse { Complete, Short, Damaged };
    // Reads from the start of a journal of `length` bytes, every value checked before it
    // is used; `bytesRead` is where the tail begins.
    static Parse Decode(RiffFile& file, int64_t length, JournalHeader& out, int64_t& bytesRead);
};

// The old bytes of a write, in its journal: beside the WAV file or in the user's journal folder.
class WriteBackup {
public:
    // Old bytes at a file offset of the tail.
    bool ReadTail(int64_t offset, void* buffer, size_t count);
    const JournalPlan& Plan() const { return plan_; }
    bool HasJournal() const { return journal_ != nullptr; }
    const std::string& Path() const { return path_; }
    // Done: the journal is removed and its removal synced (tried again when the sync
    // fails). Called while the WAV file is still locked, so no other program can find the
    // journal of a finished write. One that cannot be removed is emptied, which makes it
    // harmless. False when it could not be removed; `durable` false when the removal
    // could not be synced (after a power cut the journal could return).
    bool Discard(FileSystemPort& files, bool* durable = nullptr);

    enum class SaveResult { Saved, InTheWay, Failed, NoJournal };
    // Saves the journal, synced with its folder: beside the WAV file, or where that
    // folder takes none (no permission, read-only, its name blocked) in the user's
    // journal folder. InTheWay: the name is taken by a journal the write may not replace
    // (InTheWayPath, InTheWayOwner say which and whose). NoJournal: none can be made
    // anywhere (Reason says why). Failed: any other failure, with nothing left behind.
    // `oldTail`, when given, holds the bytes [TailStart, OldLength) as the caller read them
    // through `wav`, so that they are not read again.
    static SaveResult Save(FileSystemPort& files, const std::string& wavPath, RiffFile& wav, const JournalPlan& plan,
                           WriteBackup& out, const char* oldTail = nullptr);
    std::string Reason;
    std::string InTheWayPath;
    int64_t InTheWayOwner = -1;  // another user's journal; -1: the user's own

    // Puts every old byte back through the write's own descriptor: the old length first,
    // so that a rollback cut short leaves a length a later one accepts.
    bool Restore(RiffFile& wav);

private:
    friend struct RecoveryResult RecoverFrom(FileSystemPort& files, const std::string& wavPath,
                                             const std::string& path, bool beside);
    // Opens the journal at `path` (a new file, or a harmless leftover replaced); false
    // when the name is taken (`taken` says by what) or the folder takes nothing.
    bool OpenAt(FileSystemPort& files, const std::string& path, RiffFile& wav, const std::string& wavPath,
                bool& taken);
    JournalPlan plan_;
    std::string path_;
    std::unique_ptr<RiffFile> journal_;
    int64_t tailOffset_ = 0;  // where the tail bytes begin in the journal
};

enum class Recovery {
    None,           // no journal, an incomplete one (deleted: the WAV was not touched yet), or
                    // one whose file already holds the old bytes (a rollback done before)
    RolledBack,     // an interrupted write has been undone
    KeptAside,      // the file changed since; the journal was renamed to AsidePath
    Damaged,        // the journal is damaged or does not fit the file; renamed to AsidePath
    Untrusted,      // not a journal this program may apply (owner, permissions, links, type): left alone
    Pending,        // the user may not write the file: left for its owner's next open
    InUse,          // another program holds the file: left for later
    Failed,         // the rollback itself failed; the journal stays for the next try
};

struct RecoveryResult {
    Recovery Outcome = Recovery::None;
    std::string AsidePath;
    std::string JournalPath;
    bool JournalLeft = false;  // RolledBack, but the journal could not be removed (it was emptied)
    // Untrusted: what stands at the journal's name, and whose it is (Owner named by OwnerName).
    TakenName Taken = TakenName::Blocked;
    std::string OwnerName;
};

// Looks for a journal of the file (beside it and in the user's journal folder) and rolls
// the file back when it is still in a state the interrupted write could have left.
RecoveryResult RecoverInterruptedWrite(FileSystemPort& files, const std::string& wavPath);
// The same for the journal at `path`; `beside`: the one beside the WAV file, which must
// name it.
RecoveryResult RecoverFrom(FileSystemPort& files, const std::string& wavPath, const std::string& path, bool beside);

// The message a front end shows for an outcome, or "" when there is nothing to say.
std::string RecoveryMessage(const RecoveryResult& result, const std::string& wavPath);
