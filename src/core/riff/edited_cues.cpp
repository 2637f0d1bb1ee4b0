/*
 * Finds, for a cue read from a file, the list cue with the same begin and length, and tells
 * whether its texts agree. The constructor builds a sorted index of places at the file's rate; At
 * searches it, and EditedAt and WrittenAs interpret what it finds.
 */
#include "riff/edited_cues.h"

#include <algorithm>

#include "riff/wav_cue_layout.h"

// Keeps a reference to `list`, which must outlive this object and stay unchanged. `count` must not
// exceed its size.
ListCuePlaces::ListCuePlaces(const std::vector<CUEARRAY>& list, int32_t count, int32_t listRate, uint32_t fileRate)
    : list_(list)
{
    places_.reserve(size_t(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) {
        const CUEARRAY& c = list[size_t(i)];
        places_.emplace_back(ToFileRate(c.SampleOffset, listRate, fileRate),
                             ToFileRate(c.NumberOfSamples, listRate, fileRate), i);
    }
    // The list is mostly in order already.
    if (!std::is_sorted(places_.begin(), places_.end()))
        std::sort(places_.begin(), places_.end());
}

namespace {
const std::string& StoredType(const std::string& type)
{
    static const std::string basic = "rgn";
    return type.empty() ? basic : type;
}
}  // namespace

std::pair<int32_t, const CUEARRAY*> ListCuePlaces::At(const CUEARRAY& fileCue) const
{
    const int64_t begin = fileCue.SampleOffset, length = fileCue.NumberOfSamples;
    // INT32_MIN sorts before any real index, so the search lands on the first cue of the place:
    // with (100, 50, 3) and (100, 50, 7) stored, it finds index 3.
    auto it = std::lower_bound(places_.begin(), places_.end(), std::make_tuple(begin, length, INT32_MIN));
    int32_t first = -1;
    for (; it != places_.end() && std::get<0>(*it) == begin && std::get<1>(*it) == length; ++it) {
        const CUEARRAY& c = list_[size_t(std::get<2>(*it))];
        if (first < 0)
            first = std::get<2>(*it);
        // One cue with the same texts settles it, even behind others at the place that differ.
        if (c.Label == fileCue.Label && c.Description == fileCue.Description &&
            StoredType(c.Type) == StoredType(fileCue.Type))
            return {std::get<2>(*it), &c};
    }
    return {first, nullptr};
}

int32_t ListCuePlaces::EditedAt(const CUEARRAY& fileCue) const
{
    const auto [index, same] = At(fileCue);
    return same ? -1 : index;
}

int32_t ListCuePlaces::WrittenAs(const CUEARRAY& fileCue) const
{
    const auto [index, same] = At(fileCue);
    // At has already matched the stored types, so types that differ here mean one is empty and the
    // other "rgn".
    return same && same->Type != fileCue.Type ? index : -1;
}

int64_t CountEditedCues(const ListCuePlaces& places, const std::vector<CUEARRAY>& fileCues, int32_t fileCount)
{
    int64_t n = 0;
    for (int32_t i = 0; i < fileCount; ++i)
        n += places.EditedAt(fileCues[size_t(i)]) >= 0;
    return n;
}
