#pragma once
// The audio output device, shaped like the classic wave-out calls: open with a format,
// write buffers, pause, restart, reset, close. Every call returns 0 or an error code
// that ErrorText explains. Each written buffer comes back exactly once, in the order
// written, through WaveOutClient::OnBufferDone on the UI thread (a reset returns all
// of them at once); buffers still unreturned when Close is called never come back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a buffer holds: whole frames of `Channels` samples of `ContainerBytes` each.
struct WaveOutFormat {
    uint16_t FormatTag = 0;      // 1 integer PCM (8-bit unsigned, else signed), 3 IEEE float
    uint16_t Channels = 0;
    uint32_t SamplesPerSec = 0;
    uint16_t ContainerBytes = 0; // bytes of one sample as stored
    uint16_t BitsPerSample = 0;  // significant bits, as the file says

    int FrameBytes() const { return int(ContainerBytes) * Channels; }
};

class WaveOutClient {
public:
    virtual ~WaveOutClient() = default;
    // `tag` is the value given to Write.
    virtual void OnBufferDone(int tag) = 0;
};

class WaveOut {
public:
    static constexpr int DefaultDevice = -1;

    virtual ~WaveOut() = default;
    // Output devices, by device number.
    virtual std::vector<std::string> DeviceNames() = 0;
    // Whether the device can play the format (without opening it).
    virtual int Query(int device, const WaveOutFormat& format) = 0;
    // At most `maxQueued` buffers are written and not yet returned at any time.
    virtual int Open(int device, const WaveOutFormat& format, int maxQueued, WaveOutClient& client) = 0;
    // The device may change the bytes in place (a format it converts); they are not
    // read again after the buffer has come back.
    virtual int Write(unsigned char* data, size_t length, int tag) = 0;
    virtual int Pause() = 0;    // silence, queued buffers kept
    virtual int Restart() = 0;  // continues after Pause
    virtual int Reset() = 0;    // stops output, every queued buffer comes back
    virtual int Close() = 0;
    virtual std::string ErrorText(int code) = 0;
};

// A program without audio output: no devices, every open refused.
class NullWaveOut : public WaveOut {
public:
    static constexpr int NoOutput = 1;
    std::vector<std::string> DeviceNames() override { return {}; }
    int Query(int, const WaveOutFormat&) override { return NoOutput; }
    int Open(int, const WaveOutFormat&, int, WaveOutClient&) override { return NoOutput; }
    int Write(unsigned char*, size_t, int) override { return NoOutput; }
    int Pause() override { return 0; }
    int Restart() override { return 0; }
    int Reset() override { return 0; }
    int Close() override { return 0; }
    std::string ErrorText(int) override { return "This program has no audio output."; }
};
