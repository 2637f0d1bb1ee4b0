/*
 * Keeps finished peak summaries on disk, one file for each state of an audio file. The key is
 * hashed into the file name and also written inside, so two keys that share a hash cause a miss
 * and not the wrong waveform. Store encodes, writes, renames and then prunes; Load decodes against
 * the same key and renews the file's time, which Prune reads as the order of last use.
 * EncodePeakCache and DecodePeakCache describe one layout and have to change together, with a new
 * Version.
 */
#include "audio_scan/peak_cache.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "base/fnv.h"
#include "riff/riff_chunks.h"

namespace fs = std::filesystem;

namespace {
constexpr char Magic[8] = {'S', 'M', 'X', 'P', 'E', 'A', 'K', 'S'};
constexpr uint32_t Version = 1;
constexpr uint32_t MaxChannels = 4096;
constexpr uint32_t MaxLevels = 32;
constexpr uint32_t MaxPathBytes = 64 * 1024;


// Reads fields front to back; any read past the end fails the whole decode.
struct Reader {
    const std::string& Bytes;
    size_t Pos = 0;
    bool Ok = true;
    uint64_t Get(int bytes)
    {
        // Pos stays within Bytes, so the subtraction cannot wrap. Once Ok is false, later calls
        // return 0, which lets a caller read several fields and test Ok once.
        if (!Ok || Bytes.size() - Pos < size_t(bytes)) {
            Ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= uint64_t(uint8_t(Bytes[Pos + size_t(i)])) << (8 * i);
        Pos += size_t(bytes);
        return v;
    }
    size_t Left() const { return Bytes.size() - Pos; }
};

// The same bytes serve as hash input for the file name and as the key stored in the file. The
// length before the path marks where it ends and the numbers begin.
std::string KeyBytes(const PeakCacheKey& key)
{
    std::string k;
    AppendLe(k, key.Path.size(), 4);
    k += key.Path;
    AppendLe(k, key.Identity.Device, 8);
    AppendLe(k, key.Identity.Inode, 8);
    AppendLe(k, uint64_t(key.Size), 8);
    AppendLe(k, uint64_t(key.ModifiedNs), 8);
    return k;
}

std::optional<std::string> ReadSmallFile(const std::string& path, int64_t most)
{
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (ec || size > uint64_t(most))
        return std::nullopt;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return std::nullopt;
    std::string bytes(size_t(size), '\0');
    const size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
    const bool more = std::fgetc(f) != EOF;  // grew since: not what was sized
    std::fclose(f);
    if (got != bytes.size() || more)
        return std::nullopt;
    return bytes;
}
}  // namespace

// The key is filled step by step, so after false it may be partly set and must not be used.
bool MakePeakCacheKey(FileSystemPort& files, const std::string& path, PeakCacheKey& key)
{
    std::error_code ec;
    const fs::path p(path);
    const fs::path absolute = fs::absolute(p, ec);
    if (ec)
        return false;
    // Normalizing works on the text alone: "x/../a.wav" and "a.wav" share a key, but symbolic
    // links in the path are not resolved.
    key.Path = absolute.lexically_normal().string();
    if (!files.IdentityOf(path, key.Identity))
        return false;
    const auto size = fs::file_size(p, ec);
    if (ec)
        return false;
    key.Size = int64_t(size);
    const auto modified = fs::last_write_time(p, ec);
    if (ec)
        return false;
    key.ModifiedNs = int64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(modified.time_since_epoch()).count());
    return true;
}

std::string DefaultPeakCacheFolder()
{
    // An empty variable counts as unset throughout. A PeakCache built on the empty result misses
    // on each Load and refuses each Store.
    const char* xdg = std::getenv("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is invalid and ignored.
    if (xdg && *xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "sonomarkrix").string();
    const char* home = std::getenv("HOME");
    if (home && *home)
        return (fs::path(home) / ".cache" / "sonomarkrix").string();
    const char* local = std::getenv("LOCALAPPDATA");
    if (local && *local)
        return (fs::path(local) / "sonomarkrix" / "cache").string();
    return {};
}

std::string EncodePeakCache(const PeakCacheKey& key, const PeakSummary& summary)
{
    std::string out(Magic, sizeof Magic);
    AppendLe(out, Version, 4);
    const std::string k = KeyBytes(key);
    out += k;
    AppendLe(out, uint32_t(summary.Channels), 4);
    AppendLe(out, uint32_t(summary.SampleRate), 4);
    AppendLe(out, uint64_t(summary.Frames), 8);
    AppendLe(out, summary.Levels.size(), 4);
    for (const PeakLevel& l : summary.Levels) {
        AppendLe(out, uint64_t(l.FramesPerBlock), 8);
        AppendLe(out, uint64_t(l.Blocks), 8);
        for (const PeakPair& p : l.Peaks) {
            // Negative peaks go out as two's complement: -2 is written as 0xFFFE, and the casts in
            // DecodePeakCache turn it back into -2.
            AppendLe(out, uint16_t(p.Min), 2);
            AppendLe(out, uint16_t(p.Max), 2);
        }
    }
    // Has to come last: the checksum covers all bytes written before it, and the decoder looks for
    // it in the final 8.
    AppendLe(out, Fnv1a(out.data(), out.size()), 8);
    return out;
}

std::optional<PeakSummary> DecodePeakCache(const std::string& bytes, const PeakCacheKey& key)
{
    // Magic, version and checksum make 20 bytes. With fewer, the subtraction of 8 below could wrap
    // or the fields overlap.
    if (bytes.size() < sizeof Magic + 4 + 8 || bytes.compare(0, sizeof Magic, Magic, sizeof Magic) != 0)
        return std::nullopt;
    const size_t body = bytes.size() - 8;
    Reader check{bytes, body};
    if (check.Get(8) != Fnv1a(bytes.data(), body))
        return std::nullopt;
    Reader r{bytes, sizeof Magic};
    if (r.Get(4) != Version)
        return std::nullopt;
    const std::string k = KeyBytes(key);
    if (r.Left() < k.size() || bytes.compare(r.Pos, k.size(), k) != 0)
        return std::nullopt;
    r.Pos += k.size();
    PeakSummary s;
    const uint64_t channels = r.Get(4), rate = r.Get(4), frames = r.Get(8), levels = r.Get(4);
    // The limits also protect the arithmetic below: frames and block size are each at most 2^62,
    // so their sum in the rounding up fits 64 bits.
    if (!r.Ok || channels == 0 || channels > MaxChannels || rate > uint64_t(INT32_MAX) || frames > (uint64_t(1) << 62) ||
        levels == 0 || levels > MaxLevels)
        return std::nullopt;
    s.Channels = int32_t(channels);
    s.SampleRate = int32_t(rate);
    s.Frames = int64_t(frames);
    // Not stored in the file, since Store accepts complete summaries only.
    s.Complete = true;
    uint64_t previous = 0;
    for (uint64_t i = 0; i < levels; ++i) {
        PeakLevel l;
        const uint64_t fpb = r.Get(8), blocks = r.Get(8);
        // Each level as the scanner makes it: a power of two, finer ones first, just
        // enough blocks for the frames, and its peaks within what is left of the file.
        if (!r.Ok || fpb == 0 || fpb > (uint64_t(1) << 62) || (fpb & (fpb - 1)) != 0 || fpb <= previous ||
            blocks != (frames + fpb - 1) / fpb || blocks > (body - r.Pos) / (4 * channels))
            return std::nullopt;
        previous = fpb;
        l.FramesPerBlock = int64_t(fpb);
        l.Blocks = int64_t(blocks);
        l.Peaks.resize(size_t(blocks * channels));
        for (PeakPair& p : l.Peaks) {
            p.Min = int16_t(uint16_t(r.Get(2)));
            p.Max = int16_t(uint16_t(r.Get(2)));
        }
        s.Levels.push_back(std::move(l));
    }
    // The peaks must end exactly where the checksum begins; bytes left over make it a miss too.
    if (!r.Ok || r.Pos != body)
        return std::nullopt;
    return s;
}

std::string PeakCache::FileFor(const PeakCacheKey& key) const
{
    const std::string k = KeyBytes(key);
    char name[32];
    // 16 hex digits, ".peaks" and the terminator take 23 of the 32 characters.
    std::snprintf(name, sizeof name, "%016llx.peaks", static_cast<unsigned long long>(Fnv1a(k.data(), k.size())));
    return (fs::path(folder_) / name).string();
}

std::optional<PeakSummary> PeakCache::Load(const PeakCacheKey& key) const
{
    if (folder_.empty())
        return std::nullopt;
    const std::string path = FileFor(key);
    const auto bytes = ReadSmallFile(path, MaxFileBytes);
    if (!bytes)
        return std::nullopt;
    auto summary = DecodePeakCache(*bytes, key);
    if (summary) {
        // Used now: the last to go when the folder is pruned.
        std::error_code ec;
        fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
    }
    return summary;
}

bool PeakCache::Store(const PeakCacheKey& key, const PeakSummary& summary) const
{
    // This also keeps out the sampled summaries of QuickPeaks and scans cut short, which are
    // marked incomplete.
    if (folder_.empty() || !summary.Complete || summary.Empty())
        return false;
    const std::string bytes = EncodePeakCache(key, summary);
    // Load would refuse a larger file, so writing it would only waste space.
    if (int64_t(bytes.size()) > MaxFileBytes)
        return false;
    std::error_code ec;
    const fs::path folder(folder_);
    if (!fs::is_directory(folder, ec)) {
        if (!fs::create_directories(folder, ec) || ec)
            return false;
        // Names of the user's files are in here: nobody else's to read.
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    const std::string target = FileFor(key);
    std::random_device random;
    char suffix[32];
    // The random part keeps two writers of the same key apart, and the ".tmp" ending keeps Prune
    // from counting an unfinished file.
    std::snprintf(suffix, sizeof suffix, ".%08x.tmp", unsigned(random()));
    const std::string temporary = target + suffix;
    // With "x" the open fails if the name already exists, so another writer's file is not
    // overwritten.
    std::FILE* f = std::fopen(temporary.c_str(), "wbx");
    if (!f)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Buffered bytes may reach the disk only on closing, so a full disk can show up here first.
    // Either failure has to stop the rename.
    const bool closed = std::fclose(f) == 0;
    if (!written || !closed) {
        fs::remove(temporary, ec);
        return false;
    }
    // The temporary file lies in the same folder, so the rename swaps it in whole and a reader
    // does not meet a half-written file.
    fs::rename(temporary, target, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return false;
    }
    Prune();
    return true;
}

void PeakCache::Prune() const
{
    struct Entry {
        fs::path Path;
        fs::file_time_type Time;
        uint64_t Size;
    };
    std::vector<Entry> entries;
    int64_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e;
        if (it->path().extension() != ".peaks" || !it->is_regular_file(e))
            continue;
        Entry entry{it->path(), it->last_write_time(e), it->file_size(e)};
        // The file may have vanished or become unreadable since it was listed; it is then left out
        // of the total.
        if (e)
            continue;
        total += int64_t(entry.Size);
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.Time < b.Time; });
    // Oldest first: with a limit of 256 MB, a total of 270 and files of 10 and 8 at the front,
    // both go and 252 remain. A file that cannot be removed still counts, so the next one is
    // tried.
    for (const Entry& e : entries) {
        if (total <= limit_)
            break;
        std::error_code removed;
        if (fs::remove(e.Path, removed))
            total -= int64_t(e.Size);
    }
}
