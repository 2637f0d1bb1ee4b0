#pragma once
// Rules every reader of cues applies: the owner prefix and the duplicate test.
#include <cstdint>
#include <string>
#include <vector>

#include "cues/cue_list.h"

// "<prefix> label", unless the label already begins with "<".
std::string ApplyOwnerPrefix(const std::string& label, const std::string& prefix);
// The same for records first .. first+count-1; nothing when the prefix is empty.
void AddOwnerPrefix(std::vector<CUEARRAY>& cues, int32_t first, int32_t count, const std::string& prefix);

// Which records equal one kept before them: one hash per record and an open-addressed
// table of the kept ones, so a list of n cues is checked in about n steps. It refers
// to the records by index, so the vector may grow meanwhile; a kept record that changes
// afterwards is told with Changed().
class CueDuplicateIndex {
public:
    explicit CueDuplicateIndex(const std::vector<CUEARRAY>& cues) : front_(cues), cues_(cues) {}
    // Records 0 .. frontCount-1 are front's, the later ones those of cues from its start
    // (a list and the records read behind it, kept apart).
    CueDuplicateIndex(const std::vector<CUEARRAY>& front, int32_t frontCount, const std::vector<CUEARRAY>& cues)
        : front_(front), frontCount_(frontCount), cues_(cues)
    {
    }
    // True when record `index` equals a kept record; otherwise it is kept.
    bool IsDuplicateElseKeep(int32_t index);
    // True when record `index` equals a kept record (nothing is kept).
    bool IsDuplicate(int32_t index) const;
    // The kept record that record `index` equals, or -1 (nothing is kept).
    int32_t KeptEqualTo(int32_t index) const;
    // Keeps record `index` without the test.
    void Keep(int32_t index);
    // Room for records 0 .. count-1 without growing on the way.
    void Reserve(int32_t count);
    // A kept record has changed (or is dropped, when it now equals nothing to keep).
    void Changed(int32_t index);
    // Forgets record `index` (it was kept, and is overwritten or dropped now).
    void Forget(int32_t index);

private:
    struct Slot {
        uint64_t Hash = 0;
        int32_t Index = -1;  // -1 = empty, -2 = removed
    };
    const CUEARRAY& Record(int32_t index) const
    {
        return index < frontCount_ ? front_[size_t(index)] : cues_[size_t(index - frontCount_)];
    }
    size_t Find(int32_t index, uint64_t hash) const;
    void Insert(int32_t index, uint64_t hash);
    void Rehash(size_t size);
    const std::vector<CUEARRAY>& front_;
    int32_t frontCount_ = 0;
    const std::vector<CUEARRAY>& cues_;
    std::vector<Slot> slots_;
    std::vector<uint64_t> hashOf_;  // by record index, for Forget
    size_t used_ = 0;               // kept and removed slots
};

// Whether each of the records first .. first+count-1 begins after the one before it, or
// together with it and lasts longer: then no two of them are equal.
bool PlacesStrictlyIncrease(const std::vector<CUEARRAY>& cues, int32_t first, int32_t count);

// Drops every record of start .. start+count-1 that equals a record before it (those
// below start included), keeping the order; returns how many are left. The dropped
// ones end up behind the kept ones.
int32_t DropDuplicateCues(std::vector<CUEARRAY>& cues, int32_t start, int32_t count);
