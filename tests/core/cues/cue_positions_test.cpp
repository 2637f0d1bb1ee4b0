// The position index: what a stretch of the file holds, found without walking the list,
// for sorted and unsorted lists, points and ranges, and one entry per pixel column.
#include <gtest/gtest.h>

#include <algorithm>

#include "cues/cue_positions.h"
#include "fakes.h"

namespace {
std::vector<int32_t> PointsIn(const CuePositionIndex& index, int64_t from, int64_t to)
{
    std::vector<int32_t> out;
    for (int32_t i = index.NextPointAt(from, to); i >= 0; i = index.NextPointAt(index.BeginOf(i) + 1, to))
        out.push_back(i);
    return out;
}

TEST(CuePositions, StretchesOfPointsAndRanges)
{
    // Unsorted on purpose: 0 and 3 are points, the others ranges.
    const std::vector<CUEARRAY> cues = {MakeCue(500, 0), MakeCue(100, 50), MakeCue(1000, 5000), MakeCue(200, 0),
                                        MakeCue(300, 10)};
    CuePositionIndex index;
    index.Rebuild(cues, 5);
    struct Case {
        int64_t From, To;
        std::vector<int32_t> Points, Ranges;
    } cases[] = {
        {0, 99, {}, {}},
        {0, 100, {}, {1}},
        {120, 250, {3}, {1}},          // the range from 100 reaches 150
        {151, 299, {3}, {}},
        {200, 500, {3, 0}, {4}},
        {2000, 3000, {}, {2}},         // inside the long range only
        {6001, 9000, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PointsIn(index, c.From, c.To), c.Points) << c.From << ".." << c.To;
        EXPECT_EQ(index.RangesIn(c.From, c.To), c.Ranges) << c.From << ".." << c.To;
    }
    EXPECT_EQ(index.NextBeginAfter(100), 3);
    EXPECT_EQ(index.NextBeginAfter(500), 2);
    EXPECT_EQ(index.NextBeginAfter(1000), -1);

    // A changed list is seen; an unchanged one is kept.
    std::vector<CUEARRAY> moved = cues;
    moved[3].SampleOffset = 700;
    index.Rebuild(moved, 5);
    EXPECT_EQ(PointsIn(index, 0, 800), (std::vector<int32_t>{0, 3}));
    index.Rebuild(moved, 4);
    EXPECT_EQ(index.RangesIn(250, 400), (std::vector<int32_t>{}));
}

TEST(CuePositions, OnePerColumnHowLongTheListIsOrHowLongItsRanges)
{
    // 100 000 ranges of 1000 samples, one every 10: a column of 1000 samples holds 100.
    std::vector<CUEARRAY> cues;
    for (int i = 0; i < 100000; ++i)
        cues.push_back(MakeCue(i * 10, 1000));
    CuePositionIndex index;
    index.Rebuild(cues, int32_t(cues.size()));
    const std::vector<int32_t> shown = index.RangesIn(500000, 600000, 1000);
    // One begun before the view per end column (one column), then one per begin column.
    EXPECT_LE(shown.size(), size_t(102));
    EXPECT_GE(shown.size(), size_t(100));
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(index.RangesIn(500000, 600000).size(), size_t(10001 + 100));  // without a step: all
}
}  // namespace
