// Every row of the format table: its extensions reach it, its dialogs use its filter,
// the usage text, the man pages and the manual name it, and what it writes it reads back.
#include <gtest/gtest.h>

#include <filesystem>

#include "commands/command_table.h"
#include "commands/dispatch.h"
#include "commands/exchange.h"
#include "cue_fixtures.h"
#include "fakes.h"
#include "formats/format_table.h"
#include "settings/ini_file.h"

namespace {
// A file of the source tree.
std::string SourceFile(const std::string& relative) { return ReadFile(std::string(SMX_TESTS_DIR) + "/../" + relative); }

// Changes only 'a' to 'z' and leaves dots and digits alone, so ".mp3" becomes ".MP3". The argument
// is taken by value; the caller's extension stays lower case.
std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// Plain substring search, so a caller that needs a whole word has to put the delimiters into the
// part itself, as the settings and manual checks do.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Splits a row's direction into the single directions that a lookup takes. A row for both gives
// Import and then Export; a one-way row gives one entry, so the lookup test never asks for a
// direction the row does not offer.
std::vector<FormatDirection> DirectionsOf(const ExchangeFormat& row)
{
    std::vector<FormatDirection> d;
    if (Imports(row.Direction))
        d.push_back(FormatDirection::Import);
    if (Exports(row.Direction))
        d.push_back(FormatDirection::Export);
    return d;
}
}  // namespace

// Checks that the fields of a row agree with each other, since a new row is plain data and nothing
// in its declaration ties the direction to the functions and texts.
TEST(FormatTable, EveryRowIsComplete)
{
    // Default settings written out as INI text and lowered once for all rows. Each key read by a
    // row is then searched in it without regard to case.
    const std::string settingsKeys = [] {
        IniFile ini;
        SettingsToIni(ini, Settings{});
        return AsciiLower(ini.Serialize());
    }();
    for (const ExchangeFormat* row : ExchangeFormats()) {
        SCOPED_TRACE(row->Name);
        EXPECT_FALSE(std::string(row->Name).empty());
        // Without this an empty list would pass the loop below unnoticed, and the other tests call
        // front() on it.
        ASSERT_FALSE(row->Extensions.empty());
        for (const std::string& ext : row->Extensions) {
            EXPECT_EQ(ext, AsciiLower(ext));
            // The dot belongs to the extension: the tests below append it directly to a name, as
            // in "rel" + ext, and the filter check puts only a star before it.
            EXPECT_EQ(ext.front(), '.');
            EXPECT_TRUE(Contains(row->Filter, "*" + ext)) << ext;
        }
        // Comparing two booleans catches both mistakes: a direction without its function and a
        // function whose direction is not declared. The same holds for the three lines that
        // follow.
        EXPECT_EQ(Imports(row->Direction), row->Parse != nullptr);
        EXPECT_EQ(Exports(row->Direction), row->Write != nullptr);
        EXPECT_EQ(Imports(row->Direction), std::string(row->ImportWhat).size() > 0);
        EXPECT_EQ(Exports(row->Direction), std::string(row->ExportWhat).size() > 0);
        // The line break in front and the equals sign behind make the match cover the whole key. A
        // name that is only the beginning or the end of a longer key does not count.
        for (const char* key : row->SettingsRead)
            EXPECT_TRUE(Contains(settingsKeys, "\n" + AsciiLower(key) + "=")) << key << " is no settings key";
    }
}

// Looks up each row by each of its extensions in each direction it offers. Since the row must come
// first in the result, two table rows cannot share an extension in the same direction and both
// pass.
TEST(FormatTable, ExtensionsDispatchToTheirRow)
{
    for (const ExchangeFormat* row : ExchangeFormats())
        for (FormatDirection d : DirectionsOf(*row))
            for (const std::string& ext : row->Extensions) {
                SCOPED_TRACE(std::string(row->Name) + " " + ext);
                // Three shapes of a name: a full path, an upper case extension behind another dot,
                // and a bare relative name. For ".cue" the second is "/m/A.B.CUE".
                for (const std::string& name : {"/m/a" + ext, "/m/A.B" + Upper(ext), "rel" + ext}) {
                    const auto found = FormatsForPath(name, d);
                    // Must be an ASSERT, because front() on an empty result is undefined.
                    ASSERT_FALSE(found.empty()) << name;
                    EXPECT_EQ(found.front(), row) << name;
                }
            }
    // No import row takes audio files by this route, and a name without an extension finds
    // nothing, even when its directory has a dot in it.
    EXPECT_TRUE(FormatsForPath("/m/song.wav", FormatDirection::Import).empty());
    EXPECT_TRUE(FormatsForPath("/m/noext", FormatDirection::Import).empty());
    EXPECT_TRUE(FormatsForPath("/m.cue/noext", FormatDirection::Import).empty());
}

// Uses made-up rows passed as the third argument, so the lookup rules are tested independently of
// what the real table holds.
TEST(FormatTable, LongestExtensionWinsAndContentTellsRowsApart)
{
    // rfind with position 0 can match only at the start, which makes it a prefix test that does
    // not search the rest of the text.
    auto sniffA = [](std::string_view head) { return head.rfind("A,", 0) == 0; };
    const ExchangeFormat json{.Name = "JSON", .Extensions = {".json"}, .Direction = FormatDirection::Both};
    const ExchangeFormat chapters{.Name = "Chapters", .Extensions = {".chapters.json"},
                                  .Direction = FormatDirection::Export};
    // The plus sign turns the captureless lambda into a plain function pointer for the Sniff
    // field.
    const ExchangeFormat csvA{.Name = "A", .Extensions = {".csv"}, .Direction = FormatDirection::Import,
                              .Sniff = +sniffA};
    // Has no Sniff, which makes it the fallback for content that row A does not recognise.
    const ExchangeFormat csvB{.Name = "B", .Extensions = {".csv"}, .Direction = FormatDirection::Import};
    const std::vector<const ExchangeFormat*> rows{&json, &chapters, &csvA, &csvB};

    using V = std::vector<const ExchangeFormat*>;
    // The name ends in both ".json" and ".chapters.json". Only the row with the longer match is
    // returned; the shorter one is not kept as a second choice.
    EXPECT_EQ(FormatsForPath("x.chapters.json", FormatDirection::Export, rows), V{&chapters});
    // An export-only row does not take imports of its extension.
    EXPECT_EQ(FormatsForPath("x.chapters.json", FormatDirection::Import, rows), V{&json});
    EXPECT_EQ(FormatsForPath("x.JSON", FormatDirection::Export, rows), V{&json});
    // Extensions of equal length are all returned, in table order. The extra parentheses keep the
    // macro from splitting its arguments at the comma inside the braces.
    EXPECT_EQ(FormatsForPath("x.csv", FormatDirection::Import, rows), (V{&csvA, &csvB}));
    EXPECT_TRUE(FormatsForPath("x.csv", FormatDirection::Export, rows).empty());

    EXPECT_EQ(ChooseByContent({&csvA, &csvB}, "A,b,c\n1,2,3"), &csvA);
    // Row A's check fails on "X,Y", so the row without a check is taken.
    EXPECT_EQ(ChooseByContent({&csvA, &csvB}, "X,Y\n"), &csvB);
    // Being the only candidate is not enough: a row with a check still has to pass it, otherwise
    // the result is null.
    EXPECT_EQ(ChooseByContent({&csvA}, "X,Y\n"), nullptr);
}

// An empty path makes the commands ask for a file. The fake user interface records each request,
// and these records are compared with the row.
TEST(FormatTable, DialogsUseTheRowsFilterAndTitles)
{
    for (const ExchangeFormat* row : ExchangeFormats()) {
        SCOPED_TRACE(row->Name);
        // A new application for each row, so the request lists start empty and the expected size
        // of 1 holds.
        TestApp t;
        SetCues(t.A, {C(0, 0, "a")});
        if (Imports(row->Direction)) {
            EXPECT_EQ(ImportWithFormat(t.A, *row, ""), 0);  // the fake's dialog is cancelled
            ASSERT_EQ(t.Ui.OpenRequests.size(), 1u);
            EXPECT_EQ(t.Ui.OpenRequests[0].filter, row->Filter);
            EXPECT_EQ(t.Ui.OpenRequests[0].title, row->ImportTitle);
            // The first extension is the one the dialog offers, so the order within Extensions
            // matters.
            EXPECT_EQ(t.Ui.OpenRequests[0].defaultExt, "*" + row->Extensions.front());
        }
        // Rows that name an export step are left out; the checks here expect the export to go to
        // exactly one save dialog.
        if (Exports(row->Direction) && row->ExportStepNamed == ExportStep::None) {
            EXPECT_EQ(ExportWithFormat(t.A, *row, ""), 0);
            ASSERT_EQ(t.Ui.SaveRequests.size(), 1u);
            EXPECT_EQ(t.Ui.SaveRequests[0].filter, row->Filter);
            EXPECT_EQ(t.Ui.SaveRequests[0].title, row->ExportTitle);
        }
    }
}

TEST(FormatTable, WhatARowWritesTheDispatchReadsBack)
{
    // Whole seconds at 44100 Hz, 0, 1 and 2, so that a format with coarse times can still keep the
    // three cues apart.
    const std::vector<CUEARRAY> cues{C(0, 0, "one"), C(44100, 0, "two"), C(88200, 0, "three")};
    for (const ExchangeFormat* row : ExchangeFormats()) {
        // A row that writes into an existing file has its own round trip (mp3_chapters_test).
        if (row->Direction != FormatDirection::Both || row->WritesIntoExisting)
            continue;
        SCOPED_TRACE(row->Name);
        TestApp t;
        SetCues(t.A, cues);
        const std::string file = t.Path("list" + row->Extensions.front());
        // The last argument selects the direction: true writes the list to the file, false reads
        // the file into the list.
        OpenFileByExtension(t.A, file, true);
        EXPECT_EQ(t.Ui.LastStatus(), "3 Cues have been written to '" + FileNamePart(file) + "'");
        // Reading into a second application proves that the cues come from the file and not from
        // the list that was written.
        TestApp u;
        OpenFileByExtension(u.A, file, false);
        EXPECT_EQ(u.Ui.LastStatus(), "3 Cues have been loaded from '" + FileNamePart(file) + "'");
        ASSERT_EQ(u.A.CueCount, 3);
        // Only the labels are compared here, not positions, lengths or types.
        for (size_t i = 0; i < cues.size(); ++i)
            EXPECT_EQ(u.A.Cues[i].Label, cues[i].Label);
    }
}

// Keeps the documents in step with the table: a new row fails here until the man pages and the
// manual mention it.
TEST(FormatTable, UsageManPagesAndManualNameEveryRow)
{
    const std::string usage = SwitchUsage();
    // Lowered because names and keys are searched in lower case. The extensions need no lowering,
    // as EveryRowIsComplete requires them to be lower case already.
    const std::string manual = AsciiLower(SourceFile("docs/manual.html"));
    for (const char* page : {"docs/man/sonomarkrix.1.in", "docs/man/sonomarkrix-batch.1.in"}) {
        const std::string man = SourceFile(page);
        ASSERT_FALSE(man.empty()) << page;
        for (const ExchangeFormat* row : ExchangeFormats())
            for (const std::string& ext : row->Extensions)
                EXPECT_TRUE(Contains(man, ext)) << page << " names no " << ext;
    }
    for (const ExchangeFormat* row : ExchangeFormats()) {
        SCOPED_TRACE(row->Name);
        EXPECT_TRUE(Contains(manual, AsciiLower(row->Name))) << "the manual names no " << row->Name;
        for (const std::string& ext : row->Extensions) {
            EXPECT_TRUE(Contains(manual, "<code>" + ext + "</code>"));
            // The usage text has to list only what can be imported; an extension that is only
            // written is not required there.
            if (Imports(row->Direction)) {
                EXPECT_TRUE(Contains(usage, ext)) << "--help names no " << ext;
            }
        }
        for (const char* key : {row->ImportKey, row->ExportKey}) {
            // A row may have no key for a direction. The pointer is then null and must not be
            // turned into a string.
            if (key) {
                EXPECT_TRUE(Contains(manual, "<kbd>" + AsciiLower(key) + "</kbd>")) << key;
            }
        }
    }
}

namespace {
// Two dialects of one extension, told apart by their header line.
ParsedCues ParseDialect(const std::string& bytes, const char* label)
{
    // The label records which parser ran and how many bytes it received. "Begin,End\n1,2\n" has 10
    // + 4 = 14 bytes and gives "A 14", so a shortened input would show.
    ParsedCues parsed;
    parsed.Cues.push_back(C(0, 0, label + std::string(" ") + std::to_string(bytes.size())));
    parsed.SampleRate = 48000;
    return parsed;
}
ParsedCues ParseA(const std::string& bytes, const ImportInput&) { return ParseDialect(bytes, "A"); }
ParsedCues ParseB(const std::string& bytes, const ImportInput&) { return ParseDialect(bytes, "B"); }
// The line break is part of the match, so a longer header that merely begins the same way is not
// accepted.
bool HeaderA(std::string_view head) { return head.rfind("Begin,End\n", 0) == 0; }
bool HeaderB(std::string_view head) { return head.rfind("Start;Name\n", 0) == 0; }

// Writes into the file that is there, with a warning for the status bar.
std::string AppendCues(const ExportInput& in)
{
    // The text reappears in the status bar behind " - ", after the count and the file name.
    in.Warn("tag kept");
    // Existing holds the old content of the target file. It can be dereferenced here because the
    // row using this function sets WritesIntoExisting.
    return *in.Existing + "+" + std::to_string(in.CueCount) + "@" + std::to_string(in.AudioSamples);
}
}  // namespace

TEST(FormatSkeletons, ContentChoosesAmongRowsOfOneExtension)
{
    // Both rows have a check, so unlike the lookup test there is no fallback and a file matching
    // neither must be refused.
    const ExchangeFormat a{.Name = "A", .Extensions = {".csv"}, .Filter = "A (*.csv)|*.csv",
                           .Direction = FormatDirection::Import, .ImportWhat = "A file", .Parse = ParseA,
                           .Sniff = HeaderA};
    const ExchangeFormat b{.Name = "B", .Extensions = {".csv"}, .Filter = "B (*.csv)|*.csv",
                           .Direction = FormatDirection::Import, .ImportWhat = "B file", .Parse = ParseB,
                           .Sniff = HeaderB};
    TestApp t;
    WriteFile(t.Path("a.csv"), "Begin,End\n1,2\n");
    WriteFile(t.Path("b.csv"), "Start;Name\n");
    WriteFile(t.Path("c.csv"), "neither\n");
    EXPECT_EQ(ImportWithFormats(t.A, {&a, &b}, t.Path("a.csv")), 1);
    EXPECT_EQ(t.A.Cues[0].Label, "A 14");
    // The rate set by the parser reaches the application along with the cues.
    EXPECT_EQ(t.A.SampleRate, 48000);
    EXPECT_EQ(ImportWithFormats(t.A, {&a, &b}, t.Path("b.csv")), 1);
    EXPECT_EQ(t.A.Cues[0].Label, "B 11");
    EXPECT_EQ(ImportWithFormats(t.A, {&a, &b}, t.Path("c.csv")), -1);
    EXPECT_EQ(t.Ui.LastBox().Text, "The format of '" + t.Path("c.csv") + "' is not known.");
    EXPECT_EQ(t.A.Cues[0].Label, "B 11");  // the list stays
}

TEST(FormatSkeletons, ARowWritesIntoTheExistingFile)
{
    const ExchangeFormat tag{.Name = "Tag", .Extensions = {".tag"}, .Filter = "Tags (*.tag)|*.tag",
                             .Direction = FormatDirection::Export, .ExportWhat = "Tag file", .Write = AppendCues,
                             .WritesIntoExisting = true};
    TestApp t;
    SetCues(t.A, {C(0, 0, "a"), C(10, 0, "b")});
    // Valid audio with 4410 samples supplies the number that the writer puts after the "@".
    t.A.WavFileValid = true;
    t.A.WavFileSamples = 4410;
    WriteFile(t.Path("x.tag"), "audio");
    EXPECT_EQ(ExportWithFormat(t.A, tag, t.Path("x.tag")), 2);
    // The old content "audio", then 2 cues, then 4410 samples: the writer saw the existing bytes,
    // and its result replaced the file.
    EXPECT_EQ(ReadFile(t.Path("x.tag")), "audio+2@4410");
    EXPECT_EQ(t.Ui.LastStatus(), "2 Cues have been written to 'x.tag' - tag kept");
    // No file to write into: told, and nothing is made.
    EXPECT_EQ(ExportWithFormat(t.A, tag, t.Path("none.tag")), -1);
    EXPECT_FALSE(std::filesystem::exists(t.Path("none.tag")));
    // An export-only row imports nothing.
    EXPECT_EQ(ImportWithFormat(t.A, tag, t.Path("x.tag")), 0);
    EXPECT_EQ(t.A.CueCount, 2);
}
