#include <gtest/gtest.h>

#include <map>

#include "commands/import_export.h"
#include "cue_fixtures.h"
#include "fakes.h"
#include "formats/cue_list_file.h"
#include "formats/cue_sheet_export.h"
#include "formats/cue_sheet_import.h"
#include "riff/memory_files.h"
#include "riff/wav_cue_reader.h"
#include "wav_builder.h"

namespace {
// Audio files the sheets name: 60 s at 44100 Hz unless listed otherwise.
struct FakeProbe {
    std::map<std::string, WavProbeResult> Files{{"a.wav", {true, 60 * 44100, 44100}},
                                                {"b.wav", {true, 60 * 44100, 44100}},
                                                {"half.wav", {true, 60 * 22050, 22050}}};
    std::vector<std::string> Asked;
    WavProbeResult operator()(const std::string& name)
    {
        Asked.push_back(name);
        auto it = Files.find(name);
        return it == Files.end() ? WavProbeResult{} : it->second;
    }
};

CueSheetContent Parse(const std::string& text, CueSheetReadLimits limits = {})
{
    FakeProbe probe;
    return ParseCueSheet(text, limits, std::ref(probe));
}
}

TEST(CueSheetImport, TracksIndexesAndAlbum)
{
    CueSheetContent r = Parse("PERFORMER \"Album Artist\"\nTITLE \"The Album\"\nFILE \"a.wav\" WAVE\n"
                              "  TRACK 01 AUDIO\n    TITLE \"One\"\n    INDEX 01 00:00:00\n"
                              "  TRACK 02 AUDIO\n    PERFORMER \"Band\"\n    INDEX 00 00:10:00\n    INDEX 01 00:12:00\n"
                              "    INDEX 02 00:20:00\n"
                              "  TRACK 03 AUDIO\n    INDEX 01 00:30:00\n");
    EXPECT_EQ(r.SyntaxErrorLine, 0);
    EXPECT_EQ(r.AlbumPerformer, "Album Artist");
    EXPECT_EQ(r.AlbumTitle, "The Album");
    EXPECT_EQ(r.FirstFileName, "a.wav");
    EXPECT_EQ(r.Rate, 44100);
    // The previous track reaches to INDEX 01, not INDEX 00; the last one to the end of
    // the audio. Labels by slot: after the INDEX cues the third track is 'Track 05'.
    std::vector<CUEARRAY> want{
        C(0, 12 * 44100, "One", "Album Artist", "trak"),
        C(10 * 44100, 0, "Track index", "", "indx"),
        C(12 * 44100, 18 * 44100, "Track 02", "Band", "trak"),
        C(20 * 44100, 0, "Track index", "", "indx"),
        C(30 * 44100, 30 * 44100, "Track 05", "Album Artist", "trak"),
    };
    EXPECT_EQ(r.Cues, want);
}

TEST(CueSheetImport, SheetsFromTheWild)
{
    // Lower case, REM and other ignored lines, hidden first-track audio, a UTF-8 mark,
    // lone CR line ends.
    std::string sheet = "\xEF\xBB\xBF" "rem GENRE Rock\rREM DATE 2001\rCATALOG 0000000000000\r"
                        "performer \"X\"\rfile \"a.wav\" wave\rtrack 01 audio\rflags DCP\risrc ABC\r"
                        "songwriter \"S\"\rpregap 00:02:00\rindex 00 00:00:00\rindex 01 00:01:00\r"
                        "postgap 00:01:00\r";
    CueSheetContent r = Parse(sheet);
    EXPECT_EQ(r.SyntaxErrorLine, 0);
    EXPECT_EQ(r.AlbumPerformer, "X");
    ASSERT_EQ(r.Cues.size(), 2u);
    EXPECT_EQ(r.Cues[0], C(0, 0, "Track index", "", "indx"));
    EXPECT_EQ(r.Cues[1], C(44100, 59 * 44100, "Track 01", "X", "trak"));

    // A UTF-8 mark in front of the first keyword no longer hides it.
    EXPECT_EQ(Parse("\xEF\xBB\xBFTITLE \"T\"\n").AlbumTitle, "T");
}

TEST(CueSheetImport, Utf16SheetsAreRead)
{
    std::string le = "\xFF\xFE", be = "\xFE\xFF";
    std::u32string cps = U"TITLE \"\u00C4rger\"\r\nFILE \"a.wav\" WAVE\r\nTRACK 01 AUDIO\r\nINDEX 01 00:01:00\r\n";
    for (char32_t cp : cps) {
        le += static_cast<char>(cp & 0xFF);
        le += static_cast<char>(cp >> 8);
        be += static_cast<char>(cp >> 8);
        be += static_cast<char>(cp & 0xFF);
    }
    for (const std::string& sheet : {le, be}) {
        CueSheetContent r = Parse(sheet);
        EXPECT_EQ(r.AlbumTitle, "\xC3\x84rger");
        ASSERT_EQ(r.Cues.size(), 1u);
        EXPECT_EQ(r.Cues[0].SampleOffset, 44100);
    }
}

TEST(CueSheetImport, SyntaxErrors)
{
    const std::pair<const char*, int> cases[] = {
        {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 01:02:x3\n", 3},
        {"REM\nFILE audio.wav WAVE\n", 2},
        {"FILE \"a.wav\nTRACK 01 AUDIO\n", 1},
        {"FILE a.wav\"\n", 1},
        {"TRACK 01 AUDIO\nINDEX 01 -00:01:00\n", 2},
        {"TRACK 01 AUDIO\nINDEX 00 00:-1:00\n", 2},
        {"TRACK 01 AUDIO\nINDEX 02 xx\n", 2},
        // 13.6 hours at 44100 Hz no longer fit a 32-bit sample position.
        {"TRACK 01 AUDIO\nINDEX 01 812:00:00\n", 2},
        {"TRACK 01 AUDIO\nINDEX 01 99999999999999:00:00\n", 2},
    };
    for (auto [sheet, line] : cases) {
        CueSheetContent r = Parse(sheet);
        EXPECT_EQ(r.SyntaxErrorLine, line) << sheet;
        EXPECT_TRUE(r.Cues.empty()) << sheet;
    }
    EXPECT_EQ(Parse("FILE \"a.wav\" MP3\nTRACK 01 AUDIO\nINDEX 01 811:00:00\n").SyntaxErrorLine, 0);
}

TEST(CueSheetImport, FilesAndRates)
{
    // Two files of 60 s: the cues of the second are shifted by 60 s.
    CueSheetContent two = Parse("FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
                                "FILE \"b.wav\" WAVE\nTRACK 02 AUDIO\nINDEX 01 00:01:00\n");
    ASSERT_EQ(two.Cues.size(), 2u);
    EXPECT_EQ(two.Cues[1].SampleOffset, 61 * 44100);
    EXPECT_EQ(two.Cues[0].NumberOfSamples, 61 * 44100);
    EXPECT_EQ(two.Cues[1].NumberOfSamples, 59 * 44100);

    // A second file that is missing, or a first that was: the multiple-file error.
    for (const char* sheet : {"FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nFILE \"none.wav\" WAVE\n",
                              "FILE \"none.wav\" WAVE\nTRACK 01 AUDIO\nFILE \"a.wav\" WAVE\n"}) {
        CueSheetContent r = Parse(sheet);
        EXPECT_TRUE(r.MultipleFileError) << sheet;
        EXPECT_EQ(r.SyntaxErrorLine, 0);
        EXPECT_TRUE(r.Cues.empty());
    }

    // One unreadable file: points at 44100 Hz, no message.
    CueSheetContent missing = Parse("FILE \"none.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:01:00\n"
                                    "TRACK 02 AUDIO\nINDEX 01 00:02:00\n");
    EXPECT_FALSE(missing.MultipleFileError);
    ASSERT_EQ(missing.Cues.size(), 2u);
    EXPECT_EQ(missing.Cues[1], C(88200, 0, "Track 02", "", "trak"));
    EXPECT_EQ(missing.Cues[0].NumberOfSamples, 0);

    // The first file's rate places the cues.
    CueSheetContent half = Parse("FILE \"half.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:01:00\n");
    EXPECT_EQ(half.Rate, 22050);
    EXPECT_EQ(half.Cues[0], C(22050, 59 * 22050, "Track 01", "", "trak"));
}

TEST(CueSheetImport, NoTracksAndStrayIndexes)
{
    EXPECT_TRUE(Parse("").Cues.empty());
    EXPECT_TRUE(Parse(std::string("\0\x01\xFF garbage", 11)).Cues.empty());
    EXPECT_TRUE(Parse("FILE \"a.wav\" WAVE\nINDEX 01 00:01:00\nINDEX 02 00:02:00\n").Cues.empty());
    CueSheetContent r = Parse("INDEX 02 00:02:00\nTRACK 01 AUDIO\nINDEX 01 00:01:00\n");
    ASSERT_EQ(r.Cues.size(), 1u);
    EXPECT_EQ(r.Cues[0].Type, "trak");
}

TEST(CueSheetImport, CapacityAndDuplicates)
{
    std::string sheet = "TRACK 01 AUDIO\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nINDEX 01 00:01:00\n"
                        "TRACK 03 AUDIO\nINDEX 01 00:02:00\n";
    CueSheetContent r = Parse(sheet, {2, true});
    EXPECT_TRUE(r.CapacityReached);
    EXPECT_EQ(r.Cues.size(), 2u);
    EXPECT_EQ(Parse(sheet, {3, true}).CapacityReached, false);
    EXPECT_TRUE(Parse(sheet, {0, true}).Cues.empty());

    std::string twice = "TRACK 01 AUDIO\nTITLE \"A\"\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nTITLE \"A\"\nINDEX 01 00:00:00\n";
    EXPECT_EQ(Parse(twice, {100, true}).Cues.size(), 1u);
    EXPECT_EQ(Parse(twice, {100, false}).Cues.size(), 2u);
    // Before its INDEX 00 a track cue cannot be judged a duplicate of the one before it.
    std::string early = "FILE \"a.wav\" WAVE\nTRACK 01 AUDIO\nTITLE \"A\"\nINDEX 01 00:00:00\nTRACK 02 AUDIO\nTITLE \"A\"\n"
                        "INDEX 00 00:01:00\nINDEX 01 00:02:00\n";
    CueSheetContent e = Parse(early, {100, true});
    ASSERT_EQ(e.Cues.size(), 3u);
    EXPECT_EQ(e.Cues[0].NumberOfSamples, 2 * 44100);
    EXPECT_EQ(e.Cues[2].SampleOffset, 2 * 44100);
}

TEST(CueSheetImport, ExportedSheetReadsBack)
{
    // Begins on CD frames (multiples of 588 at 44100 Hz) come back exactly.
    std::vector<CUEARRAY> cues{C(0, 0, "Intro", "Band", "trak"), C(588 * 1001, 0, "Song", "", "trak"),
                               C(588 * 3003, 0, "Outro", "Other", "trak")};
    CueSheetExportInput in;
    in.Cues = &cues;
    in.CueCount = 3;
    in.SampleRate = 44100;
    in.AudioFileName = "a.wav";
    in.AlbumPerformer = "Band";
    in.AlbumTitle = "Live";
    CueSheetContent r = Parse(BuildCueSheet(in, Settings{}));
    ASSERT_EQ(r.Cues.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(r.Cues[i].SampleOffset, cues[i].SampleOffset);
        EXPECT_EQ(r.Cues[i].Label, cues[i].Label);
        EXPECT_EQ(r.Cues[i].Type, "trak");
    }
    EXPECT_EQ(r.Cues[1].Description, "Band");  // empty note exported as the album performer
    EXPECT_EQ(r.Cues[2].SampleOffset + r.Cues[2].NumberOfSamples, 60 * 44100);
    EXPECT_EQ(r.AlbumTitle, "Live");
}

TEST(CueSheetImportCommand, MessagesAndState)
{
    TestApp t;
    t.A.Cues[0] = C(5, 0, "old", "", "rgn");
    t.A.CueCount = 1;
    t.A.SampleRate = 48000;
    t.A.AudioFileName = "/keep.wav";
    WriteFile(t.Path("bad.cue"), "TITLE \"T\"\nTRACK 01 AUDIO\nINDEX 01 x\n");
    EXPECT_EQ(ImportCueSheet(t.A, t.Path("bad.cue")), -1);
    EXPECT_EQ(t.Ui.LastBox().Text, "Syntax error in line 3 of Cue Sheet\n'" + t.Path("bad.cue") + "'!");
    EXPECT_EQ(t.A.CueCount, 0);
    EXPECT_EQ(t.A.AudioFileName, "/keep.wav");
    EXPECT_EQ(t.A.SampleRate, 48000);

    // Cancel on the open failure leaves everything as it was.
    t.A.CueCount = 1;
    size_t boxes = t.Ui.Boxes.size();
    EXPECT_EQ(ImportCueSheet(t.A, t.Path("none.cue")), -1);
    EXPECT_EQ(t.Ui.Boxes.size(), boxes + 1);
    EXPECT_EQ(t.Ui.LastBox().Text, "Can't open Cue Sheet '" + t.Path("none.cue") + "' for reading.");
    EXPECT_EQ(t.Ui.LastBox().Buttons, MbButtons::RetryCancel);
    EXPECT_EQ(t.A.CueCount, 1);

    // Two FILE lines whose audio is missing: the multiple-file message.
    WriteFile(t.Path("multi.cue"), "FILE \"x.wav\" WAVE\nTRACK 01 AUDIO\nFILE \"y.wav\" WAVE\n");
    EXPECT_EQ(ImportCueSheet(t.A, t.Path("multi.cue")), -1);
    EXPECT_EQ(t.Ui.LastBox().Text, "Cue Sheet must not contain more than 1 audio file,\nor all audio files must "
                                   "exist and be readable and valid!");
    EXPECT_EQ(t.A.CueCount, 0);
}

TEST(CueSheetImportCommand, LoadsAndSetsAlbum)
{
    TestApp t;
    WriteFile(t.Path("Someone - Something.cue"),
              "TITLE \"Album\"\nFILE \"sub/song.wav\" WAVE\nTRACK 01 AUDIO\nINDEX 01 00:00:00\n"
              "TRACK 02 AUDIO\nTITLE \"B\"\nINDEX 01 00:01:00\n");
    EXPECT_EQ(ImportCueSheet(t.A, t.Path("Someone - Something.cue")), 2);
    EXPECT_EQ(t.A.CueCount, 2);
    EXPECT_EQ(t.A.AudioFileName, "sub/song.wav");
    EXPECT_EQ(t.A.AlbumTitle, "Album");
    EXPECT_EQ(t.A.AlbumPerformer, "Someone");  // from the sheet's own name
    EXPECT_EQ(t.A.SampleRate, 44100);
    EXPECT_EQ(t.A.Cues[1].Label, "B");
    EXPECT_EQ(t.Ui.LastStatus(), "2 Cues have been loaded from 'Someone - Something.cue'");
    EXPECT_GT(t.Ui.Renders, 0);

    // An edited list asks first; No changes nothing.
    t.A.SetCueListEdited(true);
    EXPECT_EQ(ImportCueSheet(t.A, t.Path("Someone - Something.cue")), 0);
    EXPECT_EQ(t.Ui.LastBox().Caption, "Warning");
    EXPECT_TRUE(t.A.CueListEdited);

    // The dialog: cancelled is nothing; its request names the dialog.
    EXPECT_EQ(ImportCueSheet(t.A, ""), 0);
    EXPECT_EQ(t.Ui.OpenRequests.back().title, "Import Cue Sheet...");
    EXPECT_EQ(t.Ui.OpenRequests.back().filter, "Cue Sheets (*.cue)|*.cue|All files (*.*)|*.*");
}

namespace {

// The WAV read, the .smx import and the cue sheet import drop the same duplicates: every
// cue equal to one before it, keeping the first, in order.
TEST(Duplicates, TheThreeImportersDropTheSame)
{
    const std::vector<CUEARRAY> expected = {MakeCue(10, 0, "a", "", "indx"), MakeCue(20, 0, "b", "", "indx"),
                                            MakeCue(30, 0, "c", "", "indx")};
    const std::vector<CUEARRAY> withDuplicates = {expected[0], expected[1], expected[0], expected[2],
                                                  expected[1], expected[0]};
    auto fields = [](const std::vector<CUEARRAY>& cues) {
        std::vector<std::tuple<int32_t, int32_t, std::string, std::string>> out;
        for (const CUEARRAY& c : cues)
            out.emplace_back(c.SampleOffset, c.NumberOfSamples, c.Label, c.Type);
        return out;
    };

    // WAV: cue points with their labels and types.
    std::vector<CuePoint> points;
    std::string adtl;
    for (uint32_t i = 0; i < withDuplicates.size(); ++i) {
        points.push_back({i + 1, uint32_t(withDuplicates[i].SampleOffset)});
        adtl += Ltxt(i + 1, 0, "indx") + Labl(i + 1, withDuplicates[i].Label);
    }
    MemoryFileSystem fs;
    fs.Put("/a.wav", SimpleWav(CueChunk(points) + ListChunk("adtl", adtl)));
    std::vector<CUEARRAY> wav;
    WavReadResult r = ReadWavCueChunks(fs, "/a.wav", wav, 0, false, WavReadOptions{});
    ASSERT_TRUE(r.Ok());
    wav.resize(size_t(r.Count));
    EXPECT_EQ(fields(wav), fields(expected));

    // .smx: the same records.
    TestApp t;
    WriteFile(t.Path("a.smx"), DumpCueListFile("1.8.5", "", 44100, withDuplicates, int32_t(withDuplicates.size())));
    ASSERT_EQ(ImportCueListFile(t.A, t.Path("a.smx")), 3);
    EXPECT_EQ(fields({t.A.Cues.begin(), t.A.Cues.begin() + 3}), fields(expected));

    // Cue sheet: index points (a track in front, at 0), 75 frames a second at 44100 Hz.
    std::string sheet = "TRACK 01 AUDIO\nINDEX 01 00:00:00\n";
    for (size_t i = 0; i < withDuplicates.size(); ++i)
        sheet += "INDEX 0" + std::to_string(i + 2) + " 00:00:" +
                 (withDuplicates[i].SampleOffset < 10 ? "0" : "") + std::to_string(withDuplicates[i].SampleOffset) +
                 "\n";
    CueSheetContent content = ParseCueSheet(sheet, CueSheetReadLimits{}, [](const std::string&) {
        return WavProbeResult{};
    });
    std::vector<int32_t> begins;
    for (size_t i = 1; i < content.Cues.size(); ++i)
        begins.push_back(content.Cues[i].SampleOffset / 588);  // 44100 / 75 samples a frame
    EXPECT_EQ(begins, (std::vector<int32_t>{10, 20, 30}));
}

}  // namespace
