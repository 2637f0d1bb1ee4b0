/*
 * Opens a file through the given file port, has its header located, and turns the format and data
 * chunk into a length in frames, a rate and a sample format. Each early return hands back the
 * default result, whose Valid is false.
 */
#include <algorithm>

#include "riff/riff_chunks.h"
#include "riff/wav_cue_reader.h"
#include "riff/wav_header.h"
#include "riff/wav_probe.h"

WavProbeResult ProbeWavFile(FileSystemPort& files, const std::string& path)
{
    WavProbeResult r;
    auto file = files.OpenRead(path);
    if (!file)
        return r;
    const int64_t length = file->Length();
    const WavHeader h = LocateWavHeader(*file, length);
    if (!h.Ok())
        return r;
    const WavFormat& format = h.Format;
    // 16-bit stereo gives 2 * 2 = 4 bytes a frame. A depth below 8 bits gives 0, which the
    // division below has to avoid.
    const int64_t bytesPerFrame = int64_t(format.wBitsPerSample / 8) * format.nChannels;
    // Only the frames the file holds: a recording cut off keeps its placeholder size.
    const int64_t held = std::clamp<int64_t>(int64_t(h.Data.cksize), 0, std::max<int64_t>(length - h.Data.dwDataOffset, 0));
    if (format.nSamplesPerSec > uint32_t(INT32_MAX))
        return r;
    r.Samples = bytesPerFrame > 0 ? held / bytesPerFrame : 0;
    r.SampleRate = int32_t(format.nSamplesPerSec);
    r.FormatTag = format.EffectiveTag();
    r.BitsPerSample = format.ValidBits();
    r.Channels = format.nChannels;
    r.Valid = r.Samples > 0 && r.SampleRate > 0;
    return r;
}

WavProbeResult ProbeWavFile(const std::string& path)
{
    return ProbeWavFile(LocalFiles(), path);
}
