#include "riff/riff_file.h"

#include <filesystem>
#include <fstream>

namespace {

class LocalFile : public RiffFile {
public:
    bool Open(const std::string& path, std::ios::openmode mode)
    {
        return buf_.open(std::filesystem::path(path), mode | std::ios::binary) != nullptr;
    }
    size_t Read(void* buffer, size_t count) override
    {
        std::streamsize got = buf_.sgetn(static_cast<char*>(buffer), static_cast<std::streamsize>(count));
        return got > 0 ? static_cast<size_t>(got) : 0;
    }
    bool Write(const void* buffer, size_t count) override
    {
        auto n = static_cast<std::streamsize>(count);
        return buf_.sputn(static_cast<const char*>(buffer), n) == n;
    }
    bool Seek(int64_t position) override
    {
        if (position < 0)
            return false;
        auto pos = static_cast<std::streamoff>(position);
        return buf_.pubseekpos(pos, std::ios::in | std::ios::out) == std::streampos(pos);
    }
    int64_t Tell() override
    {
        std::streampos pos = buf_.pubseekoff(0, std::ios::cur, std::ios::in | std::ios::out);
        return pos == std::streampos(-1) ? -1 : static_cast<int64_t>(std::streamoff(pos));
    }
    int64_t Length() override
    {
        int64_t here = Tell();
        if (here < 0)
            return -1;
        std::streampos end = buf_.pubseekoff(0, std::ios::end, std::ios::in | std::ios::out);
        if (end == std::streampos(-1) || !Seek(here))
            return -1;
        return static_cast<int64_t>(std::streamoff(end));
    }
    bool Flush() override { return buf_.pubsync() == 0; }
    bool Close() override { return buf_.close() != nullptr; }

private:
    std::filebuf buf_;
};

class LocalFileSystem : public FileSystemPort {
public:
    std::unique_ptr<RiffFile> OpenRead(const std::string& path) override
    {
        auto f = std::make_unique<LocalFile>();
        return f->Open(path, std::ios::in) ? std::move(f) : nullptr;
    }
    std::unique_ptr<RiffFile> OpenReadWrite(const std::string& path) override
    {
        auto f = std::make_unique<LocalFile>();
        return f->Open(path, std::ios::in | std::ios::out) ? std::move(f) : nullptr;
    }
    bool Truncate(const std::string& path, int64_t length) override
    {
        std::error_code ec;
        std::filesystem::resize_file(std::filesystem::path(path), static_cast<uintmax_t>(length), ec);
        return !ec;
    }
};

}  // namespace

FileSystemPort& LocalFiles()
{
    static LocalFileSystem files;
    return files;
}

bool ReadExactly(RiffFile& file, void* buffer, size_t count)
{
    return file.Read(buffer, count) == count;
}
