// Where a write keeps its journal: beside the file, or where that folder takes none in
// the user's own journal folder; never nowhere. What is found at the journal's name, and
// what the journal tells of the file it belongs to.
#include <unordered_map>

#include "base/fnv.h"
#include "base/paths.h"
#include "commands/dispatch.h"
#include "crashed_write.h"
#include "faulty_files.h"
#include "riff/wav_journal.h"
#include "wav_test_util.h"

namespace {

const std::string Beside = JournalPathFor(SongPath);
const std::string Original = SimpleWav(CueChunk({{1, 5}}) + ListChunk("adtl", Labl(1, "old")));

std::string PrivateJournalOf(MemoryFileSystem& fs)
{
    FileIdentity id;
    fs.IdentityOf(SongPath, id);
    std::string why;
    return PrivateJournalPath(fs.JournalFolder(why, false), id);
}

TEST(WavJournalPlace, AFolderThatTakesNoJournalUsesTheUsersOwn)
{
    struct Case {
        const char* Name;
        bool ReadOnly;
        bool Blocked;  // another user's file at the journal's name
    };
    for (const Case& c : {Case{"a folder without write access", true, false},
                          Case{"a name blocked by another user's file", false, true}}) {
        SCOPED_TRACE(c.Name);
        WavFixture f;
        f.Put(Original);
        if (c.Blocked) {
            f.Fs.Put(Beside, "not a journal");
            f.Fs.SetFacts(Beside, {true, 2000, 0644, 1});
        }
        f.Fs.SetFolderReadOnly(c.ReadOnly);
        CrashAfterTheTail(f);
        ASSERT_NE(f.File(), Original);
        EXPECT_TRUE(f.Fs.Exists(PrivateJournalOf(f.Fs)));
        // The next open finds it there and undoes the write.
        EXPECT_EQ(f.Read(), 1);
        EXPECT_EQ(f.File(), Original);
        EXPECT_FALSE(f.Fs.Exists(PrivateJournalOf(f.Fs)));
        // A write done whole leaves no journal anywhere.
        f.T.Ui.Boxes.clear();
        f.SetList({Cue(10, 0, "a")});
        EXPECT_EQ(f.Write(), 2);
        EXPECT_FALSE(f.Fs.Exists(PrivateJournalOf(f.Fs)));
        EXPECT_EQ(f.Fs.Exists(Beside), c.Blocked);
    }
}

TEST(WavJournalPlace, WithoutAnyPlaceForAJournalTheWriteIsRefused)
{
    WavFixture f;
    f.Put(Original);
    f.Fs.SetFolderReadOnly(true);
    f.Fs.SetJournalFolder("");
    f.SetList({Cue(10, 0, "a")});
    EXPECT_EQ(f.Write(), -1);
    EXPECT_EQ(f.File(), Original);
    EXPECT_EQ(f.LastText(), "Can't write the Cue List to WAV file '" + SongPath +
                                "': the record of what the write changes (to undo it after a crash) can be kept "
                                "neither beside the file nor in your own folder for such records (there is no "
                                "per-user folder). Nothing has been written.");
}

TEST(WavJournalPlace, AHarmlessLeftoverIsReplacedByTheNextWrite)
{
    // A rollback whose journal could not be deleted (a folder that became read-only).
    WavFixture f;
    f.Put(Original);
    CrashAfterTheTail(f);
    f.Fs.SetFolderReadOnly(true);
    EXPECT_EQ(f.Read(), 1);
    EXPECT_NE(f.LastText().find("could not be deleted; it does no harm"), std::string::npos);
    EXPECT_EQ(f.File(), Original);
    // It was emptied, so it cannot undo a later write; that write replaces it.
    EXPECT_EQ(f.Fs.Get(Beside), "");
    f.T.Ui.Boxes.clear();
    f.SetList({Cue(10, 0, "a")});
    EXPECT_EQ(f.Write(), 2);
    EXPECT_TRUE(f.T.Ui.Boxes.empty());
    const std::string written = f.File();
    EXPECT_EQ(f.Read(), 2);
    EXPECT_EQ(f.File(), written);
    EXPECT_TRUE(f.T.Ui.Boxes.empty());
}

TEST(WavJournalPlace, AFolderSyncThatFailsAfterTheJournalsRemovalIsReported)
{
    WavFixture f;
    f.Put(Original);
    f.SetList({Cue(10, 0, "a")});
    struct SyncFails : FaultyFiles {
        using FaultyFiles::FaultyFiles;
        int Syncs = 0;
        bool SyncFolder(const std::string& path) override { return ++Syncs == 1 && FaultyFiles::SyncFolder(path); }
    } failing(f.Fs);
    EXPECT_EQ(WriteCueListToWav(f.A, failing, SongPath), 2);
    EXPECT_EQ(failing.Syncs, 4);  // the journal's creation, then the removal three times
    ASSERT_EQ(f.T.Ui.Boxes.size(), 1u);
    EXPECT_EQ(f.T.Ui.Boxes[0].Icon, MbIcon::Error);
    EXPECT_EQ(f.LastText(), "The Cue List has been written to WAV file '" + SongPath +
                                "', but the removal of the record kept while writing could not be made durable. "
                                "After a power cut the write may be undone when the file is opened next.");
}

TEST(WavJournalPlace, AJournalCutShortBesideAWrittenFileIsKeptAside)
{
    WavFixture f;
    f.Put(Original);
    CrashAfterTheTail(f);
    const std::string crashed = f.File();
    std::string journal = f.Fs.Get(Beside);
    journal.resize(journal.size() - 5);  // the end of the trailer lost
    f.Fs.Put(Beside, journal);
    f.Fs.SetFacts(Beside, {true, 1000, 0600, 1});
    f.Read();
    EXPECT_EQ(f.File(), crashed);
    EXPECT_EQ(f.Fs.Get(Beside + ".1"), journal);
    ASSERT_FALSE(f.T.Ui.Boxes.empty());
    EXPECT_NE(f.T.Ui.Boxes.front().Text.find("is damaged"), std::string::npos);
}

// Two names of 250 bytes whose shortened names would share 32 bits of hash.
TEST(WavJournalPlace, LongNamesThatShareAShortHashGetTwoJournals)
{
    std::unordered_map<uint32_t, std::string> seen;
    std::string first, second;
    for (int i = 0; second.empty(); ++i) {
        const std::string name = std::string(240, 'n') + std::to_string(i) + ".wav";
        const uint32_t low = uint32_t(Fnv1a(name.data(), name.size()));
        auto [it, added] = seen.emplace(low, name);
        if (!added) {
            first = it->second;
            second = name;
        }
    }
    const std::string a = "/music/" + first, b = "/music/" + second;
    ASSERT_NE(JournalPathFor(a), JournalPathFor(b));
    // Even where two share one, the journal names its file: the other one leaves it alone.
    WavFixture f;
    f.Fs.Put(a, Original);
    FaultyFiles files(f.Fs);
    files.FailStep = Step::Sync;
    files.FailAt = 2;
    files.Crash = true;
    f.SetList({Cue(10, 0, "a")});
    EXPECT_THROW(WriteCueListToWav(f.A, files, a), FaultyFiles::Crashed);
    f.Fs.Put(b, Original);
    f.Fs.Rename(JournalPathFor(a), JournalPathFor(b));  // as if both had one name
    f.T.Ui.Boxes.clear();
    EXPECT_EQ(ReadCueListFromWav(f.A, f.Fs, b), 1);
    EXPECT_TRUE(f.Fs.Exists(JournalPathFor(b)));
    EXPECT_FALSE(f.Fs.Exists(JournalPathFor(b) + ".1"));
    EXPECT_EQ(f.Fs.Get(b), Original);
}

}  // namespace

namespace {

// What stands at the journal's name is reported once per command line, though the
// selection and the read both look for it.
TEST(WavJournalPlace, EachWarningIsGivenOncePerCommandLine)
{
    WavFixture f;
    f.Put(Original);
    TestApp t(1000, &f.Fs);
    f.Fs.Put(Beside, "not a journal");
    f.Fs.SetFacts(Beside, {true, 2000, 0644, 1});
    ProcessCommandLine(t.A, {SongPath, "-r"});
    int warnings = 0;
    for (const auto& box : t.Ui.Boxes)
        warnings += box.Text.find("'" + Beside + "' stands where") == 0;
    EXPECT_EQ(warnings, 1);
    // A later command outside the command line tells it again.
    ReadCueListFromWav(t.A, f.Fs, SongPath);
    EXPECT_EQ(t.Ui.LastBox().Text.find("'" + Beside + "' stands where"), 0u);
}

}  // namespace
