// Every step of a write and a delete made to fail in turn: the file must come out
// byte-identical and the right message must be shown.
#include <map>

#include "wav_test_util.h"

namespace {

enum class Step { Write, Seek, Flush, Close, Truncate };
const char* StepName(Step s)
{
    static const char* names[] = {"write", "seek", "flush", "close", "truncate"};
    return names[int(s)];
}

// Counts the steps on files opened for writing and fails the chosen one. A failing
// write stores half of its bytes first, as a full disk would.
class FaultyFiles : public FileSystemPort {
public:
    explicit FaultyFiles(MemoryFileSystem& inner) : inner_(inner) {}
    std::map<Step, int> Counts;
    Step FailStep = Step::Write;
    int FailAt = 0;           // 1-based; 0 = never
    bool FailForever = false; // every step of that kind from the chosen one on

    bool Fails(Step s)
    {
        int n = ++Counts[s];
        return s == FailStep && FailAt > 0 && (n == FailAt || (FailForever && n > FailAt));
    }

    std::unique_ptr<RiffFile> OpenRead(const std::string& path) override { return inner_.OpenRead(path); }
    std::unique_ptr<RiffFile> OpenReadWrite(const std::string& path) override
    {
        auto f = inner_.OpenReadWrite(path);
        return f ? std::make_unique<File>(std::move(f), *this) : nullptr;
    }
    bool Truncate(const std::string& path, int64_t length) override
    {
        return !Fails(Step::Truncate) && inner_.Truncate(path, length);
    }

private:
    class File : public RiffFile {
    public:
        File(std::unique_ptr<RiffFile> f, FaultyFiles& owner) : f_(std::move(f)), owner_(owner) {}
        size_t Read(void* b, size_t n) override { return f_->Read(b, n); }
        bool Write(const void* b, size_t n) override
        {
            if (owner_.Fails(Step::Write)) {
                f_->Write(b, n / 2);
                return false;
            }
            return f_->Write(b, n);
        }
        bool Seek(int64_t p) override { return !owner_.Fails(Step::Seek) && f_->Seek(p); }
        int64_t Tell() override { return f_->Tell(); }
        int64_t Length() override { return f_->Length(); }
        bool Flush() override { return !owner_.Fails(Step::Flush) && f_->Flush(); }
        bool Close() override { return !owner_.Fails(Step::Close) && f_->Close(); }

    private:
        std::unique_ptr<RiffFile> f_;
        FaultyFiles& owner_;
    };
    MemoryFileSystem& inner_;
};

// Cues in front of the data (renamed on success), a big old list (so the file
// shrinks and is cut) and a LIST INFO behind the data.
std::string Original()
{
    std::string oldList = ListChunk("adtl", Labl(1, "old") + Note(77, std::string(3000, 'n')));
    return Riff(FmtChunk() + CueChunk({{1, 900}}) + ListChunk("adtl", Labl(1, "front")) + DataChunk(999) +
                CueChunk({{1, 5}}) + oldList + ListChunk("INFO", Chunk("INAM", "x")));
}

struct Scenario {
    const char* Name;
    bool Delete;
};

int RunCommand(WavFixture& f, FaultyFiles& files, bool del)
{
    f.SetList({Cue(10, 0, "a"), Cue(20, 30, "b", "note")});
    f.A.CueListEdited = true;
    if (del) {
        f.T.Ui.Answers.push_back(MbResult::Yes);
        return DeleteCueListFromWav(f.A, files, SongPath);
    }
    return WriteCueListToWav(f.A, files, SongPath);
}

TEST(WavFaults, EveryFailedStepLeavesTheFileAsItWas)
{
    const std::string path = SongPath;
    for (Scenario sc : {Scenario{"write", false}, Scenario{"delete", true}}) {
        std::map<Step, int> steps;
        {
            WavFixture f;
            f.Put(Original());
            FaultyFiles files(f.Fs);
            ASSERT_GT(RunCommand(f, files, sc.Delete), 0) << sc.Name;
            ASSERT_NE(f.File(), Original());
            steps = files.Counts;
        }
        ASSERT_GT(steps[Step::Truncate], 0) << sc.Name;
        for (auto [step, count] : steps) {
            for (int k = 1; k <= count; ++k) {
                WavFixture f;
                f.Put(Original());
                FaultyFiles files(f.Fs);
                files.FailStep = step;
                files.FailAt = k;
                std::string where = std::string(sc.Name) + " " + StepName(step) + " #" + std::to_string(k);
                EXPECT_EQ(RunCommand(f, files, sc.Delete), -1) << where;
                EXPECT_TRUE(f.File() == Original()) << where;
                EXPECT_TRUE(f.A.CueListEdited) << where;
                EXPECT_TRUE(f.T.Ui.Statuses.empty()) << where << ": " << f.T.Ui.LastStatus();
                std::string expected = "Can't write to wav file '" + path + "'.";
                if (step == Step::Truncate)
                    expected = "Failed to truncate file '" + path + "' to the correct size.";
                else if (step == Step::Seek && k == 1)
                    expected = "Can't seek to 'cue' subchunk in WAV file '" + path + "'.";
                else if (step == Step::Seek && k == 2)
                    expected = "Can't read the end of WAV file '" + path + "'. Nothing has been written.";
                ASSERT_FALSE(f.T.Ui.Boxes.empty()) << where;
                EXPECT_EQ(f.T.Ui.Boxes.back().Text, expected) << where;
                EXPECT_EQ(f.T.Ui.Boxes.back().Caption, "Error") << where;
            }
        }
    }
}

TEST(WavFaults, AFailedRestoreIsReported)
{
    WavFixture f;
    f.Put(Original());
    FaultyFiles files(f.Fs);
    files.FailStep = Step::Write;
    files.FailAt = 1;
    files.FailForever = true;
    EXPECT_EQ(RunCommand(f, files, false), -1);
    ASSERT_EQ(f.T.Ui.Boxes.size(), 2u);
    EXPECT_EQ(f.T.Ui.Boxes[0].Text, "Can't write to wav file '" + SongPath + "'.");
    EXPECT_EQ(f.T.Ui.Boxes[1].Text, "The WAV file '" + SongPath +
                                        "' could not be put back as it was after the failed write. It may be "
                                        "damaged; please check it or restore it from a copy.");
}

}  // namespace
