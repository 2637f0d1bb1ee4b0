// A WAV file and a journal beside it, both from the fuzzer's bytes, then the recovery a
// later open runs: whatever the journal holds, the audio as a reader sees it (its start,
// its length and its bytes) may not change.
//   byte 0: bit 0 = the journal is taken as it is (else a plan is read from the bytes and
//           saved as a valid journal, checksums and audio guard included)
//   bytes 1-2: length of the WAV file; then the WAV file; then the journal or the plan
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "riff/memory_files.h"
#include "riff/wav_header.h"
#include "riff/wav_journal.h"

namespace {

struct Bytes {
    const uint8_t* P;
    size_t N;
    uint64_t Take(int n)
    {
        uint64_t v = 0;
        for (int i = 0; i < n && N > 0; ++i, ++P, --N)
            v |= uint64_t(*P) << (8 * i);
        return v;
    }
};

void AudioOf(const WavHeader& header, int64_t size, int64_t& start, int64_t& length)
{
    start = header.Data.dwDataOffset;
    length = std::clamp<int64_t>(int64_t(header.Data.cksize), 0, std::max<int64_t>(size - start, 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const bool raw = data[0] & 1;
    const size_t wavLength = std::min<size_t>(size_t(data[1]) | size_t(data[2]) << 8, size - 3);
    const std::string wav(reinterpret_cast<const char*>(data) + 3, wavLength);
    Bytes rest{data + 3 + wavLength, size - 3 - wavLength};

    MemoryFileSystem fs;
    const std::string path = "/m/f.wav";
    fs.Put(path, wav);
    auto file = fs.OpenRead(path);
    const WavHeader header = LocateWavHeader(*file, int64_t(wav.size()));
    file.reset();
    if (raw) {
        fs.Put(JournalPathFor(path), std::string(reinterpret_cast<const char*>(rest.P), rest.N));
    } else {
        const int64_t length = int64_t(wav.size());
        JournalPlan plan;
        fs.IdentityOf(path, plan.Identity);
        plan.TailStart = int64_t(rest.Take(2)) % (length + 1);
        plan.NewLength = int64_t(rest.Take(2));
        plan.AudioStart = int64_t(rest.Take(2)) % (length + 1);
        plan.AudioEnd = std::min(plan.AudioStart + int64_t(rest.Take(2)), plan.TailStart);
        for (uint64_t n = rest.Take(1) % 8; n > 0; --n) {
            JournalField f;
            f.Offset = int64_t(rest.Take(2)) % (length + 1);
            const size_t bytes = size_t(rest.Take(1) % 17);
            for (size_t i = 0; i < bytes; ++i)
                f.Bytes.push_back(char(rest.Take(1)));
            plan.Fields.push_back(f);
        }
        const std::string tail(reinterpret_cast<const char*>(rest.P), rest.N);
        plan.OldLength = plan.TailStart + int64_t(tail.size());
        WriteBackup backup;
        auto wavFile = fs.OpenRead(path);
        if (plan.AudioStart > plan.AudioEnd || WriteBackup::Save(fs, path, *wavFile, plan, backup, tail.data()) !=
                                                   WriteBackup::SaveResult::Saved)
            return 0;
    }
    RecoverInterruptedWrite(fs, path);
    if (!header.Ok())
        return 0;
    // The audio as a reader sees it afterwards: where it was, as long, the same bytes.
    const std::string now = fs.Get(path);
    int64_t start = 0, length = 0, nowStart = 0, nowLength = 0;
    auto after = fs.OpenRead(path);
    AudioOf(header, int64_t(wav.size()), start, length);
    const WavHeader nowHeader = LocateWavHeader(*after, int64_t(now.size()));
    if (!nowHeader.Ok())
        std::abort();
    AudioOf(nowHeader, int64_t(now.size()), nowStart, nowLength);
    if (nowStart != start || nowLength != length ||
        now.compare(size_t(start), size_t(length), wav, size_t(start), size_t(length)) != 0)
        std::abort();
    return 0;
}
