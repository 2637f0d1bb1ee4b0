// The duplicate test and the owner prefix that every reader of cues applies.
#include <gtest/gtest.h>

#include <random>

#include "cues/cue_rules.h"
#include "fakes.h"

namespace {

// The rule itself, one comparison with each earlier record.
std::vector<CUEARRAY> KeptByScan(const std::vector<CUEARRAY>& cues)
{
    // Quadratic on purpose: the first of several equal cues stays, later ones go, and the order is
    // kept. The hashed code is held to this result.
    std::vector<CUEARRAY> kept;
    for (const CUEARRAY& c : cues) {
        bool seen = false;
        for (const CUEARRAY& k : kept)
            seen = seen || SameCue(k, c);
        if (!seen)
            kept.push_back(c);
    }
    return kept;
}

// Few distinct values, so that equal cues and equal hashes of unequal ones are common.
std::vector<CUEARRAY> RandomCues(std::mt19937& rng, int n)
{
    std::vector<CUEARRAY> cues;
    // Yields 0 to k - 1. The unsigned cast keeps the remainder from going negative.
    auto pick = [&](int k) { return int(rng() % unsigned(k)); };
    const std::string texts[] = {"", "a", "ab", "Intro", "abcdefgh", "abcdefghi", "0123456789abcdefgh"};
    for (int i = 0; i < n; ++i)
        cues.push_back(MakeCue(pick(4) * 10, pick(2) * 5, texts[pick(7)], texts[pick(3)], pick(2) ? "rgn" : "trak"));
    return cues;
}

TEST(CueRules, HashedDuplicatesDropWhatTheScanDrops)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        // Rounds 0, 3, 6 use long unsorted lists, rounds 1, 4, 7 long sorted ones, and rounds 2,
        // 5, 8 sorted ones of 1 to 8 cues. The size is at least 1, which the remainder by
        // cues.size() below needs.
        std::vector<CUEARRAY> cues = RandomCues(rng, 1 + int(rng() % (round % 3 == 2 ? 8 : 300)));
        // In order of their places, as files hold them: equal places still hold duplicates.
        if (round % 3 != 0)
            std::stable_sort(cues.begin(), cues.end(), [](const CUEARRAY& a, const CUEARRAY& b) {
                return std::pair(a.SampleOffset, a.NumberOfSamples) < std::pair(b.SampleOffset, b.NumberOfSamples);
            });
        // About one round in four puts some cues in front of the file's. start stays below the
        // size, so at least one cue is left to test.
        const int32_t start = int32_t(rng() % 4 == 0 ? rng() % cues.size() : 0);
        std::vector<CUEARRAY> expected = KeptByScan(cues);
        // With the list's own records in front: the file's records are tested against them too.
        std::vector<CUEARRAY> expectedTail;
        // The front is copied with its own duplicates, because the call may drop cues from start
        // onwards but must leave those before it alone.
        std::vector<CUEARRAY> front(cues.begin(), cues.begin() + start);
        std::vector<CUEARRAY> frontKept = front;
        for (auto it = cues.begin() + start; it != cues.end(); ++it) {
            bool seen = false;
            for (const CUEARRAY& k : frontKept)
                seen = seen || SameCue(k, *it);
            if (!seen) {
                // Kept cues join the comparison list, so a later cue is dropped whether its equal
                // stood in the front or in the tail.
                frontKept.push_back(*it);
                expectedTail.push_back(*it);
            }
        }
        std::vector<CUEARRAY> work = cues;
        // The tail is compacted in place and the return value counts what was kept there. Slots
        // after start + kept are not looked at.
        const int32_t kept = DropDuplicateCues(work, start, int32_t(cues.size()) - start);
        ASSERT_EQ(std::vector<CUEARRAY>(work.begin() + start, work.begin() + start + kept), expectedTail)
            << "round " << round;
        ASSERT_EQ(std::vector<CUEARRAY>(work.begin(), work.begin() + start), front);

        // One record at a time, as the imports keep them.
        std::vector<CUEARRAY> slots;
        // The index is built over a vector that is still empty and grows later, when its storage
        // may move.
        CueDuplicateIndex index(slots);
        int32_t i = 0;
        for (const CUEARRAY& c : cues) {
            if (slots.size() <= size_t(i))
                slots.resize(size_t(i) + 1);
            slots[size_t(i)] = c;
            // A duplicate leaves i where it is, so the next cue overwrites its slot. For a, a, b:
            // slot 0 takes a, slot 1 takes the second a and then b, and i ends at 2.
            if (!index.IsDuplicateElseKeep(i))
                ++i;
        }
        // If the last cue was a duplicate it still sits in slot i; cutting to i removes it.
        slots.resize(size_t(i));
        ASSERT_EQ(slots, expected) << "round " << round;
    }
}

TEST(CueRules, PlacesStrictlyIncrease)
{
    const struct {
        std::vector<CUEARRAY> Cues;
        bool Increase;
    } cases[] = {
        {{}, true},
        {{MakeCue(5, 0, "a")}, true},
        {{MakeCue(5, 0, "a"), MakeCue(5, 1, "a"), MakeCue(6, 0, "a")}, true},
        {{MakeCue(5, 0, "a"), MakeCue(5, 0, "b")}, false},  // one place, other texts
        {{MakeCue(5, 2, "a"), MakeCue(5, 1, "a")}, false},
        {{MakeCue(6, 0, "a"), MakeCue(5, 9, "a")}, false},
        {{MakeCue(-5, 0, "a"), MakeCue(0, -1, "a"), MakeCue(0, 0, "a")}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlacesStrictlyIncrease(c.Cues, 0, int32_t(c.Cues.size())), c.Increase) << c.Cues.size();
    const std::vector<CUEARRAY> three = {MakeCue(9, 0, "a"), MakeCue(1, 0, "a"), MakeCue(2, 0, "a")};
    // The range starts at index 1, so the 9 in front does not count: 1 before 2 increases, while 9
    // before 1 does not.
    EXPECT_TRUE(PlacesStrictlyIncrease(three, 1, 2));
    EXPECT_FALSE(PlacesStrictlyIncrease(three, 0, 2));
}

TEST(CueRules, AChangedRecordIsComparedAsItIsNow)
{
    std::vector<CUEARRAY> cues = {MakeCue(1, 0, "a", "", "rgn"), MakeCue(2, 0, "a", "", "rgn"),
                                  MakeCue(2, 0, "a", "", "rgn")};
    CueDuplicateIndex index(cues);
    EXPECT_FALSE(index.IsDuplicateElseKeep(0));
    EXPECT_FALSE(index.IsDuplicateElseKeep(1));
    // Records 1 and 2 were equal; the new length parts them. The index has to be told after each
    // such change.
    cues[1].NumberOfSamples = 9;
    index.Changed(1);
    EXPECT_FALSE(index.IsDuplicate(2));
    // Now record 0 equals record 2, so the answer turns to true although record 0 was kept under
    // other values.
    cues[0].SampleOffset = 2;
    index.Changed(0);
    EXPECT_TRUE(index.IsDuplicate(2));
    // With record 0 forgotten, record 1 is left, and its length of 9 differs from record 2's 0.
    index.Forget(0);
    EXPECT_FALSE(index.IsDuplicate(2));
}

TEST(CueRules, OwnerPrefix)
{
    EXPECT_EQ(ApplyOwnerPrefix("Intro", "AB"), "<AB> Intro");
    EXPECT_EQ(ApplyOwnerPrefix("<XY> Intro", "AB"), "<XY> Intro");
    // An empty label still gets the prefix, with its trailing space.
    EXPECT_EQ(ApplyOwnerPrefix("", "AB"), "<AB> ");
    std::vector<CUEARRAY> cues = {MakeCue(0, 0, "x", "", ""), MakeCue(0, 0, "<y", "", "")};
    // An empty owner adds nothing, not even empty brackets.
    AddOwnerPrefix(cues, 0, 2, "");
    EXPECT_EQ(cues[0].Label, "x");
    AddOwnerPrefix(cues, 0, 2, "AB");
    EXPECT_EQ(cues[0].Label, "<AB> x");
    // The opening bracket alone is enough for a label to count as prefixed; no closing one is
    // needed.
    EXPECT_EQ(cues[1].Label, "<y");
}

}  // namespace
