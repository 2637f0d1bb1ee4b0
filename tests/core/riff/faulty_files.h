#pragma once
// A file system over memory that counts the steps on its files and fails the chosen
// one, or "crashes" there: the step throws, and nothing after it runs, as after a kill.
#include <map>
#include <stdexcept>

#include "riff/memory_files.h"

enum class Step { Read, Write, Seek, Length, Truncate, Sync };
inline const char* StepName(Step s)
{
    static const char* names[] = {"read", "write", "seek", "length", "truncate", "sync"};
    return names[int(s)];
}

// Counts the steps on every file opened and fails the chosen one. A failing write
// stores half of its bytes first, as a full disk would.
class FaultyFiles : public FileSystemPort {
public:
    explicit FaultyFiles(MemoryFileSystem& inner) : inner_(inner) {}
    std::map<Step, int> Counts;
    Step FailStep = Step::Write;
    int FailAt = 0;            // 1-based; 0 = never
    bool FailForever = false;  // every step of that kind from the chosen one on
    bool Crash = false;        // throw Crashed instead of failing

    struct Crashed : std::runtime_error {
        Crashed() : std::runtime_error("crashed") {}
    };

    bool Fails(Step s)
    {
        int n = ++Counts[s];
        bool fail = s == FailStep && FailAt > 0 && (n == FailAt || (FailForever && n > FailAt));
        if (fail && Crash)
            throw Crashed();
        return fail;
    }

    std::unique_ptr<RiffFile> Open(const std::string& path, bool readWrite, OpenError* error) override
    {
        return Wrap(inner_.Open(path, readWrite, error));
    }
    std::unique_ptr<RiffFile> CreateNew(const std::string& path, OpenError* error) override
    {
        return Wrap(inner_.CreateNew(path, error));
    }
    bool Exists(const std::string& path) override { return inner_.Exists(path); }
    bool IdentityOf(const std::string& path, FileIdentity& id) override { return inner_.IdentityOf(path, id); }
    bool Remove(const std::string& path) override { return inner_.Remove(path); }
    bool Rename(const std::string& from, const std::string& to) override { return inner_.Rename(from, to); }
    bool SyncFolder(const std::string& path) override { return inner_.SyncFolder(path); }
    std::unique_ptr<RiffFile> OpenNoFollow(const std::string& path, OpenError* error) override
    {
        return Wrap(inner_.OpenNoFollow(path, error));
    }
    uint32_t User() override { return inner_.User(); }
    std::string JournalFolder(std::string& reason, bool make) override { return inner_.JournalFolder(reason, make); }
    std::unique_ptr<RiffFile> OpenOwnForWriting(const std::string& path) override
    {
        return Wrap(inner_.OpenOwnForWriting(path));
    }
    std::string UserName(uint32_t user) override { return inner_.UserName(user); }

private:
    class File : public RiffFile {
    public:
        File(std::unique_ptr<RiffFile> f, FaultyFiles& owner) : f_(std::move(f)), owner_(owner) {}
        size_t Read(void* b, size_t n) override { return owner_.Fails(Step::Read) ? 0 : f_->Read(b, n); }
        bool Write(const void* b, size_t n) override
        {
            if (owner_.Fails(Step::Write)) {
                f_->Write(b, n / 2);
                return false;
            }
            return f_->Write(b, n);
        }
        bool Seek(int64_t p) override { return !owner_.Fails(Step::Seek) && f_->Seek(p); }
        int64_t Tell() override { return f_->Tell(); }
        int64_t Length() override { return owner_.Fails(Step::Length) ? -1 : f_->Length(); }
        bool Flush() override { return f_->Flush(); }
        bool Close() override { return f_->Close(); }
        bool Truncate(int64_t length) override { return !owner_.Fails(Step::Truncate) && f_->Truncate(length); }
        bool Sync() override { return !owner_.Fails(Step::Sync) && f_->Sync(); }
        FileIdentity Identity() override { return f_->Identity(); }
        bool HadReadError() override { return f_->HadReadError(); }
        FileFacts Facts() override { return f_->Facts(); }

    private:
        std::unique_ptr<RiffFile> f_;
        FaultyFiles& owner_;
    };
    std::unique_ptr<RiffFile> Wrap(std::unique_ptr<RiffFile> f)
    {
        return f ? std::make_unique<File>(std::move(f), *this) : nullptr;
    }
    MemoryFileSystem& inner_;
};

