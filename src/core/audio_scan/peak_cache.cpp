/*
 * Keeps peak summaries on disk, one entry per audio file, each holding a magic, a version, the
 * key, the levels and a checksum. A caller first makes a key from the audio file and asks Load;
 * after a scan it hands the key and the summary to Store. Load accepts an entry when its stored
 * key bytes equal the asked ones, and renews its modification time, which Prune later sorts by.
 * The encoder, the decoder and EntryFor share one byte layout, so a change to it must be made in
 * these together, with a new Version.
 */
#include "audio_scan/peak_cache.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/atomic_file.h"
#include "base/fnv.h"
#include "base/paths.h"
#include "riff/riff_chunks.h"
#include "riff/riff_file.h"

namespace fs = std::filesystem;

namespace {
// Eight single characters without a closing zero, so sizeof Magic is exactly the 8 bytes written
// and compared.
constexpr char Magic[8] = {'S', 'M', 'X', 'P', 'E', 'A', 'K', 'S'};
constexpr uint32_t Version = 2;  // 2: keyed on the audio, not the file's size and time
constexpr uint32_t MaxChannels = 4096;
constexpr uint32_t MaxLevels = 32;
constexpr uint32_t MaxPathBytes = 64 * 1024;


// Reads fields front to back within [Pos, End); any read past the end fails the whole
// decode. End is the body's end, never the file's: the checksum is no field.
struct Reader {
    const std::string& Bytes;
    size_t Pos = 0;
    size_t End = 0;
    bool Ok = true;
    uint64_t Get(int bytes)
    {
        // Pos > End is tested before the subtraction, which is unsigned and would wrap to a huge
        // count.
        if (!Ok || Pos > End || End - Pos < size_t(bytes)) {
            // The failure sticks: later calls return 0 too, so a caller can read several fields
            // and test Ok once.
            Ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= uint64_t(uint8_t(Bytes[Pos + size_t(i)])) << (8 * i);
        Pos += size_t(bytes);
        return v;
    }
    size_t Left() const { return Pos <= End ? End - Pos : 0; }
};

// The key as stored and compared, 64 bytes plus the path. The path's length goes before it, so the
// path's end cannot be mistaken for the fields after it, and EntryFor relies on length and path
// coming first.
std::string KeyBytes(const PeakCacheKey& key)
{
    std::string k;
    AppendLe(k, key.Path.size(), 4);
    k += key.Path;
    AppendLe(k, key.Identity.Device, 8);
    AppendLe(k, key.Identity.Inode, 8);
    AppendLe(k, uint64_t(key.DataOffset), 8);
    AppendLe(k, uint64_t(key.DataBytes), 8);
    AppendLe(k, key.FormatTag, 2);
    AppendLe(k, key.Channels, 2);
    AppendLe(k, key.SampleRate, 4);
    AppendLe(k, key.BitsPerSample, 2);
    AppendLe(k, key.BlockAlign, 2);
    AppendLe(k, key.HeadHash, 8);
    AppendLe(k, key.TailHash, 8);
    return k;
}

// FNV-1a of `count` bytes from `at`; false when they cannot all be read.
bool HashRange(RiffFile& file, int64_t at, int64_t count, uint64_t& hash)
{
    std::string block(size_t(count), '\0');
    if (!file.Seek(at) || file.Read(block.data(), block.size()) != block.size())
        return false;
    hash = Fnv1a(block.data(), block.size());
    return true;
}
}  // namespace

// Identity, header and hashes are all taken from one open handle, so they describe the same file
// even if the path is given to another meanwhile. When hashing fails, the key is left partly
// filled and must not be used.
bool MakePeakCacheKey(FileSystemPort& files, const std::string& path, PeakCacheKey& key)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(fs::path(path), ec);
    if (ec)
        return false;
    auto file = files.OpenRead(path);
    if (!file)
        return false;
    const AudioData audio = LocateAudioData(*file);
    if (!audio.Ok)
        return false;
    // Textual clean-up: "a/../b.wav" and "b.wav" in one folder give one key, while symbolic links
    // are not resolved.
    key.Path = absolute.lexically_normal().string();
    key.Identity = file->Identity();
    key.DataOffset = audio.Offset;
    key.DataBytes = audio.Frames * audio.Format.FrameBytes();
    key.FormatTag = audio.Format.wFormatTag;
    key.Channels = audio.Format.nChannels;
    key.SampleRate = audio.Format.nSamplesPerSec;
    key.BitsPerSample = audio.Format.wBitsPerSample;
    key.BlockAlign = audio.Format.nBlockAlign;
    // Audio shorter than a block is hashed whole both times. With 100 KiB the two ranges overlap:
    // bytes 0 to 64 KiB and 36 to 100 KiB.
    const int64_t hashed = std::min(key.DataBytes, PeakCacheKey::HashedBlockBytes);
    return HashRange(*file, key.DataOffset, hashed, key.HeadHash) &&
           HashRange(*file, key.DataOffset + key.DataBytes - hashed, hashed, key.TailHash);
}

std::string DefaultPeakCacheFolder()
{
    std::string folder = UserFolder("XDG_CACHE_HOME", ".cache");
    if (!folder.empty())
        return folder;
    // Reached when the first lookup gives no folder; an empty variable counts as unset.
    const char* local = std::getenv("LOCALAPPDATA");
    if (local && *local)
        return (fs::path(local) / "sonomarkrix" / "cache").string();
    return {};
}

// Numbers are written in the order DecodePeakCache reads them. Complete is not written, since
// Store lets no incomplete summary through.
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
            // The cast keeps the bit pattern: -2 is written as 65534, and the decoder's casts turn
            // it back into -2.
            AppendLe(out, uint16_t(p.Min), 2);
            AppendLe(out, uint16_t(p.Max), 2);
        }
    }
    // The hash is computed before its own bytes are appended, so it covers everything but itself.
    AppendLe(out, Fnv1a(out.data(), out.size()), 8);
    return out;
}

std::optional<PeakSummary> DecodePeakCache(const std::string& bytes, const PeakCacheKey& key)
{
    // 20 bytes are the least that can hold magic, version and checksum; this also keeps the
    // subtraction below from wrapping.
    if (bytes.size() < sizeof Magic + 4 + 8 || bytes.compare(0, sizeof Magic, Magic, sizeof Magic) != 0)
        return std::nullopt;
    const size_t body = bytes.size() - 8;
    Reader check{bytes, body, bytes.size()};
    if (check.Get(8) != Fnv1a(bytes.data(), body))
        return std::nullopt;
    Reader r{bytes, sizeof Magic, body};
    if (r.Get(4) != Version)
        return std::nullopt;
    const std::string k = KeyBytes(key);
    // The whole key is compared, because the file name is just a hash of part of it: two files may
    // share a name, and changed audio keeps the name.
    if (r.Left() < k.size() || bytes.compare(r.Pos, k.size(), k) != 0)
        return std::nullopt;
    r.Pos += k.size();
    PeakSummary s;
    // Declarators in one declaration are evaluated left to right, so these reads follow the file's
    // order. As arguments of one call, their order would not be fixed.
    const uint64_t channels = r.Get(4), rate = r.Get(4), frames = r.Get(8), levels = r.Get(4);
    // With frames and block size both at most 2^62, the rounding-up sum further down stays below
    // 2^63.
    if (!r.Ok || channels == 0 || channels > MaxChannels || rate > uint64_t(INT32_MAX) || frames > (uint64_t(1) << 62) ||
        levels == 0 || levels > MaxLevels)
        return std::nullopt;
    s.Channels = int32_t(channels);
    s.SampleRate = int32_t(rate);
    s.Frames = int64_t(frames);
    // Restored from the rule in Store that nothing but complete summaries is written.
    s.Complete = true;
    uint64_t previous = 0;
    for (uint64_t i = 0; i < levels; ++i) {
        PeakLevel l;
        const uint64_t fpb = r.Get(8), blocks = r.Get(8);
        // Each level as the scanner makes it: a power of two, finer ones first, just
        // enough blocks for the frames, and its peaks within what is left of the file.
        if (!r.Ok || fpb == 0 || fpb > (uint64_t(1) << 62) || (fpb & (fpb - 1)) != 0 || fpb <= previous ||
            blocks != (frames + fpb - 1) / fpb || blocks > r.Left() / (4 * channels))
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
    // Bytes left over after the last level also make the entry a miss.
    if (!r.Ok || r.Pos != body)
        return std::nullopt;
    return s;
}

// The audio's place, format and hashes stay out of the name, so a file whose audio changed
// overwrites its old entry instead of leaving it behind.
std::string PeakCache::FileFor(const PeakCacheKey& key) const
{
    std::string k;
    AppendLe(k, key.Path.size(), 4);
    k += key.Path;
    AppendLe(k, key.Identity.Device, 8);
    AppendLe(k, key.Identity.Inode, 8);
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.peaks", static_cast<unsigned long long>(Fnv1a(k.data(), k.size())));
    return (fs::path(folder_) / name).string();
}

bool PeakCache::Usable() const
{
    std::string reason;
    return !folder_.empty() && MakePrivateFolder(folder_, reason);
}

std::optional<PeakSummary> PeakCache::Load(const PeakCacheKey& key) const
{
    if (!Usable())
        return std::nullopt;
    const std::string path = FileFor(key);
    const auto bytes = ReadOwnFile(LocalFiles(), path, MaxFileBytes);
    if (!bytes)
        return std::nullopt;
    auto summary = DecodePeakCache(*bytes, key);
    if (summary) {
        // Used now: the last to go when the folder is pruned.
        std::error_code ec;
        // An error here is ignored: the hit stands, and the entry merely keeps its older place in
        // the pruning order.
        fs::last_write_time(path, fs::file_time_type::clock::now(), ec);
    }
    return summary;
}

// True means the entry was written. Prune runs afterwards and counts the new entry too, so a limit
// smaller than that one entry can remove it again.
bool PeakCache::Store(const PeakCacheKey& key, const PeakSummary& summary) const
{
    if (!summary.Complete || summary.Empty() || !Usable())
        return false;
    const std::string bytes = EncodePeakCache(key, summary);
    // The same limit as in Load; a larger file would take up room and never be read.
    if (int64_t(bytes.size()) > MaxFileBytes)
        return false;
    std::string reason;
    if (WriteFileAtomically(FileFor(key), bytes, reason) != WriteOutcome::Written)
        return false;
    Prune();
    return true;
}

namespace {
// The audio file an entry was made for; "" for an entry of no version of ours (then it
// can never be a hit), nullopt when it cannot be read now.
std::optional<std::string> EntryFor(const fs::path& entry)
{
    auto file = LocalFiles().OpenNoFollow(entry.string(), nullptr);
    if (!file)
        return std::nullopt;
    // Magic, version and path length are 16 bytes. Reading these and the path is enough to judge
    // an entry, so pruning does not load and checksum whole files.
    std::string head(sizeof Magic + 8, '\0');
    if (file->Read(head.data(), head.size()) != head.size())
        return std::string();
    Reader r{head, sizeof Magic, head.size()};
    const uint64_t version = r.Get(4), pathBytes = r.Get(4);
    // The length is bounded before it sizes the string.
    if (head.compare(0, sizeof Magic, Magic, sizeof Magic) != 0 || version != Version || pathBytes == 0 ||
        pathBytes > MaxPathBytes)
        return std::string();
    std::string path(size_t(pathBytes), '\0');
    if (file->Read(path.data(), path.size()) != path.size())
        return std::string();
    return path;
}
}  // namespace

// One walk drops useless entries and adds up the rest; then the oldest go until the total fits.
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
        // Kept apart from ec, so trouble with one entry does not end the walk.
        std::error_code e;
        // For "12ab.peaks.Xy12Zw" the stem is "12ab.peaks", whose own extension is ".peaks", and
        // the last extension is 7 characters with its dot.
        if (it->path().extension() != ".peaks" || !it->is_regular_file(e)) {
            // What a write that was killed left behind ("<entry>.peaks.XXXXXX"), once no
            // write of it can still be running.
            if (it->path().stem().extension() == ".peaks" && it->path().extension().string().size() == 7 &&
                it->last_write_time(e) < fs::file_time_type::clock::now() - std::chrono::minutes(10))
                fs::remove(it->path(), e);
            continue;
        }
        Entry entry{it->path(), it->last_write_time(e), it->file_size(e)};
        if (e)
            continue;
        // Entries of files that are gone, or of another version, are no use to anyone.
        const auto made = EntryFor(entry.Path);
        // An entry that cannot be opened, or whose audio file cannot be checked because of an
        // error, is kept.
        if (made && (made->empty() || (!fs::exists(*made, e) && !e))) {
            fs::remove(entry.Path, e);
            continue;
        }
        total += int64_t(entry.Size);
        entries.push_back(std::move(entry));
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.Time < b.Time; });
    for (const Entry& e : entries) {
        if (total <= limit_)
            break;
        std::error_code removed;
        // A failed removal leaves the total as it is, so the next oldest is tried instead.
        if (fs::remove(e.Path, removed))
            total -= int64_t(e.Size);
    }
}
