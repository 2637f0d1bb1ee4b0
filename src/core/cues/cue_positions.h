#pragma once
// The cues of a list by position, for drawing and hit tests that look at a stretch of
// the file only: points and ranges each in begin order, so a stretch costs about
// log n plus what lies in it, however long the list.
#include <cstdint>
#include <vector>

#include "cues/cue_list.h"

class CuePositionIndex {
public:
    // After the list changed: its first `count` cues.
    void Rebuild(const std::vector<CUEARRAY>& cues, int32_t count);

    // The first point (in begin order) that begins in [from, to] (list samples), or -1;
    // called again from just past a drawn column, it skips the points hidden under it.
    int32_t NextPointAt(int64_t from, int64_t to) const;
    // The ranges overlapping [from, to], in begin order.
    std::vector<int32_t> RangesIn(int64_t from, int64_t to) const;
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
};
