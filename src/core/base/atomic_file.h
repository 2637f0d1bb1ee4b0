#pragma once
// The one door for every file the programs write or replace: a failure at any point
// (a full disk, a crash) leaves either the old file or the new one, never a partial one,
// and a link planted by another user never redirects a write.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

enum class WriteOutcome { Written, OpenFailed, WriteFailed, LinkOfOtherUser };

// Writes `bytes` to a temporary file beside the file actually replaced, syncs it and
// renames it over that file; the old file's permissions (and, where allowed, owner) are
// kept. Every link on the way, at the final name or in a folder of the path, is followed
// only when it belongs to the user, to the owner of the folder it is in, or to root:
// anyone else's gives LinkOfOtherUser and writes nothing. Folders are walked by
// descriptor, so no name is resolved to a text and then written through. A read-only
// target and a name that is not a regular file (a folder, a FIFO) are refused. Where the
// folder takes no new file, a writable target is rewritten in place, its old bytes put
// back when the write fails. `reason` holds the
// system's words for a failure (for LinkOfOtherUser the whole sentence, naming the link).
WriteOutcome WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& reason);

// One command line that writes many files (the terminal program's `a.wav -r -t a.txt
// b.wav -r -t b.txt ...`): while one of these lives on a thread, the door still syncs
// every file before its rename, so that a crash leaves each name with its old file or
// its new one, whole; but it syncs each folder once, when the group ends (or on
// SyncNow), instead of after every rename. Only the new names' lasting through a power
// loss waits for that sync. Groups on one thread nest: the outermost syncs.
class DeferredFolderSyncs {
public:
    DeferredFolderSyncs();
    ~DeferredFolderSyncs();
    DeferredFolderSyncs(const DeferredFolderSyncs&) = delete;
    DeferredFolderSyncs& operator=(const DeferredFolderSyncs&) = delete;
    // Syncs the folders written into so far; false when a sync failed.
    bool SyncNow();

private:
    struct Folder {
        uint64_t Device, Inode;
        int Descriptor;
    };
    DeferredFolderSyncs* outer_;
    std::vector<Folder> folders_;
    friend bool DeferFolderSync(int folder);
};

// The bytes of a file in pieces, in order: each call gives the next one, an empty one
// at the end. Long texts are written without a copy of the whole in memory.
using ByteSource = std::function<std::string_view()>;
WriteOutcome WriteFileAtomically(const std::string& path, const ByteSource& next, std::string& reason);

// All of `bytes` as one piece (they must outlive the source).
inline ByteSource WholeBytes(const std::string& bytes)
{
    return [&bytes, given = false]() mutable -> std::string_view {
        if (given)
            return {};
        given = true;
        return bytes;
    };
}

// The same door for writers that push their bytes (an encoder library, a long file made
// piece by piece): nothing replaces the file until Commit succeeds, and a replacement
// dropped without Commit leaves the old file as it was and no temporary behind.
struct FileReplacementState;
class FileReplacement {
public:
    // nullptr, with the outcome and the reason, when the file may not be replaced (a link
    // of another user, a folder, a read-only file) or its folder takes no new file.
    static std::unique_ptr<FileReplacement> Begin(const std::string& path, WriteOutcome& outcome,
                                                  std::string& reason);
    explicit FileReplacement(std::unique_ptr<FileReplacementState> state);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool Write(const void* bytes, size_t count);
    // The temporary's descriptor, for a library that writes through one itself.
    int Descriptor() const;
    // Syncs the bytes, renames them over the file and syncs the folder.
    WriteOutcome Commit(std::string& reason);

private:
    std::unique_ptr<FileReplacementState> state_;
};

// A folder of the program's own (cache, state): made with its missing parents, closed to
// others, when absent; used when it is a real folder (not a link) of the user's, and
// closed to others first when they may write it. False, with the reason, for a link,
// anything but a folder, or another user's folder: then it is not to be used.
// With `make` false nothing is made: an absent folder is refused too.
bool MakePrivateFolder(const std::string& path, std::string& reason, bool make = true);

// The door's link rule for a path that is then opened by name: LinkOfOtherUser, with the
// sentence naming the link, when another user's link is on the way; else Written.
WriteOutcome CheckLinksOnTheWay(const std::string& path, std::string& reason);
// Reads a whole file opened once: links on the way by the same rule, without blocking (a
// FIFO swapped in never hangs the read), and only when the descriptor is a regular file.
// False with the reason otherwise.
bool ReadFileByTheRule(const std::string& path, std::string& bytes, std::string& reason);
// The mode a new file gets: 0666 less the umask, read once at start-up.
unsigned NewFileMode();

// A new file written in pieces beside its final name and put in place only when
// complete, for files too large to hold in memory and for writers that come back to
// fix a header (a FLAC encoder's stream info). Until Commit the temporary file is
// locked, so RemoveAbandonedTemporaries can tell one being written from one left by a
// killed run; a writer destroyed without Commit removes its temporary file.
class StreamingFileWriter {
public:
    StreamingFileWriter() = default;
    StreamingFileWriter(const StreamingFileWriter&) = delete;
    StreamingFileWriter& operator=(const StreamingFileWriter&) = delete;
    ~StreamingFileWriter() { Abandon(); }

    // `mayReplace` false: Commit never puts the file over one that exists by then.
    WriteOutcome Open(const std::string& path, bool mayReplace, std::string& reason);
    bool Write(const void* bytes, size_t count);
    bool Seek(int64_t position);  // from the beginning; later writes go there
    int64_t Tell() const { return position_; }
    // Syncs, then renames into place. WriteFailed with "it exists" when the name was
    // taken meanwhile and replacing was not allowed.
    WriteOutcome Commit(std::string& reason);
    // Removes the temporary file (nothing once committed).
    void Abandon();
    // The system's words for the first failed Write or Seek.
    const std::string& Failure() const { return failure_; }
    const std::string& TemporaryPath() const { return temp_; }

private:
    int fd_ = -1;
    int64_t position_ = 0;
    int64_t unflushed_ = 0;  // bytes written since the disk was last asked to take them
    bool mayReplace_ = false;
    std::string target_;
    std::string temp_;
    std::string failure_;
};

// The mark in the names of StreamingFileWriter's temporary files.
inline constexpr const char* StreamingTemporaryMark = ".smx-part-";
// Removes from `folder` the temporary files of writers that never finished (killed or
// crashed): regular files of this user, named with the mark, that no writer holds.
// Returns how many went.
int RemoveAbandonedTemporaries(const std::string& folder);
