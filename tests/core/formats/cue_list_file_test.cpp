/*
 * Checks how cue lists are written to and read from their sectioned text form, how the older
 * line-by-line form is read, and how the import and export commands behave around both. Reading
 * rules are tested on texts in memory; command tests use a TestApp, whose fake user interface
 * takes its answers in advance and records the boxes, status lines and file requests. Answers
 * therefore have to be set before the command runs. Two tests hold no fixed records but compare
 * the reader with ByProfile, which derives them through IniFile, so a change to either side shows
 * up as a difference.
 */
#include <gtest/gtest.h>

#include <random>

#include "commands/import_export.h"
#include "cue_fixtures.h"
#include "fakes.h"
#include "formats/audacity_labels.h"
#include "formats/cue_list_file.h"
#include "formats/cue_sheet_export.h"
#include "settings/ini_file.h"

namespace {
// Copies only the first CueCount entries, because the count alone says how much of the list is in
// use; it can be set to 0 while the entries remain.
std::vector<CUEARRAY> Loaded(const App& a) { return {a.Cues.begin(), a.Cues.begin() + a.CueCount}; }

// The records the settings file's profile rules read from a text.
std::vector<CUEARRAY> ByProfile(const std::string& text)
{
    IniFile ini;
    ini.Parse(text);
    std::vector<CUEARRAY> records;
    // The comparison is exact, so a section named with a small c gives no record of its own, and
    // the blank after the word is part of the match.
    for (const std::string& name : ini.SectionNames())
        if (name.compare(0, 4, "Cue ") == 0) {
            // An empty Type counts the same as a missing one; both become a region below.
            std::string type = ini.GetString(name, "Type", "");
            records.push_back(C(ini.GetInt(name, "SampleOffset", 0), ini.GetInt(name, "NumberOfSamples", 0),
                                ini.GetString(name, "Label", ""), ini.GetString(name, "Description", ""),
                                type.empty() ? "rgn" : type));
        }
    return records;
}

// The leading semicolon is part of what identifies the old form: the same text without it is
// refused in the OldForm test.
const char* const OldHeader = "; Sonomarkrix 1.3 file\r\n";
}

TEST(CueListFile, ExportWritesTheDocumentedForm)
{
    TestApp t;
    t.A.Config.Prefix = "XY";
    SetCues(t.A, {C(0, 44100, "New Cue", "", "rgn"), C(44100, 0, "Track index", "Band", "indx")});
    // Set beforehand so that the cleared mark further down proves that a successful export resets
    // it.
    t.A.SetCueListEdited(true);
    ASSERT_EQ(ExportCueListFile(t.A, t.Path("a.smx")), 2);
    // Sections are numbered from 1 in list order and end with a blank line. Label and description
    // are quoted even when empty, the type is not. The version comes from the application, so a
    // new version does not break the test.
    EXPECT_EQ(ReadFile(t.Path("a.smx")),
              "[Sonomarkrix]\r\nVersion=" + t.A.VersionText + "\r\nPrefix=XY\r\nSamplesPerSecond=44100\r\n\r\n"
              "[Cue 1]\r\nSampleOffset=0\r\nNumberOfSamples=44100\r\nLabel=\"New Cue\"\r\nDescription=\"\"\r\n"
              "Type=rgn\r\n\r\n"
              "[Cue 2]\r\nSampleOffset=44100\r\nNumberOfSamples=0\r\nLabel=\"Track index\"\r\nDescription=\"Band\"\r\n"
              "Type=indx\r\n\r\n");
    EXPECT_FALSE(t.A.CueListEdited);
    EXPECT_EQ(t.Ui.LastStatus(), "2 Cues have been written to 'a.smx'");

    // A smaller list over a bigger file leaves nothing of the old one.
    SetCues(t.A, {C(7, 0, "x", "", "rgn")});
    ExportCueListFile(t.A, t.Path("a.smx"));
    EXPECT_EQ(ReadFile(t.Path("a.smx")).find("[Cue 2]"), std::string::npos);

    // Nothing to export: no file, no message.
    t.A.CueCount = 0;
    EXPECT_EQ(ExportCueListFile(t.A, t.Path("none.smx")), 0);
    EXPECT_TRUE(ReadFile(t.Path("none.smx")).empty());
}

TEST(CueListFile, RoundTripKeepsBlanksAndQuotes)
{
    TestApp t;
    // Each text would be damaged by careless quoting. The writer adds one pair of double quotes
    // and the reader removes one pair: a lone quote is written as three and comes back as one, and
    // single quotes inside the pair survive. The list is already in offset order, since import
    // sorts, and the two cues at 9 differ in length and type, so both are kept.
    std::vector<CUEARRAY> cues{C(0, 10, "  lead", "trail  ", "rgn"), C(5, 0, "say \"hi\"", "\"", "beat"),
                               C(9, 3, "", "'single'", "trak"), C(9, 4, "\xC3\xA4 \xE9", "x=y", "indx")};
    SetCues(t.A, cues, 96000);
    ASSERT_EQ(ExportCueListFile(t.A, t.Path("r.smx")), 4);
    // A second application makes sure that nothing compared below is left over from the exported
    // list.
    TestApp u;
    ASSERT_EQ(ImportCueListFile(u.A, t.Path("r.smx")), 4);
    EXPECT_EQ(Loaded(u.A), cues);
    EXPECT_EQ(u.A.SampleRate, 96000);
    // The path of the list itself becomes the audio file name, as the list names no audio file.
    EXPECT_EQ(u.A.AudioFileName, t.Path("r.smx"));
    EXPECT_FALSE(u.A.CueListEdited);
}

TEST(CueListFile, ReadingRules)
{
    // Names in the header match in any letter case and blanks around keys and values are dropped,
    // but blanks inside quotes stay. An offset that is no number reads as 0. Records keep the
    // order of the file here, 7 before 2; sorting is left to the import.
    CueListFileContent c = ParseCueListFile("[SONOMARKRIX]\nversion = 1.0\nprefix=  P \nSAMPLESPERSECOND=8000\n"
                                            "[Cue 7]\nSampleOffset=70\nLabel=' seven '\n[Cue 2]\nsampleoffset=x\n"
                                            "Type=\n[cue 3]\nSampleOffset=3\n");
    ASSERT_TRUE(c.Valid);
    EXPECT_EQ(c.Prefix, "P");
    EXPECT_EQ(c.Rate, 8000);
    ASSERT_EQ(c.Records.size(), 2u);  // "cue 3" has the wrong letter case
    EXPECT_EQ(c.Records[0], C(70, 0, " seven ", "", "rgn"));
    EXPECT_EQ(c.Records[1], C(0, 0, "", "", "rgn"));

    // A readable, positive sample rate is required: a missing, non-numeric or negative one makes
    // the whole text invalid, just as empty or foreign content does.
    for (const char* bad : {"", "[Sonomarkrix]\nVersion=1\n", "[Sonomarkrix]\nVersion=1\nSamplesPerSecond=abc\n",
                            "[Sonomarkrix]\nVersion=1\nSamplesPerSecond=-5\n", "\x01\x02garbage"})
        EXPECT_FALSE(ParseCueListFile(bad).Valid) << bad;
}

// The reader walks the text once; it must read what the settings file's profile rules read.
TEST(CueListFile, ReadsWhatTheProfileRulesRead)
{
    const auto byProfile = ByProfile;
    // Supplies a good version and rate in front of each body, so that Valid holds and any
    // difference lies in the records.
    const std::string head = "[Sonomarkrix]\r\nVersion=1\r\nSamplesPerSecond=44100\r\n";
    for (const std::string body : {
             "[Cue 1]\nSampleOffset=1\n[Cue 1]\nSampleOffset=2\n[CUE 1]\nLabel=x\n",  // named twice: the first
             "[cue 5]\nSampleOffset=5\nLabel=lower\n[Cue 5]\nSampleOffset=6\n",      // read through its first name
             "[Cue 1]\nLabel=a\nlabel=b\n LABEL = c \n",                              // the first key counts
             "[Cue 1]\r\nSampleOffset=1\rLabel=\"q\"\r\r\nType='x'\n",              // lone CRs end lines
             "[Cue 1]\n;Label=comment\n  [ Cue 2 ]  \nDescription=\t\"d\" \n[Other]\nLabel=no\n",
             "[Cue 1]\nSampleOffset=99999999999\nNumberOfSamples=-7\nLabel=\"unpaired\n[Cue 2",
             "[Cue 1]\nLabel=\"a\"=b\n=5\n[Cue 2]x\nSampleOffset= +12 \n",
             "[Sonomarkrix]\nSamplesPerSecond=1\n[Cue 1]\nSampleOffset=1\n",  // the header's first keys count
             // Numbered names: other digits are other names, any case the same name.
             "[Cue 01]\nLabel=a\n[Cue 1]\nLabel=b\n[CUE 3]\nLabel=c\n[Cue 3]\nLabel=d\n[Cue 0]\nLabel=e\n",
             "[Cue 99999999]\nLabel=far\n[cUE 99999999]\nLabel=x\n[Cue 99999999]\n[Cue 2x]\nLabel=y\n",
             "[Cue  4]\nLabel=two blanks\n[\tCue 4 ]\nLabel=trimmed\n[Cue 4]\nLabel=third\n",
             // A '[' without ']' is an entry's key, a ';' after blanks a comment.
             "[Cue 1]\n[Label=z\n \t;Label=c\n\t Label = v \n[Cue 2] tail ] \nLabel=w\n",
         }) {
        const std::string text = head + body;
        const CueListFileContent c = ParseCueListFile(text);
        ASSERT_TRUE(c.Valid) << body;
        EXPECT_EQ(c.Rate, 44100) << body;
        // No expected records are spelled out. For odd input such as the offset 99999999999, the
        // reader only has to agree with what IniFile makes of it.
        EXPECT_EQ(c.Records, byProfile(text)) << body;
    }
}

// Texts near the written form, pieced together at random: the reader's short cuts for the
// written keys and numbered sections must read what the general rules read.
TEST(CueListFile, ReadsWhatTheProfileRulesReadOfMixedTexts)
{
    // The fixed seed gives one build the same texts on each run, so a failing round can be
    // repeated.
    std::mt19937 rng(11);
    // The percent sign marks where a number goes in. Entries without it are used as they stand,
    // among them sections that are no cues; others lack a bracket or have extra characters after
    // the number.
    const char* const headers[] = {"[Cue %]", "[cue %]", "[CUE %]", "[Cue 0%]", "[ Cue % ]", "[Cue %", "[Cue %x]",
                                   "[Cue 99999999%]", "[Other]", "[Sonomarkrix]", "Cue %]"};
    const char* const keys[] = {"SampleOffset", "sampleoffset", "NumberOfSamples", "Label", "LABEL", " Label",
                                "Description", "Type", "type ", ";Label", "Labels", "Label2"};
    // The percent sign in the last value is plain text, since only headers have it replaced.
    // 2147483648 is one more than a signed 32-bit number can hold.
    const char* const values[] = {"12", " 7 ", "-3", "\"q\"", "'s'", "\" blank \"", "\"", "x=y", "", "\t\"t\"",
                                  "2147483648", "+5", "a%b"};
    const char* const ends[] = {"\r\n", "\n", "\r", "\r\r\n"};
    // The table is taken by reference so that it stays an array and std::size can give its length.
    auto pick = [&](auto& table) { return table[rng() % std::size(table)]; };
    for (int round = 0; round < 400; ++round) {
        std::string text = "[Sonomarkrix]\r\nVersion=1\r\nSamplesPerSecond=44100\r\n";
        for (int line = 0; line < 40; ++line) {
            // One line in five is a header, about eight in the 40 lines of a text.
            if (rng() % 5 == 0) {
                std::string h = pick(headers);
                const size_t at = h.find('%');
                // Only the numbers 1 to 6 are drawn, so section names often repeat within a text
                // and the rules for duplicates are exercised.
                if (at != std::string::npos) h.replace(at, 1, std::to_string(1 + rng() % 6));
                text += h;
            } else if (rng() % 9 == 0) {
                text += "";  // a blank line
            } else {
                text += std::string(pick(keys)) + (rng() % 7 ? "=" : " = ") + pick(values);
            }
            text += pick(ends);
        }
        const CueListFileContent c = ParseCueListFile(text);
        ASSERT_TRUE(c.Valid) << text;
        // An assertion that stops the test is used so that the first differing text is printed
        // alone and not followed by hundreds more.
        ASSERT_EQ(c.Records, ByProfile(text)) << text;
    }
}

TEST(CueListFile, OldForm)
{
    // After the header, an optional prefix line and the rate, a record is five lines: offset,
    // length, label, description, type. The first has an empty type and becomes a region; the
    // second has x as its offset and reads as 0. The third breaks off after its label, so it is
    // dropped and only reported through EndedInsideRecord.
    CueListFileContent c = ParseCueListFile(std::string(OldHeader) + "Prefix=AB \r\n22050 Hz\r\n" +
                                            "100\r\n50\r\nIntro\r\nNote\r\n\r\n" + "x\r\n7\r\nLabel\r\n\r\nindx\r\n" +
                                            "300\r\n0\r\nCut");
    ASSERT_TRUE(c.Valid);
    EXPECT_FALSE(c.CurrentForm);
    // The trailing blank is kept, unlike in the current form, where the prefix is trimmed.
    EXPECT_EQ(c.Prefix, "AB ");
    EXPECT_EQ(c.Rate, 22050);
    EXPECT_EQ(c.Records, (std::vector<CUEARRAY>{C(100, 50, "Intro", "Note", "rgn"), C(0, 7, "Label", "", "indx")}));
    EXPECT_TRUE(c.EndedInsideRecord);

    // A header and a rate are enough for a valid list without cues; the lines below take away the
    // semicolon, then the rate.
    EXPECT_TRUE(ParseCueListFile(std::string(OldHeader) + "44100\r\n").Valid);
    EXPECT_FALSE(ParseCueListFile("Sonomarkrix 1.3 file\r\n44100\r\n").Valid);
    EXPECT_FALSE(ParseCueListFile(OldHeader).Valid);
    EXPECT_FALSE(ParseCueListFile(std::string(OldHeader) + "Prefix=A\r\n").Valid);
}

TEST(CueListFile, OwnerPrefix)
{
    // The three cues cover a label without a prefix, one that already carries another owner's, and
    // no label at all. Only the second is left as it is; the third becomes the bare prefix with
    // its blank.
    const std::string file = "[Sonomarkrix]\nVersion=1\nPrefix=XY\nSamplesPerSecond=44100\n[Cue 1]\nLabel=Intro\n"
                             "[Cue 2]\nSampleOffset=1\nLabel=<AB> Mine\n[Cue 3]\nSampleOffset=2\n";
    TestApp t;
    WriteFile(t.Path("p.smx"), file);
    t.A.Config.UsePrefix = true;
    ASSERT_EQ(ImportCueListFile(t.A, t.Path("p.smx")), 3);
    EXPECT_EQ(t.A.Cues[0].Label, "<XY> Intro");
    EXPECT_EQ(t.A.Cues[1].Label, "<AB> Mine");
    EXPECT_EQ(t.A.Cues[2].Label, "<XY> ");

    // Prefixes off: no question, labels unchanged.
    t.A.Config.UsePrefix = false;
    // Still 3 and not 6: an import replaces the list instead of adding to it.
    ASSERT_EQ(ImportCueListFile(t.A, t.Path("p.smx")), 3);
    EXPECT_EQ(t.A.Cues[0].Label, "Intro");
    // Nothing clears the recorded boxes in between, so this also shows that the first import asked
    // no question, as its file names a prefix.
    EXPECT_TRUE(t.Ui.Boxes.empty());
}

TEST(CueListFile, PrefixQuestion)
{
    // There is no Prefix key, which is what leads to the question when prefixes are in use.
    const std::string file = "[Sonomarkrix]\nVersion=1\nSamplesPerSecond=44100\n[Cue 1]\nLabel=Intro\n";
    TestApp t;
    WriteFile(t.Path("n.smx"), file);
    t.A.Config.UsePrefix = true;
    t.A.Config.Prefix = "ME";
    SetCues(t.A, {C(1, 1, "old", "", "rgn")});

    // Yes, then an empty entry asks again; Yes, "ZZ" loads with it and remembers it.
    t.Ui.Answers = {MbResult::Yes, MbResult::Yes};
    // Each Yes uses up one entry here. The empty one leads back to the question, hence two boxes
    // for a single import.
    t.Ui.PrefixAnswers = {PrefixDialogData{""}, PrefixDialogData{"ZZ"}};
    ASSERT_EQ(ImportCueListFile(t.A, t.Path("n.smx")), 1);
    EXPECT_EQ(t.Ui.Boxes.size(), 2u);
    EXPECT_EQ(t.Ui.Boxes[0].Caption, "Sonomarkrix");
    EXPECT_EQ(t.Ui.Boxes[0].Buttons, MbButtons::YesNoCancel);
    EXPECT_EQ(t.A.Cues[0].Label, "<ZZ> Intro");
    EXPECT_EQ(t.A.LastEnteredPrefix, "ZZ");

    // Cancel in the question, or in the dialog: the list stays.
    SetCues(t.A, {C(1, 1, "old", "", "rgn")});
    t.Ui.Answers = {MbResult::Cancel};
    // A cancelled import returns 0, while one that fails returns -1.
    EXPECT_EQ(ImportCueListFile(t.A, t.Path("n.smx")), 0);
    t.Ui.Answers = {MbResult::Yes};
    // An empty optional stands for a cancelled dialog.
    t.Ui.PrefixAnswers = {std::nullopt};
    EXPECT_EQ(ImportCueListFile(t.A, t.Path("n.smx")), 0);
    EXPECT_EQ(Loaded(t.A), (std::vector<CUEARRAY>{C(1, 1, "old", "", "rgn")}));

    // No: loads without a prefix.
    t.Ui.Answers = {MbResult::No};
    ASSERT_EQ(ImportCueListFile(t.A, t.Path("n.smx")), 1);
    EXPECT_EQ(t.A.Cues[0].Label, "Intro");
}

TEST(CueListFile, FirstProposalIsTheSetting)
{
    TestApp t;
    WriteFile(t.Path("n.smx"), "[Sonomarkrix]\nVersion=1\nSamplesPerSecond=44100\n");
    t.A.Config.UsePrefix = true;
    t.A.Config.Prefix = "ME";
    t.Ui.Answers = {MbResult::Yes};
    t.Ui.PrefixAnswers = {std::nullopt};
    ImportCueListFile(t.A, t.Path("n.smx"));
    // The dialog was cancelled, yet the setting has been taken over as the last prefix, so this
    // does not depend on an accepted entry.
    EXPECT_EQ(t.A.LastEnteredPrefix, "ME");
}

TEST(CueListFile, FailuresLeaveTheList)
{
    TestApp t;
    SetCues(t.A, {C(1, 1, "old", "", "rgn")});
    // The version is there but the rate is missing, so the file opens and is then refused as
    // invalid.
    WriteFile(t.Path("bad.smx"), "[Sonomarkrix]\nVersion=1.8.5\n");
    EXPECT_EQ(ImportCueListFile(t.A, t.Path("bad.smx")), -1);
    EXPECT_EQ(t.Ui.LastBox().Text, "Invalid Cue List file.");

    t.Ui.Answers = {MbResult::Retry};  // then Cancel
    EXPECT_EQ(ImportCueListFile(t.A, t.Path("none.smx")), -1);
    // One box came from the invalid file and two from the missing one, the second because Retry
    // tries to open it again.
    ASSERT_EQ(t.Ui.Boxes.size(), 3u);
    EXPECT_EQ(t.Ui.LastBox().Text, "Can't open Cue List file '" + t.Path("none.smx") + "' for reading.");
    EXPECT_EQ(Loaded(t.A), (std::vector<CUEARRAY>{C(1, 1, "old", "", "rgn")}));

    // An unwritable export: a clear error, the edited mark stays.
    t.A.SetCueListEdited(true);
    EXPECT_EQ(ExportCueListFile(t.A, t.Path("no/such/dir.smx")), -1);
    EXPECT_NE(t.Ui.LastBox().Text.find("no/such/dir.smx"), std::string::npos);
    EXPECT_TRUE(t.A.CueListEdited);
    // A failed export also stops the rest of a command line run.
    EXPECT_TRUE(t.A.CommandLineAborted);
}

TEST(CueListFile, ImportOrderAndAlbum)
{
    TestApp t;
    WriteFile(t.Path("Artist - Title.smx"), "[Sonomarkrix]\nVersion=1\nSamplesPerSecond=44100\n[Cue 7]\n"
                                            "SampleOffset=900\n[Cue 2]\nSampleOffset=100\n[cue 3]\nSampleOffset=5\n");
    // The sections come as 900, then 100, and are sorted by offset on import. The section with the
    // small c is not counted.
    ASSERT_EQ(ImportCueListFile(t.A, t.Path("Artist - Title.smx")), 2);
    EXPECT_EQ(t.A.Cues[0].SampleOffset, 100);
    EXPECT_EQ(t.A.Cues[1].SampleOffset, 900);
    // Performer and title are taken from the file name, split at the dash; the file has no keys
    // for them.
    EXPECT_EQ(t.A.AlbumPerformer, "Artist");
    EXPECT_EQ(t.A.AlbumTitle, "Title");
    EXPECT_EQ(t.Ui.LastStatus(), "2 Cues have been loaded from 'Artist - Title.smx'");
}

TEST(CueListFile, InteractiveExportOffersLastImportedName)
{
    TestApp t;
    // A section without any keys is still a cue, with offset 0 and the default type, so the import
    // below returns 1.
    WriteFile(t.Path("List.smx"), "[Sonomarkrix]\nVersion=1\nSamplesPerSecond=44100\n[Cue 1]\n");
    t.Ui.OpenAnswers = {t.Path("List.smx")};
    // An empty path makes the command ask for a file, and the export below does the same.
    ASSERT_EQ(ImportCueListFile(t.A, ""), 1);
    EXPECT_EQ(t.Ui.OpenRequests.back().title, "Import Cue List file...");
    t.Ui.SaveAnswers = {std::nullopt};
    EXPECT_EQ(ExportCueListFile(t.A, ""), 0);
    ASSERT_EQ(t.Ui.SaveRequests.size(), 1u);
    EXPECT_EQ(t.Ui.SaveRequests[0].fileName, "List");
    EXPECT_EQ(t.Ui.SaveRequests[0].title, "Export Cue List file...");
    EXPECT_EQ(t.Ui.SaveRequests[0].filter,
              "Cue List files (*.smx)|*.smx|Old Cue List files (*.cue)|*.cue|All files (*.*)|*.*");
    t.A.WavFileName = "/m/Song.wav";
    t.Ui.SaveAnswers = {t.Path("chosen.smx")};
    EXPECT_EQ(ExportCueListFile(t.A, ""), 1);
    // Once a WAV file name is set, its base name is proposed in place of the imported list's.
    EXPECT_EQ(t.Ui.SaveRequests[1].fileName, "Song");
    EXPECT_FALSE(ReadFile(t.Path("chosen.smx")).empty());
}

TEST(CueListFile, CapacityKeepsWhatFits)
{
    TestApp t;
    t.A.MaxCues = 2;  // in effect for this run
    WriteFile(t.Path("c.smx"), "[Sonomarkrix]\nVersion=1\nSamplesPerSecond=44100\n[Cue 1]\nSampleOffset=1\n"
                               "[Cue 2]\nSampleOffset=2\n[Cue 3]\nSampleOffset=3\n");
    // Reaching the limit is not a failure: the two cues that fit are loaded and counted, and the
    // box reports the rest.
    EXPECT_EQ(ImportCueListFile(t.A, t.Path("c.smx")), 2);
    EXPECT_EQ(t.Ui.LastBox().Text, "Maximum number of Cues (2) reached - can't proceed!");

    // Duplicates share a slot.
    t.A.MaxCues = 1000;
    WriteFile(t.Path("d.smx"), "[Sonomarkrix]\nVersion=1\nSamplesPerSecond=44100\n[Cue 1]\nSampleOffset=1\n"
                               "[Cue 2]\nSampleOffset=1\n[Cue 3]\nSampleOffset=3\n");
    // Cues 1 and 2 agree in offset, length and type and are merged; counted apart they would give
    // 3.
    EXPECT_EQ(ImportCueListFile(t.A, t.Path("d.smx")), 2);
}

TEST(WrittenFormats, LineBreaksInTextCannotAddLines)
{
    // A note read from a WAV file may hold line breaks; written raw they would add
    // sections, cues or labels to what is read back.
    std::vector<CUEARRAY> cues{C(0, 0, "a\r\n[Cue 9]\r\nSampleOffset=5", "x\ny", "trak")};
    // Each carriage return and each line feed becomes one blank, so the pair after the first
    // letter turns into two blanks and the text stays on its line.
    CueListFileContent back = ParseCueListFile(DumpCueListFile("1", "", 44100, cues, 1));
    ASSERT_EQ(back.Records.size(), 1u);
    EXPECT_EQ(back.Records[0].Label, "a  [Cue 9]  SampleOffset=5");
    EXPECT_EQ(back.Records[0].Description, "x y");
    // A raw line break would split the label here as well, since this format ends a label with its
    // line.
    EXPECT_EQ(ParseAudacityLabels(DumpAudacityLabels(cues, 1, 44100), 100).Cues.size(), 1u);
    CueSheetExportInput in;
    in.Cues = &cues;
    in.CueCount = 1;
    in.SampleRate = 44100;
    const std::string sheet = BuildCueSheet(in, Settings{});
    EXPECT_NE(sheet.find("    TITLE \"a  [Cue 9]  SampleOffset=5\"\r\n"), std::string::npos);
}
