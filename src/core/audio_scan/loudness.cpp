#include "audio_scan/loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

#include "riff/riff_file.h"

namespace {
constexpr int Mode = EBUR128_MODE_I | EBUR128_MODE_LRA;
}

struct LoudnessScanner::Meter {
    // Each part is made when its first frames arrive and given back once the span's last
    // are in, by the task that feeds it: only the spans being read hold memory (a meter
    // holds megabytes of windows), whatever the number of cues.
    ebur128_state* State = nullptr;  // loudness and range of exactly the span
    // The true peak has a meter of its own per channel (the channels run side by side)
    // that starts a little before the span: the oversampling filter's history then holds
    // the audio before it, not a jump from silence that would ring above the real peak.
    std::vector<ebur128_state*> PeakStates;
    LoudnessSpan Span;
    // The album's meter hears only these stretches of its span (empty: all of it) and
    // measures no peak.
    std::vector<LoudnessSpan> Parts;
    bool WithPeak = true;
    int64_t PeakBegin = 0;
    int64_t PeakDelay = 0;  // frames the oversampled output lags behind its input
    int32_t Channels = 0;
    bool LoudnessDone = false;
    std::vector<char> PeakDone;
    LoudnessValues Result;
    int64_t Fed = 0, InStep = 0, Step = 0, Rate = 0;
    double MaxMomentary = -INFINITY, MaxShortTerm = -INFINITY;
    std::vector<double> Peaks;  // linear, per channel, of the span's own frames

    void Prepare()
    {
        PeakStates.assign(size_t(WithPeak ? Channels : 0), nullptr);
        PeakDone.assign(PeakStates.size(), 0);
        Peaks.assign(size_t(Channels), 0.0);
    }
    ~Meter()
    {
        CloseLoudness();
        for (size_t c = 0; c < PeakStates.size(); ++c)
            ClosePeak(c);
    }
    // The loudness figures kept, its memory given back.
    void CloseLoudness();
    void ClosePeak(size_t channel)
    {
        if (PeakStates[channel])
            ebur128_destroy(&PeakStates[channel]);
        PeakDone[channel] = 1;
    }
    // The maxima of the sliding windows, once the windows are full.
    void StepDone()
    {
        double v = 0;
        if (Fed * 10 >= Rate * 4 && ebur128_loudness_momentary(State, &v) == EBUR128_SUCCESS)
            MaxMomentary = std::max(MaxMomentary, v);
        if (Fed >= Rate * 3 && ebur128_loudness_shortterm(State, &v) == EBUR128_SUCCESS)
            MaxShortTerm = std::max(MaxShortTerm, v);
        InStep = 0;
    }
    template <class T, class AddFrames>
    void Add(const T* samples, int64_t frames, int32_t channels, AddFrames add)
    {
        while (frames > 0) {
            const int64_t n = std::min(frames, Step - InStep);
            add(State, samples, size_t(n));
            samples += n * channels;
            frames -= n;
            Fed += n;
            InStep += n;
            if (InStep == Step)
                StepDone();
        }
    }
    // One channel's frames from `at` (in the file) on, some of which may lie before the
    // span. The output for the span's first frames arrives PeakDelay frames later; what
    // comes before belongs to the audio before the span.
    template <class T, class AddFrames>
    void AddPeak(size_t channel, const T* samples, int64_t at, int64_t frames, AddFrames add)
    {
        ebur128_state* st = PeakStates[channel];
        const int64_t counted = std::min(Span.Begin + PeakDelay, Span.End - 1);
        const int64_t before = std::clamp<int64_t>(counted - at, 0, frames);
        if (before > 0)
            add(st, samples, size_t(before));
        if (frames - before <= 0)
            return;
        add(st, samples + before, size_t(frames - before));
        double v = 0;
        if (ebur128_prev_true_peak(st, 0, &v) == EBUR128_SUCCESS)
            Peaks[channel] = std::max(Peaks[channel], v);
    }
    bool HearsLoudness(int64_t first, int64_t last) const
    {
        return !LoudnessDone && Span.Begin < last && Span.End > first;
    }
    bool HearsPeak(size_t channel, int64_t first, int64_t last) const
    {
        return !PeakDone[channel] && PeakBegin < last && Span.End > first;
    }
    template <class T, class AddFrames>
    void FeedLoudness(const T* portion, int64_t first, int64_t last, int32_t channels, AddFrames add)
    {
        if (!State && !(State = ebur128_init(unsigned(Channels), unsigned(Rate), Mode))) {
            LoudnessDone = true;  // no memory: this span shows no figures
            return;
        }
        const std::vector<LoudnessSpan> whole{Span};
        for (const LoudnessSpan& part : Parts.empty() ? whole : Parts) {
            const int64_t from = std::max(part.Begin, first), to = std::min(part.End, last);
            if (to > from)
                Add(portion + (from - first) * channels, to - from, channels, add);
        }
        if (Span.End <= last)
            CloseLoudness();
    }
    template <class T, class AddFrames>
    void FeedPeak(size_t channel, const T* plane, int64_t first, int64_t last, AddFrames add)
    {
        ebur128_state*& st = PeakStates[channel];
        if (!st && !(st = ebur128_init(1, unsigned(Rate), EBUR128_MODE_TRUE_PEAK))) {
            PeakDone[channel] = 1;
            return;
        }
        const int64_t from = std::max(PeakBegin, first), to = std::min(Span.End, last);
        if (to > from)
            AddPeak(channel, plane + (from - first), from, to - from, add);
        if (Span.End <= last)
            ClosePeak(channel);
    }
};

namespace {
// Frames the peak meter hears before its span beyond the filter's delay: more than the
// oversampling filter holds.
constexpr int64_t PeakPreRoll = 48;

// How many frames libebur128's true peak output lags behind its input at this rate: an
// impulse's interpolated peak comes out that many calls later (its sample peak at once).
int64_t TruePeakDelay(uint32_t rate)
{
    ebur128_state* st = ebur128_init(1, rate, EBUR128_MODE_TRUE_PEAK);
    if (!st)
        return 0;
    int64_t delay = 0;
    double loudest = 0;
    for (int64_t i = 0; i < 128; ++i) {
        const float v = i == 0 ? 1.0f : 0.0f;
        ebur128_add_frames_float(st, &v, 1);
        double p = 0;
        if (i > 0 && ebur128_prev_true_peak(st, 0, &p) == EBUR128_SUCCESS && p > loudest + 1e-9)
            loudest = p, delay = i;
    }
    ebur128_destroy(&st);
    return loudest > 0.5 ? delay : 0;
}
// Portions read at once: each meter then has enough work to be worth a thread.
constexpr int64_t ReadBytes = 1024 * 1024;

double Decibels(double linear)
{
    return linear > 0 ? 20.0 * std::log10(linear) : -INFINITY;
}

bool Cancelled(const ScanControl& control)
{
    return control.Cancel && control.Cancel->load(std::memory_order_relaxed);
}

// Runs task(i) for every i, on up to as many threads as the machine has cores.
template <class Task>
void RunSideBySide(size_t count, const Task& task)
{
    const size_t threads = std::min<size_t>(count, std::max(1u, std::thread::hardware_concurrency()));
    if (threads <= 1) {
        for (size_t i = 0; i < count; ++i)
            task(i);
        return;
    }
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t i = next++; i < count; i = next++)
            task(i);
    };
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread& t : pool)
        t.join();
}
// The portion to every meter that hears it: each meter's loudness and each of its
// channels' peak are tasks of their own, run side by side.
template <class T, class AddFrames>
void FeedMeters(const std::vector<LoudnessScanner::Meter*>& busy, const std::vector<T>& frames,
                std::vector<std::vector<T>>& planes, int32_t channels, int64_t first, int64_t last, AddFrames add)
{
    const size_t n = size_t(last - first);
    planes.resize(size_t(channels));
    for (size_t c = 0; c < planes.size(); ++c) {
        planes[c].resize(n);
        for (size_t i = 0; i < n; ++i)
            planes[c][i] = frames[i * size_t(channels) + c];
    }
    struct Task {
        LoudnessScanner::Meter* M;
        int32_t Channel;  // -1: the loudness
    };
    std::vector<Task> tasks;
    for (LoudnessScanner::Meter* m : busy) {
        if (m->HearsLoudness(first, last))
            tasks.push_back({m, -1});
        for (size_t c = 0; c < m->PeakStates.size(); ++c)
            if (m->HearsPeak(c, first, last))
                tasks.push_back({m, int32_t(c)});
    }
    RunSideBySide(tasks.size(), [&](size_t i) {
        const Task& t = tasks[i];
        if (t.Channel < 0)
            t.M->FeedLoudness(frames.data(), first, last, channels, add);
        else
            t.M->FeedPeak(size_t(t.Channel), planes[size_t(t.Channel)].data(), first, last, add);
    });
}
}  // namespace

LoudnessScanner::LoudnessScanner(const WavFormat& format, int64_t frames, std::vector<LoudnessSpan> spans,
                                 size_t albumSpans)
    : spans_(std::move(spans)), albumSpans_(std::min(albumSpans, spans_.size()))
{
    const SampleLayout layout = SampleLayoutOf(format);
    channels_ = layout.Channels;
    frameBytes_ = layout.FrameBytes;
    sampleBytes_ = layout.SampleBytes;
    kind_ = layout.Kind;
    const uint32_t rate = format.nSamplesPerSec;
    // libebur128's filters are made for real audio rates.
    if (kind_ == Kind::None || rate < 8 || rate > 2822400) {
        kind_ = Kind::None;
        return;
    }
    frames_ = std::max<int64_t>(frames, 0);
    std::vector<LoudnessSpan> all{{0, frames_}};
    for (LoudnessSpan s : spans_)
        all.push_back({std::clamp<int64_t>(s.Begin, 0, frames_), std::clamp<int64_t>(s.End, 0, frames_)});
    const int64_t delay = TruePeakDelay(rate);
    auto meter = [&](LoudnessSpan span) {
        auto m = std::make_unique<Meter>();
        m->Span = span;
        m->Channels = channels_;
        m->PeakDelay = delay;
        m->PeakBegin = std::max<int64_t>(span.Begin - PeakPreRoll, 0);
        m->Rate = rate;
        m->Step = std::max<int64_t>(rate / 10, 1);
        return m;
    };
    // A rate libebur128 refuses shows here, before any frame.
    ebur128_state* probe = ebur128_init(unsigned(channels_), rate, Mode);
    if (!probe)
        return;
    ebur128_destroy(&probe);
    for (const LoudnessSpan& s : all) {
        meters_.push_back(meter(s));
        meters_.back()->Prepare();
    }
    // The album: every frame of its spans once, in order, as one programme.
    std::vector<LoudnessSpan> parts(all.begin() + 1, all.begin() + 1 + std::ptrdiff_t(albumSpans_));
    std::sort(parts.begin(), parts.end(), [](const LoudnessSpan& a, const LoudnessSpan& b) { return a.Begin < b.Begin; });
    std::vector<LoudnessSpan> merged;
    for (const LoudnessSpan& p : parts)
        if (p.End > p.Begin) {
            if (!merged.empty() && p.Begin <= merged.back().End)
                merged.back().End = std::max(merged.back().End, p.End);
            else
                merged.push_back(p);
        }
    if (!merged.empty()) {
        album_ = meter({merged.front().Begin, merged.back().End});
        album_->Parts = std::move(merged);
        album_->WithPeak = false;
        album_->Prepare();
    }
    valid_ = true;
}

LoudnessScanner::~LoudnessScanner() = default;

void LoudnessScanner::Decode(const unsigned char* p, int64_t frames)
{
    const size_t n = size_t(frames * channels_);
    switch (kind_) {
    case Kind::S16:
        s16_.resize(n);
        std::memcpy(s16_.data(), p, n * 2);
        return;
    case Kind::U8:
        s16_.resize(n);
        for (size_t i = 0; i < n; ++i)
            s16_[i] = int16_t((int(p[i]) - 128) * 256);
        return;
    case Kind::Wide: {
        // The top four bytes of each sample, as the most significant bits of an int.
        s32_.resize(n);
        const int32_t take = std::min(sampleBytes_, 4);
        const int32_t skip = sampleBytes_ - take;
        for (size_t i = 0; i < n; ++i, p += sampleBytes_) {
            uint32_t v = 0;
            for (int32_t b = 0; b < take; ++b)
                v |= uint32_t(p[skip + b]) << (8 * (4 - take + b));
            s32_[i] = int32_t(v);
        }
        return;
    }
    case Kind::F32:
        f32_.resize(n);
        std::memcpy(f32_.data(), p, n * 4);
        return;
    case Kind::F64:
        f64_.resize(n);
        std::memcpy(f64_.data(), p, n * 8);
        return;
    case Kind::None:
        return;
    }
}

void LoudnessScanner::Feed(const unsigned char* bytes, int64_t frames)
{
    if (!valid_)
        return;
    frames = std::min(frames, frames_ - fed_);
    if (frames <= 0)
        return;
    Decode(bytes, frames);
    const int64_t first = fed_, last = fed_ + frames;
    std::vector<Meter*> busy;
    for (auto& m : meters_)
        if (m->PeakBegin < last && m->Span.End > first)
            busy.push_back(m.get());
    if (album_ && album_->HearsLoudness(first, last))
        busy.push_back(album_.get());
    switch (kind_) {
    case Kind::U8:
    case Kind::S16: FeedMeters(busy, s16_, s16Planes_, channels_, first, last, ebur128_add_frames_short); break;
    case Kind::Wide: FeedMeters(busy, s32_, s32Planes_, channels_, first, last, ebur128_add_frames_int); break;
    case Kind::F32: FeedMeters(busy, f32_, f32Planes_, channels_, first, last, ebur128_add_frames_float); break;
    case Kind::F64: FeedMeters(busy, f64_, f64Planes_, channels_, first, last, ebur128_add_frames_double); break;
    case Kind::None: break;
    }
    fed_ = last;
}

namespace {
// The loudness figures of a meter that still holds its state.
LoudnessValues Values(const LoudnessScanner::Meter& m)
{
    LoudnessValues v;
    if (m.Fed == 0 || !m.State)
        return v;
    // A span cut short by the end of what was read still reports what it heard.
    v.Measured = true;
    double d = 0;
    if (ebur128_loudness_global(m.State, &d) == EBUR128_SUCCESS)
        v.Integrated = d;
    if (ebur128_loudness_range(m.State, &d) == EBUR128_SUCCESS && std::isfinite(d))
        v.Range = d;
    // The peak is the channels' meters' (Finish): they may still run beside this one.
    v.MaxMomentary = m.MaxMomentary;
    v.MaxShortTerm = m.MaxShortTerm;
    return v;
}
}  // namespace

void LoudnessScanner::Meter::CloseLoudness()
{
    if (State) {
        Result = Values(*this);
        ebur128_destroy(&State);
    }
    LoudnessDone = true;
}

LoudnessReport LoudnessScanner::Finish()
{
    LoudnessReport r;
    if (!valid_) {
        r.Status = ScanStatus::NotWav;
        return r;
    }
    // A span cut short by the end of what was read still reports what it heard.
    auto result = [](Meter& m) {
        m.CloseLoudness();
        for (size_t c = 0; c < m.PeakStates.size(); ++c)
            m.ClosePeak(c);
        LoudnessValues v = m.Result;
        const double peak = m.Peaks.empty() ? 0.0 : *std::max_element(m.Peaks.begin(), m.Peaks.end());
        v.TruePeakLinear = peak;
        v.TruePeak = Decibels(peak);
        return v;
    };
    r.File = result(*meters_.front());
    for (size_t i = 1; i < meters_.size(); ++i)
        r.Spans.push_back(result(*meters_[i]));
    if (album_) {
        album_->CloseLoudness();
        r.SpansIntegrated = album_->Result.Integrated;
    }
    return r;
}

namespace {
// One read of the audio data, each portion handed to `feed`.
template <class Feed>
ScanStatus ReadAudio(FileHandle& file, const AudioData& d, int64_t frameBytes, const ScanControl& control, Feed feed)
{
    if (!file.Seek(d.Offset))
        return ScanStatus::ReadError;
    const int64_t perRead = std::max<int64_t>(ReadBytes / frameBytes, 1);
    std::vector<unsigned char> buffer(size_t(perRead * frameBytes));
    int64_t done = 0;
    while (done < d.Frames) {
        if (Cancelled(control))
            return ScanStatus::Cancelled;
        const int64_t want = std::min(perRead, d.Frames - done);
        const size_t got = file.Read(buffer.data(), size_t(want * frameBytes));
        const int64_t frames = int64_t(got) / frameBytes;
        feed(buffer.data(), frames);
        done += frames;
        if (control.Progress)
            control.Progress(done, d.Frames);
        if (frames < want)
            // Shorter than its header said (cut while being read): what was read stands.
            return file.HadReadError() ? ScanStatus::ReadError : ScanStatus::Ok;
    }
    return ScanStatus::Ok;
}
}  // namespace

LoudnessReport ScanLoudness(FileHandle& file, const std::vector<LoudnessSpan>& spans, const ScanControl& control,
                            size_t albumSpans)
{
    const AudioData d = LocateAudioData(file);
    LoudnessScanner meter(d.Format, d.Frames, spans, albumSpans);
    if (!d.Ok || !meter.Valid())
        return {ScanStatus::NotWav, {}, {}, -INFINITY};
    const ScanStatus status =
        ReadAudio(file, d, meter.FrameBytes(), control,
                  [&](const unsigned char* p, int64_t frames) { meter.Feed(p, frames); });
    if (status == ScanStatus::Cancelled)
        return {ScanStatus::Cancelled, {}, {}, -INFINITY};
    LoudnessReport r = meter.Finish();
    r.Status = status;
    return r;
}

LoudnessReport ScanLoudnessOnWorker(FileHandle& file, const std::vector<LoudnessSpan>& spans, const LoudnessPoll& poll,
                                    size_t albumSpans)
{
    LoudnessReport report;
    RunScanOnWorker([&](const ScanControl& control) { report = ScanLoudness(file, spans, control, albumSpans); }, poll);
    return report;
}

PeaksAndLoudness ScanPeaksAndLoudness(FileHandle& file, const std::vector<LoudnessSpan>& spans,
                                      const ScanControl& control)
{
    PeaksAndLoudness out;
    const AudioData d = LocateAudioData(file);
    PeakScanner peaks(d.Format, d.Frames);
    LoudnessScanner meter(d.Format, d.Frames, spans);
    if (!d.Ok || !peaks.Valid() || !meter.Valid()) {
        out.Peaks.Status = out.Loudness.Status = ScanStatus::NotWav;
        return out;
    }
    const ScanStatus status = ReadAudio(file, d, meter.FrameBytes(), control, [&](const unsigned char* p, int64_t n) {
        peaks.Feed(p, n);
        meter.Feed(p, n);
    });
    out.Peaks.Status = out.Loudness.Status = status;
    if (status == ScanStatus::Cancelled)
        return out;
    out.Peaks.Summary = peaks.Finish(true);
    out.Loudness = meter.Finish();
    out.Loudness.Status = status;
    return out;
}
