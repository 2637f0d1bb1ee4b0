#pragma once
// Files held in memory, for the tests and the fuzz targets: WAV images that fail or
// "crash" where a test wants them to.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "riff/riff_file.h"

class MemoryFileSystem : public FileSystemPort {
public:
    // Puts a new file under the name (a new identity, as a save by rename gives).
    void Put(const std::string& path, std::string bytes, bool readOnly = false);
    // The bytes of a file; empty when there is none.
    std::string Get(const std::string& path) const;
    bool Exists(const std::string& path) override { return files_.count(path) != 0; }
    // Another program's lock on the file.
    void SetLocked(const std::string& path, bool locked);
    // Names that are not regular files (a folder, a FIFO).
    void PutSpecial(const std::string& path);
    // Folders where nothing can be created (all but the journal folder).
    void SetFolderReadOnly(bool readOnly) { folderReadOnly_ = readOnly; }
    // The user's journal folder; "" for none.
    void SetJournalFolder(std::string folder) { journalFolder_ = std::move(folder); }
    std::string JournalFolder(std::string& reason, bool make) override
    {
        (void)make;
        reason = "there is no per-user folder";
        return journalFolder_;
    }
    // Owner, permissions and link count of a file, and whether its name is a symbolic
    // link (which OpenNoFollow refuses and Open follows).
    void SetFacts(const std::string& path, const FileFacts& facts, bool link = false);
    // The user the program runs as; new files belong to it.
    void SetUser(uint32_t user) { user_ = user; }
    uint32_t User() override { return user_; }
    std::unique_ptr<RiffFile> OpenNoFollow(const std::string& path, OpenError* error) override;
    std::unique_ptr<RiffFile> OpenOwnForWriting(const std::string& path) override;
    // Another program's lock keeps a read out too.
    std::unique_ptr<RiffFile> OpenReadShared(const std::string& path, OpenError* error) override;
    // Folder syncs that fail from now on (a disk that drops them).
    void SetFolderSyncFails(bool fails) { folderSyncFails_ = fails; }

    std::unique_ptr<RiffFile> Open(const std::string& path, bool readWrite, OpenError* error) override;
    std::unique_ptr<RiffFile> CreateNew(const std::string& path, OpenError* error) override;
    bool IdentityOf(const std::string& path, FileIdentity& identity) override;
    bool Remove(const std::string& path) override;
    bool Rename(const std::string& from, const std::string& to) override;
    bool SyncFolder(const std::string&) override { return !folderSyncFails_; }

private:
    struct Entry {
        std::shared_ptr<std::string> Bytes;
        bool ReadOnly = false;
        bool Locked = false;
        bool Special = false;
        uint64_t Inode = 0;
        FileFacts Facts;
        bool Link = false;
    };
    uint32_t user_ = 1000;
    std::map<std::string, Entry> files_;
    uint64_t nextInode_ = 1;
    bool folderReadOnly_ = false;
    bool folderSyncFails_ = false;
    std::string journalFolder_ = "/state/sonomarkrix/journals";
    bool ReadOnlyAt(const std::string& path) const;
};
