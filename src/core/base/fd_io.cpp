/*
 * Pushes a whole buffer through a descriptor, and syncs a folder so that a rename in it lasts.
 */
#include "base/fd_io.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool WriteAll(int fd, const void* bytes, size_t count)
{
    size_t done = 0;
    while (done < count) {
        // write may take only part of the bytes, so each turn resumes at done.
        ssize_t n = ::write(fd, static_cast<const char*>(bytes) + done, count - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

bool SyncFolderOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    // "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // Some file systems cannot sync a folder (EINVAL): there is nothing more to do there.
    bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
    ::close(fd);
    return ok;
}
