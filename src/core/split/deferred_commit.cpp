/*
 * Commits a finished file on a helper thread while the next one gathers in memory, until that
 * commit ends or the buffer is full. DeferredSink changes over once, in OpenNow, from buffer_ to
 * its own writer at the same position. Its first failure sticks, and later writes and seeks return
 * false.
 */
#include "split/deferred_commit.h"

#include <chrono>

void PendingCommit::Start(std::unique_ptr<StreamingFileWriter> writer, std::string path)
{
    // The helper thread uses writer_ and reason_ through raw pointers, so an earlier commit must
    // end before either is replaced.
    Wait();
    writer_ = std::move(writer);
    path_ = std::move(path);
    reason_.clear();
    committed_ = false;
    done_ = std::async(std::launch::async, [w = writer_.get(), reason = &reason_] { return w->Commit(*reason); });
}

bool PendingCommit::Busy() const
{
    return done_.valid() && done_.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

bool PendingCommit::Wait()
{
    if (!done_.valid())
        return reason_.empty();
    // get() leaves the future invalid, so a second Wait answers from reason_ alone.
    committed_ = done_.get() == WriteOutcome::Written;
    writer_.reset();
    return committed_;
}

bool DeferredSink::OpenNow()
{
    if (!before_.Wait()) {
        failed_ = Failure::Before;
        return false;
    }
    if (writer_->Open(path_, mayReplace_, reason_) != WriteOutcome::Written) {
        failed_ = Failure::Open;
        return false;
    }
    open_ = true;
    // The seek is needed only if the writer had gone back: 5000 bytes held with pos_ 42 must
    // continue at 42.
    if (!writer_->Write(buffer_.data(), buffer_.size()) || (pos_ != int64_t(buffer_.size()) && !writer_->Seek(pos_))) {
        failed_ = Failure::Write;
        reason_ = writer_->Failure();
        return false;
    }
    std::string().swap(buffer_);
    return true;
}

bool DeferredSink::Write(const void* bytes, size_t count)
{
    if (failed_ != Failure::None)
        return false;
    if (!open_ && (!before_.Busy() || buffer_.size() + count > maxBuffered_) && !OpenNow())
        return false;
    if (!open_ && size_t(pos_) == buffer_.size()) {
        buffer_.append(static_cast<const char*>(bytes), count);
        pos_ += int64_t(count);
        return true;
    }
    if (!open_) {
        // A seek past the end leaves a gap of zeros: 10 bytes held, pos_ 15 and count 4 give 19.
        if (buffer_.size() < size_t(pos_) + count)
            buffer_.resize(size_t(pos_) + count);
        buffer_.replace(size_t(pos_), count, static_cast<const char*>(bytes), count);
        pos_ += int64_t(count);
        return true;
    }
    if (!writer_->Write(bytes, count)) {
        failed_ = Failure::Write;
        reason_ = writer_->Failure();
        return false;
    }
    return true;
}

bool DeferredSink::Seek(int64_t position)
{
    if (failed_ != Failure::None)
        return false;
    if (!open_) {
        pos_ = position;
        return true;
    }
    return writer_->Seek(position);
}

bool DeferredSink::Flush() { return failed_ == Failure::None && (open_ || OpenNow()); }
