// The check, the repair and a bext/INFO edit of arbitrary bytes taken for a WAV file.
// The first byte chooses the edit; the rest is the file. A repair or an edit never changes
// an audio byte, and one that fails leaves the file as it was.
#include <cstdint>
#include <cstdio>
#include <string>

#include "riff/memory_files.h"
#include "riff/wav_check.h"
#include "riff/wav_header.h"
#include "riff/wav_metadata.h"
#include "riff/wav_repair.h"

namespace {

// The audio as the header places it ("" when there is none).
std::string Audio(MemoryFileSystem& fs)
{
    auto file = fs.OpenRead("f.wav");
    const WavHeader h = LocateWavHeader(*file, file->Length());
    const std::string all = fs.Get("f.wav");
    if (!h.Ok() || h.Data.dwDataOffset > int64_t(all.size()))
        return "";
    return all.substr(size_t(h.Data.dwDataOffset), size_t(h.Data.cksize));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t options = data[0];
    MemoryFileSystem fs;
    const std::string original(reinterpret_cast<const char*>(data) + 1, size - 1);
    fs.Put("f.wav", original);
    const WavCheckReport report = CheckWavFile(fs, "f.wav");
    for (const CheckFinding& f : report.Findings)
        if (FindingJson("f.wav", f).empty() || f.Code.empty())
            __builtin_trap();
    const std::string audio = Audio(fs);

    if (options & 1) {
        const WavRepairResult r = RepairWavFile(fs, "f.wav");
        if (r.Attempted && !r.Ok() && fs.Get("f.wav") != original)
            __builtin_trap();
        // One repair mends everything it called repairable, or names why not.
        if (r.Attempted && r.Ok() && r.NotRepaired.empty())
            for (const CheckFinding& f : r.After.Findings)
                if (f.Fixable) {
                    std::fprintf(stderr, "still repairable: %s\n", FindingLine("f.wav", f).c_str());
                    __builtin_trap();
                }
    } else {
        WavMetadataEdit edit;
        edit.Bext.Description = std::string(options % 40, 'd');
        if (options & 2)
            edit.Bext.Loudness = BextLoudness{-2300, 500, -100, -1800, -2000};
        edit.Info[0x4D414E49] = std::string(options % 23, 't');  // INAM
        const WavWriteResult w = WriteWavMetadata(fs, "f.wav", edit);
        if (!w.Ok() && fs.Get("f.wav") != original)
            __builtin_trap();
        if (w.Ok()) {
            const WavMetadata m = ReadWavMetadata(fs, "f.wav");
            if (!m.Bext || m.Bext->Description != *edit.Bext.Description)
                __builtin_trap();
        }
    }
    if (!audio.empty() && Audio(fs) != audio)
        __builtin_trap();
    return 0;
}
