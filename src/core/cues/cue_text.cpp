/*
 * Manages the counted blocks that hold the bytes of cue texts. A block starts with one reference
 * for its maker, a text or a pool; each text the pool hands out adds its own, and the last release
 * frees the block. Bytes of a text are not changed in place, so texts can share them.
 */
#include "cues/cue_text.h"

#include <algorithm>
#include <new>

CueText::Block* CueText::NewBlock(size_t capacity)
{
    void* raw = ::operator new(sizeof(Block) + capacity);
    return new (raw) Block{{1}};
}

void CueText::FreeBlock(Block* b) noexcept
{
    b->~Block();
    ::operator delete(static_cast<void*>(b));
}

std::string CueText::Join(std::string_view a, std::string_view b)
{
    std::string out;
    out.reserve(a.size() + b.size());
    out.append(a);
    out.append(b);
    return out;
}

// For constructors only: it releases no earlier block. An empty text keeps the default state,
// without a block.
void CueText::Own(std::string_view text)
{
    if (text.empty()) return;
    Block* b = NewBlock(text.size());
    std::memcpy(b->Bytes(), text.data(), text.size());
    block_ = b;
    data_ = b->Bytes();
    size_ = text.size();
}

CueText& CueText::Assign(std::string_view text)
{
    // The text may be a part of this one's own bytes: copied before they are let go.
    CueText made(text);
    return *this = std::move(made);
}

CueText& CueText::operator+=(std::string_view more)
{
    if (more.empty()) return *this;
    Block* b = NewBlock(size_ + more.size());
    std::memcpy(b->Bytes(), data_, size_);
    std::memcpy(b->Bytes() + size_, more.data(), more.size());
    // Only now, as more may point into the old bytes.
    Release();
    block_ = b;
    data_ = b->Bytes();
    size_ += more.size();
    return *this;
}

CueTextPool::CueTextPool(size_t bytes)
{
    if (bytes > 0) {
        block_ = CueText::NewBlock(bytes);
        capacity_ = bytes;
    }
}

CueText CueTextPool::Add(std::string_view first, std::string_view second)
{
    const size_t n = first.size() + second.size();
    if (n == 0) return {};
    if (capacity_ - used_ < n) Grow(n);
    char* at = block_->Bytes() + used_;
    std::memcpy(at, first.data(), first.size());
    std::memcpy(at + first.size(), second.data(), second.size());
    used_ += n;
    return CueText(block_, at, n);
}

void CueTextPool::Grow(size_t need)
{
    constexpr size_t Largest = 256 * 1024;
    // Drops just the pool's reference; texts already handed out keep the old block alive.
    CueText::Release(block_);
    // A text of 5000 bytes with next_ at 1024 gets a block of exactly 5000, and next_ becomes
    // 2048.
    capacity_ = std::max(need, next_);
    used_ = 0;
    block_ = CueText::NewBlock(capacity_);
    next_ = std::min(next_ * 2, Largest);
}
