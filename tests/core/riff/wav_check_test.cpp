// The check of a file's RIFF structure and cue metadata, one crafted file per finding,
// and the repair of what it finds fixable.
#include "riff/wav_check.h"
#include "riff/wav_repair.h"
#include "wav_test_util.h"

#include <set>

namespace {

std::string WithByte(std::string s, size_t at, char c)
{
    // The index is not checked, so `at` must lie inside the string. The length stays the same,
    // which leaves the chunk sizes in the file true.
    s[at] = c;
    return s;
}
std::string WithU32(std::string s, size_t at, uint32_t v)
{
    // Needs four bytes from `at` on; with fewer, replace would lengthen the string.
    s.replace(at, 4, U32(v));
    return s;
}

const std::string Data = DataChunk(1000);  // 500 samples of 16-bit mono
// Both cues lie within the 500 samples of Data and each has its label, so a file built from the
// two has no finding.
const std::string Cues = CueChunk({{1, 10}, {2, 20}}) + ListChunk("adtl", Labl(1, "one") + Labl(2, "two"));

// `bytes` is laid over an otherwise valid body last, so it wins. The date fills 320 to 329 and the
// time 330 to 337: "2024/05/06" at 320 replaces the date alone. `at` plus the length must stay
// within 602, or the chunk grows.
std::string BextWith(size_t at, const std::string& bytes)
{
    std::string b(602, '\0');
    b.replace(0, 5, "Desc.");
    b.replace(320, 10, "2024-05-06");
    b.replace(330, 8, "10:11:12");
    b.replace(at, bytes.size(), bytes);
    return Chunk("bext", b);
}

// Severity and Fixable describe the first finding with this code. A file marked not fixable must
// hold no fixable finding of another kind either, because the repair test expects no attempt and
// unchanged bytes for it.
struct Case {
    const char* Code;
    CheckSeverity Severity;
    bool Fixable;
    std::string File;
};

// Byte positions below: RIFF header 12, "fmt " chunk 24, data header 8, samples 1000.
std::vector<Case> Cases()
{
    using S = CheckSeverity;
    // The RIFF size leaves out the first 8 bytes, so the true value is tail.size() - 8. The first
    // case writes tail.size() + 92, which is 100 too many.
    const std::string tail = Riff(FmtChunk() + Data + Cues);
    // A code can come with both answers. A pad missing behind the audio can be put in, while one
    // put in before it would move the audio. In the file cut at 1096 the data ends at 1044, the
    // cue chunk at 1080 and the list's type at 1092, so the cut falls within the label's own
    // header. A cue at 400 with length 200 ends at 600, past the 500 samples. The RF64 case has
    // two channels, so its 1000 bytes are 250 frames, where mono would have 500.
    return {
        {"riff-size", S::Error, true, WithU32(tail, 4, uint32_t(tail.size() + 92))},
        {"riff-size", S::Warning, false, tail + Chunk("ID3 ", "tag")},
        {"pad-missing", S::Error, true, Riff(FmtChunk() + Data + Chunk("iXML", "<x/>x", false) + Cues)},
        {"pad-missing", S::Error, false, Riff(FmtChunk() + Chunk("iXML", "<x/>x", false) + Data + Cues)},
        // Mended by writing the cues again, which would lose the note naming no cue.
        {"pad-missing", S::Error, false,
         Riff(FmtChunk() + Data + Chunk("iXML", "<x/>x", false) + CueChunk({{1, 10}}) +
              ListChunk("adtl", Labl(1, "a") + Note(9, "lost")))},
        {"pad-nonzero", S::Warning, true, WithByte(Riff(FmtChunk() + Data + Chunk("iXML", "<x/>x") + Cues), 1057, 'p')},
        {"pad-nonzero", S::Warning, true, WithByte(Riff(FmtChunk(1, 1, 44100, 8) + DataChunk(999) + Cues), 1043, 'p')},
        {"pad-nonzero", S::Warning, false, WithByte(Riff(FmtChunk() + Chunk("iXML", "<x/>x") + Data), 49, 'p')},
        {"chunk-past-end", S::Error, true,
         Riff(FmtChunk() + Data + CueChunk({{1, 10}}) + ListChunk("adtl", Labl(1, "one"))).substr(0, 1096)},
        {"cue-before-data", S::Warning, true, Riff(FmtChunk() + Cues + Data)},
        {"cue-several", S::Warning, true,
         Riff(FmtChunk() + Data + CueChunk({{1, 10}}) + CueChunk({{2, 20}}) + ListChunk("adtl", Labl(1, "a")))},
        {"cue-several", S::Warning, true,
         Riff(FmtChunk() + CueChunk({{1, 10}}) + Data + CueChunk({{2, 20}}) + ListChunk("adtl", Labl(1, "a")))},
        {"adtl-several", S::Warning, true,
         Riff(FmtChunk() + Data + CueChunk({{1, 10}, {2, 20}}) + ListChunk("adtl", Labl(1, "a")) +
              ListChunk("adtl", Labl(2, "b")))},
        // A note with no cue to take it, and none that has a note to keep it beside.
        {"label-no-cue", S::Warning, false,
         Riff(FmtChunk() + Data + CueChunk({{1, 10}}) + ListChunk("adtl", Labl(1, "a") + Note(9, "lost")))},
        {"label-no-cue", S::Warning, false, Riff(FmtChunk() + Data + ListChunk("adtl", Labl(1, "alone")))},
        {"label-no-cue", S::Warning, true,
         Riff(FmtChunk() + Data + CueChunk({{1, 10}, {2, 20}}) + ListChunk("adtl", Labl(1, "a") + Labl(9, "lost")))},
        {"label-no-cue", S::Warning, true,
         Riff(FmtChunk() + Data + CueChunk({{0, 5}, {1, 10}}) + ListChunk("adtl", Labl(0, "zero") + Labl(1, "one")))},
        {"cue-id-duplicate", S::Warning, true,
         Riff(FmtChunk() + Data + CueChunk({{1, 10}, {1, 20}}) + ListChunk("adtl", Labl(1, "a")))},
        {"cue-past-audio", S::Warning, false, Riff(FmtChunk() + Data + CueChunk({{1, 5000}}))},
        {"ltxt-past-audio", S::Warning, false,
         Riff(FmtChunk() + Data + CueChunk({{1, 400}}) + ListChunk("adtl", Ltxt(1, 200)))},
        {"cue-count", S::Error, true, Riff(FmtChunk() + Data + WithU32(CueChunk({{1, 10}}), 8, 5))},
        {"cue-count", S::Warning, true, Riff(FmtChunk() + Data + WithU32(CueChunk({{1, 10}, {2, 20}}), 8, 1))},
        {"cue-count", S::Warning, false,
         Riff(FmtChunk() + Data + WithU32(ChunkWithSize("cue ", 52, U32(1) + CueChunk({{1, 10}}).substr(12) +
                                                                  std::string(24, 'x')), 8, 1))},
        {"list-lowercase", S::Note, true, Riff(FmtChunk() + Data + CueChunk({{1, 10}}) +
                                               ListChunk("adtl", Labl(1, "a"), "list"))},
        {"list-lowercase", S::Note, true,
         Riff(FmtChunk() + ListChunk("INFO", Chunk("INAM", std::string("t\0", 2)), "list") + Data)},
        // Behind the RIFF chunk a write keeps every byte as it is.
        {"list-lowercase", S::Note, false,
         Riff(FmtChunk() + Data) + ListChunk("INFO", Chunk("INAM", std::string("t\0", 2)), "list")},
        {"fmt-size", S::Warning, false, Riff(FmtChunk(1, 1, 44100, 16, 20) + Data)},
        {"data-size", S::Error, true, Riff(FmtChunk() + ChunkWithSize("data", 5000, SampleBytes(1000)))},
        {"ds64-sample-count", S::Warning, false, Rf64(FmtChunk(1, 2) + Data64Chunk(1000), 1000)},
        {"bext-after-nul", S::Note, true, Riff(FmtChunk() + BextWith(0, std::string("abc\0xyz", 7)) + Data)},
        {"bext-date", S::Warning, true, Riff(FmtChunk() + BextWith(320, "2024/05/06") + Data)},
        {"bext-date", S::Warning, false, Riff(FmtChunk() + BextWith(320, "May 6 2024") + Data)},
        {"bext-time", S::Warning, true, Riff(FmtChunk() + BextWith(330, "10.11.12") + Data)},
        {"unknown-bytes", S::Error, true, Riff(FmtChunk() + Data + Cues + std::string("\x01\x02garbage\x03", 10))},
        // A recording whose data size was never written: its audio is never wrapped.
        {"data-size", S::Error, false, Riff(FmtChunk() + DataChunk(0) + std::string(1000, '\x41'))},
        {"data-size", S::Error, false, Rf64(FmtChunk() + Data64Chunk(0) + std::string(1000, '\x41'), 0)},
        {"zero-fill", S::Note, false, Riff(FmtChunk() + Data + Cues + std::string(20, '\0'))},
        {"chunk-id", S::Warning, false, Riff(FmtChunk() + Chunk(std::string("\x01\x02\x03\x04", 4), "abcd") + Data)},
        {"pad-stray", S::Note, false, Riff(FmtChunk() + std::string(1, '\0') + Data)},
    };
}

WavCheckReport Check(const std::string& bytes)
{
    // A file system of its own for each call, so nothing left by one case can reach the next.
    MemoryFileSystem fs;
    fs.Put(SongPath, bytes);
    return CheckWavFile(fs, SongPath);
}

// Keeps the order of the report and repeats a code found twice; an empty result means no findings.
std::string Codes(const WavCheckReport& r)
{
    std::string out;
    for (const CheckFinding& f : r.Findings)
        out += (out.empty() ? "" : " ") + f.Code;
    return out;
}

TEST(WavCheck, CleanFilesHaveNoFindings)
{
    // Two of these come close to a finding: a bext chunk of zeros, whose date and time are blank,
    // and 999 bytes of 8-bit data, which need a pad byte.
    for (const std::string& file : {Riff(FmtChunk() + Data + Cues), Riff(FmtChunk() + Chunk("bext", std::string(602, '\0')) + Data),
                                    Rf64(FmtChunk() + Data64Chunk(1000) + Cues, 1000), Riff(FmtChunk(1, 1, 44100, 8) + DataChunk(999) + Cues)})
        EXPECT_EQ(Codes(Check(file)), "");
}

TEST(WavCheck, EachCraftedFileGivesItsFinding)
{
    for (const Case& c : Cases()) {
        const WavCheckReport r = Check(c.File);
        const auto it = std::find_if(r.Findings.begin(), r.Findings.end(),
                                     [&](const CheckFinding& f) { return f.Code == c.Code; });
        // Other findings may stand beside the expected one, so the message lists them all. This
        // has to be an ASSERT because `it` is dereferenced below; a failure ends the test for the
        // remaining cases too.
        ASSERT_NE(it, r.Findings.end()) << c.Code << ": " << Codes(r);
        EXPECT_EQ(it->Severity, c.Severity) << c.Code << ": " << it->Text;
        EXPECT_EQ(it->Fixable, c.Fixable) << c.Code << ": " << it->Text;
        EXPECT_FALSE(it->Text.empty());
        // Relies on the severity values being ordered so that the worse is the greater. The list
        // cannot be empty here, since the code was found in it.
        EXPECT_EQ(r.Worst(), std::max_element(r.Findings.begin(), r.Findings.end(), [](auto& a, auto& b) {
                                 return a.Severity < b.Severity;
                             })->Severity);
    }
}

TEST(WavCheck, FindingsCarryTheirOffsets)
{
    // The iXML chunk starts at 12 + 24 + 8 + 1000 = 1044; after 8 bytes of header and 5 of text
    // its pad is due at 1057. In the next check the cue chunk follows "fmt " directly, at 12 + 24
    // = 36. Using at(0) also demands that the finding comes first, and throws on an empty list.
    EXPECT_EQ(Check(Riff(FmtChunk() + Data + Chunk("iXML", "<x/>x", false) + Cues)).Findings.at(0).Offset, 1057);
    EXPECT_EQ(Check(Riff(FmtChunk() + Cues + Data)).Findings.at(0).Offset, 36);
    const CheckFinding f = Check(Riff(FmtChunk() + Data + Cues + std::string("\x01\x02garbage\x03", 10))).Findings.at(0);
    EXPECT_EQ(f.Offset, int64_t(Riff(FmtChunk() + Data + Cues).size()));
    EXPECT_EQ(FindingLine("a.wav", f), "a.wav:" + std::to_string(f.Offset) + ": error unknown-bytes: " + f.Text +
                                           " (repairable)");
    // The quote in the file name shows that names are escaped. The text is expected as it is, so
    // this finding's message must hold nothing that JSON escapes.
    EXPECT_EQ(FindingJson("a\"b.wav", f), "{\"file\":\"a\\\"b.wav\",\"offset\":" + std::to_string(f.Offset) +
                                              ",\"severity\":\"error\",\"code\":\"unknown-bytes\",\"message\":\"" +
                                              f.Text + "\",\"repairable\":true}");
}

// Every line a valid JSON text whatever bytes a file name or a file's field holds:
// bytes of no UTF-8 character as the lone surrogates U+DC80..U+DCFF.
TEST(WavCheck, JsonStringsAreValidForAnyBytes)
{
    // A byte that is no part of valid UTF-8 becomes 0xDC00 plus its value, so E9 gives U+DCE9. A
    // broken sequence is escaped byte by byte, and the "x" behind a cut one stays itself. The last
    // case gives its length of 5 because the NUL would otherwise end the literal after "a".
    const std::pair<std::string, std::string> cases[] = {
        {"plain.wav", "\"plain.wav\""},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5", "\"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8e\xb5\""},
        {"caf\xe9.wav", "\"caf\\udce9.wav\""},                           // Latin-1
        {"\xc3", "\"\\udcc3\""},                                         // cut short
        {"\xc0\xaf", "\"\\udcc0\\udcaf\""},                             // overlong
        {"\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},                 // a surrogate
        {"\xf4\x90\x80\x80", "\"\\udcf4\\udc90\\udc80\\udc80\""},     // past U+10FFFF
        {"\xe2\x82x", "\"\\udce2\\udc82x\""},
        {std::string("a\0\n\"\\", 5), "\"a\\u0000\\u000a\\\"\\\\\""},
    };
    for (const auto& [bytes, json] : cases)
        EXPECT_EQ(JsonString(bytes), json) << bytes;
}

// What the reader makes of a file's cues, for comparing before and after a repair.
std::vector<std::tuple<int32_t, int32_t, std::string, std::string>> FileCues(MemoryFileSystem& fs)
{
    std::vector<CUEARRAY> cues;
    WavReadOptions o;
    o.MaxCues = 100;
    o.DeleteDuplicates = false;
    const WavReadResult r = ReadWavCueChunks(fs, SongPath, cues, 0, false, o);
    // Only the first Count entries are kept. A failed read gives an empty list, the same as a file
    // without cues.
    cues.resize(r.Ok() ? size_t(r.Count) : 0);
    // The type and unlabelled cues' labels are the writer's to fill in ("rgn", "Cue 2").
    std::vector<std::tuple<int32_t, int32_t, std::string, std::string>> out;
    // A label starting with "Cue " counts as none, so test data must not use one where the label
    // matters.
    for (const CUEARRAY& c : cues)
        out.emplace_back(c.SampleOffset, c.NumberOfSamples, c.Label.starts_with("Cue ") ? "" : c.Label, c.Description);
    return out;
}

TEST(WavRepair, LeavesNothingFixableAndNeverAnAudioByte)
{
    for (const Case& c : Cases()) {
        MemoryFileSystem fs;
        fs.Put(SongPath, c.File);
        const auto cuesBefore = FileCues(fs);
        const std::string audio = AudioOf(fs);
        const WavRepairResult r = RepairWavFile(fs, SongPath);
        EXPECT_TRUE(r.Ok()) << c.Code << " " << int(r.Write.Status);
        // Ok() also holds when nothing was attempted, so the attempt is checked apart: it must
        // happen for exactly the files marked fixable.
        EXPECT_EQ(r.Attempted, c.Fixable) << c.Code;
        const std::string after = fs.Get(SongPath);
        EXPECT_EQ(AudioOf(fs), audio) << c.Code;
        for (const CheckFinding& f : r.After.Findings)
            EXPECT_FALSE(f.Fixable) << c.Code << ": " << f.Code << " " << f.Text;
        // A repair must remove every finding with the case's code, and a file left alone must keep
        // it. A crafted file may therefore not mix fixable and unfixable findings of one code.
        const bool gone = std::none_of(r.After.Findings.begin(), r.After.Findings.end(),
                                       [&](const CheckFinding& f) { return f.Code == c.Code; });
        EXPECT_EQ(gone, c.Fixable) << c.Code << ": " << Codes(r.After);
        // Duplicates renumbered, cut chunks, labels re-attached, uncounted points and cue
        // chunks behind a pad no reader stepped over change what is read.
        static const std::set<std::string> changesCues = {"cue-id-duplicate", "chunk-past-end", "label-no-cue",
                                                          "cue-count", "pad-nonzero"};
        // The exemption goes by code, so it covers every case that shares one of these codes.
        if (c.Fixable && !changesCues.count(c.Code)) {
            EXPECT_EQ(FileCues(fs), cuesBefore) << c.Code;
        }
        if (!c.Fixable) {
            EXPECT_EQ(after, c.File) << c.Code;
        }
        EXPECT_FALSE(fs.Exists(JournalPathFor(SongPath)));
    }
}

TEST(WavRepair, UnknownBytesAreKeptInsideAJunkChunk)
{
    MemoryFileSystem fs;
    const std::string junk("\x01\x02garbage\x03", 10);
    fs.Put(SongPath, Riff(FmtChunk() + Data + Cues + junk));
    ASSERT_TRUE(RepairWavFile(fs, SongPath).Ok());
    // The ten bytes gain an 8-byte header and, being even in number, no pad. Comparing with a
    // newly built file also covers the RIFF size, which must have grown by those 8 bytes.
    EXPECT_EQ(fs.Get(SongPath), Riff(FmtChunk() + Data + Cues + Chunk("JUNK", junk)));
    // Now cues can be written again.
    WavFixture f;
    f.Put(fs.Get(SongPath));
    f.SetList({Cue(30, 0, "new")});
    // The file's two cues stay and the new one joins them.
    EXPECT_EQ(f.Write(), 3);
}

}  // namespace

namespace {

// A label, note or length naming no cue: re-attached where the identifiers say where it
// belongs, else kept byte for byte beside the nearest cue's own, which stays its text.
TEST(WavRepair, RecordsNamingNoCueAreReattachedOrKeptWhole)
{
    using Cues3 = std::vector<std::tuple<int32_t, int32_t, std::string, std::string>>;
    struct Case {
        const char* Name;
        std::string Tail;
        // Offset, length, label and description of each cue, in the order FileCues returns them.
        Cues3 After;
        std::string KeptBytes;  // found in the repaired file ("" : nothing to look for)
    };
    const std::string three = CueChunk({{1, 10}, {2, 20}, {3, 30}});
    // With "every label shifted" no identifier matches, so they go by rank: 11 to cue 1 and 12 to
    // cue 2. In "a length" cue 1 has its own, which leaves cue 2 for the 9. A label too many takes
    // the identifier of cue 2, yet that cue still reads as "b". KeptBytes has the identifier a
    // record carries after the repair, not the one it came with.
    const Case cases[] = {
        {"the one cue without a label", three + ListChunk("adtl", Labl(1, "a") + Labl(2, "b") + Labl(9, "c")),
         {{10, 0, "a", ""}, {20, 0, "b", ""}, {30, 0, "c", ""}}, ""},
        {"identifier 0", CueChunk({{0, 5}, {1, 10}}) + ListChunk("adtl", Labl(0, "zero") + Labl(1, "one")),
         {{5, 0, "zero", ""}, {10, 0, "one", ""}}, ""},
        {"every label shifted", CueChunk({{1, 10}, {2, 20}}) + ListChunk("adtl", Labl(11, "x") + Labl(12, "y")),
         {{10, 0, "x", ""}, {20, 0, "y", ""}}, ""},
        {"a length", CueChunk({{1, 10}, {2, 20}}) + ListChunk("adtl", Ltxt(1, 5) + Ltxt(7, 9)),
         {{10, 5, "", ""}, {20, 9, "", ""}}, ""},
        {"a label too many", CueChunk({{1, 10}, {2, 20}}) +
                                 ListChunk("adtl", Labl(1, "a") + Labl(2, "b") + Labl(9, "stray")),
         {{10, 0, "a", ""}, {20, 0, "b", ""}}, Labl(2, "stray")},
        // Ranked among the others it would take cue 1's place: no telling, so kept.
        {"numbered from 0 but two in place", three + ListChunk("adtl", Labl(0, "z") + Labl(1, "a") + Labl(2, "b")),
         {{10, 0, "a", ""}, {20, 0, "b", ""}, {30, 0, "", ""}}, Labl(1, "z")},
        {"a note beside a note", CueChunk({{1, 10}}) + ListChunk("adtl", Note(1, "mine") + Note(5, "stray")),
         {{10, 0, "", "mine"}}, Note(1, "stray")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MemoryFileSystem fs;
        fs.Put(SongPath, SimpleWav(c.Tail));
        const WavRepairResult r = RepairWavFile(fs, SongPath);
        ASSERT_TRUE(r.Attempted && r.Ok()) << int(r.Write.Status) << " " << r.NotRepaired;
        // Not even an unfixable finding may be left: a record kept beside a cue now names that
        // cue.
        EXPECT_EQ(Codes(r.After), "");
        EXPECT_EQ(FileCues(fs), c.After);
        if (!c.KeptBytes.empty()) {
            EXPECT_NE(fs.Get(SongPath).find(c.KeptBytes), std::string::npos);
        }
        // A later write keeps them too.
        WavFixture f;
        f.Put(fs.Get(SongPath));
        f.SetList({Cue(40, 0, "new")});
        ASSERT_EQ(f.Write(), int(c.After.size()) + 1);
        if (!c.KeptBytes.empty()) {
            // The text follows 8 bytes of header and 4 of identifier and ends at its NUL, so
            // Labl(2, "stray") gives the five characters from 12 on. The search for the NUL starts
            // there because the identifier itself holds zero bytes. Looking for the text alone
            // leaves the write free to number the cues anew.
            const std::string text = c.KeptBytes.substr(12, c.KeptBytes.find('\0', 12) - 12);
            EXPECT_NE(f.File().find(text), std::string::npos);
        }
    }
}

// The points a cue chunk whose count and size disagree really holds; what cannot be
// told leaves the file as it is and is named.
TEST(WavRepair, ACueChunkWhoseCountAndSizeDisagreeHoldsWhatItHolds)
{
    // The chunk has 60 bytes: the header, the count at 8, and two records of 24 bytes at 12 and
    // 36. Its size field says 52, for the count and both records.
    const std::string two = CueChunk({{1, 10}, {2, 20}});
    const std::string labels = ListChunk("adtl", Labl(1, "a") + Labl(2, "b"));
    struct Case {
        const char* Name;
        std::string Tail;
        std::vector<int32_t> Points;  // empty: not repaired
    };
    // Size 52 holds (52 - 4) / 24 = 2 records, so counts of 7 and of 1 both end as two points,
    // unless the second record is all zeros. Size 54 leaves two bytes over, and 12 + 24 + 8 = 44
    // is where the second record names its chunk, here "slnt" instead of "data"; neither of these
    // can be settled.
    const Case cases[] = {
        {"counts more than it holds", WithU32(two, 8, 7) + labels, {10, 20}},
        {"a point it did not count", WithU32(two, 8, 1) + labels, {10, 20}},
        {"zero fill it did not count", ChunkWithSize("cue ", 52, U32(1) + two.substr(12, 24) + std::string(24, '\0')) +
                                           labels, {10}},
        {"bytes behind the last record", ChunkWithSize("cue ", 54, U32(1) + two.substr(12) + "zz") + labels, {}},
        {"records that are no points", WithU32(WithU32(two, 8, 1), 12 + 24 + 8, FourCC("slnt")) + labels, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        MemoryFileSystem fs;
        const std::string before = SimpleWav(c.Tail);
        fs.Put(SongPath, before);
        const WavRepairResult r = RepairWavFile(fs, SongPath);
        EXPECT_TRUE(r.Ok());
        std::vector<int32_t> points;
        for (const auto& cue : FileCues(fs))
            points.push_back(std::get<0>(cue));
        EXPECT_EQ(points, c.Points);
        const bool named = std::any_of(r.After.Findings.begin(), r.After.Findings.end(),
                                       [](const CheckFinding& f) { return f.Code == "cue-count"; });
        // An empty Points marks a file that is left alone, and only there may the finding remain.
        EXPECT_EQ(named, c.Points.empty());
        if (c.Points.empty()) {
            EXPECT_EQ(fs.Get(SongPath), before);
            EXPECT_FALSE(r.After.Repair.WriteBlocked.empty());
        }
    }
}

// A pad byte that is not zero becomes zero, and nothing else changes; the cue chunks
// behind it are found again.
TEST(WavRepair, PadBytesThatAreNotZeroBecomeZero)
{
    const std::string cues = CueChunk({{1, 10}}) + ListChunk("adtl", Labl(1, "one"));
    // The odd data ends at 44 + 999 = 1043, where its pad lies. In the other file the iXML text
    // ends at 1044 + 8 + 5 = 1057.
    const std::string behindData = Riff(FmtChunk(1, 1, 44100, 8) + DataChunk(999) + cues);
    const std::string behindChunk = Riff(FmtChunk() + DataChunk(1000) + Chunk("iXML", "<x/>x") + cues);
    for (const auto& [file, pad] : {std::pair{behindData, size_t(1043)}, std::pair{behindChunk, size_t(1057)}}) {
        // Confirms that the position holds a zero before it is overwritten, so a change in the
        // builders cannot make the test alter some other byte unnoticed.
        ASSERT_EQ(file[pad], '\0');
        MemoryFileSystem fs;
        fs.Put(SongPath, WithByte(file, pad, '\xA5'));
        // Not being zero, the byte is taken as the start of the next header: A5 and "cue" form the
        // identifier, and the space with the low bytes of 28 forms the size, 0x1C20 or 7200, far
        // past the end of the file.
        ASSERT_EQ(FileCues(fs).size(), 0u) << "a reader stops at the pad";
        const WavRepairResult r = RepairWavFile(fs, SongPath);
        ASSERT_TRUE(r.Attempted && r.Ok()) << int(r.Write.Status);
        // Compared with the file as it was before its pad was changed, so sizes, cues and audio
        // are covered at once.
        EXPECT_EQ(fs.Get(SongPath), file);
        EXPECT_EQ(FileCues(fs).size(), 1u);
    }
}

}  // namespace
