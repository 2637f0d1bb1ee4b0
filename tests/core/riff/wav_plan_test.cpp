// The write's plan, worked out from bytes alone: where the new chunks go, what moves,
// which fields change, and which files are refused.
#include "wav_test_util.h"

namespace {

TEST(WavPlan, BytesInPlanOut)
{
    const std::string big(5 << 20, 'b');  // a foreign chunk larger than a write moves
    const std::string small = ListChunk("INFO", Chunk("INAM", "x"));
    struct Case {
        const char* Name;
        std::string Bytes;
        WavWriteStatus Status;
        int64_t WriteStart;  // -1: behind the audio
        size_t Moved;
        std::vector<int64_t> JunkAt;  // chunk identifiers made JUNK in place
    };
    const std::string head = Riff(FmtChunk() + DataChunk(1000));
    const int64_t dataEnd = int64_t(head.size());
    const std::string withBig = SimpleWav(CueChunk({{1, 5}}) + Chunk("free", big) + small);
    const Case cases[] = {
        {"no cues", SimpleWav(), WavWriteStatus::Ok, -1, 0, {}},
        {"small chunks are moved behind the new ones", SimpleWav(CueChunk({{1, 5}}) + small), WavWriteStatus::Ok, -1,
         1, {}},
        {"a big chunk stays: the new chunks go behind it", withBig, WavWriteStatus::Ok,
         dataEnd + 36 + 8 + int64_t(big.size()), 1, {dataEnd}},
        {"bytes that are no chunk", SimpleWav(std::string(40, '\x01')), WavWriteStatus::UnknownData, -1, 0, {}},
        {"no data chunk", Riff(FmtChunk()), WavWriteStatus::ReadFailed, -1, 0, {}},
        // A recording never closed: data size 0, its audio behind the header and a RIFF
        // size that is no help. New chunks there would play as part of the audio.
        {"audio behind a data size of 0", Riff(FmtChunk() + DataChunk(0) + std::string(40, 'A')).replace(4, 4, U32(0)),
         WavWriteStatus::UnknownData, -1, 0, {}},
        {"the same in RF64", Rf64(FmtChunk() + Data64Chunk(0) + std::string(40, '\x0c'), 0).replace(20, 4, U32(0)),
         WavWriteStatus::UnknownData, -1, 0, {}},
    };
    for (const Case& c : cases) {
        MemoryFileSystem fs;
        fs.Put("/f.wav", c.Bytes);
        auto file = fs.OpenRead("/f.wav");
        std::vector<CUEARRAY> list = {Cue(10, 0, "a")}, fileCues;
        WavWriteRequest req;
        req.Cues = &list;
        req.ListCount = 1;
        req.ListRate = 44100;
        WavWriteResult result;
        WavWritePlan plan = PlanWavCueWrite(*file, req, fileCues, result);
        EXPECT_EQ(result.Status, c.Status) << c.Name;
        if (c.Status != WavWriteStatus::Ok)
            continue;
        EXPECT_EQ(plan.WriteStart, c.WriteStart < 0 ? dataEnd : c.WriteStart) << c.Name;
        EXPECT_EQ(plan.Moved.size(), c.Moved) << c.Name;
        std::vector<int64_t> junk;
        for (const JournalField& f : plan.Fields)
            if (f.Bytes == "JUNK")
                junk.push_back(f.Offset);
        EXPECT_EQ(junk, c.JunkAt) << c.Name;
        EXPECT_EQ(plan.Journal.TailStart, plan.WriteStart) << c.Name;
        EXPECT_EQ(plan.Journal.AudioStart, dataEnd - 1000) << c.Name;
        EXPECT_EQ(plan.Journal.AudioEnd, dataEnd) << c.Name;
        EXPECT_FALSE(plan.Unchanged) << c.Name;
        // The plan read the file only: nothing changed.
        EXPECT_EQ(fs.Get("/f.wav"), c.Bytes) << c.Name;
    }
}

}  // namespace
