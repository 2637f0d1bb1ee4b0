#pragma once
// The cue player's engine: works out the stretch of audio a cue stands for, streams it
// from the WAV file to the output device through a fixed ring of buffers and reacts to
// each buffer the device hands back. Runs on the UI thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cues/cue_list.h"
#include "ports/wave_out.h"
#include "riff/riff_chunks.h"
#include "riff/riff_file.h"

// The player options as they are at the moment of use (seconds already converted).
struct PlayerOptions {
    bool AutoContinue = false;
    int PlayCuePoints = 1;  // 1 to the next cue, 2 to the end of the file, 3 not at all
    bool PrePostAudition = false;
    double PreAuditionSeconds = 0;
    double PostAuditionSeconds = 0;
    bool RollBackOnReleasePause = false;
    double RollBackSeconds = 0;
};

struct CueListView {
    const CUEARRAY* Cues = nullptr;
    int32_t CueCount = 0;
    int32_t SampleRate = 0;  // of the cue positions; 0 = the file's own rate
};

// What the engine reads from and tells the program around it.
class CueEngineHost {
public:
    virtual ~CueEngineHost() = default;
    virtual CueListView CueList() = 0;
    virtual const std::string& WavFileName() = 0;
    virtual bool WavFileValid() = 0;
    virtual PlayerOptions Options() = 0;
    // The device number to open (WaveOut::DefaultDevice for the system's default).
    virtual int DeviceNumber() = 0;
    virtual int TrackPosition() = 0;
    virtual void SetTrackPosition(int position) = 0;
    virtual void SetStepperPosition(int position) = 0;
    virtual void PlayerStateChanged() = 0;     // Playing or Paused changed
    virtual void PlayerPositionChanged() = 0;  // a buffer came back
    virtual void ProcessPendingEvents() = 0;
    virtual void ShowError(const std::string& text) = 0;
};

constexpr int TrackBarMaximum = 68;
constexpr int ExtendBegin = 1;
constexpr int ExtendEnd = 16;

// Frames are unsigned 32-bit in the files; the document keeps them in int32.
inline int64_t CueFrames(int32_t stored) { return int64_t(uint32_t(stored)); }

// ".wav" files play; ".wv" and the rest can be selected but not played.
bool IsPlayableFile(const std::string& wavFileName);

class CueEngine : private WaveOutClient {
public:
    CueEngine(WaveOut& device, FileSystemPort& files);
    ~CueEngine() override;

    void Bind(CueEngineHost& host) { host_ = &host; }
    void SetDevice(WaveOut& device) { device_ = &device; }
    void SetFiles(FileSystemPort& files) { files_ = &files; }
    WaveOut& Device() { return *device_; }
    // The buffer ring; done once at start-up, the sizes then stay in effect.
    void AllocateBuffers(int32_t buffers, int32_t bufferSize);

    void StartCue(int32_t index);
    void PauseResume();
    void StopPlayback();
    void RequestSeek(int64_t frame);
    // Stops and closes the device and the file at once (program exit).
    void Shutdown();
    std::vector<std::string> ListWaveOutDevices();
    void ShowWaveOutError(int code);
    bool OutputOpen() const { return deviceOpen_ || file_ != nullptr; }

    // State (frames of the open file at its own rate).
    int32_t PlayCueIndex = -1;
    bool Playing = false;
    bool Paused = false;
    bool PlaybackAborted = false;
    // What plays starts again at its end until this is off (or playback is stopped).
    bool Loop = false;
    int32_t ExtendFlags = 0;
    WavFormat PlayFormat;
    int32_t PlayFrameBytes = 0;
    int64_t PlayDataOffset = 0;
    int64_t PlayTotalFrames = 0;
    int32_t PlaySampleRate = 0;
    int64_t RangeBegin = 0, RangeLength = 0;
    int64_t PlayBegin = 0, PlayLength = 0;
    int64_t PlayPosition = 0;
    int64_t FramesToRead = 0;
    int64_t SeekRequest = -2;
    int64_t LastSeek = 0;
    int64_t FillCounter = 0;
    int32_t QueuedBuffers = 0;
    int32_t WaveBuffers = 0;
    int32_t WaveBufferSize = 0;

    // Frames a full buffer holds.
    int64_t FramesPerBuffer() const { return PlayFrameBytes > 0 ? WaveBufferSize / PlayFrameBytes : 0; }

private:
    void OnBufferDone(int tag) override;
    bool ReadHeader();
    bool SeekToCue();
    void FillBuffer();
    void CloseOutput();
    WaveOutFormat DeviceFormat() const;
    void Fail(const std::string& text);

    CueEngineHost* host_ = nullptr;
    WaveOut* device_ = nullptr;
    FileSystemPort* files_ = nullptr;
    std::unique_ptr<FileHandle> file_;
    bool deviceOpen_ = false;
    std::vector<unsigned char> buffers_;
};
