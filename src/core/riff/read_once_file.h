#pragma once
// The write's descriptor as the reading steps of a write see it.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "riff/riff_file.h"

// A tail up to this size is read into memory once and served from there to the reader,
// the plan, the journal and the moves; a larger one (a big chunk behind the audio) is
// read in blocks where it is needed, so that the memory a write takes stays bounded.
constexpr int64_t TailInMemory = int64_t(64) << 20;
// Reads of the header up to this size are remembered, so that the reader's own header
// walk repeats none of the writer's.
constexpr size_t RememberedRead = 4096;

// The write's descriptor as the reading steps see it: every byte read once. The bytes
// behind the audio (LoadTail) and the small reads of the header (while Remember is on)
// are kept and served from memory; everything else is read through the descriptor.
// Those bytes are the old ones: after the first write to the file only they are asked
// for, to be journalled or moved.
class ReadOnceFile : public ReadOnlyFile {
public:
    explicit ReadOnceFile(RiffFile& file) : f_(file), length_(file.Length()) {}

    void Remember(bool on) { remember_ = on; }
    // Reads [start, end of file) in one go; false on a read error. A tail too large is
    // left to be read in blocks.
    bool LoadTail(int64_t start)
    {
        if (length_ < 0 || start < 0 || start > length_ || length_ - start > TailInMemory)
            return true;
        tail_ = std::make_unique_for_overwrite<char[]>(size_t(length_ - start));
        if (!f_.Seek(start) || !ReadExactly(f_, tail_.get(), size_t(length_ - start))) {
            tail_.reset();
            return false;
        }
        tailStart_ = start;
        return true;
    }
    bool HasTail() const { return tailStart_ >= 0; }
    // Old bytes of the tail, as read before the write began; null when not held.
    const char* OldTail(int64_t offset, int64_t count) const
    {
        if (!HasTail() || offset < tailStart_ || count < 0 || offset + count > length_)
            return nullptr;
        return tail_.get() + (offset - tailStart_);
    }

    size_t Read(void* buffer, size_t count) override
    {
        if (HasTail() && pos_ >= tailStart_) {
            // Behind the end of the file as it was read: its end.
            const size_t n = pos_ >= length_ ? 0 : size_t(std::min<int64_t>(int64_t(count), length_ - pos_));
            if (n > 0)
                std::memcpy(buffer, tail_.get() + (pos_ - tailStart_), n);
            pos_ += int64_t(n);
            return n;
        }
        for (const auto& [at, bytes] : remembered_)
            if (pos_ >= at && pos_ + int64_t(count) <= at + int64_t(bytes.size())) {
                std::memcpy(buffer, bytes.data() + (pos_ - at), count);
                pos_ += int64_t(count);
                return count;
            }
        if (!f_.Seek(pos_)) {
            failed_ = true;
            return 0;
        }
        const size_t got = f_.Read(buffer, count);
        if (remember_ && got == count && count <= RememberedRead)
            remembered_.emplace_back(pos_, std::string(static_cast<const char*>(buffer), count));
        pos_ += int64_t(got);
        return got;
    }
    bool Seek(int64_t position) override
    {
        if (position < 0)
            return false;
        pos_ = position;
        return true;
    }
    int64_t Tell() override { return pos_; }
    int64_t Length() override { return length_; }
    FileIdentity Identity() override { return f_.Identity(); }
    bool HadReadError() override { return failed_ || f_.HadReadError(); }

private:
    RiffFile& f_;
    int64_t length_;
    int64_t pos_ = 0;
    bool remember_ = false;
    bool failed_ = false;
    std::vector<std::pair<int64_t, std::string>> remembered_;
    std::unique_ptr<char[]> tail_;
    int64_t tailStart_ = -1;
};
