#include "audio_scan/track_finder.h"

#include <algorithm>
#include <cmath>

#include "riff/riff_file.h"

namespace {
// A loud run this short between silences is a click or a crackle, not music.
constexpr double ClickSeconds = 0.02;

// Blocks [Begin, End) of one track's sound.
struct Span {
    int64_t Begin = 0, End = 0;
};

// Full scale of the summary's 16-bit samples.
constexpr double FullScale = 32768.0;

bool Cancelled(const ScanControl& control)
{
    return control.Cancel && control.Cancel->load(std::memory_order_relaxed);
}

// A block of at least this long sees a whole swing of anything audible, so a bass note's
// slow peak is never taken for silence.
constexpr double ShortestBlockSeconds = 0.02;

// The summary's finest blocks joined into analysis blocks of at least ShortestBlockSeconds.
struct Blocks {
    int64_t Frames = 0;  // per block
    int64_t Count = 0;
    int32_t Channels = 0;
    std::vector<PeakPair> Peaks;  // Count x Channels
    const PeakPair& At(int64_t block, int32_t channel) const { return Peaks[size_t(block * Channels + channel)]; }
};

Blocks AnalysisBlocks(const PeakSummary& summary)
{
    const PeakLevel& fine = summary.Finest();
    const int64_t join = std::max<int64_t>(
        1, (int64_t(std::ceil(ShortestBlockSeconds * summary.SampleRate)) + fine.FramesPerBlock - 1) / fine.FramesPerBlock);
    Blocks b;
    b.Frames = fine.FramesPerBlock * join;
    b.Count = (fine.Blocks + join - 1) / join;
    b.Channels = summary.Channels;
    b.Peaks.assign(size_t(b.Count * b.Channels), PeakPair{INT16_MAX, INT16_MIN});
    for (int64_t f = 0; f < fine.Blocks; ++f)
        for (int32_t c = 0; c < b.Channels; ++c) {
            const PeakPair& from = summary.At(fine, f, c);
            PeakPair& to = b.Peaks[size_t(f / join * b.Channels + c)];
            to.Min = std::min(to.Min, from.Min);
            to.Max = std::max(to.Max, from.Max);
        }
    return b;
}

// Whether each block is silent: half its peak-to-peak span under the threshold on every
// channel, so a DC offset counts for nothing.
std::vector<char> SilentBlocks(const Blocks& blocks, double threshold)
{
    std::vector<char> silent(size_t(blocks.Count), 1);
    const double span = 2.0 * threshold;
    for (int64_t b = 0; b < blocks.Count; ++b)
        for (int32_t c = 0; c < blocks.Channels; ++c) {
            const PeakPair& p = blocks.At(b, c);
            if (!p.Empty() && double(p.Max) - double(p.Min) >= span) {
                silent[size_t(b)] = 0;
                break;
            }
        }
    return silent;
}

// Short loud runs with silence beside them (or the file's edge on one side) become silence.
void AbsorbClicks(std::vector<char>& silent, int64_t clickBlocks)
{
    const int64_t n = int64_t(silent.size());
    for (int64_t b = 0; b < n;) {
        if (silent[size_t(b)]) {
            ++b;
            continue;
        }
        int64_t e = b;
        while (e < n && !silent[size_t(e)])
            ++e;
        if (e - b <= clickBlocks && (b > 0 || e < n))
            std::fill(silent.begin() + b, silent.begin() + e, 1);
        b = e;
    }
}

// The sounds between pauses of at least minSilence frames; silence at the file's start
// comes before the first sound whatever its length.
std::vector<Span> Sounds(const std::vector<char>& silent, int64_t framesPerBlock, int64_t minSilence)
{
    std::vector<Span> sounds;
    const int64_t n = int64_t(silent.size());
    for (int64_t b = 0; b < n;) {
        int64_t q = b;
        while (q < n && silent[size_t(q)])
            ++q;
        if (q == n)
            break;
        int64_t e = q;
        while (e < n && !silent[size_t(e)])
            ++e;
        const bool pause = b == 0 || (q - b) * framesPerBlock >= minSilence;
        if (sounds.empty() || pause)
            sounds.push_back({q, e});
        else
            sounds.back().End = e;
        b = e;
    }
    return sounds;
}

// A track shorter than minTrack joins the one before it; the first joins the next.
std::vector<Span> JoinShortTracks(const std::vector<Span>& sounds, int64_t minTrack,
                                  const std::function<int64_t(const Span&)>& frames)
{
    std::vector<Span> kept;
    for (const Span& s : sounds) {
        if (kept.empty())
            kept.push_back(s);
        else if (kept.size() == 1 && frames(kept[0]) < minTrack)
            kept[0].End = s.End;
        else if (frames(s) < minTrack)
            kept.back().End = s.End;
        else
            kept.push_back(s);
    }
    return kept;
}

// The middle of each channel's range in a silent block: the DC offset there.
std::vector<double> Centres(const Blocks& blocks, int64_t block)
{
    std::vector<double> centre(size_t(blocks.Channels));
    for (int32_t c = 0; c < blocks.Channels; ++c) {
        const PeakPair& p = blocks.At(block, c);
        centre[size_t(c)] = p.Empty() ? 0.0 : (double(p.Min) + double(p.Max)) / 2.0;
    }
    return centre;
}

bool Loud(const int16_t* frame, const std::vector<double>& centre, double threshold)
{
    for (size_t c = 0; c < centre.size(); ++c)
        if (std::fabs(double(frame[c]) - centre[c]) >= threshold)
            return true;
    return false;
}
}  // namespace

bool TrackFindSettingsValid(const TrackFindSettings& s)
{
    return std::isfinite(s.ThresholdDb) && s.ThresholdDb >= -120.0 && s.ThresholdDb <= 0.0 &&
           std::isfinite(s.ShortestSilence) && s.ShortestSilence > 0 && std::isfinite(s.ShortestTrack) &&
           s.ShortestTrack > 0 && std::isfinite(s.LeadIn) && s.LeadIn >= 0 && std::isfinite(s.KeepAfter) &&
           s.KeepAfter >= 0;
}

TrackFindResult FindTracks(const PeakSummary& summary, const TrackFindSettings& settings, const FrameReader& reader,
                           const ScanControl& control)
{
    TrackFindResult r;
    if (summary.Empty() || summary.Channels <= 0 || summary.SampleRate <= 0 || !TrackFindSettingsValid(settings))
        return r;
    const Blocks blocks = AnalysisBlocks(summary);
    const int64_t fpb = blocks.Frames;
    const int64_t rate = summary.SampleRate;
    const double threshold = FullScale * std::pow(10.0, settings.ThresholdDb / 20.0);
    // Seconds become frames truncated toward zero, as everywhere in the program.
    const auto framesOf = [rate](double seconds) { return int64_t(std::min(seconds * double(rate), 9.0e18)); };

    std::vector<char> silent = SilentBlocks(blocks, threshold);
    // A click may straddle two blocks.
    AbsorbClicks(silent, 1 + (framesOf(ClickSeconds) + fpb - 1) / fpb);
    const auto spanFrames = [&](const Span& s) { return std::min(s.End * fpb, summary.Frames) - s.Begin * fpb; };
    const std::vector<Span> tracks = JoinShortTracks(Sounds(silent, fpb, framesOf(settings.ShortestSilence)),
                                                     framesOf(settings.ShortestTrack), spanFrames);

    r.Tolerance = reader ? 0 : fpb;
    std::vector<int16_t> samples;
    const size_t channels = size_t(summary.Channels);
    const int64_t leadIn = framesOf(settings.LeadIn);
    int64_t pauseStart = 0;
    for (const Span& s : tracks) {
        if (Cancelled(control)) {
            r.Status = ScanStatus::Cancelled;
            r.Tracks.clear();
            return r;
        }
        FoundTrack t;
        t.SoundStart = s.Begin * fpb;
        t.SoundEnd = std::min(s.End * fpb, summary.Frames);
        // The block before the sound and the one after it are silent: their middles are
        // what "no sound" means at this place, whatever the DC offset.
        if (reader && s.Begin > 0) {
            const int64_t count = std::min(fpb, summary.Frames - t.SoundStart);
            if (reader(t.SoundStart, count, samples) && samples.size() == size_t(count) * channels) {
                const std::vector<double> centre = Centres(blocks, s.Begin - 1);
                for (int64_t i = 0; i < count; ++i)
                    if (Loud(&samples[size_t(i) * channels], centre, threshold)) {
                        t.SoundStart += i;
                        break;
                    }
            } else {
                r.Status = ScanStatus::ReadError;
                r.Tolerance = fpb;
            }
        }
        if (reader && s.End < blocks.Count) {
            const int64_t first = (s.End - 1) * fpb;
            if (reader(first, fpb, samples) && samples.size() == size_t(fpb) * channels) {
                const std::vector<double> centre = Centres(blocks, s.End);
                for (int64_t i = fpb - 1; i >= 0; --i)
                    if (Loud(&samples[size_t(i) * channels], centre, threshold)) {
                        t.SoundEnd = first + i + 1;
                        break;
                    }
            } else {
                r.Status = ScanStatus::ReadError;
                r.Tolerance = fpb;
            }
        }
        t.Start = std::max(t.SoundStart - leadIn, pauseStart);
        pauseStart = t.SoundEnd;
        r.Tracks.push_back(t);
    }
    return r;
}

FrameReader FileFrameReader(FileHandle& file, const AudioData& data)
{
    return [&file, data](int64_t first, int64_t count, std::vector<int16_t>& out) {
        out.clear();
        const int64_t frameBytes = data.Format.FrameBytes();
        const int64_t channels = data.Format.nChannels;
        if (!data.Ok || channels <= 0 || first < 0 || count < 0 || first + count > data.Frames)
            return false;
        std::vector<unsigned char> bytes(size_t(count * frameBytes));
        if (!file.Seek(data.Offset + first * frameBytes) || !ReadExactly(file, bytes.data(), bytes.size()))
            return false;
        // A scanner over so few frames makes blocks of one frame: each sample decoded
        // and scaled exactly as the summary's were.
        out.reserve(size_t(count * channels));
        for (int64_t done = 0; done < count;) {
            const int64_t n = std::min<int64_t>(count - done, MaxFinestPairs / channels);
            PeakScanner one(data.Format, n);
            if (!one.Valid())
                return false;
            one.Feed(bytes.data() + done * frameBytes, n);
            const PeakSummary s = one.Finish(true);
            for (const PeakPair& p : s.Finest().Peaks)
                out.push_back(p.Max);
            done += n;
        }
        return true;
    };
}

TrackFindResult FindTracksInFile(FileHandle& file, const TrackFindSettings& settings, const ScanControl& control)
{
    ScanResult scan = ScanPeaks(file, control);
    if (scan.Status != ScanStatus::Ok) {
        TrackFindResult r;
        r.Status = scan.Status;
        return r;
    }
    return FindTracks(scan.Summary, settings, FileFrameReader(file, LocateAudioData(file)), control);
}
