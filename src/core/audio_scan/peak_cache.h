#pragma once
// Peak summaries kept in the user's cache folder, so that a file opened again shows its
// waveform at once. A cache file is untrusted input: every field is bounds-checked, the
// key compared in full and the contents checksummed; anything else is a miss.
#include <cstdint>
#include <optional>
#include <string>

#include "audio_scan/peaks.h"
#include "ports/file_system.h"

// Which file, in which state: a replaced, grown or touched file is another key.
struct PeakCacheKey {
    std::string Path;
    FileIdentity Identity;
    int64_t Size = 0;
    int64_t ModifiedNs = 0;  // modification time, nanoseconds of the file clock
    bool operator==(const PeakCacheKey&) const = default;
};

// The key of a file as it is now; false when it cannot be told (then nothing is cached).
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

    // The file a key is kept in.
    std::string FileFor(const PeakCacheKey& key) const;
    std::optional<PeakSummary> Load(const PeakCacheKey& key) const;
    // Writes under a temporary name and renames; then the oldest files go until the
    // folder is within its limit. Only complete summaries are kept.
    bool Store(const PeakCacheKey& key, const PeakSummary& summary) const;

private:
    void Prune() const;
    std::string folder_;
    int64_t limit_;
};
