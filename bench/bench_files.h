#pragma once
// File helpers the benchmarks share.
#include <fcntl.h>
#include <unistd.h>

#include <string>

// The file's pages leave the page cache, so the next read comes from the disk.
inline void DropFromCache(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        fdatasync(fd);
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        close(fd);
    }
}
