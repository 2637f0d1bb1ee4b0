#pragma once
// Loudness after EBU R128 (measured by libebur128): integrated loudness, loudness range
// and true peak of the whole file and of any stretches of it, all in one pass.
#include <cmath>
#include <functional>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "audio_scan/peaks.h"
#include "riff/bext.h"

struct LoudnessValues {
    bool Measured = false;                  // false: the stretch was never fed (cut short)
    double Integrated = -INFINITY;          // LUFS; -inf when every block is gated away
    double Range = 0;                       // LU
    double TruePeak = -INFINITY;            // dBTP, the loudest channel
    double MaxMomentary = -INFINITY;        // LUFS, of the 400 ms windows every 100 ms
    double MaxShortTerm = -INFINITY;        // LUFS, of the 3 s windows every 100 ms
    double TruePeakLinear = 0;              // the same peak as a factor (ReplayGain's peak)
};

// A stretch of the file, frames [Begin, End).
struct LoudnessSpan {
    int64_t Begin = 0;
    int64_t End = 0;
    bool operator==(const LoudnessSpan&) const = default;
};

struct LoudnessReport {
    ScanStatus Status = ScanStatus::Ok;
    LoudnessValues File;
    std::vector<LoudnessValues> Spans;  // in the order given
    // The album's spans (the first ones) together as one programme, as ReplayGain's album:
    // each frame of them once, in file order.
    double SpansIntegrated = -INFINITY;
};

// Measures frames fed in any portions, in order. Each stretch has its own meter, so an
// overlap changes nothing; meters that have frames in a portion run side by side.
class LoudnessScanner {
public:
    // The first `albumSpans` spans (all by default) make the album.
    LoudnessScanner(const WavFormat& format, int64_t frames, std::vector<LoudnessSpan> spans,
                    size_t albumSpans = SIZE_MAX);
    ~LoudnessScanner();
    LoudnessScanner(const LoudnessScanner&) = delete;
    LoudnessScanner& operator=(const LoudnessScanner&) = delete;
    // False for a format without samples to measure (or a rate libebur128 refuses).
    bool Valid() const { return valid_; }
    int32_t FrameBytes() const { return frameBytes_; }
    // Whole frames only.
    void Feed(const unsigned char* bytes, int64_t frames);
    LoudnessReport Finish();

    struct Meter;
    using Kind = SampleKind;  // Wide: the top four bytes are read as an int

private:
    void Decode(const unsigned char* bytes, int64_t frames);

    bool valid_ = false;
    Kind kind_ = Kind::None;
    int32_t channels_ = 0, frameBytes_ = 0, sampleBytes_ = 0;
    int64_t frames_ = 0, fed_ = 0;
    std::vector<LoudnessSpan> spans_;
    size_t albumSpans_ = 0;
    std::vector<std::unique_ptr<Meter>> meters_;  // the file's first, then one per span
    std::unique_ptr<Meter> album_;                // over the album's spans; none without
    std::vector<int16_t> s16_;
    std::vector<int32_t> s32_;
    std::vector<float> f32_;
    std::vector<double> f64_;
    // The same, one channel each, for the channels' peak meters.
    std::vector<std::vector<int16_t>> s16Planes_;
    std::vector<std::vector<int32_t>> s32Planes_;
    std::vector<std::vector<float>> f32Planes_;
    std::vector<std::vector<double>> f64Planes_;
};

// The spans of a cue list, in list order: a range its own length, a point up to the next
// cue's start (or the end of the file). Positions in the list's rate are turned into the
// file's frames; everything is clamped to the file.
struct CueSpanInput {
    int64_t Offset = 0;
    int64_t Length = 0;  // 0: a point
};
std::vector<LoudnessSpan> CueLoudnessSpans(const std::vector<CueSpanInput>& cues, int64_t listRate, int64_t fileRate,
                                           int64_t fileFrames);

// Every frame of the file, read once.
LoudnessReport ScanLoudness(FileHandle& file, const std::vector<LoudnessSpan>& spans, const ScanControl& control = {},
                            size_t albumSpans = SIZE_MAX);

// The same on a worker thread while the calling thread keeps answering: `poll` runs on it
// every few tens of milliseconds with the frames done so far (a front end shows them and
// handles its events there) and returns false to cancel.
using LoudnessPoll = ScanPoll;
LoudnessReport ScanLoudnessOnWorker(FileHandle& file, const std::vector<LoudnessSpan>& spans, const LoudnessPoll& poll,
                                    size_t albumSpans = SIZE_MAX);

// The peak summary and the loudness from the same read.
struct PeaksAndLoudness {
    ScanResult Peaks;
    LoudnessReport Loudness;
};
PeaksAndLoudness ScanPeaksAndLoudness(FileHandle& file, const std::vector<LoudnessSpan>& spans,
                                      const ScanControl& control = {});

// What was measured of a file, kept for the grid, the view and the exports: each stretch
// by its place, so a cue that moved since shows no figures instead of old ones.
struct MeasuredLoudness {
    std::string FileName;  // empty: nothing measured
    int64_t FileFrames = 0;
    int32_t FileRate = 0;
    LoudnessValues File;
    std::vector<std::pair<LoudnessSpan, LoudnessValues>> Spans;  // sorted by place
    void Set(const std::string& fileName, int64_t frames, int32_t rate, const std::vector<LoudnessSpan>& spans,
             const LoudnessReport& report);
    // Nothing when not measured (or measured for another file).
    const LoudnessValues* Find(const std::string& fileName, LoudnessSpan span) const;
};

// The bext chunk's loudness fields (hundredths); a figure that is not a number (silence)
// is stored as 0x7FFF, which EBU Tech 3285 reserves for "not given".
BextLoudness BextLoudnessOf(const LoudnessValues& values);

// "-23.0", "-inf" for silence; one decimal as meters show it.
std::string LoudnessText(double value);

// ReplayGain 2.0: the gain to -18 LUFS, "-4.23 dB"; the peak as a factor, "0.988553".
constexpr double ReplayGainReference = -18.0;
std::string ReplayGainText(double integrated);
std::string ReplayPeakText(double linearPeak);
