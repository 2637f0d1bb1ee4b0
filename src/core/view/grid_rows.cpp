/*
 * Makes the texts of grid rows on demand. GridRows shares one constant GridRowMaker among its
 * copies, and each Fill looks the cue up again through the pointers kept from the render input, so
 * edits show without a new rendering. The list and count pointed to must therefore outlive the
 * rows.
 */
#include "view/grid_rows.h"

#include "base/number_writing.h"
#include "cues/cue_list.h"
#include "view/renderer.h"
#include "view/time_text.h"

// Note has already dropped shorter texts, so all kept ones have one length. A longer text clears
// them first and so gets in even when the shapes are full: "10:05" replaces "9:59", and "10:17"
// then adds nothing.
void GridWidest::NoteLonger(std::vector<std::string>& longest, std::string_view text)
{
    if (!longest.empty() && text.size() > longest.front().size()) longest.clear();
    if (longest.size() >= MaxShapes) return;
    for (const std::string& s : longest)
        if (SameDigitShape(s, text)) return;
    longest.emplace_back(text);
}

class GridRowMaker {
public:
    explicit GridRowMaker(const RenderInput& in)
        : list_(in.List), listCount_(in.ListCount), cues_(in.Cues), count_(in.CueCount), rate_(in.SampleRate),
          timeText_(*in.Format, in.TimeSampleRate, in.Timecode), loudness_(in.Loudness)
    {
    }

    void Fill(int32_t i, GridRow& row) const
    {
        // A reused row must not show the previous cue's texts where this one has none.
        for (std::string& cell : row.Cells) cell.clear();
        const CUEARRAY* cue = CueAt(i);
        if (cue == nullptr) return;
        auto& cells = row.Cells;
        char number[16];
        // The digits end at the buffer's end: row 11 gives "12", starting two characters before
        // it.
        const char* const digits = WriteDigitsBackward(number + sizeof number, static_cast<uint64_t>(i) + 1);
        cells[0].assign(digits, static_cast<size_t>(number + sizeof number - digits));
        const std::string_view known = KnownCueTypeName(cue->Type);
        cells[1] = known.empty() ? "unknown: " + cue->Type : std::string(known);
        // A cue point's row shows neither end nor length.
        const CueTimeTexts times = CueTimes(timeText_, rate_, *cue, cue->NumberOfSamples > 0);
        cells[2] = times.Begin;
        cells[3] = times.End;
        cells[4] = times.Length;
        cells[5] = cue->Label;
        cells[6] = cue->Description;
        // The loudness list may be shorter than the cue list; rows past it keep these cells empty.
        if (static_cast<size_t>(i) < loudness_.size())
            for (size_t k = 0; k < 3; ++k) cells[7 + k] = loudness_[static_cast<size_t>(i)][k];
    }

private:
    // The list as it is now where the renderer was told where it lives.
    const CUEARRAY* CueAt(int32_t i) const
    {
        if (i < 0) return nullptr;
        // Both the count and the vector's size bound the index, so a shrunken list yields no cue.
        if (list_ != nullptr && listCount_ != nullptr)
            return i < *listCount_ && static_cast<size_t>(i) < list_->size() ? &(*list_)[static_cast<size_t>(i)]
                                                                           : nullptr;
        return i < count_ ? &cues_[i] : nullptr;
    }
    const std::vector<CUEARRAY>* list_;
    const int32_t* listCount_;
    const CUEARRAY* cues_;
    int32_t count_;
    int32_t rate_;
    TimeTextFormatter timeText_;
    std::vector<std::array<std::string, 3>> loudness_;
};

GridRows::GridRows(const RenderInput& in, int32_t count)
    : maker_(std::make_shared<const GridRowMaker>(in)), count_(count)
{
}

void GridRows::Fill(int32_t i, GridRow& out) const
{
    // Default-made rows have no maker. Cues added since the rendering stay hidden, as count_ is
    // fixed.
    if (maker_ == nullptr || i >= count_) {
        for (std::string& cell : out.Cells) cell.clear();
        return;
    }
    maker_->Fill(i, out);
}

GridRow GridRows::Row(int32_t i) const
{
    GridRow row;
    Fill(i, row);
    return row;
}
