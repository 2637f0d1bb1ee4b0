#pragma once
// Peak summaries kept in the user's cache folder, so that a file opened again shows its
// waveform at once. A cache file is untrusted input: every field is bounds-checked
// against the body it lives in, the key compared in full and the contents checksummed;
// anything else is a miss.
#include <cstdint>
#include <optional>
#include <string>

#include "audio_scan/peaks.h"
#include "ports/file_system.h"

// Which file, with which audio: the data chunk's place, size and format and a hash of
// its first and last blocks. A cue write leaves the key as it is; a replaced file (another
// identity) or changed audio is another key.
struct PeakCacheKey {
    std::string Path;
    FileIdentity Identity;
    int64_t DataOffset = 0;
    int64_t DataBytes = 0;  // whole frames the file holds
    uint16_t FormatTag = 0;
    uint16_t Channels = 0;
    uint32_t SampleRate = 0;
    uint16_t BitsPerSample = 0;
    uint16_t BlockAlign = 0;
    uint64_t HeadHash = 0;  // of the first HashedBlockBytes of the audio
    uint64_t TailHash = 0;  // of the last ones
    bool operator==(const PeakCacheKey&) const = default;
    static constexpr int64_t HashedBlockBytes = 64 * 1024;
};

// The key of a WAV file as it is now; false when it cannot be told (then nothing is cached).
bool MakePeakCacheKey(FileSystemPort& files, const std::string& path, PeakCacheKey& key);

// "$XDG_CACHE_HOME/sonomarkrix", else "~/.cache/sonomarkrix"; empty when neither is known.
std::string DefaultPeakCacheFolder();

// The file bytes of a summary under a key, and back (nullopt for anything not exactly that).
std::string EncodePeakCache(const PeakCacheKey& key, const PeakSummary& summary);
std::optional<PeakSummary> DecodePeakCache(const std::string& bytes, const PeakCacheKey& key);

class PeakCache {
public:
    static constexpr int64_t DefaultLimitBytes = int64_t(256) << 20;
    // Largest cache file read at all.
    static constexpr int64_t MaxFileBytes = int64_t(32) << 20;

    explicit PeakCache(std::string folder, int64_t limitBytes = DefaultLimitBytes)
        : folder_(std::move(folder)), limit_(limitBytes) {}

    // The file a key is kept in: one per file (path and identity), whatever its audio.
    std::string FileFor(const PeakCacheKey& key) const;
    std::optional<PeakSummary> Load(const PeakCacheKey& key) const;
    // Writes through the file door; then entries of files that no longer exist go, and
    // the oldest until the folder is within its limit. Only complete summaries are kept.
    bool Store(const PeakCacheKey& key, const PeakSummary& summary) const;

private:
    // The folder only when it is a real folder of the user's, closed to others (made so
    // when missing): anything else is no cache.
    bool Usable() const;
    void Prune() const;
    std::string folder_;
    int64_t limit_;
};
