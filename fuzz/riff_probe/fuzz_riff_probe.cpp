// The RIFF walk and the WAV header probe over arbitrary bytes.
#include <cstdint>
#include <string>

#include "riff/memory_files.h"
#include "riff/riff_chunks.h"
#include "riff/wav_probe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFileSystem fs;
    fs.Put("f.wav", std::string(reinterpret_cast<const char*>(data), size));
    ProbeWavFile(fs, "f.wav");

    // Every chunk of the top level and of the RIFF chunk, as the readers walk them.
    auto file = fs.OpenRead("f.wav");
    ChunkInfo riff;
    riff.ckid = FourCC("RIFF");
    if (FindChunk(*file, riff, nullptr) != 0)
        return 0;
    for (const char* id : {"fmt ", "data", "cue ", "LIST", "labl"}) {
        file->Seek(riff.dwDataOffset + 4);
        ChunkInfo ck;
        ck.ckid = MakeFourCC(id);
        while (FindChunk(*file, ck, &riff) == 0) {
            if (ck.dwDataOffset < 0 || ck.dwDataOffset > int64_t(size) + 12)
                __builtin_trap();
            if (LeaveChunk(*file, ck) != 0)
                break;
            ck = ChunkInfo();
            ck.ckid = MakeFourCC(id);
        }
    }
    return 0;
}
