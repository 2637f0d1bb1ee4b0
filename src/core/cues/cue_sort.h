#pragma once
// The order of the cue list: stable, by each cue's text key in the user's collation.
#include <cstdint>
#include <locale>
#include <vector>

#include "cues/cue_list.h"

// Sorts records 0 .. count-1 as repeated neighbour swaps would, in n log n; a list
// already in order is left as it is.
void SortCues(std::vector<CUEARRAY>& cues, int32_t count, const std::locale& collation);
