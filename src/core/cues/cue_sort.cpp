#include "cues/cue_sort.h"

#include <algorithm>
#include <numeric>
#include <string>

namespace {
// Locales whose collation is the order of the bytes (in C.UTF-8 that of the code points).
bool CollatesAsBytes(const std::locale& locale)
{
    const std::string name = locale.name();
    return locale == std::locale::classic() || name == "C" || name == "POSIX" || name == "C.UTF-8" ||
           name == "C.utf8";
}
}  // namespace

void SortCues(std::vector<CUEARRAY>& cues, int32_t count, const std::locale& collation)
{
    if (count < 2)
        return;
    // A stable sort on the same key gives the order of repeated neighbour swaps,
    // in n log n, and nothing can change the list while it runs. The sort compares the
    // collation's transforms of the keys, which compare as bytes as the keys do.
    const auto& collate = std::use_facet<std::collate<char>>(collation);
    const bool classic = CollatesAsBytes(collation);
    // A list read from a file or sorted before is usually in order already: checked
    // before any key is kept.
    bool ordered = true;
    if (classic) {
        for (int32_t i = 1; ordered && i < count; ++i)
            ordered = CompareCueSortKeys(cues[static_cast<size_t>(i - 1)], cues[static_cast<size_t>(i)]) <= 0;
    } else {
        std::string before, key;
        MakeCueSortKey(before, cues[0]);
        for (int32_t i = 1; ordered && i < count; ++i) {
            MakeCueSortKey(key, cues[static_cast<size_t>(i)]);
            ordered = collate.compare(before.data(), before.data() + before.size(), key.data(),
                                      key.data() + key.size()) <= 0;
            before.swap(key);
        }
    }
    if (ordered)
        return;
    std::vector<std::string> keys(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        MakeCueSortKey(keys[static_cast<size_t>(i)], cues[static_cast<size_t>(i)]);
    // Where the collation is the bytes' order, the transform would change nothing.
    if (!classic)
        for (auto& key : keys) key = collate.transform(key.data(), key.data() + key.size());
    std::vector<size_t> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    std::vector<CUEARRAY> sorted;
    sorted.reserve(static_cast<size_t>(count));
    for (size_t i : order)
        sorted.push_back(std::move(cues[i]));
    std::move(sorted.begin(), sorted.end(), cues.begin());
}

