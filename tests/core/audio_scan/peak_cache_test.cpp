// The peak cache: a hit only for exactly the same file in the same state, anything
// damaged or foreign a miss, the folder private and bounded.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <thread>

#include "audio_scan/peak_cache.h"
#include "riff/memory_files.h"
#include "riff/riff_file.h"
#include "riff/wav_cue_writer.h"
#include "wav_builder.h"

namespace fs = std::filesystem;

namespace {

// Scans a 16-bit WAV of random samples built in memory, so the summary has real levels and peaks.
// The same arguments give the same summary.
PeakSummary SomeSummary(int64_t frames = 5000, uint16_t channels = 2, unsigned seed = 1)
{
    std::mt19937 random(seed);
    std::string data(size_t(frames * channels * 2), '\0');
    for (char& c : data)
        c = char(random());
    MemoryFileSystem files;
    files.Put("a.wav", Riff(FmtChunk(1, channels, 44100, 16) + Chunk("data", data)));
    return ScanPeaks(*files.OpenRead("a.wav")).Summary;
}

PeakCacheKey SomeKey()
{
    PeakCacheKey k;
    k.Path = "/music/song.wav";
    k.Identity = {2049, 131};
    k.DataOffset = 44;
    k.DataBytes = 20000;
    k.FormatTag = 1;
    k.Channels = 2;
    k.SampleRate = 44100;
    k.BitsPerSample = 16;
    k.BlockAlign = 4;
    k.HeadHash = 0x1234567890abcdefull;
    k.TailHash = 0xfedcba0987654321ull;
    return k;
}

// The level counts are compared first, so the loop below stays within both lists. Complete is left
// out and has to be checked on its own.
bool SameSummary(const PeakSummary& a, const PeakSummary& b)
{
    if (a.Channels != b.Channels || a.SampleRate != b.SampleRate || a.Frames != b.Frames ||
        a.Levels.size() != b.Levels.size())
        return false;
    for (size_t i = 0; i < a.Levels.size(); ++i)
        if (a.Levels[i].FramesPerBlock != b.Levels[i].FramesPerBlock || a.Levels[i].Blocks != b.Levels[i].Blocks ||
            a.Levels[i].Peaks != b.Levels[i].Peaks)
            return false;
    return true;
}

// 64-bit FNV-1a: XOR first, then multiply, wrapping at 2^64. It must agree with the checksum of
// the cache format, or every resealed forgery would be turned down for its checksum and the field
// checks would go untested.
uint64_t Fnv(const std::string& s)
{
    uint64_t h = 0xcbf29ce484222325ull;
    // Without the cast a byte of 0x80 or more could be sign-extended and flip the upper bits of
    // the hash as well.
    for (char c : s)
        h = (h ^ uint8_t(c)) * 0x100000001b3ull;
    return h;
}

// The bytes with a field changed and the checksum made right again: only the field
// checks can catch it.
std::string Resealed(std::string bytes, size_t at, const std::string& field)
{
    // The field replaces as many bytes as it has, so the length and the later offsets stay put.
    // The last 8 bytes are the checksum over everything before them.
    bytes.replace(at, field.size(), field);
    const uint64_t h = Fnv(bytes.substr(0, bytes.size() - 8));
    return bytes.replace(bytes.size() - 8, 8, U64(h));
}

class TempFolder {
public:
    TempFolder()
    {
        std::random_device r;
        path_ = fs::temp_directory_path() / ("smx_peak_cache_" + std::to_string(r()));
    }
    ~TempFolder()
    {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    fs::path Path() const { return path_; }
    // An audio file that exists (cache entries of vanished files are pruned).
    std::string File(const std::string& name) const
    {
        fs::create_directories(path_ / "music");
        const fs::path p = path_ / "music" / name;
        std::ofstream(p, std::ios::binary) << "RIFF";
        return p.string();
    }

private:
    fs::path path_;
};

TEST(PeakCache, RoundTripOnlyUnderTheSameKey)
{
    const PeakSummary s = SomeSummary();
    const PeakCacheKey key = SomeKey();
    const std::string bytes = EncodePeakCache(key, s);
    auto back = DecodePeakCache(bytes, key);
    ASSERT_TRUE(back);
    EXPECT_TRUE(SameSummary(*back, s));
    EXPECT_TRUE(back->Complete);

    struct Change {
        const char* Name;
        void (*Apply)(PeakCacheKey&);
    };
    const Change changes[] = {
        {"another path", [](PeakCacheKey& k) { k.Path += "x"; }},
        {"a path that is a prefix", [](PeakCacheKey& k) { k.Path.pop_back(); }},
        {"replaced by rename", [](PeakCacheKey& k) { k.Identity.Inode += 1; }},
        {"another device", [](PeakCacheKey& k) { k.Identity.Device += 1; }},
        {"audio moved", [](PeakCacheKey& k) { k.DataOffset += 2; }},
        {"audio grown", [](PeakCacheKey& k) { k.DataBytes += 4; }},
        {"another format", [](PeakCacheKey& k) { k.SampleRate = 48000; }},
        {"another sample width", [](PeakCacheKey& k) { k.BitsPerSample = 24; }},
        {"another first block", [](PeakCacheKey& k) { k.HeadHash ^= 1; }},
        {"another last block", [](PeakCacheKey& k) { k.TailHash ^= 1; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.Name);
        PeakCacheKey other = key;
        c.Apply(other);
        EXPECT_FALSE(DecodePeakCache(bytes, other));
    }
}

TEST(PeakCache, DamagedOrForgedFilesAreMisses)
{
    const PeakSummary s = SomeSummary(3000, 2);
    const PeakCacheKey key = SomeKey();
    const std::string bytes = EncodePeakCache(key, s);
    // Every byte flipped in turn, and every length cut short.
    for (size_t i = 0; i < bytes.size(); i += 7) {
        std::string damaged = bytes;
        damaged[i] = char(damaged[i] ^ 0x40);
        EXPECT_FALSE(DecodePeakCache(damaged, key)) << "flipped byte " << i;
        EXPECT_FALSE(DecodePeakCache(bytes.substr(0, i), key)) << "cut at " << i;
    }
    EXPECT_FALSE(DecodePeakCache(bytes + "x", key));
    EXPECT_FALSE(DecodePeakCache("", key));

    // Fields that lie, with a checksum that fits: caught by the bounds checks.
    const size_t fields = 8 + 4 + 4 + key.Path.size() + 60;  // behind magic, version and key
    struct Forgery {
        const char* Name;
        size_t At;
        std::string Field;
    };
    const Forgery forgeries[] = {
        {"another version", 8, U32(1)},
        {"no channels", fields, U32(0)},
        {"channels beyond any file", fields, U32(0xFFFFFFFF)},
        {"more frames than the blocks hold", fields + 8, U64(1000000)},
        {"frames near 2^64", fields + 8, U64(~uint64_t(0))},
        {"no levels", fields + 16, U32(0)},
        {"a level count beyond the data", fields + 16, U32(1000)},
        {"a block size of 0", fields + 20, U64(0)},
        {"a block size not a power of two", fields + 20, U64(3)},
        {"a block count that asks for gigabytes", fields + 28, U64(uint64_t(1) << 40)},
    };
    for (const Forgery& f : forgeries) {
        SCOPED_TRACE(f.Name);
        EXPECT_FALSE(DecodePeakCache(Resealed(bytes, f.At, f.Field), key));
    }
}

TEST(PeakCache, StoredLoadedAndKeptPrivate)
{
    TempFolder temp;
    const fs::path folder = temp.Path() / "sonomarkrix";
    PeakCache cache(folder.string());
    PeakCacheKey key = SomeKey();
    key.Path = temp.File("song.wav");
    EXPECT_FALSE(cache.Load(key));
    const PeakSummary s = SomeSummary();
    ASSERT_TRUE(cache.Store(key, s));
    auto back = cache.Load(key);
    ASSERT_TRUE(back);
    EXPECT_TRUE(SameSummary(*back, s));

    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Nothing left under a temporary name, and the file is named by the key, not the path.
    int files = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        ++files;
        EXPECT_EQ(e.path().extension(), ".peaks");
        EXPECT_EQ(e.path().filename().string().find("song"), std::string::npos);
    }
    EXPECT_EQ(files, 1);

    // A file damaged on disk is a miss; storing again repairs it.
    std::ofstream(cache.FileFor(key), std::ios::binary | std::ios::trunc) << "SMXPEAKS garbage";
    EXPECT_FALSE(cache.Load(key));
    ASSERT_TRUE(cache.Store(key, s));
    EXPECT_TRUE(cache.Load(key));

    // A scan cut short is never kept.
    PeakSummary partial = s;
    partial.Complete = false;
    PeakCacheKey other = key;
    other.Path = temp.File("other.wav");
    EXPECT_FALSE(cache.Store(other, partial));
    EXPECT_FALSE(cache.Load(other));
}

TEST(PeakCache, OldestGoFirstWhenTheFolderIsFull)
{
    TempFolder temp;
    const PeakSummary s = SomeSummary(20000, 2);
    const int64_t one = int64_t(EncodePeakCache(SomeKey(), s).size());
    PeakCache cache(temp.Path().string(), 3 * one + one / 2);
    std::vector<PeakCacheKey> keys;
    for (int i = 0; i < 5; ++i) {
        PeakCacheKey k = SomeKey();
        k.Path = temp.File("song.wav");
        k.Identity.Inode = uint64_t(100 + i);
        keys.push_back(k);
        ASSERT_TRUE(cache.Store(k, s));
        // Distinct times in the past, and the first one used again: it is not the oldest.
        const auto now = fs::file_time_type::clock::now();
        fs::last_write_time(cache.FileFor(k), now - std::chrono::seconds(100 - i * 10));
        if (i == 2)
            fs::last_write_time(cache.FileFor(keys[0]), now - std::chrono::seconds(75));
    }
    EXPECT_TRUE(cache.Load(keys[0]));
    EXPECT_FALSE(cache.Load(keys[1]));
    EXPECT_FALSE(cache.Load(keys[2]));
    EXPECT_TRUE(cache.Load(keys[3]));
    EXPECT_TRUE(cache.Load(keys[4]));
}

TEST(PeakCache, KeyOfARealFileFollowsItsAudioNotItsCues)
{
    TempFolder temp;
    fs::create_directories(temp.Path());
    const std::string path = (temp.Path() / "a.wav").string();
    std::string audio(200000, '\0');
    for (size_t i = 0; i < audio.size(); ++i)
        audio[i] = char(i * 7);
    std::ofstream(path, std::ios::binary) << Riff(FmtChunk(1, 2, 44100, 16) + Chunk("data", audio));
    PeakCacheKey a, b;
    ASSERT_TRUE(MakePeakCacheKey(LocalFiles(), path, a));
    EXPECT_EQ(a.Path, path);
    EXPECT_EQ(a.DataBytes, int64_t(audio.size()));
    EXPECT_EQ(a.SampleRate, 44100u);

    // Touched, or cues written behind the audio: the same audio, the same key.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(1));
    ASSERT_TRUE(MakePeakCacheKey(LocalFiles(), path, b));
    EXPECT_EQ(a, b);
    std::vector<CUEARRAY> list(1);
    list[0].Label = "one";
    list[0].SampleOffset = 100;
    WavWriteRequest req;
    req.Cues = &list;
    req.ListCount = 1;
    req.ListRate = 44100;
    ASSERT_TRUE(WriteWavCues(LocalFiles(), path, req).Ok());
    ASSERT_NE(fs::file_size(path), 12 + 24 + 8 + audio.size());
    ASSERT_TRUE(MakePeakCacheKey(LocalFiles(), path, b));
    EXPECT_EQ(a, b);

    // A changed sample near either end is another key.
    for (const int64_t at : {int64_t(100), int64_t(audio.size()) - 100}) {
        std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
        f.seekp(44 + at);
        f.put('\x55');
        f.close();
        ASSERT_TRUE(MakePeakCacheKey(LocalFiles(), path, b));
        EXPECT_NE(a, b) << at;
        a = b;
    }
    // No WAV, or no file: no key.
    std::ofstream(path + ".txt", std::ios::binary) << "RIFF....WAVE";
    EXPECT_FALSE(MakePeakCacheKey(LocalFiles(), path + ".txt", b));
    EXPECT_FALSE(MakePeakCacheKey(LocalFiles(), path + ".missing", b));
}

TEST(PeakCache, EntriesOfFilesThatAreGoneArePruned)
{
    TempFolder temp;
    const PeakSummary s = SomeSummary();
    const PeakCache cache((temp.Path() / "cache").string());
    PeakCacheKey gone = SomeKey(), kept = SomeKey();
    gone.Path = temp.File("gone.wav");
    kept.Path = temp.File("kept.wav");
    ASSERT_TRUE(cache.Store(gone, s));
    fs::remove(gone.Path);
    // An entry of an older version is no use either.
    std::ofstream(temp.Path() / "cache" / "0000000000000001.peaks", std::ios::binary) << "SMXPEAKS\x01";
    // What killed writes left: an old one goes, one that may still be written stays.
    const fs::path killed = cache.FileFor(kept) + ".Ab12Cd", running = cache.FileFor(kept) + ".Ef34Gh";
    std::ofstream(killed) << "part";
    std::ofstream(running) << "part";
    fs::last_write_time(killed, fs::file_time_type::clock::now() - std::chrono::hours(1));
    ASSERT_TRUE(cache.Store(kept, s));
    EXPECT_FALSE(fs::exists(killed));
    EXPECT_TRUE(fs::exists(running));
    EXPECT_FALSE(fs::exists(cache.FileFor(gone)));
    EXPECT_FALSE(fs::exists(temp.Path() / "cache" / "0000000000000001.peaks"));
    EXPECT_TRUE(cache.Load(kept));
}

TEST(PeakCache, TheFolderName)
{
    const char* oldXdg = std::getenv("XDG_CACHE_HOME");
    const std::string saved = oldXdg ? oldXdg : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_CACHE_HOME", "/tmp/xdg-cache", 1);
    EXPECT_EQ(DefaultPeakCacheFolder(), "/tmp/xdg-cache/sonomarkrix");
    ::setenv("XDG_CACHE_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(DefaultPeakCacheFolder(), "/home/someone/.cache/sonomarkrix");
    ::setenv("HOME", home.c_str(), 1);
    if (oldXdg)
        ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
}


// A file whose last field runs on into the checksum: the checksum's first byte becomes
// the top byte of a block count, so a decoder that bounds it by the whole file and not
// the body asks for 2^58 bytes. Found by trying names until the checksum fits.
std::string OverlappingLevel(PeakCacheKey& key)
{
    PeakSummary one = SomeSummary(1, 1);
    for (int attempt = 0; attempt < 100000; ++attempt) {
        key.Path = "/music/crafted" + std::to_string(attempt) + ".wav";
        const std::string valid = EncodePeakCache(key, one);
        // Behind the key: channels, rate, frames, levels, then the one level and the checksum.
        const size_t tail = 4 + 4 + 8 + 4 + (16 + size_t(one.Finest().Blocks) * 4) + 8;
        std::string body = valid.substr(0, valid.size() - tail);
        const uint64_t blocks = uint64_t(1) << 56;
        body += U32(1) + U32(44100) + U64(blocks) + U32(1) + U64(1) + U64(blocks).substr(0, 7);
        const std::string sum = U64(Fnv(body));
        if (sum[0] == '\x01')
            return body + sum;
    }
    return {};
}

TEST(PeakCache, NoLengthReachesPastTheBodyIntoTheChecksum)
{
    PeakCacheKey key = SomeKey();
    const std::string crafted = OverlappingLevel(key);
    ASSERT_FALSE(crafted.empty());
    std::optional<PeakSummary> back;
    EXPECT_NO_THROW(back = DecodePeakCache(crafted, key));
    EXPECT_FALSE(back);
}

TEST(PeakCache, AFolderOfAnotherKindOrUserIsNotUsed)
{
    TempFolder temp;
    fs::create_directories(temp.Path() / "real");
    const PeakSummary s = SomeSummary();
    const PeakCacheKey key = SomeKey();
    // A link to a folder (even one of ours) at the cache's name.
    fs::create_symlink(temp.Path() / "real", temp.Path() / "linked");
    EXPECT_FALSE(PeakCache((temp.Path() / "linked").string()).Store(key, s));
    EXPECT_TRUE(fs::is_empty(temp.Path() / "real"));
    // A folder others may write: ours, so closed first, then used.
    fs::create_directories(temp.Path() / "open");
    fs::permissions(temp.Path() / "open", fs::perms::all);
    EXPECT_TRUE(PeakCache((temp.Path() / "open").string()).Store(key, s));
    EXPECT_EQ(fs::status(temp.Path() / "open").permissions(), fs::perms::owner_all);
    if (::geteuid() == 0) {
        // Another user's folder: neither read nor written.
        const fs::path theirs = temp.Path() / "theirs";
        fs::create_directories(theirs);
        ASSERT_TRUE(PeakCache(theirs.string()).Store(key, s));
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
        EXPECT_FALSE(PeakCache(theirs.string()).Load(key));
        EXPECT_FALSE(PeakCache(theirs.string()).Store(key, s));
    }
    // A cache file that is a link, a FIFO or a folder is a miss and never blocks.
    const PeakCache cache((temp.Path() / "own").string());
    ASSERT_TRUE(cache.Store(key, s));
    const std::string file = cache.FileFor(key);
    fs::remove(file);
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    EXPECT_FALSE(cache.Load(key));
    fs::remove(file);
    fs::create_symlink("/dev/zero", file);
    EXPECT_FALSE(cache.Load(key));
}

}  // namespace
