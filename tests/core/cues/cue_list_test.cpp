/*
 * Checks the cue list's rules: type codes and names, the bytes kept with a cue, the sort key,
 * sorting, duplicates and capacity. The sorting and duplicate tests put cues into a TestApp with
 * SetList and call the App method; the sorting tests then read the result back from its slots,
 * most through List. Since CueId is not part of the sort key, it serves as a tag showing where a
 * cue stood before sorting. Two tests with random input compare the code with a slower reference
 * that builds whole keys, and their fixed seeds make a failing round repeatable.
 */
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "fakes.h"

namespace {

// Fills existing slots and does not grow Cues, so the app must have room for the whole list. Slots
// past the new CueCount keep their old contents.
void SetList(App& a, const std::vector<CUEARRAY>& cues)
{
    for (size_t i = 0; i < cues.size(); ++i)
        a.Cues[i] = cues[i];
    a.CueCount = static_cast<int32_t>(cues.size());
}

std::vector<CUEARRAY> List(const App& a) { return {a.Cues.begin(), a.Cues.begin() + a.CueCount}; }
}

TEST(CueTypes, NamesAndCodes)
{
    const std::pair<const char*, const char*> table[] = {
        {"rgn", "Basic"}, {"beat", "Beat"}, {"trak", "Track"}, {"indx", "Index"}};
    for (auto [code, name] : table) {
        EXPECT_EQ(CueTypeName(code), name);
        EXPECT_EQ(CueTypeCode(name), code);
    }
    // Codes must match exactly: a trailing space or capitals give an empty name. In the other
    // direction an unknown name falls back to "rgn".
    EXPECT_EQ(CueTypeName("rgn "), "");
    EXPECT_EQ(CueTypeName("RGN"), "");
    EXPECT_EQ(CueTypeName(""), "");
    EXPECT_EQ(CueTypeCode("basic"), "rgn");
    EXPECT_EQ(CueTypeCode("Whatever"), "rgn");
}

// The bytes a file kept for a cue go with each copy of it, never shared between copies.
TEST(CueKeptData, CopiesOwnTheirBytesAndCompareByThem)
{
    CUEARRAY a(10, 0, 1, "a");
    EXPECT_TRUE(a.Kept.Empty());
    // The length is given because the bytes contain NULs: 4 + 1 + 3 + 2 = 10. Built from the bare
    // literal, the string would end after five bytes.
    a.Kept.ChangeChunks() = std::string("file\x02\0\0\0ab", 10);
    CUEARRAY b = a;
    EXPECT_EQ(b.Kept, a.Kept);
    b.Kept.ChangeChunks() += "x";
    b.Kept.ChangeLtxtTail() = "codes";
    EXPECT_EQ(a.Kept.Chunks(), std::string("file\x02\0\0\0ab", 10));
    EXPECT_EQ(a.Kept.LtxtTail(), "");
    EXPECT_FALSE(b.Kept == a.Kept);
    a = b;
    EXPECT_EQ(a.Kept, b.Kept);
    CUEARRAY c = std::move(b);
    EXPECT_EQ(c.Kept, a.Kept);
    c.Kept.ClearLtxtTail();
    c.Kept.ChangeChunks().clear();
    EXPECT_TRUE(c.Kept.Empty());
    EXPECT_EQ(c.Kept, CueKeptData{});  // emptied equals never set
}

TEST(CueSortKey, PadsNumbersAndJoinsTexts)
{
    // Begin and length are padded to ten characters, then label, description and type follow with
    // no separator. A minus sign takes one of the ten places, so -5 becomes "-000000005".
    EXPECT_EQ(CueSortKey(MakeCue(5, 0, "A", "z", "rgn")), "00000000050000000000Azrgn");
    EXPECT_EQ(CueSortKey(MakeCue(-5, 12)), "-0000000050000000012");
}

// The keys compared without making them, against the keys made and compared as bytes.
TEST(CueSortKey, ComparedInPlaceAsTheKeysCompare)
{
    // "\xFF" must sort after the letters, as an unsigned byte, and the embedded NUL must not end a
    // text. "a" + "b" and "ab" + "" join to the same key, so they must compare equal.
    const std::string texts[] = {"", "a", "ab", "b", "\xFF", std::string("a\0b", 3), "rgn"};
    const int32_t numbers[] = {0, 1, 9, 10, -1, -5, 2147483647, -2147483647 - 1, 999999999, 1000000000};
    std::mt19937 random(3);
    auto pick = [&](const auto& table) { return table[random() % std::size(table)]; };
    for (int round = 0; round < 20000; ++round) {
        const CUEARRAY a = MakeCue(pick(numbers), pick(numbers), pick(texts), pick(texts), pick(texts));
        CUEARRAY b = MakeCue(pick(numbers), pick(numbers), pick(texts), pick(texts), pick(texts));
        // Independent picks would seldom agree, and the numbers would decide nearly every round.
        // Sharing the begin in odd rounds and the length in two of three lets the texts decide as
        // well.
        if (round % 2) b.SampleOffset = a.SampleOffset;
        if (round % 3) b.NumberOfSamples = a.NumberOfSamples;
        const int want = CueSortKey(a).compare(CueSortKey(b));
        // compare() promises only a sign, so it is folded to -1, 0 or 1, the exact values expected
        // of CompareCueSortKeys.
        ASSERT_EQ(CompareCueSortKeys(a, b), want < 0 ? -1 : want > 0 ? 1 : 0) << a << " " << b;
    }
}

TEST(SortCueList, OrdersByBeginLengthThenJoinedText)
{
    TestApp t;
    SetList(t.A, {MakeCue(100, 50, "b"), MakeCue(100, 0, "z"), MakeCue(7, 0), MakeCue(100, 50, "A", "z"), MakeCue(100, 50, "Ab"),
                  MakeCue(100, 50, "b", "", "x")});
    // Two identical keys keep their order: tag them through CueId.
    t.A.Cues[0].CueId = 1;
    // Now has the same key as slot 0; ids 1 and 2 must come out in that order.
    t.A.Cues[5] = MakeCue(100, 50, "b");
    t.A.Cues[5].CueId = 2;
    t.A.SortCueList();
    std::vector<CUEARRAY> got = List(t.A);
    ASSERT_EQ(got.size(), 6u);
    EXPECT_EQ(got[0].SampleOffset, 7);
    EXPECT_EQ(got[1].NumberOfSamples, 0);  // point before range at the same begin
    EXPECT_EQ(got[2].Label, "Ab");  // "Ab" + "" sorts before "A" + "z"
    EXPECT_EQ(got[3].Label, "A");
    EXPECT_EQ(got[3].Description, "z");
    EXPECT_EQ(got[4].CueId, 1);
    EXPECT_EQ(got[5].CueId, 2);
    EXPECT_EQ(t.Ui.LastStatus(), "Sorting the cue list, please wait...");
}

TEST(SortCueList, ShortListsAreLeftAloneSilently)
{
    for (int n : {0, 1}) {
        TestApp t;
        SetList(t.A, std::vector<CUEARRAY>(static_cast<size_t>(n), MakeCue(3, 0)));
        // Drops earlier messages, so that anything found below comes from the sort.
        t.Ui.Statuses.clear();
        t.A.SortCueList();
        EXPECT_TRUE(t.Ui.Statuses.empty());
    }
}

TEST(SortCueList, NegativeBeginsSortWithoutCrashing)
{
    TestApp t;
    SetList(t.A, {MakeCue(10, 0), MakeCue(-5, 0), MakeCue(0, 0)});
    t.A.SortCueList();
    // Byte order in the C locale: '-' (0x2d) sorts before '0'.
    EXPECT_EQ(t.A.Cues[0].SampleOffset, -5);
    EXPECT_EQ(t.A.Cues[1].SampleOffset, 0);
    EXPECT_EQ(t.A.Cues[2].SampleOffset, 10);
}

// The order of a stable sort comparing the keys with the collation, in the locales there are.
TEST(SortCueList, SameOrderAsComparingWithTheCollation)
{
    std::vector<std::locale> locales{std::locale::classic()};
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8", "de_DE.UTF-8"}) {
        try {
            // The constructor throws for a locale the system lacks; that one is skipped, and the
            // classic locale is still tested.
            locales.emplace_back(name);
        } catch (const std::exception&) {
        }
    }
    std::mt19937 random(15);
    const std::string texts[] = {"", "a", "A", "b", "ab", "\xC3\xA4", "\xFF", std::string("a\0b", 3), "a b", "-"};
    for (const auto& locale : locales)
        for (int round = 0; round < 200; ++round) {
            TestApp t;
            t.A.Collation = locale;
            std::vector<CUEARRAY> list;
            const int count = 2 + static_cast<int>(random() % 40);
            for (int i = 0; i < count; ++i) {
                // Begins from -1 to 3 and lengths from 0 to 2 collide often, leaving the order to
                // the texts and to stability.
                CUEARRAY cue = MakeCue(static_cast<int32_t>(random() % 5) - 1, static_cast<int32_t>(random() % 3),
                                       texts[random() % std::size(texts)], texts[random() % std::size(texts)]);
                cue.CueId = i;
                list.push_back(cue);
            }
            // Every fourth list is in order already.
            const auto& collate = std::use_facet<std::collate<char>>(locale);
            auto before = [&](const CUEARRAY& a, const CUEARRAY& b) {
                const std::string ka = CueSortKey(a), kb = CueSortKey(b);
                return collate.compare(ka.data(), ka.data() + ka.size(), kb.data(), kb.data() + kb.size()) < 0;
            };
            if (round % 4 == 0) std::stable_sort(list.begin(), list.end(), before);
            std::vector<CUEARRAY> want = list;
            std::stable_sort(want.begin(), want.end(), before);
            SetList(t.A, list);
            t.A.SortCueList();
            const std::vector<CUEARRAY> got = List(t.A);
            ASSERT_EQ(got.size(), want.size());
            // Ids are unique within a list, so equal ids at each place prove the same order, ties
            // included.
            for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i].CueId, want[i].CueId) << locale.name() << " " << round;
        }
}

TEST(IsDuplicateCue, ExactMatchOfEverythingButTheId)
{
    TestApp t;
    SetList(t.A, {MakeCue(1, 2, "L", "N", "rgn"), MakeCue(1, 2, "L", "N", "rgn"), MakeCue(1, 2, "l", "N", "rgn")});
    t.A.Cues[1].CueId = 99;
    // Only the later of two equal cues counts as the duplicate, so removing duplicates keeps the
    // first.
    EXPECT_FALSE(t.A.IsDuplicateCue(0));
    EXPECT_TRUE(t.A.IsDuplicateCue(1));
    EXPECT_FALSE(t.A.IsDuplicateCue(2));  // differs in case only
    t.A.Config.DeleteDuplicateCues = false;
    EXPECT_FALSE(t.A.IsDuplicateCue(1));
}

TEST(CheckCueCapacity, LastSlotFitsNextIsRefused)
{
    TestApp t(3);
    // The argument is a slot index: with room for 3 cues, 2 is the last that fits.
    EXPECT_TRUE(t.A.CheckCueCapacity(2));
    EXPECT_TRUE(t.Ui.Boxes.empty());
    EXPECT_FALSE(t.A.CheckCueCapacity(3));
    ASSERT_EQ(t.Ui.Boxes.size(), 1u);
    EXPECT_EQ(t.Ui.Boxes[0].Text, "Maximum number of Cues (3) reached - can't proceed!");
    EXPECT_EQ(t.Ui.Boxes[0].Caption, "Error");
    EXPECT_EQ(t.Ui.Boxes[0].Icon, MbIcon::Error);
}
