#include <algorithm>

#include "riff/riff_chunks.h"
#include "riff/wav_cue_reader.h"
#include "riff/wav_probe.h"

WavProbeResult ProbeWavFile(FileSystemPort& files, const std::string& path)
{
    WavProbeResult r;
    auto file = files.OpenRead(path);
    if (!file)
        return r;
    ChunkInfo riffHeader, fmt, data;
    riffHeader.ckid = FourCC("RIFF");
    fmt.ckid = FourCC("fmt ");
    const int64_t length = file->Length();
    if (length < 0 || FindChunk(*file, riffHeader, nullptr) != 0)
        return r;
    const ChunkInfo riff = EffectiveRiff(riffHeader, length);
    if (FindChunk(*file, fmt, &riff) != 0)
        return r;
    WavFormat format = ReadWavFormat(*file, fmt);
    if (!format.IsPcmOrFloat() || LeaveChunk(*file, fmt) != 0)
        return r;
    data.ckid = FourCC("data");
    if (FindChunk(*file, data, &riff) != 0)
        return r;
    uint32_t bytesPerFrame = uint32_t(format.wBitsPerSample / 8) * format.nChannels;
    // Only the frames the file holds: a recording cut off keeps its placeholder size.
    const uint32_t held = uint32_t(std::clamp<int64_t>(data.cksize, 0, std::max<int64_t>(length - data.dwDataOffset, 0)));
    uint32_t frames = bytesPerFrame > 0 ? held / bytesPerFrame : 0;
    // Lengths beyond what the document holds (int32) cannot be shown or played.
    if (frames > uint32_t(INT32_MAX) || format.nSamplesPerSec > uint32_t(INT32_MAX))
        return r;
    r.Samples = int32_t(frames);
    r.SampleRate = int32_t(format.nSamplesPerSec);
    r.FormatTag = format.wFormatTag;
    r.BitsPerSample = format.wBitsPerSample;
    r.Channels = format.nChannels;
    r.Valid = r.Samples > 0 && r.SampleRate > 0;
    return r;
}

WavProbeResult ProbeWavFile(const std::string& path)
{
    return ProbeWavFile(LocalFiles(), path);
}
