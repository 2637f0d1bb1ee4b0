#pragma once
#include <array>
#include "view/timecode.h"
#include <cstdint>
#include <memory>
#include <vector>
#include <optional>
#include <string>
#include <string_view>

#include "cues/cue_list.h"
#include "settings/settings_store.h"
#include "view/rendered_view.h"

// What the view is made of: the cue list, the display format and the album.
struct RenderInput {
    const CUEARRAY* Cues = nullptr;
    int32_t CueCount = 0;
    int32_t SampleRate = 0;      // of the cue list's positions
    int32_t TimeSampleRate = 0;  // the samples unit of time texts
    TimecodeClock Timecode;      // "%t" of time texts
    const DISPLAYFORMAT* Format = nullptr;
    std::string AudioFileName;
    std::string AlbumPerformer;
    std::string AlbumTitle;
    bool GridRows = true;  // false: RenderedView::Grid has no rows (nothing shows a grid)
    // Where the list lives, so that the grid's rows are made from it as it is when they
    // are shown; unset, they read Cues and CueCount, which must outlive the rendering.
    const std::vector<CUEARRAY>* List = nullptr;
    const int32_t* ListCount = nullptr;
    // Per cue: its stretch's loudness texts (LUFS, LU, dBTP) for %lufs, %lra, %tp and the
    // grid; empty: nothing measured (the names show nothing).
    std::vector<std::array<std::string, 3>> Loudness;
};

// The status panel's count: "3 Cues loaded".
std::string CueCountText(int32_t count);
// Builds the view lines, grid rows and status panel text.
RenderedView RenderView(const RenderInput& in);
// The view's text as RenderView's lines give it, every line ending in CR LF, made in
// blocks of about 64 KiB straight from the cues: for a front end that shows no view, no
// line is kept. The input's cues must stay as they are until the last block.
class ViewTextBlocks {
public:
    explicit ViewTextBlocks(const RenderInput& in);
    ~ViewTextBlocks();
    // The next block; empty after the last.
    std::string_view operator()();

private:
    struct State;
    std::unique_ptr<State> s_;
};
// The text the view shows before the first rendering.
RenderedView WelcomeView();

// The cue at index changed, and nothing else (count, rate, format, album): its grid row
// and lines, the header and the footer are rendered again in place. Returns what changed,
// or nothing when the view does not fit the input (then render it whole).
std::optional<ViewPatch> RenderCueChange(RenderedView& view, const RenderInput& in, int32_t index);
