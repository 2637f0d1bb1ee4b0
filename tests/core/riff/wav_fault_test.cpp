// Every file step of a write and a delete made to fail in turn (reads, length queries,
// writes, seeks, length changes, syncs, on the WAV file and on its journal): the file
// must come out byte-identical with a message shown, or the write must have succeeded
// whole.
#include "faulty_files.h"
#include "riff/wav_journal.h"
#include "wav_test_util.h"

namespace {

struct Scenario {
    const char* Name;
    bool Delete;
    bool Grows;
    bool Rf64 = false;  // the sizes in a ds64 chunk, a bext chunk and an extensible format in front
};

// Cues in front of the data (renamed on success), a LIST INFO and a smpl chunk behind
// the data that are kept, odd data with its pad byte, and an old list that is either big (the file
// shrinks) or small (it grows).
std::string Original(const Scenario& sc)
{
    std::string oldList =
        ListChunk("adtl", Labl(1, "old") + Note(77, std::string(sc.Grows ? 1 : 3000, 'n')));
    std::string front = CueChunk({{1, 900}}) + ListChunk("adtl", Labl(1, "front"));
    // A sample loop names the old cue 1, which moves behind the list's cues.
    std::string behind = CueChunk({{1, 5}}) + ListChunk("INFO", Chunk("INAM", "x")) + SmplChunk({1}) + oldList;
    if (sc.Rf64)
        return Rf64(Chunk("bext", std::string(602, 'b')) + ExtensibleFmt(1, 1, 44100, 24, 24) + front +
                        Data64Chunk(999) + behind,
                    999, "RF64");
    return Riff(FmtChunk() + front + DataChunk(999) + behind);
}

int RunCommand(WavFixture& f, FaultyFiles& files, const Scenario& sc)
{
    std::vector<CUEARRAY> list = {Cue(10, 0, "a"), Cue(20, 30, "b", "note")};
    if (sc.Grows)
        for (int i = 0; i < 40; ++i)
            list.push_back(Cue(100 + i, 0, "label " + std::to_string(i), std::string(50, 'q')));
    f.SetList(list);
    f.A.CueListEdited = true;
    if (sc.Delete) {
        f.T.Ui.Answers.push_back(MbResult::Yes);
        return DeleteCueListFromWav(f.A, files, SongPath);
    }
    return WriteCueListToWav(f.A, files, SongPath);
}

const Scenario Scenarios[] = {{"shrinking write", false, false},   {"growing write", false, true},
                               {"delete", true, false},             {"RF64 shrinking write", false, false, true},
                               {"RF64 growing write", false, true, true}, {"RF64 delete", true, false, true}};

TEST(WavFaults, EveryFailedStepLeavesTheFileAsItWasOrWritesItWhole)
{
    for (Scenario sc : Scenarios) {
        std::map<Step, int> steps;
        std::string written;
        int result = 0;
        {
            WavFixture f;
            f.Put(Original(sc));
            FaultyFiles files(f.Fs);
            result = RunCommand(f, files, sc);
            ASSERT_GT(result, 0) << sc.Name;
            written = f.File();
            ASSERT_NE(written, Original(sc));
            ASSERT_EQ(written.size() > Original(sc).size(), sc.Grows) << sc.Name;
            EXPECT_FALSE(f.Fs.Exists(JournalPathFor(SongPath)));
            steps = files.Counts;
        }
        int refused = 0;
        for (auto [step, count] : steps) {
            for (int k = 1; k <= count; ++k) {
                WavFixture f;
                f.Put(Original(sc));
                FaultyFiles files(f.Fs);
                files.FailStep = step;
                files.FailAt = k;
                std::string where = std::string(sc.Name) + " " + StepName(step) + " #" + std::to_string(k);
                int n = RunCommand(f, files, sc);
                EXPECT_FALSE(f.Fs.Exists(JournalPathFor(SongPath))) << where;
                if (n == result) {
                    EXPECT_TRUE(f.File() == written) << where;
                    continue;
                }
                ++refused;
                EXPECT_EQ(n, -1) << where;
                EXPECT_TRUE(f.File() == Original(sc)) << where;
                EXPECT_TRUE(f.A.CueListEdited) << where;
                EXPECT_TRUE(f.T.Ui.Statuses.empty()) << where << ": " << f.T.Ui.LastStatus();
                ASSERT_FALSE(f.T.Ui.Boxes.empty()) << where;
                EXPECT_EQ(f.T.Ui.Boxes.back().Caption.substr(0, 5), "Error") << where;
            }
        }
        EXPECT_GT(refused, 10) << sc.Name;
    }
}

TEST(WavFaults, TheWriteStepsShowTheirMessages)
{
    struct Case {
        Step FailStep;
        const char* Text;
    };
    for (Case c : {Case{Step::Sync, "Can't save what the write would change in WAV file '/music/song.wav' (to undo "
                                    "it after a crash). Is the disk full? Nothing has been written."},
                   Case{Step::Truncate, "Failed to truncate file '/music/song.wav' to the correct size."}}) {
        WavFixture f;
        f.Put(Original({"write", false, false}));
        FaultyFiles files(f.Fs);
        files.FailStep = c.FailStep;
        files.FailAt = 1;
        EXPECT_EQ(RunCommand(f, files, {"write", false, false}), -1);
        EXPECT_EQ(f.LastText(), c.Text);
        EXPECT_TRUE(f.File() == Original({"write", false, false}));
    }
}

TEST(WavFaults, AFailedRestoreIsReportedAndTheJournalKept)
{
    WavFixture f;
    f.Put(Original({"write", false, false}));
    FaultyFiles files(f.Fs);
    files.FailStep = Step::Write;
    files.FailAt = 4;  // the first three writes are the journal's
    files.FailForever = true;
    EXPECT_EQ(RunCommand(f, files, {"write", false, false}), -1);
    ASSERT_EQ(f.T.Ui.Boxes.size(), 2u);
    EXPECT_EQ(f.T.Ui.Boxes[0].Text, "Can't write to wav file '" + SongPath + "'.");
    EXPECT_EQ(f.T.Ui.Boxes[1].Text, "The WAV file '" + SongPath +
                                        "' could not be put back as it was after the failed write. It may be "
                                        "damaged; please check it or restore it from a copy.");
    // The next open, with the disk working again, rolls the file back from the journal.
    ASSERT_TRUE(f.Fs.Exists(JournalPathFor(SongPath)));
    f.T.Ui.Boxes.clear();
    f.A.CueListEdited = false;
    EXPECT_EQ(f.Read(), 2);
    EXPECT_EQ(f.T.Ui.Boxes.front().Text, "An interrupted write of '" + SongPath + "' has been undone.");
    EXPECT_TRUE(f.File() == Original({"write", false, false}));
    EXPECT_FALSE(f.Fs.Exists(JournalPathFor(SongPath)));
}

}  // namespace

namespace {

// The command stopped dead at every step that changes a file (as by a kill or a power
// loss): the next open rolls the file back from the journal, or finds the write done.
TEST(WavCrash, TheNextOpenFindsExactlyTheOldOrTheNewCues)
{
    for (Scenario sc : Scenarios) {
        std::map<Step, int> steps;
        std::string written;
        {
            WavFixture f;
            f.Put(Original(sc));
            FaultyFiles files(f.Fs);
            ASSERT_GT(RunCommand(f, files, sc), 0);
            written = f.File();
            steps = files.Counts;
        }
        int rolledBack = 0;
        for (Step step : {Step::Write, Step::Truncate, Step::Sync}) {
            for (int k = 1; k <= steps[step]; ++k) {
                WavFixture f;
                f.Put(Original(sc));
                FaultyFiles files(f.Fs);
                files.FailStep = step;
                files.FailAt = k;
                files.Crash = true;
                std::string where = std::string(sc.Name) + " " + StepName(step) + " #" + std::to_string(k);
                EXPECT_THROW(RunCommand(f, files, sc), FaultyFiles::Crashed) << where;
                f.T.Ui.Boxes.clear();
                f.A.CueListEdited = false;
                EXPECT_GE(f.Read(), 0) << where;
                const bool old = f.File() == Original(sc);
                EXPECT_TRUE(old || f.File() == written) << where;
                if (!f.T.Ui.Boxes.empty()) {
                    EXPECT_TRUE(old) << where;
                    EXPECT_EQ(f.T.Ui.Boxes.front().Text, "An interrupted write of '" + SongPath + "' has been undone.")
                        << where;
                    ++rolledBack;
                }
                EXPECT_FALSE(f.Fs.Exists(JournalPathFor(SongPath))) << where;
            }
        }
        EXPECT_GT(rolledBack, 2) << sc.Name;
    }
}

// A journal is applied only to the file it was made for, in a state the write could
// have left; otherwise it is kept aside and the file left alone.
TEST(WavCrash, AJournalIsNeverAppliedToAFileChangedSince)
{
    auto crashedWrite = [](WavFixture& f) {
        f.Put(Original({"write", false, false}));
        FaultyFiles files(f.Fs);
        files.FailStep = Step::Sync;
        files.FailAt = 2;  // after the tail is written, before it is synced
        files.Crash = true;
        EXPECT_THROW(RunCommand(f, files, {"write", false, false}), FaultyFiles::Crashed);
        f.T.Ui.Boxes.clear();
        f.A.CueListEdited = false;
        EXPECT_TRUE(f.Fs.Exists(JournalPathFor(SongPath)));
    };
    const std::string journal = JournalPathFor(SongPath);
    {
        // Saved again by another program (a save by rename gives a new file).
        WavFixture f;
        crashedWrite(f);
        const std::string other = SimpleWav(CueChunk({{1, 3}}));
        f.Put(other);
        EXPECT_EQ(f.Read(), 1);
        EXPECT_EQ(f.T.Ui.Boxes.front().Caption, "Warning");
        EXPECT_EQ(f.T.Ui.Boxes.front().Text,
                  "An interrupted write of '" + SongPath +
                      "' was found, but the file has been changed by another program since, so it has not been "
                      "undone. The bytes saved before that write are kept in '" + journal + ".1'.");
        EXPECT_TRUE(f.File() == other);
        EXPECT_FALSE(f.Fs.Exists(journal));
        EXPECT_TRUE(f.Fs.Exists(journal + ".1"));
    }
    {
        // Locked by another program: left for later, and a write is refused.
        WavFixture f;
        crashedWrite(f);
        const std::string state = f.File();
        f.Fs.SetLocked(SongPath, true);
        f.SetList({Cue(1, 0, "x")});
        EXPECT_EQ(f.Write(), -1);
        EXPECT_EQ(f.LastText(), "'" + SongPath + "' is in use by another program.");
        EXPECT_TRUE(f.File() == state);
        EXPECT_TRUE(f.Fs.Exists(journal));
        f.Fs.SetLocked(SongPath, false);
        f.T.Ui.Boxes.clear();
        EXPECT_EQ(f.Read(), 2);
        EXPECT_TRUE(f.File() == Original({"write", false, false}));
    }
    {
        // A journal cut short was being written while the WAV file was untouched: deleted.
        WavFixture f;
        f.Put(Original({"write", false, false}));
        std::string bytes = "SMXJRNL1" + std::string(40, '\x01');
        f.Fs.Put(journal, bytes);
        EXPECT_EQ(f.Read(), 2);
        EXPECT_TRUE(f.T.Ui.Boxes.empty());
        EXPECT_FALSE(f.Fs.Exists(journal));
        EXPECT_TRUE(f.File() == Original({"write", false, false}));
    }
}

// Where the file's folder takes no journal (no write access) the write goes on with its
// journal in the user's journal folder, and a failure is still undone.
TEST(WavCrash, AFolderWithoutWriteAccessKeepsTheJournalInTheUsersFolder)
{
    WavFixture f;
    f.Put(Original({"write", false, true}));
    f.Fs.SetFolderReadOnly(true);
    FaultyFiles files(f.Fs);
    files.FailStep = Step::Sync;
    files.FailAt = 2;  // the first sync is the journal's
    EXPECT_EQ(RunCommand(f, files, {"write", false, true}), -1);
    EXPECT_EQ(f.LastText(), "Can't write to wav file '" + SongPath + "'.");
    EXPECT_TRUE(f.File() == Original({"write", false, true}));
    FaultyFiles working(f.Fs);
    EXPECT_GT(RunCommand(f, working, {"write", false, true}), 0);
}

}  // namespace
