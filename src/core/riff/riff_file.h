#pragma once
// The local file system behind the file-system port, and a helper for exact reads.
#include "ports/file_system.h"

// The real files of the machine.
FileSystemPort& LocalFiles();

// Reads exactly count bytes or fails.
bool ReadExactly(RiffFile& file, void* buffer, size_t count);

// A file that is only read: writing fails, closing and syncing have nothing to do.
class ReadOnlyFile : public RiffFile {
public:
    bool Write(const void*, size_t) override { return false; }
    bool Flush() override { return true; }
    bool Close() override { return true; }
    bool Truncate(int64_t) override { return false; }
    bool Sync() override { return true; }
};
