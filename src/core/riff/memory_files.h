#pragma once
// Files held in memory: for tests and fuzzing, and wherever a WAV image is not on disk.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "riff/riff_file.h"

class MemoryFileSystem : public FileSystemPort {
public:
    void Put(const std::string& path, std::string bytes, bool readOnly = false);
    // The bytes of a file; empty when there is none.
    std::string Get(const std::string& path) const;
    bool Exists(const std::string& path) const { return files_.count(path) != 0; }

    std::unique_ptr<RiffFile> OpenRead(const std::string& path) override;
    std::unique_ptr<RiffFile> OpenReadWrite(const std::string& path) override;
    bool Truncate(const std::string& path, int64_t length) override;

private:
    struct Entry {
        std::shared_ptr<std::string> Bytes;
        bool ReadOnly = false;
    };
    std::map<std::string, Entry> files_;
};
