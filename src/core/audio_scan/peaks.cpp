/*
 * Reads WAV audio and reduces it to min/max pairs per block and channel, then builds coarser
 * levels from the finest one. LocateAudioData finds the frames, PeakScanner folds fed frames into
 * blocks, and WithLevels adds the coarser ones. ScanPeaksInParts splits the file at block borders,
 * lets ScanRange read the parts on several threads and joins them in order, so the outcome matches
 * a single pass. QuickPeaks samples a short stretch per block instead. Cancelling is cooperative:
 * the loops look at a shared flag between reads.
 */
#include "audio_scan/peaks.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#if defined(__linux__)
#include <sched.h>
#endif
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "riff/wav_header.h"

namespace {
// Portions read at once: big enough that reads cost little, small enough to stay in cache.
constexpr int64_t ReadBytes = 256 * 1024;
// The coarsest level has at most this many blocks.
constexpr int64_t CoarsestBlocks = 256;

// Full scale 1.0 becomes 32767 and 0.5 becomes 16384 after rounding. Values out of range,
// infinities among them, are clamped before the conversion, which could not represent them.
int16_t FromFloat(double v)
{
    if (!(v == v))
        return 0;  // NaN: no sound
    const double scaled = v * 32767.0;
    if (scaled >= 32767.0)
        return 32767;
    if (scaled <= -32768.0)
        return -32768;
    return int16_t(std::lround(scaled));
}

// Built byte by byte, low byte first, so the pointer needs no alignment: bytes FE FF give 65534,
// which is -2.
int16_t LoadS16(const unsigned char* p)
{
    return int16_t(uint16_t(p[0] | p[1] << 8));
}

// Min and max of n interleaved 16-bit samples per channel, where `channels` divides
// the lane count: the lanes keep each channel in place. This is the loop that decides
// the scan's speed (CD audio), so on x86 it is written with SSE2 (always there on x86-64).
void ReduceS16(const unsigned char* p, int64_t samples, int32_t channels, int16_t* mn, int16_t* mx)
{
    // Two registers of 8 samples. The lanes start from mn and mx and are folded back at the end,
    // so a block may be spread over several calls.
    constexpr int Lanes = 16;
    int16_t lmin[Lanes], lmax[Lanes];
    // Lane j holds channel j % channels (counted, not divided: this runs once a block).
    for (int j = 0, c = 0; j < Lanes; ++j, c = (c + 1 == channels ? 0 : c + 1)) {
        lmin[j] = mn[c];
        lmax[j] = mx[c];
    }
    int64_t i = 0;
#if defined(__SSE2__)
    __m128i min0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lmin));
    __m128i min1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lmin + 8));
    __m128i max0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lmax));
    __m128i max1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lmax + 8));
    // Of the 32 samples in a round, a and c fall on lanes 0 to 7, b and d on lanes 8 to 15.
    // Folding a with c and b with d therefore keeps channels apart.
    for (; i + 32 <= samples; i += 32) {
        const auto* v = reinterpret_cast<const __m128i*>(p + i * 2);
        const __m128i a = _mm_loadu_si128(v), b = _mm_loadu_si128(v + 1);
        const __m128i c = _mm_loadu_si128(v + 2), d = _mm_loadu_si128(v + 3);
        min0 = _mm_min_epi16(min0, _mm_min_epi16(a, c));
        max0 = _mm_max_epi16(max0, _mm_max_epi16(a, c));
        min1 = _mm_min_epi16(min1, _mm_min_epi16(b, d));
        max1 = _mm_max_epi16(max1, _mm_max_epi16(b, d));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lmin), min0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lmin + 8), min1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lmax), max0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(lmax + 8), max1);
#endif
    // After the SSE2 loop this runs at most once; without SSE2 it does the bulk of the work.
    for (; i + Lanes <= samples; i += Lanes) {
        int16_t s[Lanes];
        std::memcpy(s, p + i * 2, sizeof s);
        for (int j = 0; j < Lanes; ++j) {
            lmin[j] = std::min(lmin[j], s[j]);
            lmax[j] = std::max(lmax[j], s[j]);
        }
    }
    // Several lanes belong to one channel: in stereo the even lanes fold into channel 0 and the
    // odd ones into channel 1.
    for (int j = 0, c = 0; j < Lanes; ++j, c = (c + 1 == channels ? 0 : c + 1)) {
        mn[c] = std::min(mn[c], lmin[j]);
        mx[c] = std::max(mx[c], lmax[j]);
    }
    // Lanes is a multiple of channels, so the tail starts on a frame.
    for (int32_t c = 0; i < samples; ++i, c = (c + 1 == channels ? 0 : c + 1)) {
        const int16_t v = LoadS16(p + i * 2);
        mn[c] = std::min(mn[c], v);
        mx[c] = std::max(mx[c], v);
    }
}

// The general path for layouts that do not fit the lanes. The decoder is a template parameter, so
// the compiler can inline it into the loop instead of making a call per sample.
template <class Decode>
void ReduceEach(const unsigned char* p, int64_t frames, int32_t channels, int32_t frameBytes, int32_t sampleBytes,
                int16_t* mn, int16_t* mx, Decode decode)
{
    for (int64_t f = 0; f < frames; ++f, p += frameBytes) {
        const unsigned char* s = p;
        for (int32_t c = 0; c < channels; ++c, s += sampleBytes) {
            const int16_t v = decode(s);
            mn[c] = std::min(mn[c], v);
            mx[c] = std::max(mx[c], v);
        }
    }
}

// Fine block b goes into block b / 8. For 1000 frames, 16 blocks of 64 become 2 blocks of 512. The
// fine level must cover exactly `frames`, or an index would run past the new level.
PeakLevel Coarser(const PeakLevel& fine, int32_t channels, int64_t frames)
{
    PeakLevel out;
    out.FramesPerBlock = fine.FramesPerBlock * PeakSummary::LevelFactor;
    out.Blocks = (frames + out.FramesPerBlock - 1) / out.FramesPerBlock;
    out.Peaks.assign(size_t(out.Blocks * channels), PeakPair{INT16_MAX, INT16_MIN});
    for (int64_t b = 0; b < fine.Blocks; ++b) {
        const int64_t to = b / PeakSummary::LevelFactor;
        for (int32_t c = 0; c < channels; ++c) {
            const PeakPair& s = fine.Peaks[size_t(b * channels + c)];
            PeakPair& d = out.Peaks[size_t(to * channels + c)];
            d.Min = std::min(d.Min, s.Min);
            d.Max = std::max(d.Max, s.Max);
        }
    }
    return out;
}

// Adds levels until the last has no more than 256 blocks: 40000 blocks lead to 5000, 625 and 79. A
// short file keeps its single level.
PeakSummary WithLevels(PeakLevel finest, int32_t channels, int32_t rate, int64_t frames, bool complete)
{
    PeakSummary s;
    s.Channels = channels;
    s.SampleRate = rate;
    s.Frames = frames;
    s.Complete = complete;
    s.Levels.push_back(std::move(finest));
    while (s.Levels.back().Blocks > CoarsestBlocks)
        s.Levels.push_back(Coarser(s.Levels.back(), channels, frames));
    return s;
}

// Relaxed order is enough, as the flag announces no other data.
bool Cancelled(const ScanControl& control)
{
    return control.Cancel && control.Cancel->load(std::memory_order_relaxed);
}
}  // namespace

// Rounds up twice, to whole frames and then to a power of two. If the pairs come to five times
// MaxFinestPairs, 5 becomes 8 frames per block. No frames or no channels count as one, so the
// result is at least 1.
int64_t FinestBlockFrames(int64_t frames, int32_t channels)
{
    const int64_t pairs = std::max<int64_t>(frames, 1) * std::max<int32_t>(channels, 1);
    const int64_t want = (pairs + MaxFinestPairs - 1) / MaxFinestPairs;
    return int64_t(std::bit_ceil(uint64_t(std::max<int64_t>(want, 1))));
}

// The kind follows from the bytes a sample takes up, not from its stated bit depth: 24-bit samples
// stored in 4 bytes are Wide. A frame that does not divide evenly among its channels, such as 4
// bytes for 3, gets no kind.
SampleLayout SampleLayoutOf(const WavFormat& format)
{
    SampleLayout l;
    l.Channels = format.nChannels;
    l.FrameBytes = format.FrameBytes();
    if (l.Channels <= 0 || l.FrameBytes <= 0 || l.FrameBytes % l.Channels != 0)
        return l;
    l.SampleBytes = l.FrameBytes / l.Channels;
    const uint16_t tag = format.EffectiveTag();
    if (tag == 3)
        l.Kind = l.SampleBytes == 4 ? SampleKind::F32 : l.SampleBytes == 8 ? SampleKind::F64 : SampleKind::None;
    else if (tag == 1)
        l.Kind = l.SampleBytes == 1 ? SampleKind::U8 : l.SampleBytes == 2 ? SampleKind::S16 : SampleKind::Wide;
    return l;
}

// A framesPerBlock of zero or less lets the scanner choose one from the length.
PeakScanner::PeakScanner(const WavFormat& format, int64_t frames, int64_t framesPerBlock)
{
    const SampleLayout layout = SampleLayoutOf(format);
    channels_ = layout.Channels;
    frameBytes_ = layout.FrameBytes;
    sampleBytes_ = layout.SampleBytes;
    // A rate that does not fit the signed field is kept as 0.
    sampleRate_ = format.nSamplesPerSec > uint32_t(INT32_MAX) ? 0 : int32_t(format.nSamplesPerSec);
    kind_ = layout.Kind;
    if (kind_ == Kind::None)
        return;
    frames_ = std::max<int64_t>(frames, 0);
    finest_.FramesPerBlock = framesPerBlock > 0 ? framesPerBlock : FinestBlockFrames(frames_, channels_);
    // Room for the rounded-up number of blocks. Feed takes no more than frames_, so adding blocks
    // does not reallocate.
    finest_.Peaks.reserve(size_t((frames_ + finest_.FramesPerBlock - 1) / finest_.FramesPerBlock * channels_));
    min_.assign(size_t(channels_), INT16_MAX);
    max_.assign(size_t(channels_), INT16_MIN);
}

// Folds frames into the running block's min_ and max_. It knows nothing of block borders; Feed
// must not pass frames beyond one.
void PeakScanner::Reduce(const unsigned char* p, int64_t frames)
{
    int16_t* mn = min_.data();
    int16_t* mx = max_.data();
    switch (kind_) {
    case Kind::S16:
        // True for 1, 2, 4, 8 and 16 channels; six channels, for example, take the slower path.
        if (16 % channels_ == 0) {
            ReduceS16(p, frames * channels_, channels_, mn, mx);
            return;
        }
        ReduceEach(p, frames, channels_, frameBytes_, 2, mn, mx, LoadS16);
        return;
    case Kind::U8:
        // Unsigned bytes are centred on 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
        // 32512.
        ReduceEach(p, frames, channels_, frameBytes_, 1, mn, mx,
                   [](const unsigned char* s) { return int16_t((int(s[0]) - 128) * 256); });
        return;
    case Kind::Wide: {
        // The two most significant bytes of a wider sample: sign and all that shows.
        const int32_t top = sampleBytes_ - 2;
        ReduceEach(p, frames, channels_, frameBytes_, sampleBytes_, mn, mx,
                   [top](const unsigned char* s) { return LoadS16(s + top); });
        return;
    }
    case Kind::F32:
        ReduceEach(p, frames, channels_, frameBytes_, 4, mn, mx, [](const unsigned char* s) {
            float v;
            // Copied, because a sample in the buffer need not be aligned for a float.
            std::memcpy(&v, s, 4);
            return FromFloat(v);
        });
        return;
    case Kind::F64:
        ReduceEach(p, frames, channels_, frameBytes_, 8, mn, mx, [](const unsigned char* s) {
            double v;
            std::memcpy(&v, s, 8);
            return FromFloat(v);
        });
        return;
    case Kind::None:
        return;
    }
}

// The extremes go back to values that the next sample replaces. Callers make sure the block holds
// a frame, otherwise the pair would read as "no audio".
void PeakScanner::EmitBlock()
{
    for (int32_t c = 0; c < channels_; ++c) {
        finest_.Peaks.push_back({min_[size_t(c)], max_[size_t(c)]});
        min_[size_t(c)] = INT16_MAX;
        max_[size_t(c)] = INT16_MIN;
    }
    ++finest_.Blocks;
    inBlock_ = 0;
}

// Splits the input at block borders. With blocks of 256 and 200 frames already in, 400 new ones
// are taken as 56, 256 and 88, and the last 88 wait for the next call or Finish.
void PeakScanner::Feed(const unsigned char* bytes, int64_t frames)
{
    if (!Valid())
        return;
    // Frames beyond the promised length are ignored.
    frames = std::min(frames, frames_ - fed_);
    while (frames > 0) {
        const int64_t n = std::min(frames, finest_.FramesPerBlock - inBlock_);
        Reduce(bytes, n);
        bytes += n * frameBytes_;
        frames -= n;
        fed_ += n;
        inBlock_ += n;
        if (inBlock_ == finest_.FramesPerBlock)
            EmitBlock();
    }
}

// Ends the scan: the unfinished block is written out and the level moved away. Frames is what was
// really fed, and Complete needs both the caller's word and the full promised length.
PeakSummary PeakScanner::Finish(bool complete)
{
    if (!Valid())
        return {};
    if (inBlock_ > 0)
        EmitBlock();
    PeakLevel finest = std::move(finest_);
    finest_ = {};
    return WithLevels(std::move(finest), channels_, sampleRate_, fed_, complete && fed_ == frames_);
}

// Works on a copy, so feeding can go on. The unfinished block is left out of both the blocks and
// the frame count, which keeps the two in step.
PeakSummary PeakScanner::Snapshot() const
{
    if (!Valid())
        return {};
    return WithLevels(PeakLevel(finest_), channels_, sampleRate_, fed_ - inBlock_, false);
}

AudioData LocateAudioData(FileHandle& file)
{
    AudioData d;
    const int64_t length = file.Length();
    const WavHeader h = LocateWavHeader(file, length);
    if (!h.Ok())
        return d;
    d.Format = h.Format;
    d.Offset = h.Data.dwDataOffset;
    const int32_t frameBytes = h.Format.FrameBytes();
    // Only what the file holds: a data size beyond its end is not trusted.
    const int64_t bytes = std::min<int64_t>(int64_t(h.Data.cksize), std::max<int64_t>(length - d.Offset, 0));
    // An incomplete frame at the end is dropped: 1003 bytes of 4-byte frames are 250 frames.
    d.Frames = frameBytes > 0 ? bytes / frameBytes : 0;
    d.Ok = frameBytes > 0;
    return d;
}

namespace {
// Frames [first, first + count) of the audio into blocks of fpb frames; `done` counts
// the frames read (shared by the parts of one scan), reported by `control`.
ScanResult ScanRange(FileHandle& file, const AudioData& d, int64_t first, int64_t count, int64_t fpb,
                     const ScanControl& control, std::atomic<int64_t>& done)
{
    // Reports after each read. The part that starts the file also hands out a snapshot when its
    // frames cross a sixteenth of the whole file: at 1,600,000 frames, about every 100,000.
    ScanResult r;
    PeakScanner scanner(d.Format, count, fpb);
    if (!file.Seek(d.Offset + first * scanner.FrameBytes())) {
        r.Status = ScanStatus::ReadError;
        return r;
    }
    const int64_t frameBytes = scanner.FrameBytes();
    // Whole frames per read: 43690 for 6-byte frames, and at least one however large a frame is.
    const int64_t perRead = std::max<int64_t>(ReadBytes / frameBytes, 1);
    std::vector<unsigned char> buffer(size_t(perRead * frameBytes));
    for (int64_t read = 0; read < count;) {
        if (Cancelled(control)) {
            r.Status = ScanStatus::Cancelled;
            return r;
        }
        const int64_t want = std::min(perRead, count - read);
        const size_t got = file.Read(buffer.data(), size_t(want * frameBytes));
        // A read that ends inside a frame is cut to whole frames. It then counts as short and ends
        // the loop, so no later read starts in the middle of a frame.
        const int64_t frames = int64_t(got) / frameBytes;
        scanner.Feed(buffer.data(), frames);
        read += frames;
        // fetch_add returns the old count; adding this read's frames gives the sum over all parts
        // at that moment.
        const int64_t all = done.fetch_add(frames) + frames;
        if (control.Progress)
            control.Progress(all, d.Frames);
        // The part from the file's start, read so far: what can be counted while a scan runs.
        if (control.Partial && first == 0 && read < count && read * 16 / d.Frames != (read - frames) * 16 / d.Frames)
            control.Partial(scanner.Snapshot());
        if (frames < want) {
            // Shorter than its header said (cut while being read): what was read stands.
            r.Status = file.HadReadError() ? ScanStatus::ReadError : ScanStatus::Ok;
            break;
        }
    }
    // Passing true does not hide a short read: Finish compares the frames fed with the count asked
    // for.
    r.Summary = scanner.Finish(true);
    return r;
}
}  // namespace

// On Linux the process's affinity mask counts, so a program confined to 2 of 16 cores gets 2.
// Elsewhere, or if that call fails, the hardware count is used, which may be 0 when unknown.
int UsableCores()
{
#if defined(__linux__)
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(CPU_COUNT(&set), 1);
#endif
    return int(std::max(std::thread::hardware_concurrency(), 1u));
}

ScanResult ScanPeaks(FileHandle& file, const ScanControl& control) { return ScanPeaksInParts(file, {}, 1, control); }

// The calling thread reads the first part through `file`; other parts need `open`. Progress and
// Partial therefore run on the caller's thread and need no locking of their own.
ScanResult ScanPeaksInParts(FileHandle& file, const std::function<std::unique_ptr<FileHandle>()>& open, int parts,
                            const ScanControl& control)
{
    ScanResult r;
    const AudioData d = LocateAudioData(file);
    // Reads no audio: it checks the format and picks the block size that the parts must share.
    const PeakScanner whole(d.Format, d.Frames);
    if (!d.Ok || !whole.Valid() || !file.Seek(d.Offset)) {
        r.Status = ScanStatus::NotWav;
        return r;
    }
    const int64_t fpb = whole.FramesPerBlock();
    const int64_t blocks = (d.Frames + fpb - 1) / fpb;
    const int64_t blocksPerPart = std::max<int64_t>(control.MinPartBytes / (fpb * whole.FrameBytes()), 1);
    // If a part must hold 10 blocks and the file has 35, at most 3 parts are made, however many
    // were asked for.
    parts = int(std::clamp<int64_t>(blocks / blocksPerPart, 1, std::max(parts, 1)));
    // Each part through a descriptor of its own, all of the same file.
    std::vector<std::unique_ptr<FileHandle>> files;
    // A failed open, or a path that now leads to another file, costs speed but no data: the audio
    // is divided among the files that did open.
    for (int k = 1; k < parts && open; ++k) {
        auto f = open();
        if (!f || !(f->Identity() == file.Identity()))
            break;
        files.push_back(std::move(f));
    }
    parts = int(files.size()) + 1;
    // Parts of whole blocks, so that their blocks are the single scan's.
    std::vector<ScanResult> results(static_cast<size_t>(parts));
    std::atomic<int64_t> done{0};
    // The division comes before the multiplication, so starts fall on blocks: 10 blocks in 3 parts
    // begin at 0, 3 and 6. The minimum trims the end where the last block is not full.
    const auto firstFrame = [&](int k) { return std::min(d.Frames, blocks * k / parts * fpb); };
    const auto scanPart = [&](int k, FileHandle& f, const ScanControl& c) {
        results[size_t(k)] = ScanRange(f, d, firstFrame(k), firstFrame(k + 1) - firstFrame(k), fpb, c, done);
    };
    ScanControl quiet = control;  // the other parts only count; the first reports for all
    quiet.Progress = nullptr;
    // Threads write to separate elements of results, and what they refer to stays alive until the
    // joins below.
    std::vector<std::thread> threads;
    for (int k = 1; k < parts; ++k)
        threads.emplace_back(scanPart, k, std::ref(*files[size_t(k - 1)]), std::cref(quiet));
    scanPart(0, file, control);
    for (std::thread& t : threads)
        t.join();
    // The first part may finish before the others, so its last report can fall short of the total.
    if (parts > 1 && control.Progress)
        control.Progress(done.load(), d.Frames);

    // The parts in order, up to the first that came up short.
    PeakLevel finest;
    finest.FramesPerBlock = fpb;
    int64_t frames = 0;
    for (int k = 0; k < parts; ++k) {
        ScanResult& part = results[size_t(k)];
        if (part.Status == ScanStatus::Cancelled)
            return part;
        if (!part.Summary.Levels.empty()) {
            PeakLevel& level = part.Summary.Levels.front();
            finest.Peaks.insert(finest.Peaks.end(), level.Peaks.begin(), level.Peaks.end());
            finest.Blocks += level.Blocks;
        }
        frames += part.Summary.Frames;
        r.Status = part.Status;
        // Blocks are placed by position alone. Adding a later part after a short one would shift
        // its peaks to an earlier time, so the summary ends at the gap.
        if (part.Status != ScanStatus::Ok || part.Summary.Frames < firstFrame(k + 1) - firstFrame(k))
            break;
    }
    r.Summary = WithLevels(std::move(finest), d.Format.nChannels, whole.SampleRate(), frames, frames == d.Frames);
    return r;
}

// Seeks to each block and reads up to 512 frames from its start. The result has the full length
// but is marked incomplete, since the rest of a longer block is unseen.
ScanResult QuickPeaks(FileHandle& file, int places, const ScanControl& control)
{
    ScanResult r;
    const AudioData d = LocateAudioData(file);
    PeakScanner probe(d.Format, d.Frames);
    if (!d.Ok || !probe.Valid()) {
        r.Status = ScanStatus::NotWav;
        return r;
    }
    // One block per place, a short stretch read at its start.
    places = std::max(places, 1);
    // Rounding up to a power of two can give fewer places than asked: 10,000,000 frames over 1024
    // places need 9766 each, become 16384, and leave 611 blocks.
    const int64_t fpb = int64_t(std::bit_ceil(uint64_t(std::max<int64_t>((d.Frames + places - 1) / places, 1))));
    const int64_t blocks = (d.Frames + fpb - 1) / fpb;
    const int64_t window = std::min<int64_t>(fpb, 512);
    const int64_t frameBytes = probe.FrameBytes();
    std::vector<unsigned char> buffer(size_t(window * frameBytes));
    WavFormat format = d.Format;
    PeakLevel level;
    level.FramesPerBlock = fpb;
    for (int64_t b = 0; b < blocks; ++b) {
        if (Cancelled(control)) {
            r.Status = ScanStatus::Cancelled;
            return r;
        }
        const int64_t first = b * fpb;
        const int64_t want = std::min(window, d.Frames - first);
        int64_t frames = 0;
        if (file.Seek(d.Offset + first * frameBytes))
            frames = int64_t(file.Read(buffer.data(), size_t(want * frameBytes))) / frameBytes;
        // The stretch as one block: reduced in one pass.
        PeakScanner one(format, frames, std::max<int64_t>(frames, 1));
        one.Feed(buffer.data(), frames);
        const PeakSummary s = one.Finish(true);
        const PeakLevel& coarsest = s.Levels.back();
        for (int32_t c = 0; c < format.nChannels; ++c) {
            // Stays at silence when the stretch could not be read, so the block still has its pair
            // and later ones keep their place. Otherwise the first pair replaces it, so that zero
            // does not widen the range.
            PeakPair p{0, 0};
            for (int64_t i = 0; i < coarsest.Blocks; ++i) {
                const PeakPair& q = s.At(coarsest, i, c);
                p = i == 0 ? q : PeakPair{std::min(p.Min, q.Min), std::max(p.Max, q.Max)};
            }
            level.Peaks.push_back(p);
        }
        ++level.Blocks;
        // Counts the position in the file, skipped frames included, so the report ends at the full
        // length.
        if (control.Progress)
            control.Progress(first + want, d.Frames);
    }
    r.Summary = WithLevels(std::move(level), format.nChannels, probe.SampleRate(), d.Frames, false);
    return r;
}

// Runs the work on a thread while the caller's thread polls about every 30 ms. A poll returning
// false cancels, and the result is then false even if the work had just finished. An empty poll
// cannot cancel.
bool RunScanOnWorker(const std::function<void(const ScanControl&)>& work, const ScanPoll& poll)
{
    std::atomic<bool> cancel{false}, finished{false};
    std::atomic<int64_t> done{0}, total{0};
    ScanControl control;
    control.Cancel = &cancel;
    // Until the first report the poll is given 0 of 0, so it must not divide by the total.
    control.Progress = [&](int64_t d, int64_t t) {
        total.store(t, std::memory_order_relaxed);
        done.store(d, std::memory_order_relaxed);
    };
    // The worker refers to this function's locals, which is why the join comes before the return
    // on a cancel too. The work must let no exception out, as that would end the program.
    std::thread worker([&] {
        work(control);
        finished = true;
    });
    // Asked at least once, so that a cancel is seen however quick the work.
    do {
        if (poll && !poll(done.load(std::memory_order_relaxed), total.load(std::memory_order_relaxed)))
            cancel = true;
        if (!finished)
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
    } while (!finished && !cancel);
    worker.join();
    return !cancel;
}
