#pragma once
// A cue's label or note: its bytes as stored, read like a std::string. The texts of one
// read share a block (CueTextPool), so a list of many cues costs a few allocations
// instead of one a text; copies share the bytes and the block lives while a text uses it.
// A text set on its own (an edit) gets a block of its own.
#include <atomic>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>

class CueText {
public:
    static constexpr size_t npos = std::string_view::npos;

    CueText() noexcept = default;
    CueText(std::string_view text) { Own(text); }
    CueText(const std::string& text) { Own(text); }
    CueText(const char* text) { Own(text); }
    CueText(const CueText& o) noexcept : block_(o.block_), data_(o.data_), size_(o.size_) { Retain(); }
    CueText(CueText&& o) noexcept : block_(o.block_), data_(o.data_), size_(o.size_) { o.Reset(); }
    ~CueText() { Release(); }
    CueText& operator=(const CueText& o) noexcept
    {
        if (this != &o) {
            o.Retain();
            Release();
            block_ = o.block_;
            data_ = o.data_;
            size_ = o.size_;
        }
        return *this;
    }
    CueText& operator=(CueText&& o) noexcept
    {
        if (this != &o) {
            Release();
            block_ = o.block_;
            data_ = o.data_;
            size_ = o.size_;
            o.Reset();
        }
        return *this;
    }
    CueText& operator=(std::string_view text) { return Assign(text); }
    CueText& operator=(const std::string& text) { return Assign(text); }
    CueText& operator=(const char* text) { return Assign(text); }
    CueText& assign(std::string_view text) { return Assign(text); }
    CueText& assign(const char* text, size_t n) { return Assign({text, n}); }
    CueText& operator+=(std::string_view more);
    CueText& operator+=(char c) { return *this += std::string_view(&c, 1); }
    void clear() noexcept
    {
        Release();
        Reset();
    }

    const char* data() const noexcept { return data_; }
    const char* c_str() const = delete;  // the bytes end in no zero
    size_t size() const noexcept { return size_; }
    size_t length() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    const char* begin() const noexcept { return data_; }
    const char* end() const noexcept { return data_ + size_; }
    char operator[](size_t i) const noexcept { return data_[i]; }
    char front() const noexcept { return data_[0]; }
    char back() const noexcept { return data_[size_ - 1]; }
    std::string_view view() const noexcept { return {data_, size_}; }
    operator std::string_view() const noexcept { return view(); }
    // For callers that take a std::string: a copy.
    operator std::string() const { return std::string(data_, size_); }
    std::string str() const { return std::string(data_, size_); }
    std::string substr(size_t pos, size_t n = npos) const { return std::string(view().substr(pos, n)); }
    size_t find(std::string_view s, size_t pos = 0) const noexcept { return view().find(s, pos); }
    size_t find(char c, size_t pos = 0) const noexcept { return view().find(c, pos); }
    size_t rfind(char c, size_t pos = npos) const noexcept { return view().rfind(c, pos); }
    size_t find_first_of(std::string_view s, size_t pos = 0) const noexcept { return view().find_first_of(s, pos); }
    size_t find_first_not_of(std::string_view s, size_t pos = 0) const noexcept
    {
        return view().find_first_not_of(s, pos);
    }
    int compare(std::string_view s) const noexcept { return view().compare(s); }
    bool starts_with(std::string_view s) const noexcept { return view().starts_with(s); }
    bool starts_with(char c) const noexcept { return view().starts_with(c); }

    friend bool operator==(const CueText& a, const CueText& b) noexcept
    {
        return a.size_ == b.size_ && (a.data_ == b.data_ || std::memcmp(a.data_, b.data_, a.size_) == 0);
    }
    friend bool operator==(const CueText& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const CueText& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const CueText& a, const char* b) noexcept { return a.view() == b; }
    friend std::strong_ordering operator<=>(const CueText& a, const CueText& b) noexcept
    {
        return a.view() <=> b.view();
    }
    friend std::strong_ordering operator<=>(const CueText& a, std::string_view b) noexcept { return a.view() <=> b; }
    friend std::string operator+(const CueText& a, std::string_view b) { return Join(a.view(), b); }
    friend std::string operator+(std::string_view a, const CueText& b) { return Join(a, b.view()); }
    friend std::string operator+(const CueText& a, const std::string& b) { return Join(a.view(), b); }
    friend std::string operator+(const std::string& a, const CueText& b) { return Join(a, b.view()); }
    friend std::string operator+(const CueText& a, const char* b) { return Join(a.view(), b); }
    friend std::string operator+(const char* a, const CueText& b) { return Join(a, b.view()); }
    friend std::string operator+(const CueText& a, char b) { return Join(a.view(), std::string_view(&b, 1)); }
    friend std::string operator+(char a, const CueText& b) { return Join(std::string_view(&a, 1), b.view()); }
    friend std::ostream& operator<<(std::ostream& os, const CueText& t) { return os << t.view(); }

    // Whether two texts share one block (for tests of the pool).
    bool SharesBlockWith(const CueText& o) const noexcept { return block_ != nullptr && block_ == o.block_; }

private:
    friend class CueTextPool;
    // The count of texts using it, then the bytes (no more: a text set on its own costs
    // what a string's own buffer would).
    struct Block {
        std::atomic<uint32_t> Refs;
        char* Bytes() noexcept { return reinterpret_cast<char*>(this + 1); }
    };
    static Block* NewBlock(size_t capacity);
    static void Retain(Block* b) noexcept
    {
        if (b) b->Refs.fetch_add(1, std::memory_order_relaxed);
    }
    static void Release(Block* b) noexcept
    {
        if (b && b->Refs.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeBlock(b);
    }
    static void FreeBlock(Block* b) noexcept;
    static std::string Join(std::string_view a, std::string_view b);
    CueText(Block* block, const char* data, size_t size) noexcept : block_(block), data_(data), size_(size)
    {
        Retain();
    }
    void Retain() const noexcept { Retain(block_); }
    void Release() noexcept { Release(block_); }
    void Reset() noexcept
    {
        block_ = nullptr;
        data_ = "";
        size_ = 0;
    }
    void Own(std::string_view text);
    CueText& Assign(std::string_view text);

    Block* block_ = nullptr;
    const char* data_ = "";
    size_t size_ = 0;
};

// Hands out texts stored one after another in shared blocks: a reader of many cues
// makes their labels and notes here.
class CueTextPool {
public:
    CueTextPool() = default;
    // Room for `bytes` of texts in one block, when the reader knows how much comes.
    explicit CueTextPool(size_t bytes);
    CueTextPool(const CueTextPool&) = delete;
    CueTextPool& operator=(const CueTextPool&) = delete;
    ~CueTextPool() { CueText::Release(block_); }
    CueText Add(std::string_view text)
    {
        if (text.empty()) return {};
        if (capacity_ - used_ < text.size()) Grow(text.size());
        char* at = block_->Bytes() + used_;
        std::memcpy(at, text.data(), text.size());
        used_ += text.size();
        return CueText(block_, at, text.size());
    }
    // The two texts joined.
    CueText Add(std::string_view first, std::string_view second);

private:
    void Grow(size_t need);
    CueText::Block* block_ = nullptr;
    size_t capacity_ = 0, used_ = 0;  // of block_
    size_t next_ = 1024;  // the size of the next block: doubles up to a limit
};
