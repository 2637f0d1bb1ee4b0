/*
 * Keeps a map from path to entry, where each entry holds its bytes through a shared pointer.
 * Opening a path hands out a handle with its own position that shares those bytes, so a write
 * shows at once in Get and in other handles on the same entry. The other open methods add their
 * own checks and then go through Open, which decides on missing, read-only, special and locked
 * files. Removing or replacing a path leaves handles that are already open working on the old
 * bytes.
 */
#include "riff/memory_files.h"

#include <algorithm>
#include <cstring>

namespace {

// Files larger than this are refused, so a lying size cannot exhaust memory.
constexpr int64_t MaxMemoryFile = int64_t{1} << 31;

class MemoryFile : public RiffFile {
public:
    MemoryFile(std::shared_ptr<std::string> bytes, bool writable, uint64_t inode, const FileFacts& facts)
        : bytes_(std::move(bytes)), writable_(writable), inode_(inode), facts_(facts)
    {
    }
    FileFacts Facts() override { return facts_; }
    size_t Read(void* buffer, size_t count) override
    {
        // Seek sets no upper bound and Truncate leaves the position alone, so it can lie past the
        // end; without this test the subtraction below would wrap around.
        if (pos_ >= static_cast<int64_t>(bytes_->size()))
            return 0;
        // With 10 bytes held and the position at 8, a request for 5 returns 2.
        size_t n = std::min(count, bytes_->size() - static_cast<size_t>(pos_));
        std::memcpy(buffer, bytes_->data() + pos_, n);
        pos_ += static_cast<int64_t>(n);
        return n;
    }
    bool Write(const void* buffer, size_t count) override
    {
        if (!writable_ || pos_ + static_cast<int64_t>(count) > MaxMemoryFile)
            return false;
        // A write past the end fills the gap with zeros: 10 bytes held, position 12 and count 3
        // give a size of 15, with bytes 10 and 11 zero.
        size_t end = static_cast<size_t>(pos_) + count;
        if (end > bytes_->size())
            bytes_->resize(end, '\0');
        std::memcpy(bytes_->data() + pos_, buffer, count);
        pos_ = static_cast<int64_t>(end);
        return true;
    }
    bool Seek(int64_t position) override
    {
        if (position < 0)
            return false;
        pos_ = position;
        return true;
    }
    int64_t Tell() override { return pos_; }
    int64_t Length() override { return static_cast<int64_t>(bytes_->size()); }
    bool Flush() override { return true; }
    bool Close() override { return true; }
    bool Truncate(int64_t length) override
    {
        if (!writable_ || length < 0 || length > MaxMemoryFile)
            return false;
        bytes_->resize(size_t(length), '\0');
        return true;
    }
    bool Sync() override { return true; }
    // The first value matches the one in IdentityOf, so a handle and a path compare equal until
    // Put gives the path a new inode.
    FileIdentity Identity() override { return {1, inode_}; }

private:
    std::shared_ptr<std::string> bytes_;
    bool writable_;
    uint64_t inode_;
    FileFacts facts_;
    int64_t pos_ = 0;
};

}  // namespace

void MemoryFileSystem::Put(const std::string& path, std::string bytes, bool readOnly)
{
    Entry e;
    e.Bytes = std::make_shared<std::string>(std::move(bytes));
    e.ReadOnly = readOnly;
    e.Inode = nextInode_++;
    // The owner is the user set at this moment; a later SetUser does not change files already put.
    e.Facts = {true, user_, 0644, 1};
    files_[path] = std::move(e);
}

void MemoryFileSystem::SetFacts(const std::string& path, const FileFacts& facts, bool link)
{
    auto it = files_.find(path);
    if (it != files_.end()) {
        it->second.Facts = facts;
        it->second.Link = link;
    }
}

std::unique_ptr<RiffFile> MemoryFileSystem::OpenNoFollow(const std::string& path, OpenError* error)
{
    auto it = files_.find(path);
    if (it != files_.end() && (it->second.Link || it->second.Special)) {
        if (error)
            *error = OpenError::NotRegular;
        return nullptr;
    }
    return Open(path, false, error);
}

void MemoryFileSystem::PutSpecial(const std::string& path)
{
    // Put replaces the whole entry, so the flags must be set after it.
    Put(path, "");
    files_[path].Special = true;
    files_[path].Facts.Regular = false;
}

void MemoryFileSystem::SetLocked(const std::string& path, bool locked)
{
    auto it = files_.find(path);
    if (it != files_.end())
        it->second.Locked = locked;
}

std::string MemoryFileSystem::Get(const std::string& path) const
{
    auto it = files_.find(path);
    return it == files_.end() ? std::string() : *it->second.Bytes;
}

std::unique_ptr<RiffFile> MemoryFileSystem::Open(const std::string& path, bool readWrite, OpenError* error)
{
    OpenError dummy;
    OpenError& why = error ? *error : dummy;
    why = OpenError::None;
    auto it = files_.find(path);
    // This test comes first, so a read-only file that is also locked reports CannotOpen, not
    // Locked.
    if (it == files_.end() || (readWrite && it->second.ReadOnly)) {
        why = OpenError::CannotOpen;
        return nullptr;
    }
    if (it->second.Special) {
        why = OpenError::NotRegular;
        return nullptr;
    }
    // A lock stops only read-write opens here; OpenReadShared tests it for reads.
    if (readWrite && it->second.Locked) {
        why = OpenError::Locked;
        return nullptr;
    }
    return std::make_unique<MemoryFile>(it->second.Bytes, readWrite, it->second.Inode, it->second.Facts);
}

std::unique_ptr<RiffFile> MemoryFileSystem::CreateNew(const std::string& path, OpenError* error)
{
    OpenError dummy;
    OpenError& why = error ? *error : dummy;
    why = OpenError::None;
    if (files_.count(path)) {
        why = OpenError::Exists;
        return nullptr;
    }
    if (ReadOnlyAt(path)) {
        why = OpenError::CannotOpen;
        return nullptr;
    }
    Put(path, "");
    // Must precede Open, which copies the facts into the handle.
    files_[path].Facts.Mode = 0600;
    return Open(path, true, error);
}

bool MemoryFileSystem::IdentityOf(const std::string& path, FileIdentity& identity)
{
    auto it = files_.find(path);
    if (it == files_.end())
        return false;
    identity = {1, it->second.Inode};
    return true;
}

bool MemoryFileSystem::Remove(const std::string& path)
{
    return !ReadOnlyAt(path) && files_.erase(path) != 0;
}

bool MemoryFileSystem::Rename(const std::string& from, const std::string& to)
{
    auto it = files_.find(from);
    if (ReadOnlyAt(from) || ReadOnlyAt(to) || it == files_.end())
        return false;
    // Copied before the erase, which destroys the entry; this order also keeps the file when both
    // names are equal.
    Entry e = it->second;
    files_.erase(it);
    files_[to] = std::move(e);
    return true;
}

bool MemoryFileSystem::ReadOnlyAt(const std::string& path) const
{
    // The added slash keeps out siblings: for the folder "/j", "/j/a" matches but "/jx/a" does
    // not.
    const bool inJournals = !journalFolder_.empty() && path.compare(0, journalFolder_.size() + 1, journalFolder_ + "/") == 0;
    return folderReadOnly_ && !inJournals;
}

std::unique_ptr<RiffFile> MemoryFileSystem::OpenOwnForWriting(const std::string& path)
{
    auto it = files_.find(path);
    // More than one link means the bytes are reachable under another name too, so such a file is
    // refused like a foreign one.
    if (it == files_.end() || it->second.Link || it->second.Special || !it->second.Facts.Regular ||
        it->second.Facts.Owner != user_ || it->second.Facts.Links != 1)
        return nullptr;
    return Open(path, true, nullptr);
}

std::unique_ptr<RiffFile> MemoryFileSystem::OpenReadShared(const std::string& path, OpenError* error)
{
    auto it = files_.find(path);
    if (it != files_.end() && it->second.Locked) {
        if (error)
            *error = OpenError::Locked;
        return nullptr;
    }
    return Open(path, false, error);
}
