// The editors' marker lists: the tab/comma marker list, the region list, the project file.
#include <gtest/gtest.h>

#include "formats/clock_text.h"
#include "formats/marker_list_csv.h"
#include "formats/region_csv.h"
#include "formats/rpp_project.h"

namespace {
// Checks the text formats that carry cue lists in and out: clock strings, the marker list, the
// region list and the project file. Text goes to a parser along with a sample rate and a capacity,
// and the MarkerImport that comes back is compared: Cues when the text is good, ErrorLine and
// Error when it is not, with lines counted from 1. Cue() builds the expected records. The
// round-trip tests pass the output of a Dump function back to its parser, so a change in one of
// the two shows up there.
CUEARRAY Cue(int32_t begin, int32_t length, const std::string& label, const std::string& note = "",
             const std::string& type = "rgn")
{
    return CUEARRAY{begin, length, 0, label, note, type};
}

struct ClockCase {
    const char* Text;
    long double Seconds;
};

TEST(ClockText, ReadsEveryMinutesAndSecondsForm)
{
    // Hours and minutes may be missing, blanks around the text are skipped, and a comma serves as
    // decimal point. 1:08:02.786 is 3600 + 480 + 2.786 = 4082.786 s.
    const ClockCase cases[] = {{"0:18.000", 18},       {"58:23.855", 3503.855L}, {"1:08:02.786", 4082.786L},
                               {"84.5", 84.5L},         {"84,5", 84.5L},          {" 1:24.5 ", 84.5L},
                               {"0:01:24.500", 84.5L}, {"7", 7}};
    for (const auto& c : cases) {
        auto s = ParseClock(c.Text);
        // Has to be an ASSERT: the next line dereferences s, which holds nothing after a failed
        // parse.
        ASSERT_TRUE(s) << c.Text;
        EXPECT_NEAR(static_cast<double>(*s), static_cast<double>(c.Seconds), 1e-9) << c.Text;
    }
    // Refused: an empty part on either side of the colon, letters, a fourth field, a sign, a
    // second decimal point and a unit after the number.
    for (const char* bad : {"", "1:", ":5", "a:00", "1:2:3:4", "-5", "1.2.3", "5s"})
        EXPECT_FALSE(ParseClock(bad)) << bad;
}

TEST(ClockText, WritesMinutesUnpaddedAndRoundsToTheUnit)
{
    EXPECT_EQ(MinutesClock(18 * 48000, 48000), "0:18.000");
    // At 48000 Hz a millisecond is 48 samples, so 3503855 * 48 samples is exactly 58 min 23.855 s.
    EXPECT_EQ(MinutesClock(int64_t(3503855) * 48, 48000), "58:23.855");
    EXPECT_EQ(MinutesClock(int64_t(4082786) * 48, 48000), "1:08:02.786");
    // The same instant as the line above; FullClock pads the hours to two digits and, as the next
    // two lines show, keeps them when they are zero.
    EXPECT_EQ(FullClock(int64_t(4082786) * 48, 48000), "01:08:02.786");
    EXPECT_EQ(FullClock(22, 44100), "00:00:00.000");   // 0.4988 ms
    EXPECT_EQ(FullClock(23, 44100), "00:00:00.001");   // 0.5215 ms
    // 3725 s plus half a second is 3725.5 s, which rounds up to 3726 s, or 1:02:06.
    EXPECT_EQ(SecondsClock(int64_t(3725) * 44100 + 22050, 44100), "1:02:06");
    EXPECT_EQ(SecondsClock(int64_t(245) * 44100, 44100), "4:05");
    // 29.97 is 30000/1001 and counts 30 labels a second: one labelled hour is 3603.6 s.
    EXPECT_NEAR(static_cast<double>(*ParseFrameClock("01:00:00:00", 29.97L)), 3603.6, 1e-9);
    // 23.976 stands for 24000/1001 and counts 24 labels a second, so one labelled second lasts 24
    // * 1001 / 24000 = 1.001 s.
    EXPECT_NEAR(static_cast<double>(*ParseFrameClock("00:00:01:00", 23.976L)), 1.001, 1e-9);
    EXPECT_NEAR(static_cast<double>(*ParseFrameClock("00:00:01:74", 75)), 1 + 74 / 75.0, 1e-9);
    // Frame numbers run from 0 to rate - 1, so 74 on the line above is the highest that 75 fps
    // allows.
    EXPECT_FALSE(ParseFrameClock("00:00:01:75", 75));
    // Drop-frame: a labelled hour is an hour; 00:01:00;02 is the 1800th frame.
    EXPECT_NEAR(static_cast<double>(*ParseFrameClock("01:00:00;00", 29.97L)), 107892 * 1.001 / 30, 1e-9);
    // Labels ;00 and ;01 are skipped at the start of a minute unless its number divides by ten.
    // That is 54 minutes an hour, so the hour above has 108000 - 2 * 54 = 107892 frames.
    EXPECT_NEAR(static_cast<double>(*ParseFrameClock("00:01:00;02", 29.97L)), 1800 * 1.001 / 30, 1e-9);
    // At 59.94 four labels are skipped instead of two, in nine of the ten minutes: 36000 - 36 =
    // 35964 frames.
    EXPECT_NEAR(static_cast<double>(*ParseFrameClock("00:10:00;00", 59.94L)), 35964 * 1.001 / 60, 1e-9);
    // The semicolon marks drop-frame counting, which 25 fps does not have, so the text is refused
    // rather than read as 00:00:01:00.
    EXPECT_FALSE(ParseFrameClock("00:00:01;00", 25));
}

TEST(MarkerListCsv, ReadsTheTabFormWithBomAndEveryTimeFormat)
{
    const std::string file =
        "\xEF\xBB\xBFName\tStart\tDuration\tTime Format\tType\tDescription\r\n"
        "Intro\t0:00.000\t0:00.000\tdecimal\tCue\t\r\n"
        "Verse\t0:18.500\t0:10.000\tdecimal\tCue\tfirst verse\r\n"
        "Track 2\t1:08:02.786\t0:00.000\tdecimal\tCD Track\t\r\n"
        "Frames\t00:00:02:25\t00:00:00:00\t75 fps\tTrack\t\r\n"
        "Clip\t0:30.000\t0:01.000\tdecimal\tSubclip\tkept\r\n"
        "Timer\t0:40.000\t0:00.000\tdecimal\tCart Timer\t\r\n"
        "Joined\t0:50.000\t0:00.000\tdecimal\tCDTrack\t\r\n"
        "Timer2\t0:55.000\t0:00.000\tdecimal\tCartTimer\tcue\r\n";
    MarkerImport r = ParseMarkerListCsv(file, 48000, 1000);
    ASSERT_FALSE(r.Failed()) << r.ErrorLine << ": " << r.Error;
    // Offsets are seconds times 48000; 00:00:02:25 at 75 fps is 2 + 25/75 s, hence 2 * 48000 +
    // 16000. The track spellings "CD Track", "Track" and "CDTrack" become type "trak". Subclip and
    // Cart Timer have no type of their own, so the word is kept in the description: alone if that
    // was empty, otherwise in brackets after the text.
    const std::vector<CUEARRAY> want = {
        Cue(0, 0, "Intro"),
        Cue(18 * 48000 + 24000, 480000, "Verse", "first verse"),
        Cue(int32_t(4082786) * 48, 0, "Track 2", "", "trak"),
        Cue(2 * 48000 + 16000, 0, "Frames", "", "trak"),
        Cue(30 * 48000, 48000, "Clip", "kept (Subclip)"),
        Cue(40 * 48000, 0, "Timer", "Cart Timer"),
        Cue(50 * 48000, 0, "Joined", "", "trak"),
        Cue(55 * 48000, 0, "Timer2", "cue (CartTimer)"),
    };
    EXPECT_EQ(r.Cues, want);
}

TEST(MarkerListCsv, ReadsUtf16WithItsMark)
{
    std::string utf16 = "\xFF\xFE";
    // UTF-16 with the low byte first, so an ASCII character is followed by a zero byte. The braces
    // matter: std::string(c, '\0') would mean c zero bytes.
    for (char c : std::string("Name\tStart\nCaf"))
        utf16 += std::string{c, '\0'};
    // The explicit length keeps the zero high byte, at which a plain literal would end.
    utf16 += std::string("\xE9\0", 2);
    for (char c : std::string("\t0:02.000\n"))
        utf16 += std::string{c, '\0'};
    MarkerImport r = ParseMarkerListCsv(utf16, 1000, 10);
    ASSERT_FALSE(r.Failed()) << r.Error;
    ASSERT_EQ(r.Cues.size(), 1u);
    EXPECT_EQ(r.Cues[0].Label, "Caf\xC3\xA9");
    // 2.000 s at a rate of 1000. The header has just Name and Start, so the other columns may be
    // absent.
    EXPECT_EQ(r.Cues[0].SampleOffset, 2000);
}

TEST(MarkerListCsv, ReadsTheOldCommaFormAndWindows1252)
{
    // 0xE9, 0x93 and 0x94 are single Windows-1252 bytes for an accented e and the curly quotes,
    // and are not valid UTF-8 here. The quotes tell this code page from Latin-1, where those two
    // values are control codes.
    const std::string file = "Name,Start,Duration,Time Format,Type,Description\n"
                             "Caf\xE9,0:01.000,0:00.000,decimal,Cue,\x93quoted\x94\n";
    MarkerImport r = ParseMarkerListCsv(file, 44100, 1000);
    ASSERT_FALSE(r.Failed()) << r.Error;
    ASSERT_EQ(r.Cues.size(), 1u);
    EXPECT_EQ(r.Cues[0].Label, "Caf\xC3\xA9");
    EXPECT_EQ(r.Cues[0].Description, "\xE2\x80\x9Cquoted\xE2\x80\x9D");
    EXPECT_EQ(r.Cues[0].SampleOffset, 44100);
}

// Line is placed third in the file, after a good header and a good row, so the reported line
// number can be checked as well as the message.
struct BadLine {
    const char* Line;
    const char* Words;  // part of the message
};

TEST(MarkerListCsv, AFaultyLineNamesItselfAndImportsNothing)
{
    // One fault a line: a format word that is not known, a time with letters, a frame clock with
    // three parts instead of four, and a seventh field under six headings.
    const BadLine cases[] = {
        {"B\t0:01.000\t0:00.000\tsamples\tCue\t", "unknown time format 'samples'"},
        {"B\t1:xx.000\t0:00.000\tdecimal\tCue\t", "time '1:xx.000'"},
        {"B\t00:00:01\t0\t25 fps\tCue\t", "25 fps"},
        {"B\t0:01.000\t0:00.000\tdecimal\tCue\t\textra", "more fields"},
    };
    for (const auto& c : cases) {
        const std::string file = std::string("Name\tStart\tDuration\tTime Format\tType\tDescription\n"
                                             "A\t0:00.000\t0:00.000\tdecimal\tCue\t\n") + c.Line + "\n";
        MarkerImport r = ParseMarkerListCsv(file, 44100, 1000);
        EXPECT_EQ(r.ErrorLine, 3) << c.Line;
        EXPECT_NE(r.Error.find(c.Words), std::string::npos) << r.Error;
        EXPECT_TRUE(r.Cues.empty());
    }
    EXPECT_EQ(ParseMarkerListCsv("Name,Start\nA,B,0:00.000\n", 44100, 10).ErrorLine, 2);  // a comma in a name
    EXPECT_EQ(ParseMarkerListCsv("Title\tWhen\n", 44100, 10).ErrorLine, 1);
}

TEST(MarkerListCsv, RoundTripsAtMillisecondsAndStopsAtTheCapacity)
{
    const std::vector<CUEARRAY> cues = {Cue(0, 0, "Start", "a note"), Cue(48000 * 61 + 48, 48000 * 5, "Range\tTab"),
                                        Cue(int32_t(48000) * 3700, 0, "Late", "", "trak")};
    const std::string text = DumpMarkerListCsv(cues, 3, 48000);
    // The header and its line end take 50 characters, so a search from 60 skips that line end and
    // finds the one closing the first row.
    EXPECT_EQ(text.substr(0, text.find("\r\n", 60) + 2),
              "Name\tStart\tDuration\tTime Format\tType\tDescription\r\n"
              "Start\t0:00.000\t0:00.000\tdecimal\tCue\ta note\r\n");
    // 3700 s is 1:01:40, and type "trak" is written as Track, which the import turns back into
    // "trak".
    EXPECT_NE(text.find("Late\t1:01:40.000\t0:00.000\tdecimal\tTrack\t\r\n"), std::string::npos);
    MarkerImport back = ParseMarkerListCsv(text, 48000, 1000);
    ASSERT_FALSE(back.Failed()) << back.Error;
    std::vector<CUEARRAY> want = cues;
    // A tab inside a label would split the field, so the export puts a space in its place; this is
    // the one change the round trip makes.
    want[1].Label = "Range Tab";
    EXPECT_EQ(back.Cues, want);
    // Off a millisecond, the import places the cue at the rounded time.
    EXPECT_EQ(ParseMarkerListCsv(DumpMarkerListCsv({Cue(44123, 0, "x")}, 1, 44100), 44100, 10).Cues[0].SampleOffset,
              44144);  // 1.001 s
    // The text has three rows. With a capacity of 2 the first two are kept and the flag is set,
    // unlike a faulty line, which empties the list.
    MarkerImport capped = ParseMarkerListCsv(text, 48000, 2);
    EXPECT_TRUE(capped.CapacityReached);
    EXPECT_EQ(capped.Cues.size(), 2u);
}

TEST(RegionCsv, ReadsMarkersRegionsAndTheVariantsReadersMeet)
{
    // At a rate of 1000 offsets read as milliseconds. The rows vary the separator, quoting, the M
    // or R before the number and the columns present. A frame clock counts 30 a second here:
    // 0:01:00:15 is 60 + 15/30 s = 60500. R2 has no End, so its Length of 2 s gives the 2000.
    const struct {
        const char* File;
        std::vector<CUEARRAY> Want;
    } cases[] = {
        {"#,Name,Start,End,Length,Color\nM1,Drop,1:24.500,,,\nR1,Chorus,0:10.000,0:20.000,0:10.000,0000FF\n",
         {Cue(84 * 1000 + 500, 0, "Drop"), Cue(10000, 10000, "Chorus")}},
        {"#;Name;Start;End;Length;Color\nM1;\"A; b\";84.5;;;\n", {Cue(84500, 0, "A; b")}},
        {"#,Name,Start,End,Length,Color\n1,Drop,84.5,,\n", {Cue(84500, 0, "Drop")}},
        {"#,Name,Start,End,Length,Color\nR1,\"Say \"\"hi\"\", then\",0:01:00:15,0:01:01:00,,\n",
         {Cue(60500, 500, "Say \"hi\", then")}},
        {"Name,Start\nOnly,2.25\n", {Cue(2250, 0, "Only")}},
        {"#,Name,Start,End,Length,Color\nR2,Len,1:00.000,,0:02.000,\n", {Cue(60000, 2000, "Len")}},
    };
    for (const auto& c : cases) {
        MarkerImport r = ParseRegionCsv(c.File, 1000, 100);
        ASSERT_FALSE(r.Failed()) << c.File << r.Error;
        EXPECT_EQ(r.Cues, c.Want) << c.File;
    }
}

TEST(RegionCsv, RefusesMeasuresAndBeatsNamingTheLine)
{
    MarkerImport r = ParseRegionCsv("#,Name,Start,End,Length,Color\nM1,a,1.1.00,,,\nM2,b,5.1.00,,,\n", 44100, 100);
    // Both rows use measures and beats; the first faulty one is reported.
    EXPECT_EQ(r.ErrorLine, 2);
    EXPECT_NE(r.Error.find("measures and beats"), std::string::npos);
    EXPECT_TRUE(r.Cues.empty());
    // An end before the start is refused, and so, on the next line, is a region with neither End
    // nor Length, rather than being read as a marker.
    EXPECT_EQ(ParseRegionCsv("#,Name,Start,End\nR1,a,0:05.000,0:04.000\n", 44100, 10).ErrorLine, 2);
    EXPECT_EQ(ParseRegionCsv("#,Name,Start\nR1,a,0:05.000\n", 44100, 10).ErrorLine, 2);
    // 13 hours is 46800 * 44100 = 2063880000 samples, which fits an int32, but start plus length
    // is 4127760000, which does not. The sum has to be checked, not just its two parts.
    const MarkerImport late = ParseRegionCsv("#,Name,Start,End,Length\nR1,a,13:00:00.000,,13:00:00.000\n", 44100, 10);
    EXPECT_EQ(late.ErrorLine, 2);
    EXPECT_NE(late.Error.find("past the last sample"), std::string::npos) << late.Error;
}

TEST(RegionCsv, RoundTripsAndLeavesTheColourEmpty)
{
    const std::vector<CUEARRAY> cues = {Cue(0, 0, "Intro"), Cue(441000, 441000, "Verse, one"), Cue(882000, 0, "Out \"x\"")};
    const std::string text = DumpRegionCsv(cues, 3, 44100);
    // Markers and regions are numbered separately, hence M1, R1, M2. A name with a comma or a
    // quote is put in quotes, with inner quotes doubled. Regions get both End and Length.
    EXPECT_EQ(text, "#,Name,Start,End,Length,Color\r\n"
                    "M1,Intro,0:00.000,,,\r\n"
                    "R1,\"Verse, one\",0:10.000,0:20.000,0:10.000,\r\n"
                    "M2,\"Out \"\"x\"\"\",0:20.000,,,\r\n");
    MarkerImport back = ParseRegionCsv(text, 44100, 100);
    ASSERT_FALSE(back.Failed()) << back.Error;
    EXPECT_EQ(back.Cues, cues);
}

TEST(CsvKind, TheHeaderTellsTheTwoListsApart)
{
    EXPECT_EQ(DetectCsvKind("\xEF\xBB\xBFName\tStart\tDuration\tTime Format\tType\tDescription\r\n"), CsvKind::MarkerList);
    EXPECT_EQ(DetectCsvKind("Name,Start,Duration,Time Format,Type,Description\n"), CsvKind::MarkerList);
    EXPECT_EQ(DetectCsvKind("#,Name,Start,End,Length,Color\n"), CsvKind::RegionList);
    // Name and Start alone count as a region list, though ParseMarkerListCsv would accept such a
    // header too. What sets the marker list apart is in its further columns, not in its separator.
    EXPECT_EQ(DetectCsvKind("Name,Start\n"), CsvKind::RegionList);
    EXPECT_EQ(DetectCsvKind("a,b,c\n"), CsvKind::Unknown);
}

TEST(RppProject, ReadsProjectMarkersAndRegionsButNoTakeMarkers)
{
    // The two MARKER 2 lines open and close one region: 20 s to 30.25 s gives the length 10250,
    // and the name comes from the opening line. MARKER 9 sits inside a nested block, so it is no
    // project marker and is skipped.
    const std::string file = "<REAPER_PROJECT 0.1 \"7.0\" 1700000000\n"
                             "  MARKER 1 12.5 \"Verse one\" 0 0 1 R {A} 0\n"
                             "  MARKER 2 20 Chorus 1 0 1 R {B} 0\n"
                             "  MARKER 2 30.25 \"\" 1\n"
                             "  MARKER 3 40 'Say \"x\"' 0\n"
                             "  <TRACK\n    <ITEM\n      <SOURCE WAVE\n        MARKER 9 1 take 0\n      >\n    >\n  >\n"
                             ">\n";
    MarkerImport r = ParseRppProject(file, 1000, 100);
    ASSERT_FALSE(r.Failed()) << r.ErrorLine << r.Error;
    EXPECT_EQ(r.Cues, (std::vector<CUEARRAY>{Cue(12500, 0, "Verse one"), Cue(20000, 10250, "Chorus"),
                                             Cue(40000, 0, "Say \"x\"")}));
    MarkerImport bad = ParseRppProject("<REAPER_PROJECT\n  MARKER 1 abc \"x\" 0\n>\n", 1000, 100);
    EXPECT_EQ(bad.ErrorLine, 2);
    EXPECT_EQ(ParseRppProject("<REAPER_PROJECT\n  MARKER 1 5 \"x\" 1\n>\n", 1000, 100).ErrorLine, 2);
}
}  // namespace

namespace {
// The data row is good, so ErrorLine 1 shows that the header alone decides: without a Name or a
// Start column nothing below it is used.
TEST(MarkerListCsv, AHeaderWithoutNameOrStartReadsNoLineAfterIt)
{
    for (const char* header : {"Neme\tStart\tDuration\n", "Name\tBegin\tDuration\n"}) {
        MarkerImport r = ParseMarkerListCsv(std::string(header) + "A\t0:01.000\t0:00.500\n", 1000, 10);
        EXPECT_EQ(r.ErrorLine, 1) << header;
        EXPECT_TRUE(r.Cues.empty()) << header;
    }
}
}  // namespace
