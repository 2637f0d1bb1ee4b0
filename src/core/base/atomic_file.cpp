#include "base/atomic_file.h"

#include "base/fd_io.h"
#include "base/paths.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
bool WriteAllOf(int fd, const ByteSource& next)
{
    for (std::string_view piece = next(); !piece.empty(); piece = next())
        if (!WriteAll(fd, piece.data(), piece.size()))
            return false;
    return true;
}
}  // namespace

WriteOutcome WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& reason)
{
    return WriteFileAtomically(path, WholeBytes(bytes), reason);
}

WriteOutcome WriteFileAtomically(const std::string& path, const ByteSource& next, std::string& reason)
{
    std::error_code ec;
    fs::path target = path;
    // Write through a link to the file it names, not over the link itself.
    if (fs::is_symlink(target, ec)) {
        fs::path resolved = fs::canonical(target, ec);
        if (!ec)
            target = resolved;
    }
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        reason = S_ISDIR(old.st_mode) ? "it is a folder" : "it is not a regular file (a FIFO, device or socket)";
        return WriteOutcome::OpenFailed;
    }
    // A file the user made read-only stays as it is, though its folder may allow a rename.
    if (exists && ::access(target.c_str(), W_OK) != 0) {
        reason = std::strerror(errno);
        return WriteOutcome::OpenFailed;
    }

    // A name near the file system's limit gets a shorter temporary one, never a failure.
    std::string temp = WithSuffix(target.string(), ".XXXXXX");
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        int err = errno;
        // A folder we may not create files in can still hold a writable file.
        if (err == EACCES || err == EPERM) {
            fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0) {
                reason = std::strerror(errno);
                return WriteOutcome::OpenFailed;
            }
            bool ok = WriteAllOf(fd, next) && ::fsync(fd) == 0;
            int writeErr = errno;
            ok = ::close(fd) == 0 && ok;
            if (!ok)
                reason = std::strerror(writeErr ? writeErr : errno);
            return ok ? WriteOutcome::Written : WriteOutcome::WriteFailed;
        }
        reason = std::strerror(err);
        return WriteOutcome::OpenFailed;
    }
    static const mode_t userMask = [] {
        mode_t mask = ::umask(0);
        ::umask(mask);
        return mask;
    }();
    ::fchmod(fd, exists ? (old.st_mode & 07777) : (0666 & ~userMask));
    bool ok = WriteAllOf(fd, next) && ::fsync(fd) == 0;
    int err = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(temp.c_str());
        reason = std::strerror(err);
        return WriteOutcome::WriteFailed;
    }
    SyncFolderOf(target.string());
    return WriteOutcome::Written;
}
