// A read under shared locks: it never sees a write half done, and a writer that holds
// the file too long makes it say so instead of reading a torn list.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <set>

#include "riff/riff_file.h"
#include "wav_test_util.h"

namespace {

struct TempFolder {
    std::string Dir = MakeTempDir();
    ~TempFolder() { std::system(("rm -rf '" + Dir + "'").c_str()); }
};

// The labels of a read, in file order; "!" and the status when it failed.
std::string LabelsOf(const std::string& path)
{
    std::vector<CUEARRAY> cues;
    WavReadOptions options;
    options.DeleteDuplicates = false;
    const WavReadResult r = ReadWavCues(LocalFiles(), path, cues, 0, false, options);
    if (!r.Ok())
        return "!" + std::to_string(int(r.Status));
    std::string out;
    for (int32_t i = 0; i < r.Count; ++i)
        out += cues[size_t(i)].Label + "@" + std::to_string(cues[size_t(i)].SampleOffset) + " ";
    return out;
}

TEST(WavReadLock, AReaderRacingAWriterNeverSeesATornList)
{
    TempFolder d;
    const std::string path = d.Dir + "/song.wav";
    WriteFile(path, SimpleWav("", 44100, 200000));
    // Two lists of many long labels, so that a write takes several system calls.
    auto list = [](const std::string& name) {
        std::vector<CUEARRAY> cues;
        for (int i = 0; i < 40; ++i)
            cues.push_back(Cue(100 * i + (name == "b" ? 7 : 0), 0, name + std::to_string(i) + std::string(200, 'x')));
        return cues;
    };
    const std::vector<CUEARRAY> a = list("a"), b = list("b");
    constexpr int Rounds = 300;
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        for (int round = 0; round < Rounds; ++round)
            for (const std::vector<CUEARRAY>* cues : {&a, &b})
                for (bool remove : {true, false}) {
                    WavWriteRequest req;
                    req.Cues = cues;
                    req.ListCount = int32_t(cues->size());
                    req.ListRate = 44100;
                    req.DeleteMode = remove;
                    req.Read.DeleteDuplicates = false;
                    while (WriteWavCues(LocalFiles(), path, req).Status == WavWriteStatus::Locked)
                        ;  // a reader holds it for a moment
                }
        ::_exit(0);
    }
    std::set<std::string> allowed = {"", LabelsOf(path)};
    for (const auto* cues : {&a, &b}) {
        std::string text;
        for (const CUEARRAY& c : *cues)
            text += c.Label + "@" + std::to_string(c.SampleOffset) + " ";
        allowed.insert(text);
    }
    int reads = 0, torn = 0;
    int status = 0;
    while (::waitpid(writer, &status, WNOHANG) == 0 || reads < Rounds) {
        const std::string seen = LabelsOf(path);
        ++reads;
        if (!allowed.count(seen) && seen.rfind("!", 0) != 0)
            ++torn;
    }
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(WavReadLock, AFileHeldByAWriterIsReportedInUse)
{
    WavFixture f;
    f.Put(SimpleWav(CueChunk({{1, 5}})));
    f.Fs.SetLocked(SongPath, true);
    EXPECT_EQ(f.Read(), -1);
    EXPECT_EQ(f.LastText(), "'" + SongPath + "' is in use by another program.");
}

}  // namespace
