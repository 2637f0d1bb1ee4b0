// bext and LIST/INFO: their fields read, edited in place or rewritten behind the audio,
// the cue chunks and everything else kept byte for byte.
#include "faulty_files.h"
#include "riff/wav_metadata.h"
#include "wav_test_util.h"

namespace {

// Builds bext bytes through EncodeBext. The UMID is set only from version 1 and the loudness only
// from version 2, so a parsed lower version is expected to give an empty UMID and default
// loudness.
std::string BextData(const std::string& description, uint16_t version, uint64_t timeRef = 0,
                     const std::string& history = "")
{
    BextFields f;
    f.Description = description;
    f.Originator = "Recorder";
    f.OriginationDate = "2024-05-06";
    f.OriginationTime = "10:11:12";
    f.TimeReference = timeRef;
    f.Version = version;
    if (version >= 1)
        f.Umid = std::string(64, 'u');
    if (version >= 2)
        f.Loudness = {-2300, 500, -100, -1800, -2000};
    f.CodingHistory = history;
    return EncodeBext(f);
}

WavMetadata Meta(MemoryFileSystem& fs) { return ReadWavMetadata(fs, SongPath); }

TEST(Bext, FieldsOfEveryVersionRoundTrip)
{
    for (uint16_t version : {0, 1, 2}) {
        // The time reference needs more than 32 bits, so a reader or writer that dropped its high
        // half would fail here.
        const std::string data = BextData("desc", version, 0x123456789ull, "A=PCM,F=48000\r\n");
        // 602 is the fixed part of a bext chunk and 15 the coding history, 13 characters plus CR
        // and LF. The history is stored without a terminating zero, which would make it 618.
        ASSERT_EQ(data.size(), 602u + 15u);
        const BextFields f = ParseBext(data);
        EXPECT_EQ(f.Description, "desc");
        EXPECT_EQ(f.Originator, "Recorder");
        EXPECT_EQ(f.OriginationDate, "2024-05-06");
        EXPECT_EQ(f.OriginationTime, "10:11:12");
        EXPECT_EQ(f.TimeReference, 0x123456789ull);
        EXPECT_EQ(f.Version, version);
        EXPECT_EQ(f.Umid, version >= 1 ? std::string(64, 'u') : "");
        EXPECT_EQ(f.Loudness, (version >= 2 ? BextLoudness{-2300, 500, -100, -1800, -2000} : BextLoudness{}));
        EXPECT_EQ(f.CodingHistory, "A=PCM,F=48000\r\n");
        // Encoding the parsed fields must give the same bytes, which also covers what the field
        // checks above don't look at.
        EXPECT_EQ(EncodeBext(f), data);
    }
    // A cut-off chunk gives what it holds.
    EXPECT_EQ(ParseBext(std::string("abc")).Description, "abc");
    EXPECT_EQ(ParseBext(std::string()).TimeReference, 0u);
}

TEST(Bext, DatesTimesAndLengthsAreChecked)
{
    // The day is checked against its month and year: February 29 passes in 2024 and fails in 2023.
    // Month and day need two digits and the separator must be a hyphen.
    const std::pair<const char*, bool> dates[] = {{"2024-02-29", true}, {"2023-02-29", false}, {"2024-13-01", false},
                                                  {"2024-1-01", false}, {"2024/01/01", false}, {"1999-12-31", true}};
    for (auto [d, ok] : dates)
        EXPECT_EQ(IsBextDate(d), ok) << d;
    // Colons and hyphens both pass as separators, but the two in one time must be the same. Hours
    // end at 23 and each part has two digits.
    const std::pair<const char*, bool> times[] = {{"23:59:59", true}, {"10-11-12", true}, {"24:00:00", false},
                                                  {"10:11-12", false}, {"1:2:3", false}};
    for (auto [t, ok] : times)
        EXPECT_EQ(IsBextTime(t), ok) << t;
    BextEdit e;
    e.Originator = std::string(33, 'o');
    EXPECT_EQ(BextEditProblem(e), "Originator is longer than 32 bytes.");
    // Exactly 32 bytes still fit. The originator has to be valid here, or its message would be
    // returned again instead of the one for the date.
    e.Originator = std::string(32, 'o');
    e.OriginationDate = "06.05.2024";
    EXPECT_EQ(BextEditProblem(e), "OriginationDate is not a date in the form YYYY-MM-DD.");
    // An empty date passes although it is not in the required form: an edit may leave the field
    // blank.
    e.OriginationDate = "";
    EXPECT_EQ(BextEditProblem(e), "");
}

TEST(InfoList, EntriesParseEditAndEncode)
{
    // The lengths are given because a string built from the literal alone would stop at its zero
    // byte. INAM occurs twice, so that the lookup has to pick the first and the edit has to deal
    // with both.
    const std::string data = "INFO" + Chunk("INAM", std::string("Title\0", 6)) + Chunk("IART", std::string("Me\0", 3)) +
                             Chunk("INAM", std::string("Again\0", 6));
    auto entries = ParseInfoEntries(data);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].Text, "Me");
    EXPECT_EQ(InfoText(entries, FourCC("INAM")), "Title");
    // Three entries become two: "New" replaces the first INAM and the second one goes, the empty
    // text removes IART, and ICMT, not in the list before, is added at the end.
    entries = ApplyInfoEdit(entries, {{FourCC("INAM"), "New"}, {FourCC("IART"), ""}, {FourCC("ICMT"), "c"}});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(EncodeInfoList(entries), "INFO" + Chunk("INAM", std::string("New\0", 4)) + Chunk("ICMT", std::string("c\0", 2)));
    EXPECT_EQ(InfoName(FourCC("IPRD")), "Album");
    // An entry claiming more than the list holds ends it.
    EXPECT_TRUE(ParseInfoEntries("INFO" + ChunkWithSize("INAM", 50, "x")).empty());
}

// The layouts the edits meet: bext and INFO in front of the audio, behind it, or absent,
// always beside cue chunks and a foreign chunk that must stay byte for byte.
struct Layout {
    // Shown in failure messages, and compared with "absent" by the edit test to skip the checks on
    // old fields.
    const char* Name;
    std::string Front;
    std::string Behind;
};

const std::string Cues = CueChunk({{1, 10}, {2, 20}}) + ListChunk("adtl", Labl(1, "one") + Labl(2, "two"));
// 46 bytes in all: 8 of chunk header, 4 for "INFO", 18 for the title entry and 16 for the comment
// entry. The tests below rely on this size to tell whether an edited list still fits.
const std::string Info = ListChunk("INFO", Chunk("INAM", std::string("Old title\0", 10)) +
                                               Chunk("ICMT", std::string("comment\0", 8)));
const std::string Foreign = Chunk("iXML", "<BWFXML/>");

std::vector<Layout> Layouts()
{
    // The coding history gives this bext chunk 605 bytes, an odd size, so the chunk behind it is
    // found only if the pad byte is counted.
    return {{"in front", Chunk("bext", BextData("old", 1, 5, "H\r\n")) + Info, Cues + Foreign},
            {"behind", "", Cues + Chunk("bext", BextData("old", 1, 5)) + Info + Foreign},
            {"absent", "", Cues + Foreign}};
}

std::string FileOf(const Layout& l) { return Riff(FmtChunk() + l.Front + DataChunk(1000) + l.Behind); }

TEST(WavMetadataEdit, WrittenReadBackAndEverythingElseKept)
{
    for (const Layout& l : Layouts()) {
        // Neither title lets the list stay in its old place. Even "Short" saves only 4 bytes,
        // while the new IART entry takes 16: 8 of header, "Artist" with its zero, and a pad byte.
        for (const char* title : {"Short", "A much longer title than the old one"}) {
            WavFixture f;
            const std::string before = FileOf(l);
            f.Put(before);
            WavMetadataEdit e;
            e.Bext.Description = "new description";
            e.Bext.OriginationDate = "2025-01-02";
            e.Info[FourCC("INAM")] = title;
            e.Info[FourCC("IART")] = "Artist";
            const WavWriteResult r = WriteWavMetadata(f.Fs, SongPath, e);
            ASSERT_TRUE(r.Ok()) << l.Name << int(r.Status);
            const std::string after = f.File();
            // Where the samples begin: 12 bytes of RIFF header, 24 of fmt chunk, the chunks in
            // front and 8 of data header. The comparisons start 8 bytes earlier and span 1008, so
            // the data chunk's identifier and size must stay as well.
            const size_t audio = 44 + l.Front.size();
            EXPECT_TRUE(after.substr(audio - 8, 1008) == before.substr(audio - 8, 1008)) << l.Name;
            const WavMetadata m = Meta(f.Fs);
            ASSERT_TRUE(m.Bext) << l.Name;
            EXPECT_EQ(m.Bext->Description, "new description");
            EXPECT_EQ(m.Bext->OriginationDate, "2025-01-02");
            // Fields the edit doesn't name must survive the rewrite. With "absent" the bext chunk
            // is newly made and there are no old values to keep.
            if (std::string(l.Name) != "absent") {
                EXPECT_EQ(m.Bext->Originator, "Recorder") << l.Name;
                EXPECT_EQ(m.Bext->TimeReference, 5u);
                EXPECT_EQ(InfoText(m.Info, FourCC("ICMT")), "comment") << l.Name;
            }
            EXPECT_EQ(InfoText(m.Info, FourCC("INAM")), title) << l.Name;
            EXPECT_EQ(InfoText(m.Info, FourCC("IART")), "Artist");
            // The cue chunks and the iXML chunk are still there, byte for byte.
            EXPECT_NE(after.find(Cues), std::string::npos) << l.Name;
            EXPECT_NE(after.find(Foreign), std::string::npos) << l.Name;
            EXPECT_EQ(f.Read(), 2) << l.Name;
            // A later cue write keeps the edit.
            f.SetList({Cue(500, 0, "later")});
            // The list holds one cue, yet three are written: the two points already in the file
            // are kept and the new one joins them.
            EXPECT_EQ(f.Write(), 3) << l.Name;
            const WavMetadata kept = Meta(f.Fs);
            ASSERT_TRUE(kept.Bext);
            EXPECT_EQ(kept.Bext->Description, "new description");
            EXPECT_EQ(InfoText(kept.Info, FourCC("INAM")), title) << l.Name;
            EXPECT_TRUE(f.File().substr(audio - 8, 1008) == before.substr(audio - 8, 1008)) << l.Name;
        }
    }
}

TEST(WavMetadataEdit, InPlaceChangesOnlyTheNamedFields)
{
    WavFixture f;
    // Version 0 has no loudness fields, so the edit below must also raise the version to 2 for
    // readers to look at them.
    std::string bext = BextData("old", 0, 0);
    bext[400] = 'r';  // reserved bytes another program used stay
    const std::string before = Riff(FmtChunk() + Chunk("bext", bext) + Info + DataChunk(1000) + Cues);
    f.Put(before);
    WavMetadataEdit e;
    e.Bext.Loudness = BextLoudness{-2301, 420, -150, -1500, -1700};
    e.Info[FourCC("ICMT")] = "";  // removed: the title takes its bytes
    ASSERT_TRUE(WriteWavMetadata(f.Fs, SongPath, e).Ok());
    const std::string after = f.File();
    ASSERT_EQ(after.size(), before.size());
    const WavMetadata m = Meta(f.Fs);
    EXPECT_EQ(m.Bext->Version, 2);
    EXPECT_EQ(m.Bext->Loudness, (BextLoudness{-2301, 420, -150, -1500, -1700}));
    EXPECT_EQ(m.Bext->Description, "old");
    // Checked on its own because the loop below would miss it: byte 400 lies between the version
    // and the loudness, inside the range where differences are allowed.
    EXPECT_EQ(after[44 + 400], 'r');
    ASSERT_EQ(m.Info.size(), 1u);
    // The text ends at its first zero byte, so the room gained from the removed comment doesn't
    // show up in the title.
    EXPECT_EQ(m.Info[0].Text, "Old title");
    // Only the version, the loudness and the INFO list differ.
    size_t differ = 0;
    for (size_t i = 0; i < after.size(); ++i)
        if (after[i] != before[i]) {
            ++differ;
            const bool inBext = i >= 44 + BextLayout::Version && i < 44 + BextLayout::Loudness + 10;
            // The INFO list follows directly behind the bext body, whose 602 bytes are even and
            // need no pad byte.
            const bool inInfo = i >= 44 + bext.size() && i < 44 + bext.size() + Info.size();
            EXPECT_TRUE(inBext || inInfo) << i;
        }
    // Two identical files would pass the loop without a single check.
    EXPECT_GT(differ, 0u);
    // Writing the same again changes nothing.
    ASSERT_TRUE(WriteWavMetadata(f.Fs, SongPath, e).Ok());
    EXPECT_EQ(f.File(), after);
}

TEST(WavMetadataEdit, AnEmptiedInfoListInFrontBecomesJunk)
{
    WavFixture f;
    f.Put(Riff(FmtChunk() + Info + DataChunk(1000)));
    WavMetadataEdit e;
    e.Info = {{FourCC("INAM"), ""}, {FourCC("ICMT"), ""}};
    ASSERT_TRUE(WriteWavMetadata(f.Fs, SongPath, e).Ok());
    // The JUNK chunk covers the old list exactly, 8 bytes of header and 38 of zeros, so the audio
    // behind it doesn't move.
    EXPECT_EQ(f.File(), Riff(FmtChunk() + Chunk("JUNK", std::string(Info.size() - 8, '\0')) + DataChunk(1000)));
    EXPECT_FALSE(Meta(f.Fs).HasInfo);
}

TEST(WavMetadata, ChunksAndCartTimersAreListed)
{
    std::string cart(2048, '\0');
    // The timers start at byte 684 of the cart chunk, each a four-character usage and a 32-bit
    // value. Sixteen bytes replace sixteen, so the size stays 2048. The timers left at zero are
    // not listed.
    cart.replace(684, 16, "SEGs" + U32(4410) + "MRK1" + U32(22050));
    WavFixture f;
    f.Put(Riff(FmtChunk() + Chunk("cart", cart) + DataChunk(1000) + Foreign + Chunk("ID3 ", "tag")));
    const WavMetadata m = Meta(f.Fs);
    ASSERT_TRUE(m.Ok);
    std::vector<std::string> ids;
    // The text of an identifier loses its trailing space, so "fmt " gives "fmt 16" with a single
    // space. The size is the one in the chunk header, without a pad byte: 9 for iXML.
    for (const WavChunkEntry& c : m.Chunks)
        ids.push_back(FourCCToText(c.Id) + " " + std::to_string(c.Size));
    EXPECT_EQ(ids, (std::vector<std::string>{"fmt 16", "cart 2048", "data 1000", "iXML 9", "ID3 3"}));
    ASSERT_EQ(m.CartTimers.size(), 2u);
    EXPECT_EQ(FourCCToText(m.CartTimers[1].Usage), "MRK1");
    EXPECT_EQ(m.CartTimers[1].Value, 22050u);
}

// Killed at every write, length change and sync of an edit: the next open finds the old
// file or the edited one, never a mixture.
TEST(WavMetadataCrash, EveryStepKilledLeavesTheOldOrTheNewFile)
{
    for (const Layout& l : Layouts()) {
        WavMetadataEdit e;
        e.Bext.Description = "crash test";
        e.Info[FourCC("INAM")] = "A title long enough not to fit where the old one was";
        // Filled by an undisturbed run, which gives both the finished file to compare with and how
        // often each kind of step happens.
        std::map<Step, int> steps;
        std::string written;
        {
            WavFixture f;
            f.Put(FileOf(l));
            FaultyFiles files(f.Fs);
            ASSERT_TRUE(WriteWavMetadata(files, SongPath, e).Ok());
            written = f.File();
            steps = files.Counts;
        }
        int rolledBack = 0;
        // Each step of each kind is killed once, in a fresh file. Counting must not go past the
        // undisturbed run, since a kill that is never reached throws nothing and fails the test.
        for (Step step : {Step::Write, Step::Truncate, Step::Sync})
            for (int k = 1; k <= steps[step]; ++k) {
                WavFixture f;
                f.Put(FileOf(l));
                FaultyFiles files(f.Fs);
                files.FailStep = step;
                files.FailAt = k;
                files.Crash = true;
                const std::string where = std::string(l.Name) + " " + StepName(step) + " #" + std::to_string(k);
                EXPECT_THROW(WriteWavMetadata(files, SongPath, e), FaultyFiles::Crashed) << where;
                // Recovery goes through the plain file system, not the faulty one, as a new
                // process would after the crash.
                if (RecoverInterruptedWrite(f.Fs, SongPath).Outcome == Recovery::RolledBack)
                    ++rolledBack;
                EXPECT_TRUE(f.File() == FileOf(l) || f.File() == written) << where;
                // A journal left over would make a later open try to recover a file that is
                // already settled.
                EXPECT_FALSE(f.Fs.Exists(JournalPathFor(SongPath))) << where;
            }
        // Without this the test could pass with no kill ever leaving a half-done write for the
        // journal to undo.
        EXPECT_GT(rolledBack, 0) << l.Name;
    }
}

}  // namespace
