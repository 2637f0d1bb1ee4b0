#pragma once
// The files the core reads and writes, behind a small interface so that tests can back
// them with memory or make any step fail, and each platform give its own.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// Which file a name or a descriptor stands for: a file replaced by rename gets another.
struct FileIdentity {
    uint64_t Device = 0;
    uint64_t Inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

// What a file is and who may change it: what a journal left beside a WAV file must
// show before it is trusted.
struct FileFacts {
    bool Regular = true;
    uint32_t Owner = 0;
    uint32_t Mode = 0600;  // permission bits
    uint64_t Links = 1;
};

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
    // Sets the length through this descriptor (never by name, which may be another file by now).
    virtual bool Truncate(int64_t length) = 0;
    // Flushes and waits until the bytes are on the disk.
    virtual bool Sync() = 0;
    virtual FileIdentity Identity() = 0;
    // True once a read failed for another reason than the end of the file.
    virtual bool HadReadError() { return false; }
    virtual FileFacts Facts() { return {}; }
};

enum class OpenError {
    None,
    CannotOpen,  // missing, no permission, or any other failure of the system
    NotRegular,  // a folder, FIFO, device or socket: never opened, so nothing blocks
    Locked,      // another program holds a lock on it
    Exists,      // CreateNew: the name is taken
};

class FileSystemPort {
public:
    virtual ~FileSystemPort() = default;
    // Regular files only. Read-write opens an existing file without truncating it and
    // takes exclusive advisory locks without waiting, of both kinds a program may hold
    // (whole-file and record locks; OpenError::Locked when either is held elsewhere).
    virtual std::unique_ptr<RiffFile> Open(const std::string& path, bool readWrite, OpenError* error) = 0;
    // A new file for reading and writing, readable and writable by its owner only; fails
    // when the name exists (as anything, a link included).
    virtual std::unique_ptr<RiffFile> CreateNew(const std::string& path, OpenError* error) = 0;
    virtual bool Exists(const std::string& path) = 0;
    // Identity of the file a name stands for now; false when there is none.
    virtual bool IdentityOf(const std::string& path, FileIdentity& identity) = 0;
    virtual bool Remove(const std::string& path) = 0;
    virtual bool Rename(const std::string& from, const std::string& to) = 0;
    // Makes creations, renames and removals in the folder of `path` durable.
    virtual bool SyncFolder(const std::string& path) = 0;
    // Opens for reading without following a link at the name: a link, like a folder or
    // a FIFO, gives OpenError::NotRegular.
    virtual std::unique_ptr<RiffFile> OpenNoFollow(const std::string& path, OpenError* error)
    {
        return Open(path, false, error);
    }
    // Opens for reading and writing a regular file of this user with one link, without
    // following a link at the name; null for anything else.
    virtual std::unique_ptr<RiffFile> OpenOwnForWriting(const std::string& path)
    {
        (void)path;
        return nullptr;
    }
    // The name of a user, for messages; the number when it has none.
    virtual std::string UserName(uint32_t user) { return std::to_string(user); }
    // The user this program runs as.
    virtual uint32_t User() { return 0; }
    // The user's private folder for the journals of WAV files whose own folder takes none
    // ("$XDG_STATE_HOME/sonomarkrix/journals", else "~/.local/state/sonomarkrix/journals"),
    // made with mode 0700 when missing and `make`. Empty, with the reason, when it cannot
    // be had (no home folder, or a link or another user's folder in its place).
    virtual std::string JournalFolder(std::string& reason, bool make)
    {
        (void)make;
        reason = "this system has no per-user folder";
        return {};
    }

    // Opens for reading under shared locks of both kinds, so that no write of this or
    // another program is under way while it is read. A writer's lock is waited for a short
    // time; still held, OpenError::Locked. The locks go with the file.
    virtual std::unique_ptr<RiffFile> OpenReadShared(const std::string& path, OpenError* error)
    {
        return Open(path, false, error);
    }

    std::unique_ptr<RiffFile> OpenRead(const std::string& path, OpenError* error = nullptr)
    {
        return Open(path, false, error);
    }
    std::unique_ptr<RiffFile> OpenReadWrite(const std::string& path, OpenError* error = nullptr)
    {
        return Open(path, true, error);
    }
};

// A small file of the program's own (a cache entry, a recovery copy) whole, never through a
// link nor from a FIFO; nullopt when it is anything else, larger than `most`, or changes
// size while it is read.
inline std::optional<std::string> ReadOwnFile(FileSystemPort& files, const std::string& path, int64_t most)
{
    auto file = files.OpenNoFollow(path, nullptr);
    if (!file)
        return std::nullopt;
    const int64_t size = file->Length();
    if (size < 0 || size > most)
        return std::nullopt;
    std::string bytes(size_t(size), '\0');
    char more = 0;
    if (file->Read(bytes.data(), bytes.size()) != bytes.size() || file->Read(&more, 1) != 0)
        return std::nullopt;
    return bytes;
}
