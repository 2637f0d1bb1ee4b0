// A write keeps what the file held: every cue chunk and adtl list is read, what the
// reader does not interpret is written back with its cue, and a write that would still
// drop something is refused. Checked on cases and over foreign files by one invariant.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>

#include "wav_test_util.h"
#include "wav_write_invariant.h"

namespace {

// A sub-chunk this program does not interpret (a "file" record: identifier, media type, data).
std::string FileRecord(uint32_t id, const std::string& data) { return Chunk("file", U32(id) + "TEXT" + data); }
// An "ltxt" with codes and a text behind its purpose.
std::string LtxtWithText(uint32_t id, uint32_t length, const std::string& text)
{
    return Chunk("ltxt", U32(id) + U32(length) + "rgn " + U16(49) + U16(9) + U16(1) + U16(1252) + text);
}

std::vector<std::string> Labels(const std::vector<CUEARRAY>& cues)
{
    std::vector<std::string> out;
    for (const auto& c : cues)
        out.push_back(std::to_string(c.SampleOffset) + ":" + c.Label + (c.Description.empty() ? "" : "/" + c.Description) +
                      (c.NumberOfSamples ? "+" + std::to_string(c.NumberOfSamples) : ""));
    std::sort(out.begin(), out.end());
    return out;
}

TEST(WavKeep, EveryCueChunkAndListIsReadAndKeptThroughAWrite)
{
    struct Case {
        const char* Name;
        std::string Front;   // in front of the data chunk
        std::string Behind;  // behind the audio
        std::vector<std::string> Cues;  // as read before and after the write (the new cue aside)
    };
    const std::vector<Case> cases = {
        {"two cue chunks behind the audio", "",
         CueChunk({{1, 100}}) + ListChunk("adtl", Labl(1, "first")) + CueChunk({{1, 200}, {2, 300}}) +
             ListChunk("adtl", Labl(1, "second") + Labl(2, "third")),
         {"100:first", "200:second", "300:third"}},
        {"labels in a second list", "",
         CueChunk({{1, 100}, {2, 200}}) + ListChunk("adtl", Labl(1, "one")) + ListChunk("INFO", Chunk("INAM", "x")) +
             ListChunk("adtl", Labl(2, "two") + Note(2, "n") + Ltxt(2, 50)),
         {"100:one", "200:two/n+50"}},
        {"the list in front, its cue chunk behind", ListChunk("adtl", Labl(1, "front") + Ltxt(1, 7)),
         CueChunk({{1, 100}}), {"100:front+7"}},
        {"cue chunks on both sides, each with its list",
         CueChunk({{1, 10}}) + ListChunk("adtl", Labl(1, "ahead")), CueChunk({{1, 20}}) + ListChunk("adtl", Labl(1, "behind")),
         {"10:ahead", "20:behind"}},
        {"a later label replaces an earlier one, which is kept", "",
         CueChunk({{1, 100}}) + ListChunk("adtl", Labl(1, "early") + Labl(1, "late")), {"100:late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WavFixture f;
        const std::string before = Riff(FmtChunk() + c.Front + DataChunk(1000) + c.Behind);
        f.Put(before);
        ASSERT_GE(f.Read(), 0);
        EXPECT_EQ(Labels(f.List()), c.Cues);
        f.SetList({Cue(5, 0, "new")});
        ASSERT_GE(f.Write(), 1) << f.LastText();
        EXPECT_EQ(write_invariant::Check(before, f.File(), f.List()), "");
        ASSERT_GE(f.Read(), 0);
        std::vector<std::string> want = c.Cues;
        want.push_back("5:new");
        std::sort(want.begin(), want.end());
        EXPECT_EQ(Labels(f.List()), want);
    }
    // The replaced label stays in the file, in front of the one that is read.
    WavFixture f;
    f.Put(SimpleWav(CueChunk({{1, 100}}) + ListChunk("adtl", Labl(1, "early") + Labl(1, "late"))));
    f.SetList({Cue(5, 0, "new")});
    ASSERT_EQ(f.Write(), 2);
    const std::string after = f.File();
    EXPECT_LT(after.find(Labl(2, "early")), after.find(Labl(2, "late")));
}

TEST(WavKeep, WhatIsNotInterpretedGoesBackWithItsCueUnderItsNewNumber)
{
    WavFixture f;
    const std::string file = FileRecord(7, "payload");
    const std::string ltxt = LtxtWithText(7, 40, "region text");
    const std::string before = SimpleWav(CueChunk({{7, 300}}) + ListChunk("adtl", Labl(7, "old") + file + ltxt));
    f.Put(before);
    f.SetList({Cue(100, 0, "new")});
    ASSERT_EQ(f.Write(), 2) << f.LastText();
    const std::string after = f.File();
    EXPECT_EQ(write_invariant::Check(before, after, f.List()), "");
    // The file's cue is now number 2: its records carry that number, byte for byte otherwise.
    EXPECT_NE(after.find(FileRecord(2, "payload")), std::string::npos);
    EXPECT_NE(after.find(LtxtWithText(2, 40, "region text")), std::string::npos);
    // Written again with the list the file now holds: nothing grows or changes.
    ASSERT_EQ(f.Read(), 2);
    ASSERT_EQ(f.Write(), 2);
    EXPECT_EQ(f.File(), after);
    // Read into the list, moved in it and written: the moved cue keeps its records.
    f.A.Cues[size_t(f.A.Cues[0].SampleOffset == 300 ? 0 : 1)].Label = "renamed";
    ASSERT_EQ(f.Write(), 3);
    EXPECT_NE(f.File().find(FileRecord(3, "payload")), std::string::npos);
}

TEST(WavKeep, AWriteThatWouldDropWhatItCannotPlaceIsRefused)
{
    struct Case {
        const char* Name;
        std::string Behind;
        std::string Named;
    };
    const std::vector<Case> cases = {
        {"a record of no cue", CueChunk({{1, 100}}) + ListChunk("adtl", Labl(1, "a") + FileRecord(9, "lost")),
         "a 'file' chunk in an adtl list that belongs to no Cue"},
        {"bytes that are no sub-chunk", CueChunk({{1, 100}}) + ListChunk("adtl", Labl(1, "a") + "\x01\x02\x03\x04"),
         "bytes in an adtl list that are not in sub-chunks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        WavFixture f;
        const std::string before = SimpleWav(c.Behind);
        f.Put(before);
        f.SetList({Cue(5, 0, "new")});
        EXPECT_EQ(f.Write(), -1);
        EXPECT_EQ(f.File(), before);
        EXPECT_EQ(f.LastText(), "The WAV file '" + SongPath + "' holds " + c.Named +
                                    ", which this program can't keep. The Cue List can't be written without losing "
                                    "it; nothing has been written.");
        // Deleting the Cue List is asked for: it goes on.
        EXPECT_EQ(f.Delete(), 1);
    }
    // A label of no cue describes nothing and is not kept (as a read ignores it).
    WavFixture f;
    f.Put(SimpleWav(CueChunk({{1, 100}}) + ListChunk("adtl", Labl(1, "a") + Labl(9, "none"))));
    f.SetList({Cue(5, 0, "new")});
    EXPECT_EQ(f.Write(), 2);
}

// Every foreign WAV file, written into: with a new cue, and with its own cues read and
// written back. A write either keeps everything or is refused with the file unchanged.
TEST(WavKeep, TheInvariantHoldsOverForeignFiles)
{
    // Beside the source tree (a clone), or beside the folder of work trees.
    const std::filesystem::path source = std::filesystem::path(SMX_TESTS_DIR).parent_path();
    std::filesystem::path folder = source.parent_path() / "shared" / "corpus" / "wav";
    if (!std::filesystem::is_directory(folder))
        folder = source.parent_path().parent_path() / "shared" / "corpus" / "wav";
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << "no test corpus beside " << source;
    int written = 0, refused = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (bool own : {false, true}) {
            SCOPED_TRACE(entry.path().filename().string() + (own ? " (its own cues)" : " (a new cue)"));
            WavFixture f(100000);
            f.Put(before);
            const int read = f.Read();
            if (!own)
                f.SetList({Cue(1, 0, "new")}, f.A.SampleRate > 0 ? f.A.SampleRate : 44100);
            else if (read <= 0)
                continue;
            f.T.Ui.Boxes.clear();
            if (f.Write() < 0) {
                EXPECT_EQ(f.File(), before);
                ++refused;
                continue;
            }
            ++written;
            EXPECT_EQ(write_invariant::Check(before, f.File(), f.List()), "");
        }
    }
    std::cout << written << " writes checked, " << refused << " refused\n";
    EXPECT_GT(written, 0);
}

}  // namespace
