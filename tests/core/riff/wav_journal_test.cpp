// The journal as untrusted input: who may have left it, what it may restore, what
// happens when its rollback or its removal fails, and writers and readers at once.
#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <sys/wait.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "base/atomic_file.h"
#include "base/paths.h"
#include "crashed_write.h"
#include "faulty_files.h"
#include "riff/riff_chunks.h"
#include "riff/wav_journal.h"
#include "wav_test_util.h"

namespace {

const std::string JournalPath = JournalPathFor(SongPath);

// A cue list file with a list in front of the data (made JUNK by a write) and one behind.
std::string Victim() { return Riff(FmtChunk() + CueChunk({{1, 900}}) + DataChunk(999) + CueChunk({{1, 5}})); }

// A write stopped dead after its tail was written, before it was synced: the journal is
// complete and the file half new.
void CrashedWrite(WavFixture& f, const std::string& original = Victim())
{
    f.Put(original);
    CrashAfterTheTail(f);
    ASSERT_TRUE(f.Fs.Exists(JournalPath));
    ASSERT_NE(f.File(), original);
}

uint64_t Fnv(const std::string& bytes, uint64_t h = 0xCBF29CE484222325ull)
{
    for (unsigned char c : bytes)
        h = (h ^ c) * 0x100000001B3ull;
    return h;
}

// A journal as anybody could write it: a valid checksum over whatever it claims.
std::string ForgedJournal(const std::string& wav, const JournalPlan& plan, const std::string& tail)
{
    JournalHeader h;
    h.Plan = plan;
    const int64_t guard = std::max<int64_t>(plan.AudioEnd - plan.AudioStart, 0);
    h.AudioHash = Fnv(wav.substr(size_t(std::min<int64_t>(plan.AudioStart, int64_t(wav.size()))), size_t(guard)));
    std::string bytes = h.Encode() + tail;
    std::string trailer = LeBytes(Fnv(bytes), 8) + "SMXJEND2";
    return bytes + trailer;
}

constexpr int64_t DataStart = 12 + 24 + 8 + 4 + 24 + 8;  // RIFF header, fmt, cue chunk, data header

JournalPlan PlanFor(const std::string& wav)
{
    JournalPlan p;
    p.Identity = {1, 1};
    p.OldLength = int64_t(wav.size());
    p.NewLength = int64_t(wav.size());
    p.TailStart = DataStart + 1000;  // behind the audio and its pad byte
    p.AudioStart = DataStart;
    p.AudioEnd = DataStart + 999;
    return p;
}

TEST(WavJournal, OnlyATrustedJournalIsApplied)
{
    struct Case {
        const char* Name;
        FileFacts Facts;
        bool Link;
        bool Applied;
        uint32_t WavOwner = 1000;  // the user is 1000
    };
    const Case cases[] = {
        {"the user's own", {true, 1000, 0600, 1}, false, true},
        {"the file owner's, the user another", {true, 500, 0644, 1}, false, true, 500},
        {"another user's", {true, 2000, 0600, 1}, false, false},
        {"another user's, in a shared folder", {true, 2000, 0644, 1}, false, false, 500},
        {"writable by the group", {true, 1000, 0660, 1}, false, false},
        {"writable by anybody", {true, 1000, 0666, 1}, false, false},
        {"a second link", {true, 1000, 0600, 2}, false, false},
        {"a symbolic link", {true, 1000, 0600, 1}, true, false},
        {"not a regular file", {false, 1000, 0600, 1}, false, false},
    };
    for (const Case& c : cases) {
        WavFixture f;
        CrashedWrite(f);
        const std::string crashed = f.File();
        f.Fs.SetFacts(SongPath, {true, c.WavOwner, 0666, 1});
        f.Fs.SetFacts(JournalPath, c.Facts, c.Link);
        EXPECT_GE(f.Read(), 0) << c.Name;
        if (c.Applied) {
            EXPECT_EQ(f.File(), Victim()) << c.Name;
            EXPECT_FALSE(f.Fs.Exists(JournalPath)) << c.Name;
            continue;
        }
        EXPECT_EQ(f.File(), crashed) << c.Name;
        EXPECT_TRUE(f.Fs.Exists(JournalPath)) << c.Name;
        ASSERT_FALSE(f.T.Ui.Boxes.empty()) << c.Name;
        EXPECT_EQ(f.T.Ui.Boxes.front().Caption, "Warning") << c.Name;
        EXPECT_NE(f.T.Ui.Boxes.front().Text.find("'" + JournalPath + "'"), std::string::npos) << c.Name;
        // The write is refused by name, not taken for a full disk: another user's journal
        // says whose it is. A link or a file that is no journal only blocks the name: the
        // journal goes into the user's own folder instead.
        f.T.Ui.Boxes.clear();
        f.SetList({Cue(1, 0, "x")});
        if (c.Link || !c.Facts.Regular) {
            EXPECT_GT(f.Write(), 0) << c.Name;
            continue;
        }
        EXPECT_EQ(f.Write(), -1) << c.Name;
        const std::string named = c.Facts.Owner == 2000 ? "' holds an unfinished write of 2000, which the next open "
                                                          "of the file by 2000 undoes."
                                                        : "', where the write keeps";
        EXPECT_NE(f.LastText().find("'" + JournalPath + named), std::string::npos) << c.Name << f.LastText();
        EXPECT_EQ(f.File(), crashed) << c.Name;
    }
}

// Trusted or not, no journal can put a byte inside the audio or a field it does not own.
TEST(WavJournal, ARangeOutsideWhatAWriteChangesIsNeverRestored)
{
    const std::string wav = Victim();
    struct Case {
        const char* Name;
        JournalPlan Plan;
        std::string Tail;
    };
    std::vector<Case> cases;
    {
        JournalPlan p = PlanFor(wav);
        p.TailStart = p.AudioStart = p.AudioEnd = DataStart;  // the attack: the tail at the data start
        cases.push_back({"tail at the audio's start, empty guard", p, std::string(wav.size() - DataStart, 'X')});
    }
    {
        JournalPlan p = PlanFor(wav);
        p.TailStart = p.AudioEnd = DataStart + 500;
        cases.push_back({"tail inside the audio", p, std::string(wav.size() - (DataStart + 500), 'X')});
    }
    {
        JournalPlan p = PlanFor(wav);
        p.AudioStart = p.AudioEnd;  // empty guard
        cases.push_back({"empty guard", p, wav.substr(size_t(p.TailStart))});
    }
    {
        JournalPlan p = PlanFor(wav);
        p.Fields.push_back({DataStart + 4, "XXXX"});
        cases.push_back({"a field inside the data", p, wav.substr(size_t(p.TailStart))});
    }
    {
        JournalPlan p = PlanFor(wav);
        p.Fields.push_back({20, "XXXX"});  // the fmt chunk's sample rate
        cases.push_back({"a field in front that no write changes", p, wav.substr(size_t(p.TailStart))});
    }
    // In the right places, but with values that change what counts as audio.
    for (const char* id : {"data", "fmt ", "ds64"}) {
        JournalPlan p = PlanFor(wav);
        p.Fields.push_back({36, id});  // the cue chunk in front of the data
        cases.push_back({"a front chunk's identifier restored as another", p, wav.substr(size_t(p.TailStart))});
    }
    {
        JournalPlan p = PlanFor(wav);
        p.Fields.push_back({DataStart - 4, LeBytes(uint64_t(wav.size() - DataStart), 4)});
        cases.push_back({"a data size that takes the tail for audio", p, wav.substr(size_t(p.TailStart))});
    }
    {
        JournalPlan p = PlanFor(wav);
        p.Fields.push_back({DataStart - 4, LeBytes(500, 4)});
        cases.push_back({"a data size that cuts the audio", p, wav.substr(size_t(p.TailStart))});
    }
    {
        JournalPlan p = PlanFor(wav);
        p.OldLength = INT64_MAX;
        cases.push_back({"a length of 2^63-1", p, ""});
    }
    {
        JournalPlan p = PlanFor(wav);
        p.TailStart = INT64_MAX - 1;
        p.OldLength = INT64_MAX;
        cases.push_back({"a tail start of 2^63-2", p, "x"});
    }
    for (const Case& c : cases) {
        WavFixture f;
        f.Put(wav);
        JournalPlan plan = c.Plan;
        f.Fs.IdentityOf(SongPath, plan.Identity);
        f.Fs.Put(JournalPath, ForgedJournal(wav, plan, c.Tail));
        EXPECT_EQ(f.Read(), 2) << c.Name;
        EXPECT_EQ(f.File(), wav) << c.Name;
        EXPECT_FALSE(f.Fs.Exists(JournalPath)) << c.Name;
        ASSERT_FALSE(f.T.Ui.Boxes.empty()) << c.Name;
        EXPECT_EQ(f.T.Ui.Boxes.front().Text.rfind("The record of an interrupted write of '" + SongPath + "' is damaged",
                                                  0),
                  0u)
            << c.Name;
        EXPECT_TRUE(f.Fs.Exists(JournalPath + ".1")) << c.Name;
    }
}

TEST(WavJournal, RecoveryCasesThatLoseNothing)
{
    {
        // A user who may read but not write the file leaves the owner's journal alone.
        WavFixture f;
        CrashedWrite(f);
        const std::string crashed = f.File();
        f.Fs.Put(SongPath, crashed, true);
        EXPECT_GE(f.Read(), 0);
        EXPECT_EQ(f.T.Ui.Boxes.front().Text, "'" + SongPath +
                                                 "' holds an unfinished write, which will be undone when a user who "
                                                 "may write the file opens it next.");
        EXPECT_TRUE(f.Fs.Exists(JournalPath));
        EXPECT_EQ(f.File(), crashed);
    }
    {
        // A rollback that fails half-way (a full disk), then succeeds on the next open.
        for (int k = 1; k <= 3; ++k) {
            WavFixture f;
            CrashedWrite(f);
            FaultyFiles files(f.Fs);
            files.FailStep = Step::Write;
            files.FailAt = k;
            EXPECT_EQ(ReadCueListFromWav(f.A, files, SongPath), -1) << k;
            EXPECT_TRUE(f.Fs.Exists(JournalPath)) << k;
            f.T.Ui.Boxes.clear();
            EXPECT_EQ(f.Read(), 2) << k;
            EXPECT_EQ(f.File(), Victim()) << k;
            EXPECT_FALSE(f.Fs.Exists(JournalPath)) << k;
        }
    }
    {
        // A journal that cannot be removed: the file is usable, one message, no second rollback.
        WavFixture f;
        CrashedWrite(f);
        f.Fs.SetFolderReadOnly(true);
        EXPECT_EQ(f.Read(), 2);
        ASSERT_EQ(f.T.Ui.Boxes.size(), 1u);
        EXPECT_NE(f.T.Ui.Boxes[0].Text.find("could not be deleted"), std::string::npos);
        EXPECT_EQ(f.File(), Victim());
        EXPECT_TRUE(f.Fs.Exists(JournalPath));
        f.T.Ui.Boxes.clear();
        EXPECT_EQ(f.Read(), 2);
        EXPECT_TRUE(f.T.Ui.Boxes.empty());
        EXPECT_EQ(f.File(), Victim());
    }
    {
        // A damaged journal of an interrupted write is kept aside, and the user told.
        WavFixture f;
        CrashedWrite(f);
        std::string bytes = f.Fs.Get(JournalPath);
        bytes[bytes.size() - 17] ^= 0x55;  // the tail's last byte
        f.Fs.Put(JournalPath, bytes);
        f.Fs.SetFacts(JournalPath, {true, 1000, 0600, 1});
        f.Read();
        ASSERT_FALSE(f.T.Ui.Boxes.empty());
        EXPECT_NE(f.T.Ui.Boxes.front().Text.find("is damaged"), std::string::npos);
        EXPECT_EQ(f.Fs.Get(JournalPath + ".1"), bytes);
    }
    {
        // A folder, FIFO or link at the journal's name: the journal goes into the user's
        // journal folder, and is gone when the write is done.
        WavFixture f;
        f.Put(Victim());
        f.Fs.PutSpecial(JournalPath);
        f.SetList({Cue(1, 0, "x")});
        EXPECT_EQ(f.Write(), 3);
        EXPECT_EQ(f.LastText(), "'" + JournalPath + "' stands where the record of an interrupted write of '" +
                                    SongPath + "' would be, but it is not a record this program may apply. It has "
                                               "been left alone; writes to the file keep their record in your own "
                                               "folder instead.");
        EXPECT_TRUE(f.Fs.Exists(JournalPath));
    }
}

// A file whose data chunk claims more than the file holds: the write corrects the data
// size; stopped dead at every step, the next open finds the old file or the new one.
TEST(WavJournal, ACutFileSurvivesEveryCrash)
{
    std::string cut = Riff(FmtChunk() + DataChunk(999));
    cut = cut.substr(0, cut.size() - 200);
    std::string written;
    std::map<Step, int> steps;
    {
        WavFixture f;
        f.Put(cut);
        FaultyFiles files(f.Fs);
        f.SetList({Cue(10, 0, "a")});
        ASSERT_EQ(WriteCueListToWav(f.A, files, SongPath), 1);
        written = f.File();
        steps = files.Counts;
    }
    for (Step step : {Step::Write, Step::Truncate, Step::Sync})
        for (int k = 1; k <= steps[step]; ++k) {
            WavFixture f;
            f.Put(cut);
            FaultyFiles files(f.Fs);
            files.FailStep = step;
            files.FailAt = k;
            files.Crash = true;
            f.SetList({Cue(10, 0, "a")});
            EXPECT_THROW(WriteCueListToWav(f.A, files, SongPath), FaultyFiles::Crashed);
            f.T.Ui.Boxes.clear();
            f.A.CueListEdited = false;
            f.Read();
            EXPECT_TRUE(f.File() == cut || f.File() == written) << StepName(step) << " #" << k;
            EXPECT_FALSE(f.Fs.Exists(JournalPath));
        }
}

// Another program renames a file over the WAV file after the write's last check.
class RenameOnSync : public FileSystemPort {
public:
    RenameOnSync(MemoryFileSystem& inner, std::string other) : inner_(inner), other_(std::move(other)) {}
    std::unique_ptr<FileHandle> Open(const std::string& p, bool rw, OpenError* e) override
    {
        auto f = inner_.Open(p, rw, e);
        return f && rw && p == SongPath ? std::make_unique<File>(std::move(f), *this) : std::move(f);
    }
    std::unique_ptr<FileHandle> CreateNew(const std::string& p, OpenError* e) override { return inner_.CreateNew(p, e); }
    bool Exists(const std::string& p) override { return inner_.Exists(p); }
    bool IdentityOf(const std::string& p, FileIdentity& id) override { return inner_.IdentityOf(p, id); }
    bool Remove(const std::string& p) override { return inner_.Remove(p); }
    bool Rename(const std::string& a, const std::string& b) override { return inner_.Rename(a, b); }
    bool SyncFolder(const std::string& p) override { return inner_.SyncFolder(p); }

private:
    struct File : FileHandle {
        File(std::unique_ptr<FileHandle> f, RenameOnSync& o) : F(std::move(f)), O(o) {}
        std::unique_ptr<FileHandle> F;
        RenameOnSync& O;
        size_t Read(void* b, size_t n) override { return F->Read(b, n); }
        bool Write(const void* b, size_t n) override { return F->Write(b, n); }
        bool Seek(int64_t p) override { return F->Seek(p); }
        int64_t Tell() override { return F->Tell(); }
        int64_t Length() override { return F->Length(); }
        bool Flush() override { return F->Flush(); }
        bool Close() override { return F->Close(); }
        bool Truncate(int64_t l) override { return F->Truncate(l); }
        bool Sync() override
        {
            O.inner_.Put(SongPath, O.other_);
            return F->Sync();
        }
        FileIdentity Identity() override { return F->Identity(); }
    };
    MemoryFileSystem& inner_;
    std::string other_;
};

TEST(WavJournal, AFileRenamedOverTheWavWhileItIsWrittenIsAnError)
{
    WavFixture f;
    f.Put(Victim());
    const std::string other = SimpleWav();
    RenameOnSync files(f.Fs, other);
    f.SetList({Cue(10, 0, "a")});
    f.A.CueListEdited = true;
    EXPECT_EQ(WriteCueListToWav(f.A, files, SongPath), -1);
    EXPECT_EQ(f.T.Ui.LastBox().Caption.substr(0, 5), "Error");
    EXPECT_NE(f.LastText().find("has been replaced by another program"), std::string::npos);
    EXPECT_TRUE(f.A.CueListEdited);
    EXPECT_EQ(f.File(), other);
    EXPECT_FALSE(f.Fs.Exists(JournalPath));
}

// ---- on the machine's own files ----------------------------------------------------

struct RealFolder {
    std::string Dir = MakeTempDir();
    ~RealFolder() { std::system(("rm -rf '" + Dir + "'").c_str()); }
};

TEST(WavJournalFiles, RecordLocksAndWholeFileLocksAreBothSeen)
{
    RealFolder d;
    const std::string path = d.Dir + "/song.wav";
    WriteFile(path, Victim());
    enum Kind { Flock, Lockf, Fcntl };
    for (Kind kind : {Flock, Lockf, Fcntl}) {
        // Another program's lock: a child process holds it while the write is tried.
        int ready[2], done[2];
        ASSERT_EQ(::pipe(ready), 0);
        ASSERT_EQ(::pipe(done), 0);
        pid_t child = ::fork();
        if (child == 0) {
            int fd = ::open(path.c_str(), O_RDWR);
            bool ok = false;
            if (kind == Flock)
                ok = ::flock(fd, LOCK_EX) == 0;
            else if (kind == Lockf)
                ok = ::lockf(fd, F_LOCK, 0) == 0;
            else {
                struct flock l {};
                l.l_type = F_WRLCK;
                l.l_whence = SEEK_SET;
                ok = ::fcntl(fd, F_SETLK, &l) == 0;
            }
            char c = ok ? 'y' : 'n';
            (void)!::write(ready[1], &c, 1);
            (void)!::read(done[0], &c, 1);
            ::_exit(0);
        }
        char c = 0;
        ASSERT_EQ(::read(ready[0], &c, 1), 1);
        ASSERT_EQ(c, 'y');
        WavWriteRequest req;
        std::vector<CUEARRAY> list = {Cue(1, 0, "x")};
        req.Cues = &list;
        req.ListCount = 1;
        req.ListRate = 44100;
        EXPECT_EQ(WriteWavCueChunks(LocalFiles(), path, req).Status, WavWriteStatus::Locked) << kind;
        (void)!::write(done[1], "x", 1);
        int status = 0;
        ::waitpid(child, &status, 0);
        for (int fd : {ready[0], ready[1], done[0], done[1]})
            ::close(fd);
        EXPECT_EQ(ReadFile(path), Victim());
        EXPECT_TRUE(WriteWavCueChunks(LocalFiles(), path, req).Ok()) << kind;
        WriteFile(path, Victim());
    }
}

TEST(WavJournalFiles, LongNamesGetAJournalAndATemporaryFile)
{
    RealFolder d;
    const std::string name = std::string(246, 'n') + ".wav";  // 250 bytes
    const std::string path = d.Dir + "/" + name;
    ASSERT_LE(FileNamePart(JournalPathFor(path)).size(), NameLimit - 4);
    EXPECT_NE(JournalPathFor(path), JournalPathFor(d.Dir + "/" + std::string(246, 'n') + ".wa2"));
    WriteFile(path, Victim());
    // The journal's name fits (it had 262 bytes, so no journal could be made).
    WavWriteRequest req;
    std::vector<CUEARRAY> list = {Cue(1, 0, "x")};
    req.Cues = &list;
    req.ListCount = 1;
    req.ListRate = 44100;
    EXPECT_TRUE(WriteWavCueChunks(LocalFiles(), path, req).Ok());
    std::string reason;
    EXPECT_EQ(WriteFileAtomically(d.Dir + "/" + std::string(246, 'e') + ".txt", "text", reason),
              WriteOutcome::Written)
        << reason;
    // Multi-byte characters are never cut in half.
    const std::string utf8 = d.Dir + "/" + std::string(1, 'a') + [] {
        std::string s;
        for (int i = 0; i < 124; ++i)
            s += "\xC3\xA9";
        return s;
    }() + ".wav";
    const std::string cutName = FileNamePart(JournalPathFor(utf8));
    EXPECT_LE(cutName.size(), NameLimit);
    EXPECT_EQ(cutName.find("\xC3~"), std::string::npos);
}

TEST(WavJournalFiles, ABigChunkBehindTheAudioStaysWhereItIsAndSparse)
{
    RealFolder d;
    const std::string path = d.Dir + "/big.wav";
    // The audio, a cue chunk, a 1 GiB chunk of another program (a hole on the disk), the
    // cue's label.
    const int64_t big = int64_t(1) << 30;
    std::string head = Riff(FmtChunk() + DataChunk(1000) + CueChunk({{1, 5}}) + "JUNK" + U32(uint32_t(big)));
    const std::string after = ListChunk("adtl", Labl(1, "one"));
    {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), ssize_t(head.size()));
        ASSERT_EQ(::pwrite(fd, after.data(), after.size(), off_t(head.size() + big)), ssize_t(after.size()));
        const uint32_t riff = uint32_t(head.size() + big + after.size() - 8);
        const std::string riffSize = U32(riff);
        ASSERT_EQ(::pwrite(fd, riffSize.data(), 4, 4), 4);
        ::close(fd);
    }
    struct stat before;
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    WavWriteRequest req;
    std::vector<CUEARRAY> list = {Cue(10, 0, "new"), Cue(20, 30, "range", "note")};
    req.Cues = &list;
    req.ListCount = 2;
    req.ListRate = 44100;
    WavWriteResult r = WriteWavCueChunks(LocalFiles(), path, req);
    ASSERT_TRUE(r.Ok()) << int(r.Status);
    EXPECT_EQ(r.Cues, 3);
    struct stat now;
    ASSERT_EQ(::stat(path.c_str(), &now), 0);
    EXPECT_LT(int64_t(now.st_blocks) * 512, int64_t(16) << 20);  // still sparse
    // The chunk's header is where it was; the old cue chunk in front of it is JUNK now.
    int fd = ::open(path.c_str(), O_RDONLY);
    char id[4];
    ASSERT_EQ(::pread(fd, id, 4, off_t(head.size() - 8)), 4);
    EXPECT_EQ(std::string(id, 4), "JUNK");
    ASSERT_EQ(::pread(fd, id, 4, off_t(head.size() - 8 - 4 - 24 - 8)), 4);
    EXPECT_EQ(std::string(id, 4), "JUNK");
    ::close(fd);
    std::vector<CUEARRAY> read;
    WavReadResult back = ReadWavCueChunks(LocalFiles(), path, read, 0, false, {});
    ASSERT_TRUE(back.Ok());
    ASSERT_EQ(back.Count, 3);
    EXPECT_EQ(read[2].Label, "one");
}

// Two writers and a reader on one file, round after round: every write reported
// finished is in the file at the end; none is undone by another program's open.
TEST(WavJournalFiles, NoFinishedWriteIsLostToAnotherProgram)
{
    RealFolder d;
    const std::string path = d.Dir + "/song.wav";
    int lost = 0, finished = 0;
    for (int round = 0; round < 200; ++round) {
        WriteFile(path, SimpleWav());
        std::atomic<bool> go{false};
        bool ok[2] = {false, false};
        auto writer = [&](int who) {
            std::vector<CUEARRAY> list = {Cue(100 + who, 0, "writer " + std::to_string(who))};
            WavWriteRequest req;
            req.Cues = &list;
            req.ListCount = 1;
            req.ListRate = 44100;
            while (!go)
                ;
            // A program retries while the other holds the file.
            for (int attempt = 0; attempt < 1000; ++attempt) {
                RecoveryResult rec = RecoverInterruptedWrite(LocalFiles(), path);
                if (rec.Outcome == Recovery::InUse)
                    continue;
                WavWriteResult r = WriteWavCueChunks(LocalFiles(), path, req);
                if (r.Status != WavWriteStatus::Locked) {
                    ok[who] = r.Ok();
                    return;
                }
            }
        };
        auto reader = [&] {
            while (!go)
                ;
            for (int i = 0; i < 5; ++i) {
                RecoverInterruptedWrite(LocalFiles(), path);
                std::vector<CUEARRAY> cues;
                ReadWavCueChunks(LocalFiles(), path, cues, 0, false, {});
            }
        };
        std::thread a(writer, 0), b(writer, 1), c(reader);
        go = true;
        a.join();
        b.join();
        c.join();
        std::vector<CUEARRAY> cues;
        WavReadResult r = ReadWavCueChunks(LocalFiles(), path, cues, 0, false, {});
        ASSERT_TRUE(r.Ok());
        for (int who : {0, 1}) {
            if (!ok[who])
                continue;
            ++finished;
            bool found = false;
            for (int i = 0; i < r.Count; ++i)
                found = found || cues[size_t(i)].SampleOffset == 100 + who;
            lost += found ? 0 : 1;
        }
        EXPECT_FALSE(LocalFiles().Exists(JournalPathFor(path)));
    }
    EXPECT_EQ(lost, 0);
    EXPECT_GT(finished, 200);
}

}  // namespace
