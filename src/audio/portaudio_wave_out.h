#pragma once
// The output device through PortAudio: a callback stream that copies the written
// buffers out of a lock-free queue. Finished buffers go into a second queue and the
// UI thread is woken through a pipe (WakeHandle), where DeliverCompletions hands them
// back in order. PortAudio is initialised on first need.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>

#include "audio/spsc_ring.h"
#include "ports/event_loop.h"
#include "ports/wave_out.h"

class PortAudioWaveOut : public WaveOut {
public:
    PortAudioWaveOut();
    ~PortAudioWaveOut() override;
    PortAudioWaveOut(const PortAudioWaveOut&) = delete;
    PortAudioWaveOut& operator=(const PortAudioWaveOut&) = delete;

    std::vector<std::string> DeviceNames() override;
    int Query(int device, const WaveOutFormat& format) override;
    int Open(int device, const WaveOutFormat& format, int maxQueued, WaveOutClient& client) override;
    int Write(unsigned char* data, size_t length, int tag) override;
    int Pause() override;
    int Restart() override;
    int Reset() override;
    int Close() override;
    std::string ErrorText(int code) override;

    // From now on the finished buffers are handed back through `loop`, on its thread: a
    // watcher thread waits for the wake pipe and posts one delivery at a time (the audio
    // callback itself never locks or allocates). Without it the owner calls DeliverCompletions.
    void DeliverThrough(EventLoop& loop);
    // Readable when completions wait; -1 where there is none (then poll DeliverCompletions).
    int WakeHandle() const { return wakeRead_; }
    // On the UI thread: every finished buffer, in order, to the client.
    void DeliverCompletions();
    bool IsOpen() const { return stream_ != nullptr; }

    // The audio callback's work: fills `frames` frames.
    void Render(void* out, unsigned long frames);
    // The stream ended without being asked to (the device went away): the queued
    // buffers come back and further writes fail, so the playback ends with a message.
    void StreamEnded();

private:
    struct Pending {
        const unsigned char* Data = nullptr;
        size_t Length = 0;
        int Tag = 0;
    };
    struct StreamSetup;
    int Initialise();
    int Prepare(int device, const WaveOutFormat& format, StreamSetup& setup);
    void Wake();
    void DrainWake();

    bool initialised_ = false;
    int initError_ = 0;
    void* stream_ = nullptr;  // PaStream
    WaveOutClient* client_ = nullptr;
    SpscRing<Pending> toDevice_;
    SpscRing<int> finished_;
    size_t offset_ = 0;           // into the buffer the callback is playing
    size_t frameBytes_ = 0;
    unsigned char silence_ = 0;   // 0x80 for 8-bit unsigned
    bool halveFloat64_ = false;   // 64-bit float written as 32-bit float
    std::atomic<bool> paused_{false};
    std::atomic<bool> stopping_{false};  // this thread stops the stream itself
    std::atomic<bool> ended_{false};     // the stream stopped by itself
    bool failed_ = false;
    bool delivering_ = false;
    std::string refusal_;         // text of the last format refused
    int wakeRead_ = -1, wakeWrite_ = -1;

    void Watch();
    // One delivery through the loop at a time (none without a loop).
    void PostDelivery();
    EventLoop* loop_ = nullptr;
    std::thread watcher_;
    std::atomic<bool> watching_{false};
    std::atomic<bool> deliveryPosted_{false};
    // What a posted delivery finds on arrival: expired once the device is gone.
    std::shared_ptr<PortAudioWaveOut*> self_ = std::make_shared<PortAudioWaveOut*>(this);
};
