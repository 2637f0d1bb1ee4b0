#pragma once
// The cues of a list by position, for drawing and hit tests that look at a stretch of
// the file only: points and ranges each in begin order, so a stretch costs about
// log n plus what lies in it, however long the list.
#include <cstdint>
#include <vector>

#include "cues/cue_list.h"

class CuePositionIndex {
public:
    // After the list may have changed: its first `count` cues (a list whose places are
    // unchanged costs one comparing pass).
    void Rebuild(const std::vector<CUEARRAY>& cues, int32_t count);
    size_t Size() const { return begins_.size(); }
    // Whether `cue` of a list of `count` still has the place the index holds for it.
    bool Holds(int32_t cue, const CUEARRAY& c, int32_t count) const
    {
        return cue >= 0 && size_t(count) == begins_.size() && size_t(cue) < begins_.size() &&
               begins_[size_t(cue)] == c.SampleOffset && lengths_[size_t(cue)] == c.NumberOfSamples;
    }

    // The first point (in begin order) that begins in [from, to] (list samples), or -1;
    // called again from just past a drawn column, it skips the points hidden under it.
    int32_t NextPointAt(int64_t from, int64_t to) const;
    // The ranges overlapping [from, to], in begin order; with `step` (samples a pixel
    // column holds) only the first beginning in each column, and of those begun before
    // `from` one per column of their end: what a strip of (to - from) / step columns shows.
    std::vector<int32_t> RangesIn(int64_t from, int64_t to, int64_t step = 0) const;
    // The first cue of any kind that begins after `position`, or -1 (for labels: the room
    // up to the next marker).
    int32_t NextBeginAfter(int64_t position) const;
    int64_t BeginOf(int32_t cue) const;

private:
    struct Entry {
        int64_t Begin;
        int64_t End;
        int32_t Cue;
    };
    std::vector<Entry> points_, ranges_;
    std::vector<int64_t> rangeEndMax_;  // highest end among ranges_[0..i]: never falls
    std::vector<int64_t> begins_;       // every cue's begin, by cue
    std::vector<int32_t> lengths_;      // and length
};
