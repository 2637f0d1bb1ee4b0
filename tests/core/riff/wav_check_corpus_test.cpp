// The check over the foreign test files: every file's findings as committed, and a
// repair of each that leaves nothing repairable, the audio and the cues as they were.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "riff/wav_check.h"
#include "riff/wav_repair.h"
#include "wav_test_util.h"

namespace {

namespace fs = std::filesystem;

// Beside the source tree (/work/main/../shared) or beside the folder of work trees.
fs::path FindCorpus()
{
    // The first folder that exists wins, so the order of the two paths matters where both are
    // present.
    for (const char* up : {"../../shared/corpus/wav", "../../../shared/corpus/wav"})
        if (fs::is_directory(fs::path(SMX_TESTS_DIR) / up))
            return fs::path(SMX_TESTS_DIR) / up;
    // With neither folder there, a path still comes back: CorpusFiles then lists nothing and both
    // tests skip, naming this path.
    return fs::path(SMX_TESTS_DIR) / "../../shared/corpus/wav";
}
const fs::path Corpus = FindCorpus();
const fs::path Golden = fs::path(SMX_TESTS_DIR) / "core" / "riff" / "expected" / "corpus_check.txt";

std::vector<fs::path> CorpusFiles()
{
    // Sorted because a directory is listed in no fixed order, while the report has to match the
    // golden text line by line. Thanks to the error code, a folder that cannot be opened gives an
    // empty list instead of an exception.
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(Corpus, ec))
        if (e.path().extension() == ".wav")
            out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string Slurp(const fs::path& p)
{
    // A file that cannot be opened reads as an empty string, so a missing golden file fails
    // against a report that has findings.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(WavCheckCorpus, EveryFilesFindingsAreAsCommitted)
{
    const auto files = CorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no test corpus at " << Corpus;
    std::string report;
    for (const fs::path& p : files) {
        MemoryFileSystem mem;
        mem.Put(SongPath, Slurp(p));
        for (const CheckFinding& f : CheckWavFile(mem, SongPath).Findings)
            report += FindingLine(p.filename().string(), f) + "\n";
    }
    // Being set is enough, whatever the value. The run then counts as skipped, since nothing was
    // compared.
    if (std::getenv("SMX_UPDATE_GOLDEN")) {
        std::ofstream(Golden, std::ios::binary) << report;
        GTEST_SKIP() << "written " << Golden;
    }
    EXPECT_EQ(report, Slurp(Golden));
}

TEST(WavCheckCorpus, RepairLeavesNothingRepairableAndKeepsAudioAndCues)
{
    const auto files = CorpusFiles();
    if (files.empty())
        GTEST_SKIP() << "no test corpus at " << Corpus;
    int repaired = 0;
    for (const fs::path& p : files) {
        const std::string name = p.filename().string();
        MemoryFileSystem mem;
        mem.Put(SongPath, Slurp(p));
        const std::string audio = AudioOf(mem);
        std::vector<CUEARRAY> before, after;
        WavReadOptions o;
        o.MaxCues = 100000;
        // Duplicates stay in, so that the cues before and after the repair can be compared index
        // by index.
        o.DeleteDuplicates = false;
        const WavReadResult r0 = ReadWavCueChunks(mem, SongPath, before, 0, false, o);
        const WavRepairResult r = RepairWavFile(mem, SongPath);
        EXPECT_TRUE(r.Ok()) << name << " " << int(r.Write.Status);
        repaired += r.Attempted;
        for (const CheckFinding& f : r.After.Findings)
            EXPECT_FALSE(f.Fixable) << name << ": " << FindingLine(name, f);
        EXPECT_EQ(AudioOf(mem), audio) << name;
        const WavReadResult r1 = ReadWavCueChunks(mem, SongPath, after, 0, false, o);
        // Cues that could not be read must be readable once a repair was attempted; without an
        // attempt the outcome stays as it was.
        EXPECT_EQ(r1.Ok(), r0.Ok() || r.Attempted) << name;
        if (r0.Ok() && r1.Ok()) {
            ASSERT_EQ(r1.Count, r0.Count) << name;
            for (int32_t i = 0; i < r0.Count; ++i) {
                const CUEARRAY &a = before[size_t(i)], &b = after[size_t(i)];
                EXPECT_EQ(b.SampleOffset, a.SampleOffset) << name << " cue " << i;
                EXPECT_EQ(b.NumberOfSamples, a.NumberOfSamples) << name << " cue " << i;
                EXPECT_EQ(b.Description, a.Description) << name << " cue " << i;
                // The writer may label a cue that had no label, so only labels already there are
                // compared.
                if (!a.Label.empty()) {
                    EXPECT_EQ(b.Label, a.Label) << name << " cue " << i;
                }
            }
        }
    }
    // Keeps the test from passing when the repair does nothing: at least 11 files must have been
    // attempted.
    EXPECT_GT(repaired, 10);
}

}  // namespace
