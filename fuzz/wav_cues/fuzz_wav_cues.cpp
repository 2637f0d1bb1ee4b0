// Reading, writing and deleting the cue list of arbitrary bytes taken for a WAV file.
// The first byte chooses the options; the rest is the file. A write that succeeds must
// keep every chunk it does not replace and every cue the file held (wav_write_invariant.h).
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "riff/memory_files.h"
#include "riff/wav_cue_reader.h"
#include "riff/wav_cue_writer.h"
#include "wav_write_invariant.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t options = data[0];
    WavReadOptions read;
    read.MaxCues = (options & 3) == 0 ? 4 : 64;
    read.DeleteDuplicates = options & 4;
    read.Prefix = (options & 8) ? "P" : "";

    MemoryFileSystem fs;
    const std::string original(reinterpret_cast<const char*>(data) + 1, size - 1);
    fs.Put("f.wav", original);
    std::vector<CUEARRAY> cues;
    WavReadResult r = ReadWavCues(fs, "f.wav", cues, 0, false, read);
    if (!r.Ok())
        return 0;
    WavWriteRequest req;
    req.Cues = &cues;
    req.ListCount = r.Count;
    req.ListRate = (options & 16) ? 0 : 48000;
    req.Read = read;
    if (r.Count == 0) {
        cues.assign(1, CUEARRAY{5, 7, 0, "x", "y", "beat"});
        req.ListCount = 1;
    }
    WavWriteResult written = WriteWavCues(fs, "f.wav", req);
    if (!written.Ok()) {
        // A refused or failed write leaves the file as it was.
        if (fs.Get("f.wav") != original)
            __builtin_trap();
        return 0;
    }
    const std::vector<CUEARRAY> list(cues.begin(), cues.begin() + req.ListCount);
    const std::string lost = write_invariant::Check(original, fs.Get("f.wav"), list);
    if (!lost.empty()) {
        std::fprintf(stderr, "the write lost something: %s\n", lost.c_str());
        __builtin_trap();
    }
    // What was written is found again, whatever the header said before.
    const int32_t found = ReadWavCues(fs, "f.wav", cues, req.ListCount, true, read).Count;
    if (found != written.Cues) {
        std::fprintf(stderr, "%d cues written, %d found\n", int(written.Cues), int(found));
        __builtin_trap();
    }
    if (options & 32) {
        req.DeleteMode = true;
        WriteWavCues(fs, "f.wav", req);
    }
    return 0;
}
