// Reading the cue list from a WAV file.
#include <filesystem>

#include "wav_test_util.h"

namespace {

std::string ThreeCues()
{
    return CueChunk({{1, 300}, {2, 100}, {3, 200}}) +
           ListChunk("adtl", Ltxt(1, 50, "trak") + Labl(1, "C") + Labl(2, "A") + Note(2, "first") +
                                 Labl(3, "B") + Ltxt(3, 0, "    "));
}

TEST(ReadWav, ReadsSortsAndReports)
{
    WavFixture f;
    f.Put(SimpleWav(ThreeCues(), 48000));
    f.A.CueCount = 1;  // replaced
    EXPECT_EQ(f.Read(), 3);
    EXPECT_EQ(f.A.CueCount, 3);
    EXPECT_EQ(f.A.SampleRate, 48000);
    using F = std::tuple<int32_t, int32_t, std::string, std::string, std::string>;
    EXPECT_EQ(Fields(f.List()), (std::vector<F>{{100, 0, "A", "first", ""}, {200, 0, "B", "", "rgn"},
                                                {300, 50, "C", "", "trak"}}));
    EXPECT_EQ(f.T.Ui.LastStatus(), "3 Cues have been loaded from 'song.wav'");
    EXPECT_TRUE(f.T.Ui.Boxes.empty());
    EXPECT_GT(f.T.Ui.Renders, 0);
}

TEST(ReadWav, FailuresShowTheirMessageAndKeepTheList)
{
    struct Case {
        const char* Name;
        std::string Bytes;
        std::string Text, Caption;
    };
    const std::string notPcm =
        "This WAV file is not a standard Windows PCM or IEEE754 32-bit/64-bit (MSVC++ float/double) file.";
    std::string badCue = CueChunk({{1, 1}, {2, 2}});
    badCue[4] = 40;  // two points need 52 bytes
    const Case cases[] = {
        {"WavPack", "wvpk" + U32(8) + std::string(8, '\1'), "Cannot find 'RIFF' chunk.", "Error in RIFF file"},
        {"no fmt", Riff(DataChunk(8)), "Cannot find 'fmt' chunk.", "Error in RIFF file"},
        {"extensible, no extension", Riff(FmtChunk(0xFFFE, 2, 44100, 16, 40) + DataChunk(8)),
         notPcm + " Its format is WAVE_FORMAT_EXTENSIBLE without its sub-format.",
         "Error"},
        {"no data", Riff(FmtChunk()), "Cannot find 'data' chunk.", "Error in RIFF file"},
        {"cue size", SimpleWav(badCue + badCue.substr(8)),
         "Number of found Cue points doesn't match size of cue chunk.", "Error"},
    };
    for (const Case& c : cases) {
        WavFixture f;
        f.SetList({Cue(5, 0, "keep")});
        f.Put(c.Bytes);
        EXPECT_EQ(f.Read(), -1) << c.Name;
        ASSERT_EQ(f.T.Ui.Boxes.size(), 1u) << c.Name;
        EXPECT_EQ(f.T.Ui.Boxes[0].Text, c.Text) << c.Name;
        EXPECT_EQ(f.T.Ui.Boxes[0].Caption, c.Caption) << c.Name;
        EXPECT_EQ(f.T.Ui.Boxes[0].Icon, MbIcon::Error) << c.Name;
        EXPECT_EQ(Fields(f.List()), Fields({Cue(5, 0, "keep")})) << c.Name;
        EXPECT_GT(f.T.Ui.Renders, 0) << c.Name;
    }
    WavFixture f;
    EXPECT_EQ(f.Read(), -1);
    EXPECT_EQ(f.LastText(), "Can't open WAV file '/music/song.wav' for reading.");
}

TEST(ReadWav, DeclinedDiscardChangesNothing)
{
    WavFixture f;
    f.Put(SimpleWav(ThreeCues()));
    f.SetList({Cue(5, 0, "edited")});
    f.A.CueListEdited = true;
    EXPECT_EQ(f.Read(), -1);  // the question is answered No
    EXPECT_EQ(f.A.CueCount, 1);
    EXPECT_EQ(f.T.Ui.LastBox().Text, "You have edited the Cue List. Discard the changes?");
}

TEST(ReadWav, FilesWithoutCues)
{
    const std::string cases[] = {SimpleWav(), SimpleWav(CueChunk({})),
                                 SimpleWav(ListChunk("adtl", Labl(1, "x")))};
    for (const auto& bytes : cases) {
        WavFixture f;
        f.SetList({Cue(5, 0, "old")});
        f.Put(bytes);
        EXPECT_EQ(f.Read(), 0);
        EXPECT_EQ(f.A.CueCount, 0);
        EXPECT_EQ(f.T.Ui.LastStatus(), "0 Cues have been loaded from 'song.wav'");
        EXPECT_TRUE(f.T.Ui.Boxes.empty());
    }
}

TEST(ReadWav, LabelsFindTheirCuePoint)
{
    WavFixture f;
    // Identifier 0 gets nothing; of two points with identifier 7 only the first gets the
    // data; a record for an unknown identifier is ignored; a later record overwrites.
    f.Put(SimpleWav(CueChunk({{0, 10}, {7, 20}, {7, 30}, {8, 40}}) +
                    ListChunk("adtl", Labl(0, "zero") + Labl(7, "old") + Ltxt(7, 5, "beat") + Labl(99, "none") +
                                          Labl(7, "seven") + Note(8, "n8"))));
    f.A.Config.DeleteDuplicateCues = false;
    EXPECT_EQ(f.Read(), 4);
    using F = std::tuple<int32_t, int32_t, std::string, std::string, std::string>;
    EXPECT_EQ(Fields(f.List()), (std::vector<F>{{10, 0, "", "", ""},
                                                {20, 5, "seven", "", "beat"},
                                                {30, 0, "", "", ""},
                                                {40, 0, "", "n8", ""}}));
}

TEST(ReadWav, TextsAreReadWholeButNeverBeyondTheirChunk)
{
    WavFixture f;
    std::string longLabel(300, 'L');
    // A label without its zero byte ends with its chunk; an ltxt of 10 bytes reads the
    // rest as zeros (length 0 beyond its end, type "rgn"), not the next chunk's bytes.
    std::string shortLtxt = Chunk("ltxt", U32(2) + U32(77) + U16(0x7272));
    f.Put(SimpleWav(CueChunk({{1, 10}, {2, 20}, {3, 30}}) +
                    ListChunk("adtl", Labl(1, longLabel) + Chunk("labl", U32(2) + "abc") + shortLtxt +
                                          Labl(3, "ok"))));
    EXPECT_EQ(f.Read(), 3);
    auto list = f.List();
    EXPECT_EQ(list[0].Label, longLabel);
    EXPECT_EQ(list[1].Label, "abc");
    EXPECT_EQ(list[1].NumberOfSamples, 77);
    EXPECT_EQ(list[1].Type, "rr");
    EXPECT_EQ(list[2].Label, "ok");
}

TEST(ReadWav, FindsTheAdtlListInTheFilesRealRecordersWrite)
{
    const std::string points = CueChunk({{1, 10}, {2, 20}});
    const std::string labels = Labl(1, "one") + Labl(2, "two");
    const std::string cases[] = {
        SimpleWav(points + ListChunk("INFO", Chunk("INAM", "Title")) + ListChunk("adtl", labels)),
        SimpleWav(points + ListChunk("adtl", labels, "list")),
        SimpleWav(points + Chunk("id3 ", "ID3abc") + ListChunk("adtl", labels)),
        // libsndfile and others put the cue chunk in front of the data.
        Riff(FmtChunk() + points + ListChunk("adtl", labels) + DataChunk(1000)),
    };
    for (const auto& bytes : cases) {
        WavFixture f;
        f.Put(bytes);
        EXPECT_EQ(f.Read(), 2);
        ASSERT_EQ(f.A.CueCount, 2);
        EXPECT_EQ(f.List()[0].Label, "one");
        EXPECT_EQ(f.List()[1].Label, "two");
    }
    // Points without any adtl list are kept, with empty labels and types.
    WavFixture f;
    f.Put(SimpleWav(points + ListChunk("INFO", Chunk("INAM", "Title"))));
    EXPECT_EQ(f.Read(), 2);
    EXPECT_EQ(Fields(f.List()), Fields({Cue(10, 0, "", "", ""), Cue(20, 0, "", "", "")}));
}

TEST(ReadWav, CuesInFrontAndBehindAreBothRead)
{
    WavFixture f;
    // Identifier 1 in both places: each list labels its own chunk's point.
    f.Put(Riff(FmtChunk() + CueChunk({{1, 500}}) + ListChunk("adtl", Labl(1, "front")) + DataChunk(1000) +
               CueChunk({{1, 100}}) + ListChunk("adtl", Labl(1, "behind"))));
    EXPECT_EQ(f.Read(), 2);
    EXPECT_EQ(Fields(f.List()), Fields({Cue(100, 0, "behind", "", ""), Cue(500, 0, "front", "", "")}));
}

TEST(ReadWav, PrefixAndDuplicates)
{
    WavFixture f;
    f.Put(SimpleWav(CueChunk({{1, 10}, {2, 10}, {3, 10}, {4, 20}}) +
                    ListChunk("adtl", Labl(1, "Intro") + Labl(2, "Intro") + Labl(3, "intro") +
                                          Labl(4, "<XY> kept"))));
    f.A.Config.UsePrefix = true;
    f.A.Config.Prefix = "AB";
    EXPECT_EQ(f.Read(), 3);
    EXPECT_EQ(Fields(f.List()), Fields({Cue(10, 0, "<AB> Intro", "", ""), Cue(10, 0, "<AB> intro", "", ""),
                                        Cue(20, 0, "<XY> kept", "", "")}));
    f.A.Config.DeleteDuplicateCues = false;
    f.A.Config.UsePrefix = false;
    EXPECT_EQ(f.Read(), 4);
    EXPECT_EQ(f.List()[0].Label, "Intro");
}

TEST(ReadWav, CapacityKeepsTheFirstPointsInFileOrder)
{
    WavFixture f(1000);
    std::vector<CuePoint> points;
    for (uint32_t i = 0; i < 1500; ++i)
        points.push_back({i + 1, 3000 - i});
    f.Put(SimpleWav(CueChunk(points)));
    EXPECT_EQ(f.Read(), 1000);
    EXPECT_EQ(f.LastText(), "Only 1000 of 1500 Cue points could be read.");
    EXPECT_EQ(f.T.Ui.LastBox().Caption, "Warning");
    EXPECT_EQ(f.T.Ui.LastBox().Icon, MbIcon::Information);
    EXPECT_EQ(f.List().front().SampleOffset, 2001);  // sorted: 3000 down to 2001 were read
    EXPECT_EQ(f.List().back().SampleOffset, 3000);
}

TEST(ReadWav, TheAudioEndsWhereTheDataChunkSaysWithinTheFile)
{
    // Bytes behind the RIFF chunk (a tag) are no audio: the cue chunk behind the data is found.
    WavFixture f;
    std::string wav = SimpleWav(CueChunk({{1, 10}}));
    f.Put(wav + std::string(1000, '\0'));
    EXPECT_EQ(f.Read(), 1);
    EXPECT_EQ(f.A.DataEndPosition, 44 + 1000);
    EXPECT_EQ(f.A.DataSizeCorrection, 0);
    // Cut short: the audio ends with the file; the RIFF size never moves it.
    f.Put(wav.substr(0, 100));
    EXPECT_EQ(f.Read(), 0);
    EXPECT_EQ(f.A.DataEndPosition, 100);
    f.Put(wav.substr(0, 60));
    EXPECT_EQ(f.Read(), 0);
    EXPECT_EQ(f.A.DataEndPosition, 60);
    // A data chunk that says it is larger than the file (a recording cut off, or a size
    // left at its placeholder) ends with the file; a write puts the cues behind it and
    // makes the data size say what the file holds, so they are not taken for audio.
    std::string cutOff = Riff(FmtChunk() + ChunkWithSize("data", 0xFFFFFFF0u, SampleBytes(100)));
    f.Put(cutOff);
    EXPECT_EQ(f.Read(), 0);
    EXPECT_EQ(f.A.DataEndPosition, 144);
    f.SetList({Cue(1, 0, "a")});
    EXPECT_EQ(f.Write(), 1);
    EXPECT_EQ(f.File().substr(8, 136), Riff(FmtChunk() + ChunkWithSize("data", 100, SampleBytes(100))).substr(8, 136));
    EXPECT_EQ(f.Read(), 1);
    EXPECT_EQ(f.A.DataEndPosition, 144);
}

}  // namespace

namespace {

TEST(ReadWav, TheCueArrayGrowsWithTheCuesNotWithTheSetting)
{
    FakeUi ui;
    FakeShell shell;
    FakeLoop loop;
    NullWaveOut noAudio;
    App app({ui, shell, loop, LocalFiles(), noAudio});
    const std::string dir = MakeTempDir();
    WriteFile(dir + "/s.ini", "[SETTINGS]\r\nMaxCues=2147483647\r\n");
    app.Start(dir + "/s.ini");
    std::filesystem::remove_all(dir);
    EXPECT_EQ(app.MaxCues, 10000000);
    EXPECT_EQ(app.Cues.size(), 0u);
    MemoryFileSystem fs;
    fs.Put(SongPath, SimpleWav(CueChunk({{1, 10}, {2, 20}})));
    EXPECT_EQ(ReadCueListFromWav(app, fs, SongPath), 2);
    EXPECT_LE(app.Cues.size(), 16u);
}

}  // namespace

namespace {

TEST(ReadWav, ACutOffCueChunkReadsThePointsTheFileHolds)
{
    // It claims 170 million points; two and a half are there (the half reads as zeros).
    WavFixture f;
    std::string points = CueChunk({{1, 10}, {2, 20}, {3, 30}}).substr(12, 60);
    f.Put(SimpleWav("cue " + U32(170000000u * 24 + 4) + U32(170000000u) + points));
    EXPECT_EQ(f.Read(), 3);
    EXPECT_EQ(f.LastText(), "Only 3 of 170000000 Cue points could be read.");
    std::vector<int32_t> begins;
    for (const CUEARRAY& c : f.List())
        begins.push_back(c.SampleOffset);
    EXPECT_EQ(begins, (std::vector<int32_t>{0, 10, 20}));
}

}  // namespace
