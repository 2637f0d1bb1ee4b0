/*
 * Writes a header with its final sizes first and the samples after it, so a first pass over the
 * layout counts the frames. The second pass rounds each segment the same way, which keeps the data
 * size in the header equal to what follows.
 */
#include "tracks_wav.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "wav_builder.h"

bool WriteTracksWav(const std::string& path, int rate, int channels, const std::vector<AudioSegment>& layout)
{
    int64_t frames = 0;
    for (const AudioSegment& s : layout)
        frames += std::llround(s.Seconds * rate);
    const uint32_t dataBytes = uint32_t(frames * channels * 2);
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!f)
        return false;
    const std::string head = "RIFF" + U32(4 + 24 + 8 + dataBytes) + "WAVE" + FmtChunk(1, uint16_t(channels), uint32_t(rate), 16) +
                             "data" + U32(dataBytes);
    bool ok = std::fwrite(head.data(), 1, head.size(), f.get()) == head.size();
    std::string portion;
    for (const AudioSegment& s : layout) {
        const int64_t n = std::llround(s.Seconds * rate);
        for (int64_t i = 0; i < n && ok; ++i) {
            // Each half wave lasts 50 frames, which makes 441 Hz at a rate of 44100. The count
            // restarts per segment, so a sound begins with +16384.
            const uint16_t v = s.Sound ? uint16_t((i / 50) % 2 ? -16384 : 16384) : 0;
            for (int c = 0; c < channels; ++c) {
                portion += char(v & 0xFF);
                portion += char(v >> 8);
            }
            if (portion.size() >= 1 << 20) {
                ok = std::fwrite(portion.data(), 1, portion.size(), f.get()) == portion.size();
                portion.clear();
            }
        }
    }
    ok = ok && std::fwrite(portion.data(), 1, portion.size(), f.get()) == portion.size();
    // fwrite may only have filled the buffer; flushing shows a full disk here, as the result of
    // fclose is dropped.
    return ok && std::fflush(f.get()) == 0;
}

// Two tracks of 3 s with pauses of 1 s give five segments, 9 s in all.
std::vector<AudioSegment> EvenTracks(int tracks, double trackSeconds, double pauseSeconds)
{
    std::vector<AudioSegment> layout{{false, pauseSeconds}};
    for (int t = 0; t < tracks; ++t) {
        layout.push_back({true, trackSeconds});
        layout.push_back({false, pauseSeconds});
    }
    return layout;
}
