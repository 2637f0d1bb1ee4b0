#pragma once
// A file as a write or a rollback would leave it, read without writing a byte, so that
// what its header and chunks would say can be checked first.
#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "riff/riff_file.h"
#include "riff/wav_journal.h"

// The bytes of `front` up to `split`, then those of `back` from `backOffset` on, `length`
// in all, with `fields` laid over them.
class OverlayFile : public ReadOnlyFile {
public:
    OverlayFile(RiffFile& front, int64_t split, RiffFile& back, int64_t backOffset, int64_t length,
                const std::vector<JournalField>& fields)
        : front_(front), back_(back), split_(split), backOffset_(backOffset), length_(length), fields_(fields)
    {
    }
    size_t Read(void* buffer, size_t count) override
    {
        char* out = static_cast<char*>(buffer);
        const int64_t n = std::clamp<int64_t>(length_ - pos_, 0, int64_t(count));
        for (int64_t done = 0; done < n;) {
            const int64_t at = pos_ + done;
            const bool back = at >= split_;
            const int64_t part = back ? n - done : std::min(n - done, split_ - at);
            RiffFile& from = back ? back_ : front_;
            if (!from.Seek(back ? backOffset_ + (at - split_) : at) || !ReadExactly(from, out + done, size_t(part)))
                return size_t(done);
            done += part;
        }
        for (const JournalField& f : fields_)
            for (size_t k = 0; k < f.Bytes.size(); ++k)
                if (f.Offset + int64_t(k) >= pos_ && f.Offset + int64_t(k) < pos_ + n)
                    out[f.Offset + int64_t(k) - pos_] = f.Bytes[k];
        pos_ += n;
        return size_t(n);
    }
    bool Seek(int64_t position) override
    {
        pos_ = position;
        return position >= 0;
    }
    int64_t Tell() override { return pos_; }
    int64_t Length() override { return length_; }
    FileIdentity Identity() override { return front_.Identity(); }

private:
    RiffFile& front_;
    RiffFile& back_;
    int64_t split_;
    int64_t backOffset_;
    int64_t length_;
    const std::vector<JournalField>& fields_;
    int64_t pos_ = 0;
};

// Bytes in memory as a file that is only read.
class BytesFile : public ReadOnlyFile {
public:
    explicit BytesFile(std::string bytes) : bytes_(std::move(bytes)) {}
    size_t Read(void* buffer, size_t count) override
    {
        const size_t n = pos_ >= int64_t(bytes_.size()) ? 0 : std::min(count, bytes_.size() - size_t(pos_));
        std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += int64_t(n);
        return n;
    }
    bool Seek(int64_t position) override
    {
        pos_ = position;
        return position >= 0;
    }
    int64_t Tell() override { return pos_; }
    int64_t Length() override { return int64_t(bytes_.size()); }
    FileIdentity Identity() override { return {}; }

private:
    std::string bytes_;
    int64_t pos_ = 0;
};
