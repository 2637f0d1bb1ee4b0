/*
 * Exercises the text type behind a cue's Label and Description, from plain construction to copies
 * on several threads. Texts added to a CueTextPool share blocks of storage, and the tests read
 * them after the pool is gone, so the texts themselves must keep their block alive. Changing one
 * text must leave its copies as they were.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cues/cue_list.h"
#include "cues/cue_text.h"

TEST(CueText, ReadsLikeTheBytesItWasMadeOf)
{
    // The length is given because construction from the bare literal would stop at the zero after
    // a.
    const std::string bytes("a\0b\xff", 4);  // stored bytes: zeros and any code page
    const CueText t(bytes);
    EXPECT_EQ(t.size(), 4u);
    EXPECT_EQ(std::string(t), bytes);
    EXPECT_EQ(t, bytes);
    EXPECT_EQ(t.view(), std::string_view(bytes));
    EXPECT_EQ(t.find('b'), 2u);
    EXPECT_EQ(t.substr(2), std::string("b\xff"));
    EXPECT_TRUE(CueText().empty());
    EXPECT_EQ(CueText(""), CueText());
    EXPECT_EQ("<" + CueText("x") + ">", "<x>");
    EXPECT_LT(CueText("a"), CueText("b"));
}

TEST(CueText, PoolTextsShareABlockAndOutliveThePool)
{
    std::vector<CueText> texts;
    {
        CueTextPool pool;
        for (int i = 0; i < 1000; ++i) texts.push_back(pool.Add("label " + std::to_string(i)));
        texts.push_back(pool.Add(std::string(5000, 'x')));  // longer than a block so far
        texts.push_back(pool.Add("<A> ", "joined"));
        EXPECT_TRUE(pool.Add("").empty());
    }
    EXPECT_TRUE(texts[0].SharesBlockWith(texts[1]));
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(texts[size_t(i)], "label " + std::to_string(i));
    EXPECT_EQ(texts[1000], std::string(5000, 'x'));
    EXPECT_EQ(texts[1001], "<A> joined");
}

TEST(CueText, AnEditChangesOnlyItsOwnCopy)
{
    CueTextPool pool;
    CUEARRAY a{0, 0, 1, pool.Add("shared label"), pool.Add("note")};
    CUEARRAY b = a;
    EXPECT_EQ(a, b);
    b.Label = "edited";
    b.Description += " more";
    EXPECT_EQ(a.Label, "shared label");
    EXPECT_EQ(a.Description, "note");
    EXPECT_EQ(b.Label, "edited");
    EXPECT_EQ(b.Description, "note more");
    // The assignment has moved b's label off the block it shared with a's when b was copied.
    EXPECT_FALSE(b.Label.SharesBlockWith(a.Label));

    // Set from a part of itself: the bytes are taken before the old ones are let go.
    a.Label = a.Label.view().substr(7);
    EXPECT_EQ(a.Label, "label");
    CueText self = a.Label;
    self = self;
    EXPECT_EQ(self, "label");
    // Moving a text onto itself must keep its value, not leave it empty.
    self = std::move(self);
    EXPECT_EQ(self, "label");
}

TEST(CueText, CopiesOnOtherThreadsLetTheBlockGoOnce)
{
    // Run under the sanitizers, a count that is not atomic shows as a race or a leak.
    std::vector<CueText> texts;
    {
        CueTextPool pool;
        for (int i = 0; i < 64; ++i) texts.push_back(pool.Add("text " + std::to_string(i)));
    }
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([texts] {
            for (int round = 0; round < 1000; ++round) {
                std::vector<CueText> copy = texts;
                ASSERT_EQ(copy[5], "text 5");
            }
        });
    for (auto& t : threads) t.join();
    // Read after the threads' copies are gone: the block must still live for this list.
    EXPECT_EQ(texts[63], "text 63");
}
