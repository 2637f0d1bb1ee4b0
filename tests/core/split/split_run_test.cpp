/*
 * Runs splits and joins on real files in a temporary folder and checks what is left there
 * afterwards. JobFor plans the tracks with PlanSplit and RunSplit writes them; RunJoin puts WAV
 * files together and returns start cues by which the joined file can be split again.
 * StreamingFileWriter keeps a file under a temporary name from Open until Commit puts it in place.
 * So the tests compare the folder's names as well as the bytes, which shows a leftover or a file
 * made too early.
 */
#include "split/split_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/file.h>
#include <unistd.h>

#include "base/atomic_file.h"
#include "riff/riff_file.h"
#include "riff/wav_cue_reader.h"
#include "split/source_audio.h"
#include "wav_builder.h"

namespace fs = std::filesystem;

namespace {
// Owns a fresh folder and deletes it with its contents on destruction, so the tests need no
// clean-up of their own.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "smx-split-XXXXXX").string();
        // mkdtemp writes the chosen name over the X characters, so it needs the string's own
        // writable buffer.
        Path = ::mkdtemp(pattern.data());
    }
    ~TempFolder() { fs::remove_all(Path); }
    std::string operator/(const std::string& name) const { return Path + "/" + name; }
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(Path))
            names.push_back(e.path().filename().string());
        // Directory order is unspecified; sorting lets the tests compare with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string Path;
};

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// next call reads it. An existing file is overwritten.
void Put(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }
std::string Get(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The sample bytes of a WAV file.
std::string AudioOf(const std::string& path)
{
    auto file = LocalFiles().OpenRead(path);
    const SourceAudio a = ReadSourceAudio(*file);
    // Cuts out exactly the audio, so headers, pad bytes and cue chunks don't disturb a comparison.
    return Get(path).substr(size_t(a.DataOffset), size_t(a.Frames * a.FrameBytes));
}

CUEARRAY Point(int32_t at, const std::string& label)
{
    CUEARRAY c;
    c.SampleOffset = at;
    c.Label = label;
    return c;
}

SplitJob JobFor(const TempFolder& dir, const std::string& source, const std::vector<CUEARRAY>& cues, int64_t frames,
                const std::string& templateText = "%n - %t.wav")
{
    // List and file share the rate of 8000, so cue positions are frame numbers as they stand.
    SplitSource s{&cues, int32_t(cues.size()), 8000, 8000, frames, "Album", "Band"};
    SplitOptions o;
    o.Template = templateText;
    SplitJob job;
    job.Source = source;
    job.Folder = dir.Path;
    job.Plan = PlanSplit(s, o);
    return job;
}
}  // namespace

TEST(StreamingFileWriter, PutsTheFileInPlaceOnlyWhenComplete)
{
    TempFolder dir;
    const std::string target = dir / "out.wav";
    std::string reason;
    {
        StreamingFileWriter w;
        ASSERT_EQ(w.Open(target, false, reason), WriteOutcome::Written) << reason;
        ASSERT_TRUE(w.Write("abcdef", 6));
        ASSERT_TRUE(w.Seek(1) && w.Write("X", 1));
        EXPECT_FALSE(fs::exists(target));
        EXPECT_EQ(dir.Names().size(), 1u);  // the temporary beside it
    }  // abandoned
    EXPECT_TRUE(dir.Names().empty());

    StreamingFileWriter w;
    ASSERT_EQ(w.Open(target, false, reason), WriteOutcome::Written);
    w.Write("abc", 3);
    // Open found the name free, so Commit has to look again: it must refuse to replace what has
    // appeared since, and remove its temporary.
    Put(target, "someone else's");  // the name is taken meanwhile
    EXPECT_EQ(w.Commit(reason), WriteOutcome::WriteFailed);
    EXPECT_EQ(reason, "it exists");
    EXPECT_EQ(Get(target), "someone else's");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.wav"});
    // With replacing off, a name already taken fails at Open, before anything is written. The same
    // writer can be opened again after a failed Commit or Open.
    EXPECT_EQ(w.Open(target, false, reason), WriteOutcome::OpenFailed);

    ASSERT_EQ(w.Open(target, true, reason), WriteOutcome::Written);
    w.Write("new", 3);
    ASSERT_EQ(w.Commit(reason), WriteOutcome::Written);
    EXPECT_EQ(Get(target), "new");
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"out.wav"});
}

TEST(StreamingFileWriter, LeftoversOfAKilledRunGoButNotOneBeingWritten)
{
    TempFolder dir;
    std::string reason;
    StreamingFileWriter busy;
    ASSERT_EQ(busy.Open(dir / "busy.wav", false, reason), WriteOutcome::Written);
    // Six characters follow the mark here and seven in the next name, so just this one is taken
    // for a leftover.
    Put(dir / (std::string("dead.wav") + StreamingTemporaryMark + "a1B2c3"), "partial");
    Put(dir / "keep.wav.smx-part-toolong", "not ours");
    Put(dir / "song.wav", "a user's file");
    EXPECT_EQ(RemoveAbandonedTemporaries(dir.Path), 1);
    const auto names = dir.Names();
    // Left are song.wav, the name with seven characters and the temporary of the writer still
    // open, which must be able to commit below.
    EXPECT_EQ(names.size(), 3u);
    EXPECT_EQ(std::count(names.begin(), names.end(), std::string("dead.wav.smx-part-a1B2c3")), 0);
    busy.Write("x", 1);
    EXPECT_EQ(busy.Commit(reason), WriteOutcome::Written);
}

TEST(RunSplit, TrackFilesHoldTheSourceAndNothingIsReplaced)
{
    TempFolder dir;
    const std::string source = dir / "side.wav";
    const std::string samples = SampleBytes(2 * 9000);
    Put(source, Riff(FmtChunk(1, 1, 8000, 16) + Chunk("data", samples)));
    const std::string before = Get(source);
    const std::vector<CUEARRAY> cues = {Point(0, "One"), Point(3000, "Two"), Point(7000, "Three")};
    SplitJob job = JobFor(dir, source, cues, 9000);
    ASSERT_TRUE(job.Plan.Ok());
    // A leftover of a killed split goes; a file that exists stops the split before it.
    Put(dir / "01 - One.wav.smx-part-QwErTy", "partial");
    Put(dir / "02 - Two.wav", "mine");
    std::vector<SplitProgress> reports;
    SplitResult r = RunSplit(LocalFiles(), job, {nullptr, [&](const SplitProgress& p) { reports.push_back(p); }});
    EXPECT_EQ(r.Status, SplitStatus::CannotCreate);
    EXPECT_EQ(r.Path, dir / "02 - Two.wav");
    EXPECT_EQ(r.Written, 1);
    EXPECT_EQ(Get(dir / "02 - Two.wav"), "mine");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"01 - One.wav", "02 - Two.wav", "side.wav"}));

    // Replacing is needed for the first track as well, since the first run has already written it.
    job.Replace = true;
    r = RunSplit(LocalFiles(), job);
    ASSERT_EQ(r.Status, SplitStatus::Ok) << r.Reason;
    EXPECT_EQ(r.Written, 3);
    // The tracks end to end equal the source's samples, so no frame is lost or doubled at a cut.
    EXPECT_EQ(AudioOf(dir / "01 - One.wav") + AudioOf(dir / "02 - Two.wav") + AudioOf(dir / "03 - Three.wav"), samples);
    EXPECT_EQ(Get(source), before);
    // The reports come from the first run, as the second got no callback. Total counts the frames
    // of the whole split, even though that run finished just the 3000 of the first track.
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back().Total, 9000);
}

TEST(RunSplit, FlacFilesHeldWhileTheOneBeforeIsSyncedStopAtATakenName)
{
    TempFolder dir;
    const std::string source = dir / "side.wav";
    Put(source, Riff(FmtChunk(1, 2, 8000, 16) + Chunk("data", SampleBytes(4 * 90000))));
    SplitJob job = JobFor(dir, source, {Point(0, "A"), Point(30000, "B"), Point(60000, "C")}, 90000, "%t.flac");
    // The last of three names is taken, so the two files before it must be finished and counted
    // while this one stays as it is.
    Put(dir / "C.flac", "mine");
    SplitResult r = RunSplit(LocalFiles(), job);
    EXPECT_EQ(r.Status, SplitStatus::CannotCreate);
    EXPECT_EQ(r.Path, dir / "C.flac");
    EXPECT_EQ(r.Written, 2);
    EXPECT_EQ(Get(dir / "C.flac"), "mine");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"A.flac", "B.flac", "C.flac", "side.wav"}));
    EXPECT_EQ(Get(dir / "A.flac").substr(0, 4), "fLaC");
    job.Replace = true;
    r = RunSplit(LocalFiles(), job);
    EXPECT_EQ(r.Status, SplitStatus::Ok) << r.Reason;
    EXPECT_EQ(r.Written, 3);
    EXPECT_EQ(Get(dir / "C.flac").substr(0, 4), "fLaC");
}

TEST(RunSplit, NeverReplacesTheSource)
{
    TempFolder dir;
    const std::string source = dir / "Album.wav";
    Put(source, Riff(FmtChunk(1, 1, 8000, 16) + Chunk("data", SampleBytes(2 * 1000))));
    const std::string before = Get(source);
    // %A becomes the album title 'Album', so the track's path is that of the source itself.
    SplitJob job = JobFor(dir, source, {Point(0, "x")}, 1000, "%A.wav");
    job.Replace = true;  // even when replacing was agreed
    EXPECT_EQ(TrackFileOverSource(LocalFiles(), job), source);
    // RunSplit makes the same refusal itself, so the source stays whole even if a caller goes on
    // after the check above.
    const SplitResult r = RunSplit(LocalFiles(), job);
    EXPECT_EQ(r.Status, SplitStatus::Refused);
    EXPECT_EQ(r.Reason, "it is the WAV file being split");
    EXPECT_EQ(Get(source), before);
}

TEST(RunSplit, CancelLeavesOnlyWholeFiles)
{
    TempFolder dir;
    const std::string source = dir / "long.wav";
    Put(source, Riff(FmtChunk(1, 2, 8000, 16) + Chunk("data", SampleBytes(4 * 1'200'000))));
    SplitJob job = JobFor(dir, source, {Point(0, "A"), Point(400'000, "B"), Point(800'000, "C")}, 1'200'000);
    std::atomic<bool> cancel{false};
    const SplitResult r = RunSplit(LocalFiles(), job, {&cancel, [&](const SplitProgress& p) {
                                                           // File counts from 0, so 1 is the second track: A is
                                                           // complete by then, and B is under way and must
                                                           // leave nothing behind.
                                                           if (p.File == 1)
                                                               cancel = true;
                                                       }});
    EXPECT_EQ(r.Status, SplitStatus::Cancelled);
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"01 - A.wav", "long.wav"}));
}

TEST(RunJoin, JoinedThenSplitGivesTheSameAudio)
{
    TempFolder dir;
    std::vector<std::string> inputs, audio;
    for (int i = 0; i < 3; ++i) {
        // Dropping i leading bytes makes the parts differ, and the next line trims to whole 16-bit
        // samples. The lengths become 1000, 1332 and 1665 frames: for i = 1, 2666 - 1 = 2665 bytes
        // are cut to 2664.
        const std::string samples = SampleBytes(size_t(2 * (1000 + 333 * i))).substr(size_t(i));
        const std::string even = samples.substr(0, samples.size() / 2 * 2);
        std::string body = FmtChunk(1, 1, 8000, 16) + Chunk("data", even);
        if (i == 1)  // a cue of its own, and an INFO title
            body = FmtChunk(1, 1, 8000, 16) + ListChunk("INFO", Chunk("INAM", std::string("Middle\0", 7))) +
                   Chunk("data", even) + CueChunk({{1, 100}}) + ListChunk("adtl", Labl(1, "Inner"));
        inputs.push_back(dir / ("part" + std::to_string(i + 1) + ".wav"));
        audio.push_back(even);
        Put(inputs.back(), Riff(body));
    }
    const std::string joined = dir / "all.wav";
    SplitResult r = RunJoin(LocalFiles(), {joined, inputs, false});
    ASSERT_EQ(r.Status, SplitStatus::Ok) << r.Reason;
    EXPECT_EQ(AudioOf(joined), audio[0] + audio[1] + audio[2]);

    std::vector<CUEARRAY> cues;
    ASSERT_TRUE(ReadWavCues(LocalFiles(), joined, cues, 0, false, WavReadOptions{}).Ok());
    std::vector<std::pair<int32_t, std::string>> got;
    for (const CUEARRAY& c : cues)
        got.emplace_back(c.SampleOffset, c.Label);
    std::sort(got.begin(), got.end());
    // The parts begin at 0, 1000 and 1000 + 1332 = 2332, and Inner moves from 100 to 1100. A start
    // is labelled with the part's INFO title or, without one, with its file name less the
    // extension.
    EXPECT_EQ(got, (std::vector<std::pair<int32_t, std::string>>{
                       {0, "part1"}, {1000, "Middle"}, {1100, "Inner"}, {2332, "part3"}}));
    // One cue for each input; were Inner among them, the split below would cut the second part in
    // two.
    ASSERT_EQ(r.StartCues.size(), 3u);

    SplitJob job = JobFor(dir, joined, r.StartCues, int64_t((audio[0] + audio[1] + audio[2]).size() / 2));
    ASSERT_EQ(RunSplit(LocalFiles(), job).Status, SplitStatus::Ok);
    EXPECT_EQ(AudioOf(dir / "01 - part1.wav"), audio[0]);
    EXPECT_EQ(AudioOf(dir / "02 - Middle.wav"), audio[1]);
    EXPECT_EQ(AudioOf(dir / "03 - part3.wav"), audio[2]);

    // Another format is refused, naming the file; the output is not made.
    const std::string stereo = dir / "stereo.wav";
    Put(stereo, Riff(FmtChunk(1, 2, 8000, 16) + Chunk("data", SampleBytes(400))));
    // The first two inputs match, so the refusal must name the third and compare it with the
    // first.
    r = RunJoin(LocalFiles(), {dir / "mixed.wav", {inputs[0], inputs[1], stereo}, false});
    EXPECT_EQ(r.Status, SplitStatus::Refused);
    EXPECT_EQ(r.Path, stereo);
    EXPECT_EQ(r.Reason, "its format (8000 Hz, 16 bits, 2 channels) differs from that of '" + inputs[0] +
                            "' (8000 Hz, 16 bits, 1 channel)");
    EXPECT_FALSE(fs::exists(dir / "mixed.wav"));
    // The output cannot be one of the inputs.
    EXPECT_EQ(RunJoin(LocalFiles(), {inputs[0], {inputs[0], inputs[1]}, true}).Status, SplitStatus::Refused);
}
