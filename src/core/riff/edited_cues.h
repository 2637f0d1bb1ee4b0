#pragma once
// Cues of a file that sit where a cue of the list sits (same begin and length) but carry
// other texts: after the list was read and edited, a merging write would keep both.
#include <cstdint>
#include <tuple>
#include <vector>

#include "cues/cue_list.h"

class ListCuePlaces {
public:
    // The list's first `count` cues, their positions taken to the file's rate.
    ListCuePlaces(const std::vector<CUEARRAY>& list, int32_t count, int32_t listRate, uint32_t fileRate);
    // The list cue at the file cue's place when none there holds its texts but one differs
    // in label, note or type; else -1. A type left empty is the basic one a write stores.
    int32_t EditedAt(const CUEARRAY& fileCue) const;
    // The list cue at the place that is the file cue as a write stores it (an empty type
    // written as the basic one) without being equal to it; else -1.
    int32_t WrittenAs(const CUEARRAY& fileCue) const;

private:
    // -1: nothing at the place; else the first list cue there and whether one holds the texts.
    std::pair<int32_t, const CUEARRAY*> At(const CUEARRAY& fileCue) const;
    const std::vector<CUEARRAY>& list_;
    std::vector<std::tuple<int64_t, int64_t, int32_t>> places_;  // begin, length, index; sorted
};

// How many of the file's first `fileCount` cues EditedAt finds.
int64_t CountEditedCues(const ListCuePlaces& places, const std::vector<CUEARRAY>& fileCues, int32_t fileCount);
