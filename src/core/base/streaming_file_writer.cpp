#include "base/atomic_file.h"

#include "base/fd_io.h"
#include "base/paths.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// renameat2's RENAME_NOREPLACE where the system has it, else a hard link (which fails
// on an existing name) and the removal of the temporary name.
bool RenameNoReplace(const std::string& from, const std::string& to, int& err)
{
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) {
        err = errno;
        return false;
    }
#endif
    if (::link(from.c_str(), to.c_str()) != 0) {
        err = errno;
        return false;
    }
    ::unlink(from.c_str());
    return true;
}
}  // namespace

WriteOutcome StreamingFileWriter::Open(const std::string& path, bool mayReplace, std::string& reason)
{
    Abandon();
    // The door's rule for links on the way (a link at the name itself is refused below).
    if (CheckLinksOnTheWay(path, reason) == WriteOutcome::LinkOfOtherUser)
        return WriteOutcome::LinkOfOtherUser;
    struct stat old;
    if (::lstat(path.c_str(), &old) == 0) {
        if (!mayReplace) {
            reason = "it exists";
            return WriteOutcome::OpenFailed;
        }
        if (!S_ISREG(old.st_mode)) {
            reason = S_ISDIR(old.st_mode) ? "it is a folder" : "it is not a regular file";
            return WriteOutcome::OpenFailed;
        }
    }
    std::string temp = WithSuffix(path, std::string(StreamingTemporaryMark) + "XXXXXX");
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        reason = std::strerror(errno);
        return WriteOutcome::OpenFailed;
    }
    // Held until the file is complete: the mark of a temporary still being written.
    ::flock(fd, LOCK_EX | LOCK_NB);
    ::fchmod(fd, mode_t(NewFileMode()));
    fd_ = fd;
    position_ = 0;
    unflushed_ = 0;
    mayReplace_ = mayReplace;
    target_ = path;
    temp_ = temp;
    failure_.clear();
    return WriteOutcome::Written;
}

bool StreamingFileWriter::Write(const void* bytes, size_t count)
{
    if (fd_ < 0 || !failure_.empty())
        return false;
    if (!WriteAll(fd_, bytes, count)) {
        failure_ = std::strerror(errno ? errno : EIO);
        return false;
    }
    position_ += int64_t(count);
    unflushed_ += int64_t(count);
#ifdef SYNC_FILE_RANGE_WRITE
    // The disk starts on what is written as it comes, so the sync at the end waits for
    // little more than the last of it (the writer goes on meanwhile).
    constexpr int64_t FlushEvery = 8 << 20;
    if (unflushed_ >= FlushEvery) {
        ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
        unflushed_ = 0;
    }
#endif
    return true;
}

bool StreamingFileWriter::Seek(int64_t position)
{
    if (fd_ < 0 || !failure_.empty())
        return false;
    if (::lseek(fd_, off_t(position), SEEK_SET) < 0) {
        failure_ = std::strerror(errno);
        return false;
    }
    position_ = position;
    return true;
}

WriteOutcome StreamingFileWriter::Commit(std::string& reason)
{
    if (fd_ < 0) {
        reason = "the file is not open";
        return WriteOutcome::WriteFailed;
    }
    if (!failure_.empty()) {
        reason = failure_;
        Abandon();
        return WriteOutcome::WriteFailed;
    }
    int err = 0;
    bool ok = ::fsync(fd_) == 0;
    if (!ok)
        err = errno;
    if (ok) {
        if (mayReplace_) {
            ok = ::rename(temp_.c_str(), target_.c_str()) == 0;
            if (!ok)
                err = errno;
        } else {
            ok = RenameNoReplace(temp_, target_, err);
        }
    }
    if (!ok) {
        reason = err == EEXIST ? "it exists" : std::strerror(err);
        Abandon();
        return WriteOutcome::WriteFailed;
    }
    ::close(fd_);  // releases the lock only once the file has its name
    fd_ = -1;
    temp_.clear();
    SyncFolderOf(target_);
    return WriteOutcome::Written;
}

void StreamingFileWriter::Abandon()
{
    if (fd_ < 0)
        return;
    ::unlink(temp_.c_str());
    ::close(fd_);
    fd_ = -1;
    temp_.clear();
}

int RemoveAbandonedTemporaries(const std::string& folder)
{
    std::error_code ec;
    int removed = 0;
    const std::string mark = StreamingTemporaryMark;
    for (fs::directory_iterator it(folder.empty() ? "." : folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        const size_t at = name.rfind(mark);
        if (at == std::string::npos || name.size() != at + mark.size() + 6)
            continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st, named;
        // A writer still at work holds its lock; a killed one holds it no longer.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(it->path().c_str(), &named) == 0 &&
            named.st_ino == st.st_ino && named.st_dev == st.st_dev && ::unlink(it->path().c_str()) == 0)
            ++removed;
        ::close(fd);
    }
    return removed;
}
