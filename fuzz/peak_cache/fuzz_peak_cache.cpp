// The peak cache reader over arbitrary files, and over arbitrary fields behind a key and
// sealed with a fitting checksum, so the field checks themselves are reached.
#include <cstdint>
#include <string>

#include "audio_scan/peak_cache.h"
#include "base/fnv.h"
#include "riff/riff_chunks.h"

namespace {
// What a decode gives back must be exactly what the file says, nothing larger.
void Check(const std::string& bytes, const PeakCacheKey& key)
{
    const auto summary = DecodePeakCache(bytes, key);
    if (!summary)
        return;
    for (const PeakLevel& level : summary->Levels)
        if (level.Peaks.size() != size_t(level.Blocks) * size_t(summary->Channels))
            __builtin_trap();
    if (EncodePeakCache(key, *summary) != bytes)
        __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const PeakCacheKey key;  // empty path, every field 0
    Check(input, key);

    // Magic, version and key as a real file has them, then the input as the fields.
    PeakSummary one;
    one.Channels = 1;
    one.Frames = 1;
    one.Complete = true;
    one.Levels.push_back({1, 1, {PeakPair{}}});
    const std::string valid = EncodePeakCache(key, one);
    const size_t fields = 4 + 4 + 8 + 4 + 16 + 4 + 8;
    std::string sealed = valid.substr(0, valid.size() - fields) + input;
    AppendLe(sealed, Fnv1a(sealed.data(), sealed.size()), 8);
    Check(sealed, key);
    return 0;
}
