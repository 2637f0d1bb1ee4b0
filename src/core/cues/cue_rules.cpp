/*
 * Puts owner prefixes before cue labels and finds records equal in begin, length, label, note and
 * type. The duplicate index hashes a record, walks its table from the slot named by the low bits
 * of the hash, and lets SameCue decide where the full hashes match. The table holds record
 * numbers, not copies, so a kept record must stay at its number. DropDuplicateCues runs a list
 * through such an index unless the order of the places already rules duplicates out.
 */
#include "cues/cue_rules.h"

#include <cstring>
#include <utility>

namespace {

uint64_t Mix(uint64_t h, uint64_t v)
{
    // The product carries a change only towards the high bits; the shift brings it back to the low
    // ones, which pick the slot.
    h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// Eight bytes at a time; the caller mixes the length in, so that texts cannot slide
// into each other.
uint64_t HashText(uint64_t h, std::string_view s)
{
    const char* p = s.data();
    const size_t size = s.size();
    uint64_t w = 0;
    if (size > 16) {
        // Stops with one to eight bytes left: for 20 bytes it takes the words at 0 and 8, and the
        // last word covers 12 to 19.
        for (size_t i = 0; i + 8 < size; i += 8) {
            std::memcpy(&w, p + i, 8);
            h = Mix(h, w);
        }
        std::memcpy(&w, p + size - 8, 8);  // the last eight, overlapping the word before
    } else if (size >= 8) {
        // The first and the last eight (overlapping when shorter than 16) in one step.
        uint64_t last;
        std::memcpy(&w, p, 8);
        std::memcpy(&last, p + size - 8, 8);
        // Rotated and multiplied first, since for eight bytes both words are the same and a plain
        // xor would always give 0.
        w ^= (last << 31 | last >> 33) * 0xC2B2AE3D27D4EB4Full;
    } else {
        for (size_t i = 0; i < size; ++i)
            w |= uint64_t(uint8_t(p[i])) << (8 * i);
    }
    return Mix(h, w);
}

uint64_t HashCue(const CUEARRAY& c)
{
    // The casts to 32 bits keep a negative length from spilling its sign into the half that holds
    // the begin. Only fields that SameCue compares may enter the hash, or equal cues could hash
    // apart.
    uint64_t h = Mix(0xCBF29CE484222325ull, uint64_t(uint32_t(c.SampleOffset)) << 32 | uint32_t(c.NumberOfSamples));
    // Notes and types count by their length only: equal cues still hash alike, and the
    // label and position already tell nearly all cues apart.
    const uint64_t lengths = uint64_t(c.Label.size()) ^ uint64_t(c.Description.size()) << 24 ^
                             uint64_t(c.Type.size()) << 48;
    return Mix(HashText(h, c.Label), lengths);
}

}  // namespace

std::string ApplyOwnerPrefix(const std::string& label, const std::string& prefix)
{
    if (!label.empty() && label[0] == '<')
        return label;
    return "<" + prefix + "> " + label;
}

void AddOwnerPrefix(std::vector<CUEARRAY>& cues, int32_t first, int32_t count, const std::string& prefix)
{
    if (prefix.empty())
        return;
    const std::string head = "<" + prefix + "> ";
    CueTextPool pool;
    for (int32_t i = first; i < first + count; ++i) {
        CueText& label = cues[size_t(i)].Label;
        // Add copies the old bytes before the assignment lets go of them. The block outlives the
        // pool, as the labels hold it.
        if (label.empty() || label[0] != '<')
            label = pool.Add(head, label);
    }
}

// Returns the slot of an equal kept record, else the slot where this one could go: the first
// removed one passed, or the empty one that ended the walk. Callers tell the cases apart by the
// sign of Index. The table must not be empty, its size must be a power of two for the mask, and
// the walk ends because Insert leaves empty slots.
size_t CueDuplicateIndex::Find(int32_t index, uint64_t hash) const
{
    const size_t mask = slots_.size() - 1;
    size_t i = size_t(hash) & mask;
    size_t firstRemoved = SIZE_MAX;
    for (;;) {
        const Slot& s = slots_[i];
        if (s.Index == -1)
            return firstRemoved != SIZE_MAX ? firstRemoved : i;
        if (s.Index == -2) {
            if (firstRemoved == SIZE_MAX)
                firstRemoved = i;
        } else if (s.Hash == hash && SameCue(Record(s.Index), Record(index))) {
            return i;
        }
        i = (i + 1) & mask;
    }
}

// Moves the kept entries by their stored hashes, without reading the records. Removed marks are
// left out, so used_ counts kept entries alone again.
void CueDuplicateIndex::Rehash(size_t size)
{
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(size, Slot{});
    used_ = 0;
    for (const Slot& s : old)
        if (s.Index >= 0) {
            size_t i = size_t(s.Hash) & (size - 1);
            while (slots_[i].Index != -1)
                i = (i + 1) & (size - 1);
            slots_[i] = s;
            ++used_;
        }
}

void CueDuplicateIndex::Insert(int32_t index, uint64_t hash)
{
    // A table of 16 takes ten entries; the eleventh doubles it, as 11 * 3 is more than 16 * 2.
    if ((used_ + 1) * 3 > slots_.size() * 2)
        Rehash(slots_.empty() ? 16 : slots_.size() * 2);
    size_t i = size_t(hash) & (slots_.size() - 1);
    while (slots_[i].Index >= 0)
        i = (i + 1) & (slots_.size() - 1);
    // A reused removed slot is already in used_.
    if (slots_[i].Index == -1)
        ++used_;
    slots_[i] = Slot{hash, index};
    if (hashOf_.size() <= size_t(index))
        hashOf_.resize(size_t(index) + 1);
    hashOf_[size_t(index)] = hash;
}

void CueDuplicateIndex::Reserve(int32_t count)
{
    if (count <= 0)
        return;
    if (hashOf_.size() < size_t(count))
        hashOf_.resize(size_t(count));
    // At most two thirds used, as Insert keeps it.
    size_t size = 16;
    // For 100 records, 128 slots fall short (256 < 303), so it takes 256.
    while (size * 2 < size_t(count) * 3 + 3)
        size *= 2;
    if (slots_.size() < size)
        Rehash(size);
}

bool CueDuplicateIndex::IsDuplicateElseKeep(int32_t index)
{
    const uint64_t hash = HashCue(Record(index));
    if (!slots_.empty()) {
        const Slot& s = slots_[Find(index, hash)];
        if (s.Index >= 0)
            return true;
    }
    Insert(index, hash);
    return false;
}

bool CueDuplicateIndex::IsDuplicate(int32_t index) const { return KeptEqualTo(index) >= 0; }

int32_t CueDuplicateIndex::KeptEqualTo(int32_t index) const
{
    if (slots_.empty())
        return -1;
    const int32_t kept = slots_[Find(index, HashCue(Record(index)))].Index;
    // Find may end on a removed slot, whose -2 must not reach the caller.
    return kept >= 0 ? kept : -1;
}

void CueDuplicateIndex::Keep(int32_t index) { Insert(index, HashCue(Record(index))); }

void CueDuplicateIndex::Forget(int32_t index)
{
    if (slots_.empty() || hashOf_.size() <= size_t(index))
        return;
    const size_t mask = slots_.size() - 1;
    // Searches by the hash stored when the record was kept, as the record itself may have changed
    // since, and matches the number, not the contents.
    for (size_t i = size_t(hashOf_[size_t(index)]) & mask; slots_[i].Index != -1; i = (i + 1) & mask)
        if (slots_[i].Index == index) {
            // Marked removed, not empty: an empty slot would end the walk to entries placed behind
            // it.
            slots_[i].Index = -2;
            return;
        }
}

void CueDuplicateIndex::Changed(int32_t index)
{
    // Must come first, because Keep overwrites the stored hash that leads to the old slot.
    Forget(index);
    Keep(index);
}

bool PlacesStrictlyIncrease(const std::vector<CUEARRAY>& cues, int32_t first, int32_t count)
{
    for (int32_t i = first + 1; i < first + count; ++i) {
        const CUEARRAY& a = cues[size_t(i - 1)];
        const CUEARRAY& b = cues[size_t(i)];
        if (a.SampleOffset > b.SampleOffset ||
            (a.SampleOffset == b.SampleOffset && a.NumberOfSamples >= b.NumberOfSamples))
            return false;
    }
    return true;
}

int32_t DropDuplicateCues(std::vector<CUEARRAY>& cues, int32_t start, int32_t count)
{
    if (count == 0)
        return 0;
    // A list in order of its places, as files mostly hold it, has no two equal records.
    if (PlacesStrictlyIncrease(cues, 0, start + count))
        return count;
    CueDuplicateIndex index(cues);
    index.Reserve(start + count);
    for (int32_t i = 0; i < start; ++i)
        if (index.IsDuplicateElseKeep(i))
            continue;  // an earlier equal record already stands for it
    int32_t kept = start;
    for (int32_t i = start; i < start + count; ++i) {
        // Moved before the test, since the index remembers the number at which a record is kept.
        // For A B A C from start 0, the second A stays at 2 uncounted, then C is swapped with it:
        // A B C A, and 3 is returned.
        if (kept != i)
            std::swap(cues[size_t(kept)], cues[size_t(i)]);
        if (index.IsDuplicateElseKeep(kept))
            continue;  // a duplicate: left behind the kept records (swapped on later)
        ++kept;
    }
    return kept - start;
}
