#pragma once
// The byte-stream files the WAV code works on, behind a small interface so that tests
// can back them with memory or make any step fail.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class RiffFile {
public:
    virtual ~RiffFile() = default;
    // Bytes actually read; fewer than asked at the end of the file or on an error.
    virtual size_t Read(void* buffer, size_t count) = 0;
    virtual bool Write(const void* buffer, size_t count) = 0;
    virtual bool Seek(int64_t position) = 0;  // from the beginning
    virtual int64_t Tell() = 0;               // -1 on an error
    virtual int64_t Length() = 0;             // -1 on an error
    virtual bool Flush() = 0;
    virtual bool Close() = 0;
};

class FileSystemPort {
public:
    virtual ~FileSystemPort() = default;
    virtual std::unique_ptr<RiffFile> OpenRead(const std::string& path) = 0;
    // An existing file, for reading and writing, not truncated.
    virtual std::unique_ptr<RiffFile> OpenReadWrite(const std::string& path) = 0;
    virtual bool Truncate(const std::string& path, int64_t length) = 0;
};

// The real files of the machine.
FileSystemPort& LocalFiles();

// Reads exactly count bytes or fails.
bool ReadExactly(RiffFile& file, void* buffer, size_t count);
