// Loudness against the EBU's test signals (Tech 3341 and 3342, generated here), over
// the sample formats, per stretch, and the one read that feeds both scans.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <numbers>
#include <thread>

#include "audio_scan/loudness.h"
#include "riff/memory_files.h"
#include "wav_builder.h"

namespace {

// Parts of a test signal: a 1 kHz (or other) sine at a level, per channel.
struct Tone {
    double Seconds;
    double Dbfs;
    double Hz = 1000;
    double PhaseDegrees = 0;
};

std::vector<double> Signal(const std::vector<Tone>& tones, int rate)
{
    std::vector<double> out;
    for (const Tone& t : tones) {
        const double amp = std::pow(10.0, t.Dbfs / 20.0);
        const int64_t n = int64_t(std::llround(t.Seconds * rate));
        for (int64_t i = 0; i < n; ++i)
            out.push_back(amp * std::sin(2 * std::numbers::pi * t.Hz * double(i) / rate +
                                         t.PhaseDegrees * std::numbers::pi / 180));
    }
    return out;
}

enum class Format { S16, S24, F32, F64, U8 };

// The same samples on every channel, as a WAV image.
std::string Wav(const std::vector<double>& mono, int channels, int rate, Format f = Format::F32)
{
    const int bytes = f == Format::S16 ? 2 : f == Format::S24 ? 3 : f == Format::F64 ? 8 : f == Format::U8 ? 1 : 4;
    const uint16_t tag = f == Format::F32 || f == Format::F64 ? 3 : 1;
    std::string data;
    data.reserve(mono.size() * size_t(channels * bytes));
    for (double v : mono)
        for (int c = 0; c < channels; ++c) {
            char s[8];
            switch (f) {
            case Format::S16: {
                const int16_t x = int16_t(std::lround(std::clamp(v, -1.0, 32767.0 / 32768) * 32768));
                std::memcpy(s, &x, 2);
                break;
            }
            case Format::S24: {
                const int32_t x = int32_t(std::lround(std::clamp(v, -1.0, 1.0 - 1.0 / 8388608) * 8388608));
                s[0] = char(x & 0xFF), s[1] = char(x >> 8 & 0xFF), s[2] = char(x >> 16 & 0xFF);
                break;
            }
            case Format::U8: s[0] = char(std::clamp<long>(std::lround(v * 128) + 128, 0, 255)); break;
            case Format::F32: {
                const float x = float(v);
                std::memcpy(s, &x, 4);
                break;
            }
            case Format::F64: std::memcpy(s, &v, 8); break;
            }
            data.append(s, size_t(bytes));
        }
    return Riff(FmtChunk(tag, uint16_t(channels), uint32_t(rate), uint16_t(bytes * 8)) + Chunk("data", data));
}

LoudnessReport Measure(const std::string& wav, const std::vector<LoudnessSpan>& spans = {},
                       const ScanControl& control = {}, size_t albumSpans = SIZE_MAX)
{
    MemoryFileSystem files;
    files.Put("a.wav", wav);
    return ScanLoudness(*files.OpenRead("a.wav"), spans, control, albumSpans);
}

struct IntegratedCase {
    const char* Name;
    std::vector<Tone> Tones;
    double Lufs;
};

// Tech 3341's cases 1 to 5, stereo at 48 kHz: -23 LUFS within 0.1 LU (case 2: -33).
TEST(Loudness, IntegratedMatchesTheEbuTestCases)
{
    const IntegratedCase cases[] = {
        {"1 kHz at -23 dBFS", {{20, -23}}, -23.0},
        {"1 kHz at -33 dBFS", {{20, -33}}, -33.0},
        {"relative gate", {{10, -36}, {60, -23}, {10, -36}}, -23.0},
        {"both gates", {{10, -72}, {10, -36}, {60, -23}, {10, -36}, {10, -72}}, -23.0},
        {"blocks of different level", {{20, -26}, {20.1, -20}, {20, -26}}, -23.0},
    };
    for (const IntegratedCase& c : cases) {
        const LoudnessReport r = Measure(Wav(Signal(c.Tones, 48000), 2, 48000));
        ASSERT_EQ(r.Status, ScanStatus::Ok) << c.Name;
        EXPECT_TRUE(r.File.Measured) << c.Name;
        EXPECT_NEAR(r.File.Integrated, c.Lufs, 0.1) << c.Name;
    }
}

// Tech 3342's cases 1 to 4: loudness range within 1 LU.
TEST(Loudness, RangeMatchesTheEbuTestCases)
{
    const struct {
        std::vector<Tone> Tones;
        double Lu;
    } cases[] = {
        {{{20, -20}, {20, -30}}, 10},
        {{{20, -20}, {20, -15}}, 5},
        {{{20, -40}, {20, -20}}, 20},
        {{{20, -50}, {20, -35}, {20, -20}, {20, -35}, {20, -50}}, 15},
    };
    for (const auto& c : cases) {
        const LoudnessReport r = Measure(Wav(Signal(c.Tones, 48000), 2, 48000));
        EXPECT_NEAR(r.File.Range, c.Lu, 1.0) << c.Lu;
    }
}

// Tech 3341's true peak cases: a sine at a quarter of the rate, 45 degrees off, has
// samples 3 dB under its peak; the meter must find the peak between them.
TEST(Loudness, TruePeakFindsThePeakBetweenSamples)
{
    const std::vector<double> s = Signal({{2, -6, 12000, 45}}, 48000);
    const LoudnessReport r = Measure(Wav(s, 2, 48000));
    EXPECT_NEAR(r.File.TruePeak, -6.0, 0.4);
    EXPECT_GT(r.File.TruePeak, -7.0);  // the samples alone say -9 dBFS
    EXPECT_NEAR(r.File.TruePeakLinear, 0.5, 0.05);
    // Maxima of the sliding windows: a steady tone's windows all read the same.
    const LoudnessReport steady = Measure(Wav(Signal({{10, -23}}, 48000), 2, 48000));
    EXPECT_NEAR(steady.File.MaxMomentary, -23.0, 0.1);
    EXPECT_NEAR(steady.File.MaxShortTerm, -23.0, 0.1);
}

// A stretch that starts at a loud sample: the peak meter has heard the audio before it,
// so the jump from nothing does not ring above the sine's real peak.
TEST(Loudness, AStretchStartingInLoudAudioHasTheTruePeakOfItsAudio)
{
    const int rate = 44100;
    const std::string wav = Wav(Signal({{3, -6, 997}}, rate), 2, rate);
    std::vector<LoudnessSpan> spans;
    for (int64_t begin = 1000; begin < 1060; begin += 7)
        spans.push_back({begin, 2 * rate});
    const LoudnessReport r = Measure(wav, spans);
    for (size_t i = 0; i < spans.size(); ++i)
        EXPECT_NEAR(r.Spans[i].TruePeak, r.File.TruePeak, 0.05) << "from " << spans[i].Begin;
    EXPECT_NEAR(r.File.TruePeak, -6.0, 0.1);
}

// The same signal in every sample format the player plays gives the same figures.
TEST(Loudness, EverySampleFormatReadsTheSame)
{
    const std::vector<double> s = Signal({{5, -20}, {5, -30}}, 44100);
    for (Format f : {Format::S16, Format::S24, Format::F32, Format::F64}) {
        const LoudnessReport r = Measure(Wav(s, 2, 44100, f));
        EXPECT_NEAR(r.File.Integrated, -22.6, 0.2) << int(f);
        EXPECT_NEAR(r.File.TruePeak, -20.0, 0.1) << int(f);
    }
    // 8 bits are coarse, yet a -20 dBFS tone still reads near its level.
    EXPECT_NEAR(Measure(Wav(s, 2, 44100, Format::U8)).File.TruePeak, -20.0, 0.3);
    // Mono counts one channel, as the standard weighs it: 3 dB under the stereo figure.
    EXPECT_NEAR(Measure(Wav(Signal({{10, -23}}, 48000), 1, 48000)).File.Integrated, -26.0, 0.1);
}

TEST(Loudness, EachSpanHasItsOwnMeterAndTheAlbumJoinsThem)
{
    const int rate = 44100;
    const std::string wav = Wav(Signal({{10, -20}, {10, -30}}, rate), 2, rate);
    // A point at 0 and one at 10 s; a range over the whole file overlapping both.
    const std::vector<LoudnessSpan> spans{{0, 10 * rate}, {10 * rate, 20 * rate}, {0, 20 * rate}, {rate, rate}};
    const LoudnessReport r = Measure(wav, spans);
    ASSERT_EQ(r.Spans.size(), 4u);
    EXPECT_NEAR(r.Spans[0].Integrated, -20.0, 0.1);
    EXPECT_NEAR(r.Spans[1].Integrated, -30.0, 0.1);
    EXPECT_NEAR(r.Spans[2].Integrated, r.File.Integrated, 0.01);
    EXPECT_NEAR(r.Spans[0].TruePeak, -20.0, 0.1);
    EXPECT_NEAR(r.Spans[1].TruePeak, -30.0, 0.1);
    EXPECT_FALSE(r.Spans[3].Measured);  // empty: nothing to hear
    EXPECT_EQ(r.Spans[3].Integrated, -INFINITY);
    // The album figure gates over all spans: close to the file's own.
    EXPECT_NEAR(r.SpansIntegrated, -22.6, 0.3);
}

// A meter holds megabytes of windows: thousands of cues must not hold one each at once.
// (All of them alive would need about 10 GB here.)
TEST(Loudness, ThousandsOfSpansOnlyHoldTheMetersBeingRead)
{
    const int rate = 44100;
    const std::string wav = Wav(Signal({{5, -20}, {5, -30}}, rate), 2, rate, Format::S16);
    std::vector<LoudnessSpan> spans;
    for (int64_t b = 0; b < 10 * rate; b += 100)
        spans.push_back({b, b + 100});
    spans.push_back({0, 5 * rate});
    const LoudnessReport r = Measure(wav, spans, {}, spans.size() - 1);
    ASSERT_EQ(r.Spans.size(), spans.size());
    EXPECT_TRUE(r.Spans[10].Measured);
    EXPECT_NEAR(r.Spans[10].TruePeak, -20.0, 0.2);
    EXPECT_NEAR(r.Spans[spans.size() - 2].TruePeak, -30.0, 0.2);
    EXPECT_NEAR(r.Spans.back().Integrated, -20.0, 0.1);
    // The album of the short spans is the whole file, each frame once.
    EXPECT_NEAR(r.SpansIntegrated, r.File.Integrated, 0.05);
}

TEST(Loudness, SilenceIsMinusInfinityNotANumber)
{
    const LoudnessReport r = Measure(Wav(std::vector<double>(44100 * 2, 0.0), 2, 44100, Format::S16));
    EXPECT_EQ(r.File.Integrated, -INFINITY);
    EXPECT_EQ(r.File.TruePeak, -INFINITY);
    EXPECT_EQ(LoudnessText(r.File.Integrated), "-inf");
    EXPECT_EQ(ReplayGainText(r.File.Integrated), "0.00 dB");
}

TEST(Loudness, ReadsInPortionsGiveTheSameFiguresAsOneRead)
{
    const std::string wav = Wav(Signal({{4, -18, 440}, {3, -28, 3000}}, 44100), 2, 44100, Format::S16);
    MemoryFileSystem files;
    files.Put("a.wav", wav);
    auto file = files.OpenRead("a.wav");
    const AudioData d = LocateAudioData(*file);
    const std::vector<LoudnessSpan> spans{{1000, 200000}};
    auto feed = [&](int64_t portion) {
        LoudnessScanner m(d.Format, d.Frames, spans);
        const std::string bytes = wav.substr(size_t(d.Offset));
        for (int64_t f = 0; f < d.Frames; f += portion)
            m.Feed(reinterpret_cast<const unsigned char*>(bytes.data()) + f * 4, std::min(portion, d.Frames - f));
        return m.Finish();
    };
    const LoudnessReport a = feed(d.Frames), b = feed(777);
    EXPECT_EQ(a.File.Integrated, b.File.Integrated);
    EXPECT_EQ(a.File.Range, b.File.Range);
    EXPECT_EQ(a.File.MaxMomentary, b.File.MaxMomentary);
    EXPECT_EQ(a.Spans[0].Integrated, b.Spans[0].Integrated);
    EXPECT_EQ(a.Spans[0].TruePeak, b.Spans[0].TruePeak);
}

TEST(Loudness, OneReadFeedsThePeaksAndTheLoudness)
{
    const std::string wav = Wav(Signal({{3, -6}}, 44100), 2, 44100, Format::S16);
    MemoryFileSystem files;
    files.Put("a.wav", wav);
    const PeaksAndLoudness both = ScanPeaksAndLoudness(*files.OpenRead("a.wav"), {{0, 44100}});
    const ScanResult peaks = ScanPeaks(*files.OpenRead("a.wav"));
    ASSERT_EQ(both.Peaks.Status, ScanStatus::Ok);
    EXPECT_EQ(both.Peaks.Summary.Levels.size(), peaks.Summary.Levels.size());
    EXPECT_EQ(both.Peaks.Summary.Finest().Peaks, peaks.Summary.Finest().Peaks);
    EXPECT_NEAR(both.Loudness.File.TruePeak, -6.0, 0.1);
    ASSERT_EQ(both.Loudness.Spans.size(), 1u);
}

TEST(Loudness, CancelAndProgressAndFilesWithoutSamples)
{
    const std::string wav = Wav(Signal({{30, -20}}, 44100), 2, 44100, Format::S16);
    std::atomic<bool> cancel{false};
    int64_t last = 0, calls = 0;
    ScanControl control;
    control.Cancel = &cancel;
    control.Progress = [&](int64_t done, int64_t total) {
        EXPECT_GE(done, last);
        EXPECT_EQ(total, 30 * 44100);
        last = done;
        if (++calls == 2)
            cancel = true;
    };
    EXPECT_EQ(Measure(wav, {}, control).Status, ScanStatus::Cancelled);
    EXPECT_EQ(calls, 2);
    // Compressed audio and a file cut inside its header have nothing to measure.
    EXPECT_EQ(Measure(Riff(FmtChunk(0x55, 2, 44100, 0) + Chunk("data", std::string(100, 'x')))).Status,
              ScanStatus::NotWav);
    EXPECT_EQ(Measure("RIFF").Status, ScanStatus::NotWav);
    // A data chunk that claims more than the file holds: what is there is measured.
    std::string cut = wav.substr(0, wav.size() / 2);
    const LoudnessReport r = Measure(cut);
    EXPECT_EQ(r.Status, ScanStatus::Ok);
    EXPECT_NEAR(r.File.Integrated, -20.0, 0.1);
}

// The worker measures while the caller's thread polls; a false answer stops it.
TEST(Loudness, OnAWorkerTheCallerPollsAndCancels)
{
    const std::string wav = Wav(Signal({{20, -20}}, 44100), 2, 44100, Format::S16);
    MemoryFileSystem files;
    files.Put("a.wav", wav);
    const std::thread::id caller = std::this_thread::get_id();
    int polls = 0;
    const LoudnessReport r = ScanLoudnessOnWorker(*files.OpenRead("a.wav"), {{0, 44100}}, [&](int64_t done, int64_t) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        EXPECT_GE(done, 0);
        ++polls;
        return true;
    });
    EXPECT_EQ(r.Status, ScanStatus::Ok);
    EXPECT_NEAR(r.File.Integrated, -20.0, 0.1);
    EXPECT_GE(polls, 1);
    const LoudnessReport stopped =
        ScanLoudnessOnWorker(*files.OpenRead("a.wav"), {}, [](int64_t, int64_t) { return false; });
    EXPECT_EQ(stopped.Status, ScanStatus::Cancelled);
}

TEST(Loudness, CueSpansRunToTheNextCueOrTheirLength)
{
    // Points at 0, 100 and 50 (not in order), a range of 30 at 10, list rate twice the file's.
    const std::vector<CueSpanInput> cues{{0, 0}, {200, 0}, {100, 0}, {20, 60}};
    const std::vector<LoudnessSpan> spans = CueLoudnessSpans(cues, 88200, 44100, 150);
    const std::vector<LoudnessSpan> want{{0, 10}, {100, 150}, {50, 100}, {10, 40}};
    EXPECT_EQ(spans, want);
    // Past the end of the file: an empty span at the end.
    EXPECT_EQ(CueLoudnessSpans({{500, 0}}, 44100, 44100, 150), (std::vector<LoudnessSpan>{{150, 150}}));
    // Two points at the same place share the stretch up to the next distinct start.
    EXPECT_EQ(CueLoudnessSpans({{5, 0}, {5, 0}}, 1, 1, 9), (std::vector<LoudnessSpan>{{5, 9}, {5, 9}}));
}

TEST(Loudness, Texts)
{
    EXPECT_EQ(LoudnessText(-23.04), "-23.0");
    EXPECT_EQ(LoudnessText(-0.01), "0.0");
    EXPECT_EQ(ReplayGainText(-23.0), "5.00 dB");
    EXPECT_EQ(ReplayGainText(-9.5), "-8.50 dB");
    EXPECT_EQ(ReplayGainText(-17.999), "0.00 dB");
    EXPECT_EQ(ReplayPeakText(0.98855), "0.988550");
    EXPECT_EQ(ReplayPeakText(-INFINITY), "0.000000");
    // bext: hundredths, silence as "not given", a figure never mistaken for it.
    LoudnessValues v;
    v.Integrated = -23.004, v.Range = 7.255, v.TruePeak = -INFINITY, v.MaxMomentary = 400, v.MaxShortTerm = -400;
    EXPECT_EQ(BextLoudnessOf(v), (BextLoudness{-2300, 726, 0x7FFF, 32766, -32768}));
}

}  // namespace
