// The peak cache: a hit only for exactly the same file in the same state, anything
// damaged or foreign a miss, the folder private and bounded.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "audio_scan/peak_cache.h"
#include "riff/memory_files.h"
#include "riff/riff_file.h"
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

// The values need not belong to a file on disk, because storing and loading only compare them.
PeakCacheKey SomeKey()
{
    PeakCacheKey k;
    k.Path = "/music/song.wav";
    k.Identity = {2049, 131};
    k.Size = 20044;
    k.ModifiedNs = 1700000000123456789;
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

// Picks a random name but does not create the folder, so the tests can show that the cache creates
// it. A test that writes files there itself has to create it first. The destructor removes the
// whole tree and ignores errors, as a destructor must not throw.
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
    // Each entry alters one part of the key. The shortened path shows that agreeing on the common
    // beginning is not enough.
    const Change changes[] = {
        {"another path", [](PeakCacheKey& k) { k.Path += "x"; }},
        {"a path that is a prefix", [](PeakCacheKey& k) { k.Path.pop_back(); }},
        {"replaced by rename", [](PeakCacheKey& k) { k.Identity.Inode += 1; }},
        {"another device", [](PeakCacheKey& k) { k.Identity.Device += 1; }},
        {"grown", [](PeakCacheKey& k) { k.Size += 2; }},
        {"touched", [](PeakCacheKey& k) { k.ModifiedNs += 1; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.Name);
        // A fresh copy per case, so the changes do not add up.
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
        // The offsets run 0, 7, 14 and so on. XOR with 0x40 turns exactly one bit, so the damaged
        // byte surely differs.
        std::string damaged = bytes;
        damaged[i] = char(damaged[i] ^ 0x40);
        EXPECT_FALSE(DecodePeakCache(damaged, key)) << "flipped byte " << i;
        EXPECT_FALSE(DecodePeakCache(bytes.substr(0, i), key)) << "cut at " << i;
    }
    // One byte too many is a miss as well: the data has to end exactly where its fields say.
    EXPECT_FALSE(DecodePeakCache(bytes + "x", key));
    EXPECT_FALSE(DecodePeakCache("", key));

    // Fields that lie, with a checksum that fits: caught by the bounds checks.
    const size_t fields = 8 + 4 + 4 + key.Path.size() + 32;  // behind magic, version and key
    // At counts from the start of the file. The path of the key has 15 bytes, so fields is 8 + 4 +
    // 4 + 15 + 32 = 63, which puts the channels at 63, the frames at 71, the level count at 79,
    // and the first level's block size at 83 and block count at 91. A change of the format has to
    // move these offsets too.
    struct Forgery {
        const char* Name;
        size_t At;
        std::string Field;
    };
    const Forgery forgeries[] = {
        {"another version", 8, U32(2)},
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
    // Neither this folder nor its parent exists yet: the first Load must take that as a miss, and
    // Store must create both.
    const fs::path folder = temp.Path() / "sonomarkrix";
    PeakCache cache(folder.string());
    const PeakCacheKey key = SomeKey();
    EXPECT_FALSE(cache.Load(key));
    const PeakSummary s = SomeSummary();
    ASSERT_TRUE(cache.Store(key, s));
    auto back = cache.Load(key);
    ASSERT_TRUE(back);
    EXPECT_TRUE(SameSummary(*back, s));

    struct stat st;
    ASSERT_EQ(::stat(folder.c_str(), &st), 0);
    // The mask drops the file type bits; 0700 leaves access to the owner alone.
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
    // It needs a key of its own, since an entry for the first key is already stored and would make
    // the Load below a hit.
    PeakCacheKey other = key;
    other.Path = "/music/other.wav";
    EXPECT_FALSE(cache.Store(other, partial));
    EXPECT_FALSE(cache.Load(other));
}

TEST(PeakCache, OldestGoFirstWhenTheFolderIsFull)
{
    TempFolder temp;
    const PeakSummary s = SomeSummary(20000, 2);
    // The keys below differ only in the inode, a field of fixed width, so each stored file has
    // exactly this size.
    const int64_t one = int64_t(EncodePeakCache(SomeKey(), s).size());
    // Room for three files and a half: the fourth Store has to remove one, and so does the fifth.
    PeakCache cache(temp.Path().string(), 3 * one + one / 2);
    std::vector<PeakCacheKey> keys;
    for (int i = 0; i < 5; ++i) {
        PeakCacheKey k = SomeKey();
        k.Identity.Inode = uint64_t(100 + i);
        keys.push_back(k);
        ASSERT_TRUE(cache.Store(k, s));
        // Distinct times in the past, and the first one used again: it is not the oldest.
        const auto now = fs::file_time_type::clock::now();
        // Set by hand, because files stored in quick succession could carry the same time. The
        // ages are 100, 90, 80, 70 and 60 seconds, and the first is then renewed to 75.
        fs::last_write_time(cache.FileFor(k), now - std::chrono::seconds(100 - i * 10));
        if (i == 2)
            fs::last_write_time(cache.FileFor(keys[0]), now - std::chrono::seconds(75));
    }
    // Storing the fourth finds ages 75, 90 and 80 and drops keys[1]. Storing the fifth finds 75,
    // 80 and 70 and drops keys[2].
    EXPECT_TRUE(cache.Load(keys[0]));
    EXPECT_FALSE(cache.Load(keys[1]));
    EXPECT_FALSE(cache.Load(keys[2]));
    EXPECT_TRUE(cache.Load(keys[3]));
    EXPECT_TRUE(cache.Load(keys[4]));
}

TEST(PeakCache, KeyOfARealFileAndTheFolderName)
{
    TempFolder temp;
    fs::create_directories(temp.Path());
    const std::string path = (temp.Path() / "a.wav").string();
    std::ofstream(path, std::ios::binary) << "RIFF....WAVE";
    PeakCacheKey a, b;
    ASSERT_TRUE(MakePeakCacheKey(LocalFiles(), path, a));
    EXPECT_EQ(a.Size, 12);
    EXPECT_EQ(a.Path, path);
    ASSERT_TRUE(MakePeakCacheKey(LocalFiles(), path, b));
    EXPECT_EQ(a, b);
    // Path, size and identity stay the same, so only the modification time can make the keys
    // differ.
    fs::last_write_time(path, fs::last_write_time(path) + std::chrono::seconds(1));
    ASSERT_TRUE(MakePeakCacheKey(LocalFiles(), path, b));
    EXPECT_NE(a, b);
    EXPECT_FALSE(MakePeakCacheKey(LocalFiles(), path + ".missing", b));

    const char* oldXdg = std::getenv("XDG_CACHE_HOME");
    // Copied before the first setenv, which may invalidate the pointers that getenv returned.
    const std::string saved = oldXdg ? oldXdg : "";
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_CACHE_HOME", "/tmp/xdg-cache", 1);
    EXPECT_EQ(DefaultPeakCacheFolder(), "/tmp/xdg-cache/sonomarkrix");
    ::setenv("XDG_CACHE_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/someone", 1);
    // A relative XDG_CACHE_HOME is passed over, and the folder falls back to .cache below HOME.
    EXPECT_EQ(DefaultPeakCacheFolder(), "/home/someone/.cache/sonomarkrix");
    ::setenv("HOME", home.c_str(), 1);
    // A variable that was not set is removed again instead of being left empty. The pointer serves
    // only as a flag here, as its text may be gone.
    if (oldXdg)
        ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
}

}  // namespace
