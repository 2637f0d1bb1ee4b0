#pragma once
// Replacing a whole file so that a failure at any point (a full disk, a crash) leaves
// either the old file or the new one, never a partial one.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

enum class WriteOutcome { Written, OpenFailed, WriteFailed };

// Writes `bytes` to a temporary file in the target's folder, syncs it and renames it
// over the target (a link is followed to the file it names; the old file's permissions
// are kept). A read-only target and a name that is not a regular file (a folder, a
// FIFO) are refused. Where the folder takes no new file, a writable target is written
// in place. `reason` holds the system's words for a failure.
WriteOutcome WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& reason);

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
