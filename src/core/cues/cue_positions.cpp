/*
 * Keeps the places of cues in arrays sorted by begin, so that a query starts with a binary search
 * instead of a walk through the list. Rebuild fills the arrays and the const queries read them, so
 * it must run again once a cue is added, removed, moved or changed in length. The queries answer
 * with cue numbers, which are indices into the list last given to Rebuild.
 */
#include "cues/cue_positions.h"

#include <algorithm>

namespace {
// Ties go by cue number, because std::sort promises no order among equal entries.
bool ByBegin(const auto& a, const auto& b) { return a.Begin != b.Begin ? a.Begin < b.Begin : a.Cue < b.Cue; }
}  // namespace

void CuePositionIndex::Rebuild(const std::vector<CUEARRAY>& cues, int32_t count)
{
    // Only places are compared, as no text is held here: a cue that is merely renamed leaves the
    // index valid.
    if (size_t(std::max(count, 0)) == begins_.size()) {
        int32_t i = 0;
        while (i < count && cues[size_t(i)].SampleOffset == begins_[size_t(i)] &&
               cues[size_t(i)].NumberOfSamples == lengths_[size_t(i)])
            ++i;
        if (i == count)
            return;
    }
    points_.clear();
    ranges_.clear();
    begins_.resize(size_t(std::max(count, 0)));
    lengths_.resize(begins_.size());
    for (int32_t i = 0; i < count; ++i) {
        const CUEARRAY& c = cues[size_t(i)];
        // In 64 bits the end cannot overflow. A negative length counts as 0, so such a cue becomes
        // a point.
        const int64_t begin = c.SampleOffset, end = begin + std::max(c.NumberOfSamples, 0);
        begins_[size_t(i)] = begin;
        lengths_[size_t(i)] = c.NumberOfSamples;
        (c.NumberOfSamples > 0 ? ranges_ : points_).push_back({begin, end, i});
    }
    // A sorted list (the usual case) costs one pass.
    for (auto* v : {&points_, &ranges_})
        if (!std::is_sorted(v->begin(), v->end(), ByBegin<Entry, Entry>))
            std::sort(v->begin(), v->end(), ByBegin<Entry, Entry>);
    // Ends need not rise with the begins, so the binary search in RangesIn uses their running
    // maximum: ends 50, 20, 70 give 50, 50, 70.
    rangeEndMax_.resize(ranges_.size());
    int64_t highest = INT64_MIN;
    for (size_t i = 0; i < ranges_.size(); ++i)
        rangeEndMax_[i] = highest = std::max(highest, ranges_[i].End);
}

int32_t CuePositionIndex::NextPointAt(int64_t from, int64_t to) const
{
    auto it = std::lower_bound(points_.begin(), points_.end(), from,
                               [](const Entry& e, int64_t v) { return e.Begin < v; });
    return it != points_.end() && it->Begin <= to ? it->Cue : -1;
}

std::vector<int32_t> CuePositionIndex::RangesIn(int64_t from, int64_t to, int64_t step) const
{
    std::vector<int32_t> out;
    size_t i = size_t(std::lower_bound(rangeEndMax_.begin(), rangeEndMax_.end(), from) - rangeEndMax_.begin());
    std::vector<char> endColumns(step > 0 ? size_t((std::max(to, from) - from) / step + 2) : 0);
    for (; i < ranges_.size() && ranges_[i].Begin < from; ++i) {
        if (ranges_[i].End < from)
            continue;
        if (step > 0) {
            // From 1000 to 1100 with step 10, ends 1034 and 1039 share slot 3; an end of 5000 is
            // cut to 1100, slot 10.
            char& seen = endColumns[size_t((std::min(ranges_[i].End, to) - from) / step)];
            if (seen)
                continue;
            seen = 1;
        }
        out.push_back(ranges_[i].Cue);
    }
    while (i < ranges_.size() && ranges_[i].Begin <= to) {
        out.push_back(ranges_[i].Cue);
        if (step <= 0) {
            ++i;
            continue;
        }
        // With from 1000 and step 10, a range beginning at 1034 sends the search on to 1040, where
        // the next column starts.
        const int64_t next = from + ((ranges_[i].Begin - from) / step + 1) * step;
        i = size_t(std::lower_bound(ranges_.begin() + ptrdiff_t(i) + 1, ranges_.end(), next,
                                    [](const Entry& e, int64_t v) { return e.Begin < v; }) -
                   ranges_.begin());
    }
    return out;
}

int32_t CuePositionIndex::NextBeginAfter(int64_t position) const
{
    const auto after = [position](const std::vector<Entry>& v) -> const Entry* {
        auto it = std::upper_bound(v.begin(), v.end(), position, [](int64_t p, const Entry& e) { return p < e.Begin; });
        return it == v.end() ? nullptr : &*it;
    };
    const Entry* p = after(points_);
    const Entry* r = after(ranges_);
    // At the same begin the point wins.
    if (p && r)
        return p->Begin <= r->Begin ? p->Cue : r->Cue;
    return p ? p->Cue : r ? r->Cue : -1;
}

int64_t CuePositionIndex::BeginOf(int32_t cue) const
{
    return cue >= 0 && size_t(cue) < begins_.size() ? begins_[size_t(cue)] : 0;
}
