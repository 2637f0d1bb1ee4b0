// The merge of a write: the file's cues are merged in the writer's own storage, not
// limited by MaxCues (which bounds the list in memory), and a result that the size
// fields of a WAV file cannot describe is refused with the file unchanged.
#include <cstring>

#include "riff/edited_cues.h"
#include "riff/wav_cue_layout.h"
#include "wav_test_util.h"

namespace {

std::vector<CuePoint> Points(uint32_t count)
{
    std::vector<CuePoint> points;
    for (uint32_t i = 0; i < count; ++i)
        points.push_back({i + 1, 10 * i});
    return points;
}

TEST(WavMerge, AListTheFileAlreadyHoldsIsWrittenAtMaxCues)
{
    // A file holding MaxCues cues, read and written back: every cue is a duplicate.
    WavFixture f(1000);
    std::string labels;
    for (uint32_t i = 1; i <= 1000; ++i)
        labels += Labl(i, "c" + std::to_string(i));
    f.Put(SimpleWav(CueChunk(Points(1000)) + ListChunk("adtl", labels)));
    EXPECT_EQ(f.Read(), 1000);
    EXPECT_EQ(f.Write(), 1000);
    EXPECT_EQ(f.T.Ui.LastStatus(), "1000 Cues (1000 new + 0 existing) have been written to 'song.wav'");
    EXPECT_TRUE(f.T.Ui.Boxes.empty());
    // Without dropping duplicates the file gets 2000, beyond MaxCues: the write is not
    // limited by it, the Read command still is.
    f.A.Config.DeleteDuplicateCues = false;
    EXPECT_EQ(f.Write(), 2000);
    EXPECT_EQ(f.T.Ui.LastStatus(), "2000 Cues (1000 new + 1000 existing) have been written to 'song.wav'");
    EXPECT_EQ(f.Read(), 1000);
    EXPECT_EQ(f.LastText(), "Only 1000 of 2000 Cue points could be read.");
}

TEST(WavMerge, TheMergeLeavesTheRecordsBehindTheListAlone)
{
    WavFixture f(10);
    f.Put(SimpleWav(CueChunk({{1, 5}, {2, 6}}) + ListChunk("adtl", Labl(1, "one") + Labl(2, "two"))));
    f.SetList({Cue(10, 0, "a")});
    CUEARRAY marker = Cue(77, 7, "untouched");
    f.A.Cues[1] = marker;
    const size_t slots = f.A.Cues.size();
    EXPECT_EQ(f.Write(), 3);
    EXPECT_EQ(f.A.Cues.size(), slots);
    EXPECT_EQ(Fields({f.A.Cues[1]}), Fields({marker}));
    EXPECT_EQ(f.Read(), 3);
    EXPECT_EQ(Fields(f.List()), Fields({Cue(5, 0, "one"), Cue(6, 0, "two"), Cue(10, 0, "a")}));
}

// A cut-off cue chunk claiming far more points than the file holds: the points it holds
// are all kept, with the reader's warning, and the chunk is replaced by a whole one.
TEST(WavMerge, AFileClaimingMorePointsThanItHoldsKeepsAllItHolds)
{
    WavFixture f(1000);
    const std::string cut = U32(1) + U32(5) + "data" + U32(0) + U32(0) + U32(5) + U32(2) + U32(9) + "data" +
                            U32(0) + U32(0) + U32(9);
    const std::string original = SimpleWav() + "cue " + U32(170000000u * 24 + 4) + U32(170000000u) + cut;
    f.Put(original);
    f.SetList({Cue(100, 0, "new")});
    EXPECT_EQ(f.Write(), 3);
    EXPECT_EQ(f.T.Ui.LastStatus(), "3 Cues (1 new + 2 existing) have been written to 'song.wav'");
    ASSERT_EQ(f.T.Ui.Boxes.size(), 1u);
    EXPECT_EQ(f.LastText(), "Only 2 of 170000000 Cue points could be read.");
    EXPECT_EQ(f.File().substr(0, 44 + 1000), original.substr(0, 44 + 1000).replace(4, 4, f.File().substr(4, 4)));
    EXPECT_EQ(f.Read(), 3);
    EXPECT_EQ(Fields(f.List()), Fields({Cue(5, 0, "Cue 2", "", "rgn"), Cue(9, 0, "Cue 3", "", "rgn"),
                                        Cue(100, 0, "new")}));

    // A delete counts the points there are, not what the chunk claims.
    f.Put(original);
    EXPECT_EQ(f.Delete(), 2);
    EXPECT_EQ(f.T.Ui.LastStatus(), "2 Cues have been deleted from 'song.wav'");
}

TEST(WavMerge, SizeChecksFollowTheSizeFieldsOfTheFile)
{
    const int64_t small = 1000;
    EXPECT_EQ(CheckTailSizes(MaxCuePointsInChunk, 4, small, false), WavWriteStatus::Ok);
    EXPECT_EQ(CheckTailSizes(MaxCuePointsInChunk + 1, 4, small, false), WavWriteStatus::TooManyCues);
    EXPECT_EQ(CheckTailSizes(MaxCuePointsInChunk + 1, 4, small, true), WavWriteStatus::TooManyCues);
    EXPECT_EQ(24 * MaxCuePointsInChunk + 4 <= UINT32_MAX, true);
    EXPECT_GT(24 * (MaxCuePointsInChunk + 1) + 4, uint64_t(UINT32_MAX));
    EXPECT_EQ(CheckTailSizes(10, UINT32_MAX, small, false), WavWriteStatus::Ok);
    EXPECT_EQ(CheckTailSizes(10, uint64_t(UINT32_MAX) + 1, small, false), WavWriteStatus::ListTooLarge);
    EXPECT_EQ(CheckTailSizes(10, uint64_t(UINT32_MAX) + 1, small, true), WavWriteStatus::ListTooLarge);
    EXPECT_EQ(CheckTailSizes(10, 4, int64_t(UINT32_MAX), false), WavWriteStatus::Ok);
    EXPECT_EQ(CheckTailSizes(10, 4, int64_t(UINT32_MAX) + 1, false), WavWriteStatus::RiffTooLarge);
    // RF64 and BW64 keep their RIFF size in 64 bits, but their cue chunk and list in 32.
    EXPECT_EQ(CheckTailSizes(10, 4, int64_t(UINT32_MAX) * 4, true), WavWriteStatus::Ok);
}

TEST(WavMerge, MeasureAgreesWithTheLayout)
{
    std::vector<CUEARRAY> list = {Cue(1, 2, "a"), Cue(3, 4, "", "note", "trak")};
    std::vector<CUEARRAY> existing = {Cue(5, 6, std::string(300, 'x'), std::string(301, 'y'))};
    CueTailRequest req;
    req.Cues = &list;
    req.Existing = &existing;
    req.ListCount = 2;
    req.Count = 3;
    req.PadFirst = true;
    const CueTailSize size = MeasureCueChunks(req);
    const ByteBlock block = BuildCueChunks(req);
    EXPECT_EQ(size.Bytes, block.Size);
    EXPECT_EQ(size.CueChunk, 3u * 24 + 4);
    uint32_t listField = 0;
    std::memcpy(&listField, block.Data.get() + 1 + 8 + size.CueChunk + 4, 4);
    EXPECT_EQ(listField, size.List);
}

// A file of nearly 4 GiB that exists only as its header and its size: reads of the
// samples give zeros, and any write or journal counts as a fault of the test.
class SparseFiles : public FileSystemPort {
public:
    SparseFiles(std::string head, int64_t length) : head_(std::move(head)), length_(length) {}
    int Writes = 0;

    class File : public FileHandle {
    public:
        explicit File(SparseFiles& fs) : fs_(fs) {}
        size_t Read(void* buffer, size_t count) override
        {
            const size_t n = size_t(std::clamp<int64_t>(fs_.length_ - pos_, 0, int64_t(count)));
            std::memset(buffer, 0, n);
            if (pos_ < int64_t(fs_.head_.size()))
                std::memcpy(buffer, fs_.head_.data() + pos_,
                            std::min(n, fs_.head_.size() - size_t(pos_)));
            pos_ += int64_t(n);
            return n;
        }
        bool Write(const void*, size_t) override { return ++fs_.Writes, false; }
        bool Seek(int64_t position) override { return pos_ = position, position >= 0; }
        int64_t Tell() override { return pos_; }
        int64_t Length() override { return fs_.length_; }
        bool Flush() override { return true; }
        bool Close() override { return true; }
        bool Truncate(int64_t) override { return ++fs_.Writes, false; }
        bool Sync() override { return true; }
        FileIdentity Identity() override { return {1, 1}; }

    private:
        SparseFiles& fs_;
        int64_t pos_ = 0;
    };

    std::unique_ptr<FileHandle> Open(const std::string&, bool, OpenError* error) override
    {
        if (error)
            *error = OpenError::None;
        return std::make_unique<File>(*this);
    }
    std::unique_ptr<FileHandle> CreateNew(const std::string&, OpenError* error) override
    {
        ++Writes;
        if (error)
            *error = OpenError::CannotOpen;
        return nullptr;
    }
    bool Exists(const std::string& path) override { return path == SongPath; }
    bool IdentityOf(const std::string&, FileIdentity& identity) override
    {
        identity = {1, 1};
        return true;
    }
    bool Remove(const std::string&) override { return ++Writes, false; }
    bool Rename(const std::string&, const std::string&) override { return ++Writes, false; }
    bool SyncFolder(const std::string&) override { return true; }

private:
    std::string head_;
    int64_t length_;
};

TEST(WavMerge, AResultBeyondTheRiffSizeIsRefusedUntouched)
{
    // Audio up to 60 bytes short of the 4 GiB a RIFF size can describe: a cue chunk and
    // list do not fit behind it.
    const uint32_t dataBytes = UINT32_MAX - 36 - 60;
    const std::string head = "RIFF" + U32(36 + dataBytes) + "WAVE" + FmtChunk() + "data" + U32(dataBytes);
    ASSERT_EQ(head.size(), 44u);
    SparseFiles files(head, 44 + int64_t(dataBytes));
    WavFixture f;
    f.SetList({Cue(1, 0, "a")});
    f.A.CueListEdited = true;
    EXPECT_EQ(WriteCueListToWav(f.A, files, SongPath), -1);
    EXPECT_EQ(f.LastText(), "Can't write the Cue List to WAV file '/music/song.wav': its RIFF size would exceed "
                            "the 4 GiB limit of WAV files. Nothing has been written. An audio tool can convert the "
                            "file to RF64, whose cues can be written.");
    EXPECT_EQ(files.Writes, 0);
    EXPECT_TRUE(f.A.CueListEdited);
}

}  // namespace

// A write that would leave every byte as it is does not touch the file (no journal, no
// write); one that changes a byte goes the whole way.
TEST(WavMerge, AWriteThatChangesNothingLeavesTheFileAlone)
{
    struct CountingFiles : MemoryFileSystem {
        int Created = 0;
        std::unique_ptr<FileHandle> CreateNew(const std::string& path, OpenError* error) override
        {
            ++Created;
            return MemoryFileSystem::CreateNew(path, error);
        }
    };
    TestApp t(100);
    t.A.Config.DeleteDuplicateCues = true;
    CountingFiles files;
    files.Put(SongPath, SimpleWav(CueChunk({{1, 5}, {2, 6}}) + ListChunk("adtl", Labl(1, "one") + Labl(2, "two"))));
    ASSERT_EQ(ReadCueListFromWav(t.A, files, SongPath), 2);
    // Laid out as this program lays it out (the empty purpose read as "rgn" and written so).
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(WriteCueListToWav(t.A, files, SongPath), 2);
        ASSERT_EQ(ReadCueListFromWav(t.A, files, SongPath), 2);
    }
    const std::string laidOut = files.Get(SongPath);
    files.Created = 0;
    EXPECT_EQ(WriteCueListToWav(t.A, files, SongPath), 2);
    EXPECT_EQ(t.Ui.LastStatus(), "2 Cues (2 new + 0 existing) have been written to 'song.wav'");
    EXPECT_EQ(files.Created, 0);
    EXPECT_EQ(files.Get(SongPath), laidOut);

    t.A.Cues[0].Label = "uno";
    EXPECT_EQ(WriteCueListToWav(t.A, files, SongPath), 3);
    EXPECT_GT(files.Created, 0);
    EXPECT_NE(files.Get(SongPath).find("uno"), std::string::npos);
}

namespace {
// The places of a list against the file's cues: which file cue an edit of the list stands for.
TEST(EditedCues, AFileCueAtAListCuesPlaceWithOtherTextsIsEdited)
{
    const std::vector<CUEARRAY> list = {Cue(100, 0, "Intro"), Cue(200, 50, "Chorus"), Cue(200, 50, "Bridge"),
                                        Cue(300, 0, "End")};
    const ListCuePlaces places(list, 4, 44100, 44100);
    struct Case {
        CUEARRAY FileCue;
        int32_t Edited;
    } cases[] = {
        {Cue(100, 0, "Intro"), -1},      // held as it is
        {Cue(100, 0, "Start"), 0},       // renamed
        {Cue(100, 0, "Intro", "a note"), 0},
        {Cue(100, 10, "Start"), -1},     // a range where a point is: another place
        {Cue(200, 50, "Verse"), 1},      // the first list cue at the place
        {Cue(200, 50, "Bridge"), -1},    // one of the two holds it
        {Cue(300, 0, "End", "", "trak"), 3},
        {Cue(301, 0, "End"), -1},
        {Cue(100, 0, "Intro", "", ""), -1},  // an empty type is written as the basic one
    };
    for (const Case& c : cases)
        EXPECT_EQ(places.EditedAt(c.FileCue), c.Edited) << c.FileCue;
    std::vector<CUEARRAY> file;
    for (const Case& c : cases)
        file.push_back(c.FileCue);
    EXPECT_EQ(CountEditedCues(places, file, int32_t(file.size())), 4);
    EXPECT_EQ(places.WrittenAs(Cue(100, 0, "Intro", "", "")), 0);
    EXPECT_EQ(places.WrittenAs(Cue(100, 0, "Intro")), -1);  // equal: the duplicate test's
    EXPECT_EQ(CountEditedCues(places, file, 2), 1);

    // A list at half the file's rate: places are compared at the file's.
    const ListCuePlaces half(list, 4, 22050, 44100);
    EXPECT_EQ(half.EditedAt(Cue(200, 0, "Start")), 0);
}

TEST(WavMerge, AWriteReplacingEditedCuesLeavesOnePerPlace)
{
    WavFixture f(10);
    f.Put(SimpleWav(CueChunk({{1, 100}, {2, 200}, {3, 200}, {4, 300}}) +
                    ListChunk("adtl", Labl(1, "Intro") + Labl(2, "Verse") + Labl(3, "Chorus") + Labl(4, "End"))));
    f.SetList({Cue(100, 0, "Intro"), Cue(200, 0, "Chorus"), Cue(300, 0, "End")});
    for (bool dropDuplicates : {true, false}) {
        f.A.Config.DeleteDuplicateCues = dropDuplicates;
        f.A.ReplaceEditedCues = true;
        const std::string before = f.File();
        EXPECT_EQ(f.Write(), dropDuplicates ? 3 : 6) << dropDuplicates;
        EXPECT_EQ(f.T.Ui.LastStatus(), dropDuplicates
                                            ? "3 Cues (3 new + 0 existing, 1 replaced) have been written to 'song.wav'"
                                            : "6 Cues (3 new + 3 existing, 1 replaced) have been written to 'song.wav'");
        if (dropDuplicates) {
            EXPECT_EQ(f.Read(), 3);
            EXPECT_EQ(Fields(f.List()), Fields({Cue(100, 0, "Intro"), Cue(200, 0, "Chorus"), Cue(300, 0, "End")}));
            f.SetList({Cue(100, 0, "Intro"), Cue(200, 0, "Chorus"), Cue(300, 0, "End")});
        }
        f.Put(before);
    }
}
}  // namespace

namespace {
// A list read from a file whose cues have no type, written back twice: the second write
// finds its own cues (stored with the basic type) the same, not new ones.
TEST(WavMerge, ATypelessListWrittenTwiceIsNotDoubled)
{
    WavFixture f(10);
    f.Put(SimpleWav(CueChunk({{1, 100}, {2, 200}}) + ListChunk("adtl", Labl(1, "a") + Labl(2, "b"))));
    EXPECT_EQ(f.Read(), 2);
    EXPECT_EQ(f.List()[0].Type, "");
    EXPECT_EQ(f.Write(), 2);
    EXPECT_EQ(f.Write(), 2);
    EXPECT_EQ(f.T.Ui.LastStatus(), "2 Cues (2 new + 0 existing) have been written to 'song.wav'");
}
}  // namespace
