/*
 * Keeps files as strings in a map and hands out handles that read and write them. A handle shares
 * ownership of its string with the map entry, so a write or Truncate shows at once in other
 * handles on the same bytes, while each handle has its own position.
 */
#include "riff/memory_files.h"

#include <algorithm>
#include <cstring>

namespace {

// Files larger than this are refused, so a lying size cannot exhaust memory.
constexpr int64_t MaxMemoryFile = int64_t{1} << 31;

class MemoryFile : public RiffFile {
public:
    MemoryFile(std::shared_ptr<std::string> bytes, bool writable) : bytes_(std::move(bytes)), writable_(writable) {}
    size_t Read(void* buffer, size_t count) override
    {
        // Seek accepts positions behind the end, so this test must come before the subtraction
        // below, which would wrap around.
        if (pos_ >= static_cast<int64_t>(bytes_->size()))
            return 0;
        size_t n = std::min(count, bytes_->size() - static_cast<size_t>(pos_));
        std::memcpy(buffer, bytes_->data() + pos_, n);
        pos_ += static_cast<int64_t>(n);
        return n;
    }
    bool Write(const void* buffer, size_t count) override
    {
        if (!writable_ || pos_ + static_cast<int64_t>(count) > MaxMemoryFile)
            return false;
        size_t end = static_cast<size_t>(pos_) + count;
        // A write behind the end fills the gap with zeros: 4 bytes at position 10 of a 6-byte file
        // make it 14 bytes long.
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

private:
    std::shared_ptr<std::string> bytes_;
    bool writable_;
    int64_t pos_ = 0;
};

}  // namespace

void MemoryFileSystem::Put(const std::string& path, std::string bytes, bool readOnly)
{
    // A new string replaces the old one, so handles opened earlier keep the former bytes.
    files_[path] = Entry{std::make_shared<std::string>(std::move(bytes)), readOnly};
}

std::string MemoryFileSystem::Get(const std::string& path) const
{
    auto it = files_.find(path);
    return it == files_.end() ? std::string() : *it->second.Bytes;
}

std::unique_ptr<RiffFile> MemoryFileSystem::OpenRead(const std::string& path)
{
    auto it = files_.find(path);
    if (it == files_.end())
        return nullptr;
    return std::make_unique<MemoryFile>(it->second.Bytes, false);
}

std::unique_ptr<RiffFile> MemoryFileSystem::OpenReadWrite(const std::string& path)
{
    auto it = files_.find(path);
    if (it == files_.end() || it->second.ReadOnly)
        return nullptr;
    return std::make_unique<MemoryFile>(it->second.Bytes, true);
}

// Resizes the shared string in place, growing it with zeros if length is larger. Open handles keep
// their positions, even ones now behind the end.
bool MemoryFileSystem::Truncate(const std::string& path, int64_t length)
{
    auto it = files_.find(path);
    if (it == files_.end() || it->second.ReadOnly || length < 0 || length > MaxMemoryFile)
        return false;
    it->second.Bytes->resize(static_cast<size_t>(length), '\0');
    return true;
}
