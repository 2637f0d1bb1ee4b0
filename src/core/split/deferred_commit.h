#pragma once
// Track files one after another without waiting for the disk: the sync and rename of a
// finished file run on a helper thread while the next file is encoded into memory, and
// that file's temporary is made only once the one before has its name. So the disk's
// wait is hidden, and a kill still leaves at most one temporary file.
#include <cstdint>
#include <future>
#include <memory>
#include <string>

#include "base/atomic_file.h"
#include "split/track_writer.h"

// The sync and rename of the file finished last.
class PendingCommit {
public:
    ~PendingCommit() { Wait(); }
    void Start(std::unique_ptr<StreamingFileWriter> writer, std::string path);
    bool Busy() const;
    // Waits for it; true when there was none or it succeeded. Path and Reason tell a failure.
    bool Wait();
    bool Committed() const { return committed_; }  // the last one waited for succeeded
    const std::string& Path() const { return path_; }
    const std::string& Reason() const { return reason_; }

private:
    std::unique_ptr<StreamingFileWriter> writer_;
    std::future<WriteOutcome> done_;
    std::string path_, reason_;
    bool committed_ = false;
};

// A sink that keeps what is written in memory while the file before is still being put
// in place (at most the bytes it is given, then it waits), and writes to its own temporary
// file from then on.
class DeferredSink : public ByteSink {
public:
    // `maxBuffered` 0: nothing is held, the file waits for the one before at once (what
    // suits a plain copy, which the disk bounds anyway).
    DeferredSink(PendingCommit& before, std::string path, bool mayReplace, size_t maxBuffered)
        : before_(before), path_(std::move(path)), mayReplace_(mayReplace), maxBuffered_(maxBuffered)
    {
    }
    bool Write(const void* bytes, size_t count) override;
    bool Seek(int64_t position) override;
    int64_t Tell() const override { return open_ ? writer_->Tell() : pos_; }

    // The file complete in its temporary (opened now if it was not yet), false after a failure.
    bool Flush();
    // The writer, for the pending commit.
    std::unique_ptr<StreamingFileWriter> Release() { return std::move(writer_); }

    enum class Failure { None, Before, Open, Write };
    Failure Failed() const { return failed_; }
    const std::string& Reason() const { return reason_; }


private:
    bool OpenNow();
    PendingCommit& before_;
    std::string path_;
    bool mayReplace_;
    size_t maxBuffered_;
    std::unique_ptr<StreamingFileWriter> writer_ = std::make_unique<StreamingFileWriter>();
    bool open_ = false;
    std::string buffer_;
    int64_t pos_ = 0;
    Failure failed_ = Failure::None;
    std::string reason_;
};
