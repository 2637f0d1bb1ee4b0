#pragma once
// The audio's extremes in a summary small enough to keep for any file size: per
// channel min/max per block of frames, at a few resolutions. Drawing, zooming and
// silence finding work on the summary and never read the audio again.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "audio_scan/peak_summary.h"
#include "riff/riff_chunks.h"

// How a format's samples are stored, as the analyses read them. Wide: PCM of three or
// more bytes; None: nothing can be read (compressed, or sizes that do not agree).
enum class SampleKind { None, U8, S16, Wide, F32, F64 };
struct SampleLayout {
    SampleKind Kind = SampleKind::None;
    int32_t Channels = 0, FrameBytes = 0, SampleBytes = 0;
};
SampleLayout SampleLayoutOf(const WavFormat& format);

// Builds a summary from frames fed in any portions, in order.
class PeakScanner {
public:
    // False from Valid() for a format no sample can be read from. framesPerBlock 0: the
    // finest block size for `frames` (FinestBlockFrames).
    PeakScanner(const WavFormat& format, int64_t frames, int64_t framesPerBlock = 0);
    bool Valid() const { return kind_ != Kind::None; }
    int32_t FrameBytes() const { return frameBytes_; }
    int32_t SampleRate() const { return sampleRate_; }
    int64_t FramesPerBlock() const { return finest_.FramesPerBlock; }
    // Whole frames only.
    void Feed(const unsigned char* bytes, int64_t frames);
    // The summary of what was fed; `complete` says whether that was every frame.
    PeakSummary Finish(bool complete);
    // The whole blocks fed so far, as an incomplete summary of that part alone.
    PeakSummary Snapshot() const;

private:
    using Kind = SampleKind;  // Wide: the two most significant bytes are read
    void Reduce(const unsigned char* p, int64_t frames);
    void EmitBlock();

    Kind kind_ = Kind::None;
    int32_t channels_ = 0, frameBytes_ = 0, sampleBytes_ = 0, sampleRate_ = 0;
    int64_t frames_ = 0, fed_ = 0, inBlock_ = 0;
    std::vector<int16_t> min_, max_;
    PeakLevel finest_;
};

// The finest block size for a file: as fine as keeps the finest level near MaxFinestPairs.
int64_t FinestBlockFrames(int64_t frames, int32_t channels);
constexpr int64_t MaxFinestPairs = int64_t(1) << 19;

enum class ScanStatus { Ok, NotWav, ReadError, Cancelled };

struct ScanControl {
    const std::atomic<bool>* Cancel = nullptr;            // checked between reads
    std::function<void(int64_t done, int64_t total)> Progress;  // frames, after each read
    // Now and then (each sixteenth of the file) while a scan runs: the part read so far.
    std::function<void(PeakSummary part)> Partial;
    int64_t MinPartBytes = int64_t(32) << 20;  // ScanPeaksInParts: smaller parts are not worth a thread
};

struct ScanResult {
    ScanStatus Status = ScanStatus::Ok;
    PeakSummary Summary;
};

// Where the samples are: the format and the frames the data chunk really holds (a
// size beyond the end of the file is not trusted).
struct AudioData {
    bool Ok = false;
    WavFormat Format;
    int64_t Offset = 0;
    int64_t Frames = 0;
};
AudioData LocateAudioData(FileHandle& file);

// Every frame, read in large portions.
ScanResult ScanPeaks(FileHandle& file, const ScanControl& control = {});
// The cores this process may run on (its affinity where the system tells it).
int UsableCores();
// The same summary, read in up to `parts` parts at once (a thread each, none smaller
// than a few tens of MiB), the first through `file`, the others through descriptors
// `open` gives of the same file (one that is not the same file is not used).
ScanResult ScanPeaksInParts(FileHandle& file, const std::function<std::unique_ptr<FileHandle>()>& open, int parts,
                            const ScanControl& control = {});
// A first look in a few milliseconds: `places` short stretches spread over the file.
ScanResult QuickPeaks(FileHandle& file, int places, const ScanControl& control = {});

// A long read's progress, frames done of total: true to go on, false to cancel.
using ScanPoll = std::function<bool(int64_t done, int64_t total)>;
// Runs `work` on a worker with a control that counts its progress and takes a cancel,
// while this thread asks `poll` about every 30 ms (a window shows progress and stays
// responsive) until the work has ended. False when `poll` cancelled it (asked at least
// once, even when the work ended before).
bool RunScanOnWorker(const std::function<void(const ScanControl&)>& work, const ScanPoll& poll);
