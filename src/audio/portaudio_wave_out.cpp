#include "audio/portaudio_wave_out.h"

#include <portaudio.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#define SMX_WAKE_PIPE 1
#endif
#if defined(__linux__)
#include <alsa/asoundlib.h>
#endif

namespace {
// These codes are positive because PortAudio's errors are negative and 0 means success, so
// ErrorText can tell them apart within one int.
constexpr int FormatRefused = 1;
constexpr int NoOutputDevice = 2;
constexpr int DeviceStopped = 3;

PaStream* AsStream(void* p) { return static_cast<PaStream*>(p); }

#if defined(__linux__)
// ALSA reports every probe of a missing card or plugin on standard error.
void QuietAlsa(const char*, int, const char*, int, const char*, ...) {}

// PortAudio's ALSA device scan aborts the process (a failed assert) when the ALSA
// configuration defines neither a "default" nor a "dmix" PCM, as with an empty or
// missing ALSA_CONFIG_PATH in containers; a configuration that does not parse makes it
// fail cleanly. Only a configuration that loads and names one of them is handed over.
bool AlsaConfigurationUsable()
{
    if (snd_config_update() < 0 || !snd_config)
        return false;
    snd_config_t* node = nullptr;
    return snd_config_search(snd_config, "pcm.default", &node) >= 0 ||
           snd_config_search(snd_config, "pcm.dmix", &node) >= 0;
}
#endif

// Returning paContinue on every call keeps the stream running through pauses and empty queues, so
// it does not finish by the callback's choice.
int Callback(const void*, void* output, unsigned long frames, const PaStreamCallbackTimeInfo*,
             PaStreamCallbackFlags, void* user)
{
    static_cast<PortAudioWaveOut*>(user)->Render(output, frames);
    return paContinue;
}

void Finished(void* user) { static_cast<PortAudioWaveOut*>(user)->StreamEnded(); }

std::string FormatName(const WaveOutFormat& f)
{
    std::string kind = f.FormatTag == 3 ? "floating point" : f.FormatTag == 1 ? "PCM" : "format " + std::to_string(f.FormatTag);
    return std::to_string(f.BitsPerSample) + "-bit " + kind + " in " + std::to_string(f.ContainerBytes * 8) +
           "-bit samples";
}
}

// Filled by Prepare for both Query and Open, so that a format is tested with the same parameters
// it is opened with.
struct PortAudioWaveOut::StreamSetup {
    PaStreamParameters Params{};
    double Rate = 0;
    bool HalveFloat64 = false;
};

PortAudioWaveOut::PortAudioWaveOut()
{
#ifdef SMX_WAKE_PIPE
    int fds[2];
    if (pipe(fds) == 0) {
        for (int fd : fds) {
            // Non-blocking because Wake is called from the audio callback, which must not wait on
            // a full pipe.
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        wakeRead_ = fds[0];
        wakeWrite_ = fds[1];
    }
#endif
}

PortAudioWaveOut::~PortAudioWaveOut()
{
    if (watcher_.joinable()) {
        watching_ = false;
        Wake();
        watcher_.join();
    }
    self_.reset();
    Close();
    if (initialised_)
        Pa_Terminate();
#ifdef SMX_WAKE_PIPE
    if (wakeRead_ >= 0)
        close(wakeRead_);
    if (wakeWrite_ >= 0)
        close(wakeWrite_);
#endif
}

int PortAudioWaveOut::Initialise()
{
    if (initialised_)
        return 0;
#if defined(__linux__)
    snd_lib_error_set_handler(QuietAlsa);
    if (!AlsaConfigurationUsable()) {
        initError_ = NoOutputDevice;
        return initError_;
    }
#endif
#ifdef SMX_WAKE_PIPE
    // The JACK client library, probed by PortAudio, prints its failures to reach a
    // server straight to standard error; nothing of the probe is for the user.
    const int savedError = dup(STDERR_FILENO);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (savedError >= 0 && devNull >= 0)
        dup2(devNull, STDERR_FILENO);
    initError_ = Pa_Initialize();
    if (savedError >= 0 && devNull >= 0)
        dup2(savedError, STDERR_FILENO);
    if (savedError >= 0)
        close(savedError);
    if (devNull >= 0)
        close(devNull);
#else
    initError_ = Pa_Initialize();
#endif
    // After a failure initialised_ stays false, so the next call tries again and the destructor
    // leaves out Pa_Terminate.
    initialised_ = initError_ == paNoError;
    return initError_;
}

std::vector<std::string> PortAudioWaveOut::DeviceNames()
{
    std::vector<std::string> names;
    if (Initialise() != 0)
        return names;
    const int count = Pa_GetDeviceCount();
    for (int i = 0; i < count; ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        // The same filter as the count in Prepare, so a name's position in this list is the device
        // number to pass. A nameless device still takes its place, with an empty string.
        if (info && info->maxOutputChannels > 0)
            names.emplace_back(info->name ? info->name : "");
    }
    return names;
}

int PortAudioWaveOut::Prepare(int device, const WaveOutFormat& format, StreamSetup& setup)
{
    if (int rc = Initialise(); rc != 0)
        return rc;
    PaSampleFormat sample = 0;
    setup.HalveFloat64 = false;
    if (format.FormatTag == 1) {
        // The container picks the sample type, not BitsPerSample: 24 bits in 4 bytes go out as
        // paInt32. One-byte PCM is unsigned, which decides the silence value in Open.
        switch (format.ContainerBytes) {
        case 1: sample = paUInt8; break;
        case 2: sample = paInt16; break;
        case 3: sample = paInt24; break;
        case 4: sample = paInt32; break;
        default: break;
        }
    } else if (format.FormatTag == 3) {
        if (format.ContainerBytes == 4)
            sample = paFloat32;
        else if (format.ContainerBytes == 8) {
            sample = paFloat32;
            setup.HalveFloat64 = true;
        }
    }
    if (sample == 0 || format.Channels == 0) {
        refusal_ = "The audio output cannot play " + FormatName(format) + ".";
        return FormatRefused;
    }

    // Device numbers count the output devices only; one that is gone means the default.
    PaDeviceIndex index = paNoDevice;
    if (device >= 0) {
        int seen = 0;
        for (int i = 0, n = Pa_GetDeviceCount(); i < n && index == paNoDevice; ++i) {
            const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
            // seen++ is reached only for outputs. With a microphone at index 0 and outputs at 1
            // and 2, device 1 skips index 0, passes index 1 while seen is 0, and settles on index
            // 2.
            if (info && info->maxOutputChannels > 0 && seen++ == device)
                index = i;
        }
    }
    if (index == paNoDevice)
        index = Pa_GetDefaultOutputDevice();
    if (index == paNoDevice)
        return NoOutputDevice;
    const PaDeviceInfo* info = Pa_GetDeviceInfo(index);
    setup.Params.device = index;
    setup.Params.channelCount = format.Channels;
    setup.Params.sampleFormat = sample;
    // The high latency: auditioning wants no glitches more than a quick reaction.
    setup.Params.suggestedLatency = info ? info->defaultHighOutputLatency : 0.2;
    setup.Params.hostApiSpecificStreamInfo = nullptr;
    setup.Rate = format.SamplesPerSec;
    return 0;
}

int PortAudioWaveOut::Query(int device, const WaveOutFormat& format)
{
    StreamSetup setup;
    if (int rc = Prepare(device, format, setup); rc != 0)
        return rc;
    const PaError rc = Pa_IsFormatSupported(nullptr, &setup.Params, setup.Rate);
    return rc == paFormatIsSupported ? 0 : rc;
}

int PortAudioWaveOut::Open(int device, const WaveOutFormat& format, int maxQueued, WaveOutClient& client)
{
    Close();
    StreamSetup setup;
    if (int rc = Prepare(device, format, setup); rc != 0)
        return rc;
    toDevice_.Reserve(size_t(std::max(maxQueued, 1)));
    finished_.Reserve(size_t(std::max(maxQueued, 1)));
    // The state Render reads is set before Pa_StartStream, because the callback can run before
    // that call returns.
    offset_ = 0;
    // Bytes per frame as sent to the device, not as received: stereo doubles count 4 * 2 = 8 here,
    // not 16.
    frameBytes_ = size_t(Pa_GetSampleSize(setup.Params.sampleFormat)) * format.Channels;
    silence_ = setup.Params.sampleFormat == paUInt8 ? 0x80 : 0;
    halveFloat64_ = setup.HalveFloat64;
    paused_.store(false);
    stopping_.store(false);
    ended_.store(false);
    failed_ = false;
    DrainWake();

    PaStream* stream = nullptr;
    PaError rc = Pa_OpenStream(&stream, nullptr, &setup.Params, setup.Rate, paFramesPerBufferUnspecified, paClipOff,
                               Callback, this);
    if (rc != paNoError)
        return rc;
    Pa_SetStreamFinishedCallback(stream, Finished);
    rc = Pa_StartStream(stream);
    if (rc != paNoError) {
        Pa_CloseStream(stream);
        return rc;
    }
    stream_ = stream;
    client_ = &client;
    return 0;
}

// Queues the buffer without copying it, so the memory must stay valid and unchanged until its tag
// comes back or the stream is closed. Buffers of 64-bit floats are also overwritten by the
// conversion and must be filled afresh before they are queued again.
int PortAudioWaveOut::Write(unsigned char* data, size_t length, int tag)
{
    if (!stream_)
        return paBadStreamPtr;
    if (failed_)
        return DeviceStopped;
    if (halveFloat64_) {
        // In place: each float lands where the first half of its double was.
        const size_t n = length / 8;
        for (size_t i = 0; i < n; ++i) {
            double d;
            std::memcpy(&d, data + i * 8, 8);
            const float f = static_cast<float>(d);
            std::memcpy(data + i * 4, &f, 4);
        }
        length = n * 4;
    }
    if (!toDevice_.Push({data, length, tag}))
        return paInsufficientMemory;
    return 0;
}

// Fills the whole request, crossing buffer borders as needed. For 256 frames of 4 bytes, want is
// 1024: a 1500-byte buffer with offset_ at 1000 gives its last 500 bytes and is finished, the next
// one gives 524 and leaves offset_ at 524. Whatever the queue cannot supply becomes silence.
void PortAudioWaveOut::Render(void* out, unsigned long frames)
{
    auto* dst = static_cast<unsigned char*>(out);
    size_t want = size_t(frames) * frameBytes_;
    bool woke = false;
    if (!paused_.load(std::memory_order_acquire)) {
        while (want > 0) {
            Pending* p = toDevice_.Front();
            if (!p)
                break;
            const size_t n = std::min(p->Length - offset_, want);
            std::memcpy(dst, p->Data + offset_, n);
            dst += n;
            want -= n;
            offset_ += n;
            if (offset_ >= p->Length) {
                // The tag is taken before Pop, which gives the slot back to the writing side; p
                // must not be used after that.
                finished_.Push(p->Tag);
                toDevice_.Pop();
                offset_ = 0;
                woke = true;
            }
        }
    }
    if (want > 0)
        std::memset(dst, silence_, want);
    if (woke)
        Wake();
}

int PortAudioWaveOut::Pause()
{
    // The stream itself keeps running and Render sends silence. offset_ is left alone, so Restart
    // goes on in the middle of the buffer.
    paused_.store(true, std::memory_order_release);
    return 0;
}

int PortAudioWaveOut::Restart()
{
    paused_.store(false, std::memory_order_release);
    return 0;
}

int PortAudioWaveOut::Reset()
{
    if (!stream_)
        return 0;
    // With the stream stopped the callback is not running, so this thread may take
    // both ends of the queues for a moment.
    stopping_.store(true);
    const PaError rc = Pa_AbortStream(AsStream(stream_));
    while (Pending* p = toDevice_.Front()) {
        finished_.Push(p->Tag);
        toDevice_.Pop();
    }
    offset_ = 0;
    Wake();
    // On the UI thread: the returned buffers are posted now, so that the events processed
    // right after a reset deliver them (the watcher may not have woken yet).
    PostDelivery();
    if (rc != paNoError && rc != paStreamIsStopped)
        return rc;
    const PaError started = failed_ ? paNoError : Pa_StartStream(AsStream(stream_));
    stopping_.store(false);
    return started;
}

int PortAudioWaveOut::Close()
{
    if (!stream_)
        return 0;
    stopping_.store(true);
    Pa_AbortStream(AsStream(stream_));
    const PaError rc = Pa_CloseStream(AsStream(stream_));
    stream_ = nullptr;
    client_ = nullptr;
    // Buffers not yet handed back never will be.
    toDevice_.Clear();
    finished_.Clear();
    offset_ = 0;
    DrainWake();
    return rc;
}

void PortAudioWaveOut::StreamEnded()
{
    // PortAudio reports the end of a stream for requested stops too; without this test each Reset
    // would look like a lost device.
    if (stopping_.load())
        return;
    ended_.store(true);
    Wake();
}

void PortAudioWaveOut::DeliverCompletions()
{
    // Emptied before the queues are read: a wake that arrives later stays in the pipe to be
    // noticed, whereas draining last could swallow the signal for a tag not yet seen.
    DrainWake();
    if (ended_.exchange(false) && stream_ && !failed_) {
        // The callback has run for the last time: what it had not played comes back.
        failed_ = true;
        while (Pending* p = toDevice_.Front()) {
            finished_.Push(p->Tag);
            toDevice_.Pop();
        }
        offset_ = 0;
    }
    if (delivering_)
        return;  // the outer call goes on with what arrives meanwhile
    delivering_ = true;
    // client_ is tested again on each round because OnBufferDone may call Close, which clears it.
    // The tag is copied and popped before the call, so the client may also write or reset from
    // inside it without getting the same tag twice.
    while (client_) {
        int* tag = finished_.Front();
        if (!tag)
            break;
        const int t = *tag;
        finished_.Pop();
        client_->OnBufferDone(t);
    }
    delivering_ = false;
}

std::string PortAudioWaveOut::ErrorText(int code)
{
    if (code == FormatRefused)
        return refusal_;
    if (code == DeviceStopped)
        return "The audio device stopped playing (it may have been disconnected).";
    if (code == NoOutputDevice)
        return std::string("No audio output device was found (") + Pa_GetErrorText(paDeviceUnavailable) + ").";
    return Pa_GetErrorText(code);
}

void PortAudioWaveOut::DeliverThrough(EventLoop& loop)
{
    if (watcher_.joinable())
        return;
    loop_ = &loop;
    watching_ = true;
    watcher_ = std::thread([this] { Watch(); });
}

void PortAudioWaveOut::Watch()
{
    while (watching_) {
#ifdef SMX_WAKE_PIPE
        if (wakeRead_ >= 0) {
            pollfd p{wakeRead_, POLLIN, 0};
            poll(&p, 1, -1);
            DrainWake();
        } else
#endif
        {
            // No pipe to wait on: look every 10 ms, as a timer would.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!watching_)
            break;
        PostDelivery();
    }
}

void PortAudioWaveOut::PostDelivery()
{
    if (!loop_ || deliveryPosted_.exchange(true))
        return;
    const std::weak_ptr<PortAudioWaveOut*> self = self_;
    loop_->Post([self] {
        if (auto out = self.lock()) {
            (*out)->deliveryPosted_ = false;
            (*out)->DeliverCompletions();
        }
    });
}

void PortAudioWaveOut::Wake()
{
#ifdef SMX_WAKE_PIPE
    if (wakeWrite_ >= 0) {
        const char one = 1;
        [[maybe_unused]] ssize_t n = write(wakeWrite_, &one, 1);  // a full pipe is awake already
    }
#endif
}

void PortAudioWaveOut::DrainWake()
{
#ifdef SMX_WAKE_PIPE
    if (wakeRead_ >= 0) {
        char sink[64];
        // Ends when the pipe is empty, since a non-blocking read then returns -1; on a blocking
        // pipe this loop would hang.
        while (read(wakeRead_, sink, sizeof sink) > 0) {
        }
    }
#endif
}
