#pragma once
// The cue record and the rules of the cue list: types, sort key, duplicates.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cues/cue_text.h"

// What a WAV file's adtl lists hold for a cue beyond its begin, length, texts and type,
// kept so that a write puts it back with the cue. Few cues have any, so the bytes live
// behind a pointer: a cue without them pays for the pointer only.
class CueKeptData {
public:
    CueKeptData() = default;
    CueKeptData(const CueKeptData& o) : bytes_(o.Empty() ? nullptr : std::make_unique<Bytes>(*o.bytes_)) {}
    CueKeptData(CueKeptData&&) noexcept = default;
    CueKeptData& operator=(const CueKeptData& o)
    {
        if (this != &o)
            bytes_ = o.Empty() ? nullptr : std::make_unique<Bytes>(*o.bytes_);
        return *this;
    }
    CueKeptData& operator=(CueKeptData&&) noexcept = default;

    // An "ltxt" behind its purpose: country, language, dialect, code page, text.
    const std::string& LtxtTail() const { return bytes_ ? bytes_->LtxtTail : NoBytes(); }
    // Whole sub-chunks of other kinds (and ones a later record replaced), pads included.
    const std::string& Chunks() const { return bytes_ ? bytes_->Chunks : NoBytes(); }
    std::string& ChangeLtxtTail() { return Made().LtxtTail; }
    std::string& ChangeChunks() { return Made().Chunks; }
    void ClearLtxtTail()
    {
        if (bytes_)
            bytes_->LtxtTail.clear();
    }
    bool Empty() const { return !bytes_ || (bytes_->LtxtTail.empty() && bytes_->Chunks.empty()); }
    bool operator==(const CueKeptData& o) const { return LtxtTail() == o.LtxtTail() && Chunks() == o.Chunks(); }

private:
    struct Bytes {
        std::string LtxtTail, Chunks;
    };
    static const std::string& NoBytes() { return None; }
    static inline const std::string None;
    Bytes& Made()
    {
        if (!bytes_)
            bytes_ = std::make_unique<Bytes>();
        return *bytes_;
    }
    std::unique_ptr<Bytes> bytes_;
};

struct CUEARRAY {
    CUEARRAY() = default;
    // The fields in order, as an aggregate would take them (what a file kept stays empty).
    CUEARRAY(int32_t begin, int32_t length, int32_t id = 0, CueText label = {}, CueText note = {},
             std::string type = {})
        : SampleOffset(begin), NumberOfSamples(length), CueId(id), Label(std::move(label)),
          Description(std::move(note)), Type(std::move(type))
    {
    }

    int32_t SampleOffset = 0;     // begin, samples at SampleRate
    int32_t NumberOfSamples = 0;  // 0 = cue point
    int32_t CueId = 0;            // only meaningful while a WAV file is read
    CueText Label;
    CueText Description;          // the note
    std::string Type;             // "rgn", "beat", "trak", "indx" or anything read from a file
    CueKeptData Kept;

    bool operator==(const CUEARRAY& o) const = default;
};

std::ostream& operator<<(std::ostream& os, const CUEARRAY& c);

// "rgn" -> "Basic" ...; any other code -> "".
std::string CueTypeName(const std::string& code);
// The same without making a string (empty for any other code).
std::string_view KnownCueTypeName(const std::string& code);
// "Basic" -> "rgn" ...; any other name -> "rgn".
std::string CueTypeCode(const std::string& name);

// "%010d%010d" + label + note + type: the text the list is ordered by.
std::string CueSortKey(const CUEARRAY& c);
// The same key written into `key`, reusing its room.
void MakeCueSortKey(std::string& key, const CUEARRAY& c);
// The order of the two cues' keys compared as bytes (-1, 0, 1), mostly without making them.
int CompareCueSortKeys(const CUEARRAY& a, const CUEARRAY& b);

// Same begin, length, label, note and type (CueId is not compared).
bool SameCue(const CUEARRAY& a, const CUEARRAY& b);
