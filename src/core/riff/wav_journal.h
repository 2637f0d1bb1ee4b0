#pragma once
// A rollback journal beside a WAV file whose tail is being rewritten: it holds every
// byte the write will change, so that a write cut short by a crash, a kill or a power
// loss can be undone on the next open.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "riff/riff_file.h"

std::string JournalPathFor(const std::string& wavPath);

// Old bytes of a few small fields (size fields, chunk identifiers) in front of the audio.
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
    // Audio bytes that the write never touches; a rollback is refused when they changed.
    int64_t AudioStart = 0;
    int64_t AudioEnd = 0;
};

// The old bytes of a write, in the journal file or, where none could be made, in memory.
class WriteBackup {
public:
    // Old bytes at a file offset of the tail.
    bool ReadTail(int64_t offset, void* buffer, size_t count);
    const JournalPlan& Plan() const { return plan_; }
    bool HasJournal() const { return journal_ != nullptr; }
    // Done: the journal is removed (a failed removal leaves a journal that would undo
    // the finished write on the next open, which loses nothing).
    void Discard(FileSystemPort& files);

    // Saves the journal (synced, with its folder) or, when the folder is not writable,
    // the old bytes in memory. False on any other failure, with nothing left behind.
    // `oldTail`, when given, holds the bytes [TailStart, OldLength) as the caller read them
    // through `wav`, so that they are not read again.
    static bool Save(FileSystemPort& files, const std::string& wavPath, RiffFile& wav, const JournalPlan& plan,
                     WriteBackup& out, const char* oldTail = nullptr);

    // Puts every old byte back through the write's own descriptor.
    bool Restore(RiffFile& wav);

private:
    friend struct RecoveryResult RecoverInterruptedWrite(FileSystemPort& files, const std::string& wavPath);
    JournalPlan plan_;
    std::string path_;
    std::unique_ptr<RiffFile> journal_;
    int64_t tailOffset_ = 0;  // where the tail bytes begin in the journal
    std::string memoryTail_;
};

enum class Recovery {
    None,        // no journal, or an incomplete one (deleted: the WAV was not touched yet)
    RolledBack,  // an interrupted write has been undone
    KeptAside,   // the file changed since; the journal was renamed to AsidePath
    InUse,       // another program holds the file: left for later
    Failed,      // the rollback itself failed; the journal stays for the next try
};

struct RecoveryResult {
    Recovery Outcome = Recovery::None;
    std::string AsidePath;
};

// Looks for a journal of the file and rolls the file back when it is still in a state
// the interrupted write could have left.
RecoveryResult RecoverInterruptedWrite(FileSystemPort& files, const std::string& wavPath);

// The message a front end shows for an outcome, or "" when there is nothing to say.
std::string RecoveryMessage(const RecoveryResult& result, const std::string& wavPath);
