// The window program's copy of an unsaved list: every byte back, one copy per running
// instance, a live instance's never offered, a dead one's offered once and replaced.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/recovery.h"
#include "commands/dispatch.h"
#include "fakes.h"
#include "commands/wav_cues.h"
#include "riff/memory_files.h"
#include "riff/riff_file.h"
#include "wav_builder.h"

namespace fs = std::filesystem;

namespace {

RecoveredList NastyList()
{
    RecoveredList l;
    l.WavFileName = "/music/side \"A\"\n100% live.wav";
    l.AudioFileName = "/music/side A.flac";
    l.AlbumPerformer = "  The Band  ";
    l.AlbumTitle = "Live at %20 the \r\n Hall";
    l.Format.FormatPoints = "%cue: %label";
    l.Format.FormatTimeFractionalDigitsSec = 1;
    l.SampleRate = 48000;
    l.Cues = {MakeCue(0, 0, "Intro", "", "rgn"), MakeCue(48000, 960000, "Two\nlines %0A", "a \"note\"", "trak"),
              MakeCue(100, 5, std::string("nul\0byte", 8), "  blanks  ", "indx"), MakeCue(7, 0, "", "", "beat")};
    // What a read from a WAV file keeps beside the fields: identifiers, an ltxt's codes
    // and text, sub-chunks of other kinds.
    l.Cues[1].CueId = 7;
    l.Cues[1].Kept.ChangeLtxtTail() = std::string("\x31\0\x09\0\x01\0\x01\0\xE4\x04 text: %0A\r\n", 18);
    l.Cues[3].CueId = int32_t(0xFFFFFFF0u);
    l.Cues[3].Kept.ChangeChunks() = std::string("file\x06\0\0\0\x04\0\0\0ab", 14);
    return l;
}

std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(RecoveryFile, EveryByteComesBack)
{
    const RecoveredList l = NastyList();
    const std::string bytes = EncodeRecoveredList("1.8.5", l, int32_t(l.Cues.size()));
    const auto back = DecodeRecoveredList(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, l);
    // Only the cues in use.
    const auto two = DecodeRecoveredList(EncodeRecoveredList("1.8.5", l, 2));
    ASSERT_TRUE(two);
    EXPECT_EQ(two->Cues.size(), 2u);
    // It is a cue list file too: an import of it by hand finds the cues.
    EXPECT_TRUE(bytes.starts_with("[Sonomarkrix]"));
}

TEST(RecoveryFile, AnythingButAWholeCopyIsNone)
{
    const RecoveredList l = NastyList();
    const std::string bytes = EncodeRecoveredList("1.8.5", l, int32_t(l.Cues.size()));
    EXPECT_FALSE(DecodeRecoveredList(""));
    EXPECT_FALSE(DecodeRecoveredList("garbage"));
    // A plain cue list file, and a copy cut anywhere inside its cues.
    EXPECT_FALSE(DecodeRecoveredList(bytes.substr(0, bytes.find("[Recovery]"))));
    const size_t lastCue = bytes.find("[Cue 4]");
    EXPECT_FALSE(DecodeRecoveredList(bytes.substr(0, lastCue) + bytes.substr(bytes.find("[Recovery]"))));
    std::string badEscape = bytes;
    badEscape.replace(badEscape.find("Intro"), 5, "In%zz");
    EXPECT_FALSE(DecodeRecoveredList(badEscape));
    // What the cues kept, damaged: a record out of range or twice, digits that are no hex.
    const size_t kept = bytes.find("Kept=") + 5, end = bytes.find("\r\n", kept);
    for (const char* bad : {"9:1::", "2:7:: 2:7::", "2:7:0G:", "2:7:0:", "2:x::", "2:4294967296::", "2:7:"}) {
        std::string damaged = bytes;
        damaged.replace(kept, end - kept, bad);
        EXPECT_FALSE(DecodeRecoveredList(damaged)) << bad;
    }
}

// A copy written before the cues' identifiers and kept bytes were kept restores as it did.
TEST(RecoveryFile, ACopyWithoutKeptBytesStillRestores)
{
    RecoveredList l = NastyList();
    std::string bytes = EncodeRecoveredList("1.8.5", l, int32_t(l.Cues.size()));
    const size_t kept = bytes.find("Kept=");
    bytes.erase(kept, bytes.find("\r\n", kept) + 2 - kept);
    const auto back = DecodeRecoveredList(bytes);
    ASSERT_TRUE(back);
    for (CUEARRAY& c : l.Cues) {
        c.CueId = 0;
        c.Kept = {};
    }
    EXPECT_EQ(*back, l);
}

// Read from a WAV file, kept through a crash, restored, moved and written into a file
// without those cues: the ltxt's codes and text and a sub-chunk of another kind go with it.
TEST(RecoveryFile, ARestoredListWrittenKeepsWhatTheFileHeld)
{
    const std::string ltxt = Chunk("ltxt", U32(1) + U32(40) + "rgn " + U16(49) + U16(9) + U16(1) + U16(1252) + "text");
    const std::string file = Chunk("file", U32(1) + "TEXTpayload");
    MemoryFileSystem files;
    files.Put("/song.wav", SimpleWav(CueChunk({{1, 100}}) + ListChunk("adtl", ltxt + Labl(1, "one") + file)));
    TestApp t;
    ASSERT_EQ(ReadWavCues(t.A, files, "/song.wav", 0, false), 1);
    t.A.CueCount = 1;
    t.A.SampleRate = 44100;
    RecoveredList l = RecoveredListOf(t.A);
    const auto back = DecodeRecoveredList(EncodeRecoveredList("1.8.5", l, 1));
    ASSERT_TRUE(back);
    TestApp restored;
    restored.A.Cues.assign(back->Cues.begin(), back->Cues.end());
    restored.A.CueCount = 1;
    restored.A.SampleRate = 44100;
    restored.A.Cues[0].Label = "edited";
    restored.A.Cues[0].SampleOffset = 200;
    files.Put("/other.wav", SimpleWav());
    ASSERT_EQ(WriteWavCues(restored.A, files, "/other.wav", false), 1);
    const std::string after = files.Get("/other.wav");
    EXPECT_NE(after.find(ltxt), std::string::npos);
    EXPECT_NE(after.find(file), std::string::npos);
    EXPECT_NE(after.find(Labl(1, "edited")), std::string::npos);
}

struct StateFolder {
    std::string Dir = MakeTempDir();
    std::string Folder = Dir + "/state/sonomarkrix";
    ~StateFolder() { fs::remove_all(Dir); }
};

void Edit(TestApp& t, const std::string& label)
{
    t.A.Cues[0] = MakeCue(10, 0, label, "", "rgn");
    t.A.CueCount = 1;
    t.A.SampleRate = 44100;
    t.A.SetCueListEdited(true);
}

TEST(RecoveryKeeper, ALiveInstancesCopyIsNeverOfferedALeftOneOnceAndThenReplaced)
{
    StateFolder s;
    TestApp first, second;
    RecoveryKeeper a(LocalFiles(), s.Folder);
    ASSERT_TRUE(a.Active());
    EXPECT_EQ(fs::status(s.Folder).permissions(), fs::perms::owner_all);
    Edit(first, "mine");
    a.Update(first.A);
    ASSERT_TRUE(fs::exists(a.OwnFile()));

    // Another instance while the first runs: its own copy, the first's not offered.
    RecoveryKeeper b(LocalFiles(), s.Folder);
    EXPECT_FALSE(b.ClaimLeftover());
    EXPECT_NE(b.OwnFile(), a.OwnFile());

    // The first ends by a signal: its copy stays, and is offered once.
    const std::string left = a.OwnFile();
    a.End(true);
    RecoveryKeeper c(LocalFiles(), s.Folder);
    const auto offered = c.ClaimLeftover();
    ASSERT_TRUE(offered);
    ASSERT_EQ(offered->Cues.size(), 1u);
    EXPECT_EQ(offered->Cues[0].Label, "mine");
    RecoveryKeeper d(LocalFiles(), s.Folder);
    EXPECT_FALSE(d.ClaimLeftover()) << "claimed by the instance that offers it";

    // Declined: kept until that instance's next edit, which replaces it.
    second.A.EditVersion = 0;
    c.Update(second.A);
    EXPECT_TRUE(fs::exists(left));
    Edit(second, "next");
    c.Update(second.A);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(c.OwnFile()));

    // Written or discarded: the copy goes; a normal end leaves nothing of the instance.
    second.A.SetCueListEdited(false);
    c.Update(second.A);
    EXPECT_FALSE(fs::exists(c.OwnFile()));
    b.End(false);
    c.End(false);
    d.End(false);
    EXPECT_TRUE(Names(s.Folder).empty()) << Names(s.Folder).size();
}

TEST(RecoveryKeeper, AKilledInstancesCopyIsOfferedAndRestored)
{
    StateFolder s;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TestApp t;
        RecoveryKeeper k(LocalFiles(), s.Folder);
        Edit(t, "before the kill");
        t.A.AlbumTitle = "Album";
        k.Update(t.A);
        ::_exit(k.Active() && fs::exists(k.OwnFile()) ? 0 : 1);  // no End: as a kill
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    TestApp t;
    RecoveryKeeper k(LocalFiles(), s.Folder);
    const auto offered = k.ClaimLeftover();
    ASSERT_TRUE(offered);
    EXPECT_EQ(RestoreRecoveredList(t.A, *offered), 1);
    EXPECT_EQ(t.A.CueCount, 1);
    EXPECT_EQ(t.A.Cues[0].Label, "before the kill");
    EXPECT_EQ(t.A.AlbumTitle, "Album");
    EXPECT_TRUE(t.A.CueListEdited);
    // Restoring is one undo step.
    EXPECT_TRUE(t.A.Editing.History.CanUndo());
    k.Update(t.A, true);
    EXPECT_TRUE(k.ClaimedFile().empty()) << "replaced by the restoring instance's own copy";
    k.End(false);
    EXPECT_TRUE(Names(s.Folder).empty());
}

TEST(RecoveryKeeper, AFolderThatIsALinkOrAnotherUsersIsNotUsed)
{
    StateFolder s;
    fs::create_directories(s.Dir + "/real");
    fs::create_directories(s.Dir + "/state");
    fs::create_symlink(s.Dir + "/real", s.Folder);
    RecoveryKeeper k(LocalFiles(), s.Folder);
    EXPECT_FALSE(k.Active());
    TestApp t;
    Edit(t, "x");
    k.Update(t.A);
    EXPECT_TRUE(fs::is_empty(s.Dir + "/real"));
    EXPECT_FALSE(RecoveryKeeper(LocalFiles(), "").Active());
}

}  // namespace
