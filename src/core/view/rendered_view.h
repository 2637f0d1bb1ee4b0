#pragma once
// What one rendering of the cue list produces for the view, the grid and the status bar.
#include <cstdint>
#include <string>
#include <vector>

#include "view/grid_rows.h"

struct RenderedView {
    // The view text, one entry per line as the view shows it (no line-end characters).
    std::vector<std::string> Lines;
    GridRows Grid;                   // one row per cue, made when asked
    // The header's and footer's counts, and each cue's length they were counted from.
    std::vector<int32_t> CueLengths;
    int RangeCount = 0;
    int64_t RangeSamples = 0;
    std::vector<int> CueFirstLine;   // per cue: index in Lines of its block's first line
    int CueBlocksEnd = 0;            // index in Lines of the first line after the last cue block
    std::string StatusPanel;         // first status bar panel, e.g. "3 Cues loaded"
    bool Welcome = false;            // the welcome text shown before the first rendering
};

// Lines of the view replaced in place: `OldCount` lines at `First` (counted before
// any of the patch's changes; they come bottom up) became `Lines`.
struct ViewLinesChange {
    int First = 0;
    int OldCount = 0;
    std::vector<std::string> Lines;
};
// One cue's row changed; its lines, the header and the footer as far as they differ.
struct ViewPatch {
    int Cue = 0;
    std::vector<ViewLinesChange> Changes;
};

// The cue whose block in the view holds the line (0-based), or -1 for the header,
// the footer and lines beyond the text. Counts the lines as rendered, so labels and
// notes that break lines are accounted for.
int CueAtViewLine(const RenderedView& view, int line);
