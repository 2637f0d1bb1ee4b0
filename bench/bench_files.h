#pragma once
// File helpers the benchmarks share.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "riff/wav_cue_layout.h"

// Little-endian numbers appended, as RIFF files hold them.
inline void PutU32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(char(v >> (8 * i)));
}
inline void PutU16(std::string& s, uint16_t v)
{
    s.push_back(char(v));
    s.push_back(char(v >> 8));
}

// The 44-byte header of a CD-quality (44100 Hz, 16-bit stereo) WAV file.
inline std::string CdWavHeader(uint32_t dataBytes)
{
    std::string h = "RIFF";
    PutU32(h, 36 + dataBytes);
    h += "WAVEfmt ";
    PutU32(h, 16);
    PutU16(h, 1);
    PutU16(h, 2);
    PutU32(h, 44100);
    PutU32(h, 44100 * 4);
    PutU16(h, 4);
    PutU16(h, 16);
    h += "data";
    PutU32(h, dataBytes);
    return h;
}

// The file's pages leave the page cache, so the next read comes from the disk.
inline void DropFromCache(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        fdatasync(fd);
        posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        close(fd);
    }
}

// The cue and adtl chunks of a list, as the writer lays them out.
inline ByteBlock CueChunksOf(const std::vector<CUEARRAY>& cues, int32_t rate)
{
    CueTailRequest req;
    req.Cues = &cues;
    req.Count = static_cast<int32_t>(cues.size());
    req.ListCount = req.Count;
    req.ListRate = rate;
    req.FileRate = rate;
    return BuildCueChunks(req);
}
