#pragma once
// Replacing a whole file so that a failure at any point (a full disk, a crash) leaves
// either the old file or the new one, never a partial one.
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
