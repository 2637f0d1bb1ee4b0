#pragma once
// A scripted output device: buffers are "played" when the test says so, a reset hands
// every queued buffer back through the event loop, as the real device does.
#include <deque>
#include <string>
#include <vector>

#include "fakes.h"
#include "ports/wave_out.h"

class FakeWaveOut : public WaveOut {
public:
    explicit FakeWaveOut(FakeLoop& loop) : loop_(loop) {}

    struct Session {
        WaveOutFormat Format;
        int Device = 0;
        std::string Bytes;          // everything written, in order
        std::vector<size_t> Writes; // the length of each write
        int Resets = 0;
    };
    std::vector<Session> Sessions;  // one per Open
    std::vector<std::string> Names{"Speakers", "USB Audio"};
    int QueryResult = 0, OpenResult = 0;
    bool IsOpen = false, Paused = false;
    int Closes = 0;
    bool RecordBytes = true;        // off for the allocation count

    std::vector<std::string> DeviceNames() override { return Names; }
    int Query(int, const WaveOutFormat&) override { return QueryResult; }
    int Open(int device, const WaveOutFormat& format, int, WaveOutClient& client) override
    {
        if (OpenResult)
            return OpenResult;
        client_ = &client;
        IsOpen = true;
        Paused = false;
        queued_.clear();
        Sessions.push_back({format, device, {}, {}, 0});
        return 0;
    }
    int Write(unsigned char* data, size_t length, int tag) override
    {
        if (RecordBytes) {
            Sessions.back().Bytes.append(reinterpret_cast<const char*>(data), length);
            Sessions.back().Writes.push_back(length);
        }
        queued_.push_back(tag);
        return 0;
    }
    int Pause() override
    {
        Paused = true;
        return 0;
    }
    int Restart() override
    {
        Paused = false;
        return 0;
    }
    int Reset() override
    {
        if (!Sessions.empty())
            ++Sessions.back().Resets;
        std::deque<int> back;
        back.swap(queued_);
        for (int tag : back)
            loop_.Post([this, tag, generation = opens_] {
                if (IsOpen && generation == opens_)
                    client_->OnBufferDone(tag);
            });
        return 0;
    }
    int Close() override
    {
        IsOpen = false;
        ++Closes;
        ++opens_;
        queued_.clear();
        return 0;
    }
    std::string ErrorText(int code) override { return "Device error " + std::to_string(code) + "."; }

    size_t Queued() const { return queued_.size(); }
    // The oldest queued buffer finishes playing.
    bool PlayOne()
    {
        if (!IsOpen || Paused || queued_.empty())
            return false;
        int tag = queued_.front();
        queued_.pop_front();
        client_->OnBufferDone(tag);
        return true;
    }
    // Plays until nothing is queued (continuous playback included).
    void PlayAll(int limit = 100000)
    {
        while (limit-- > 0 && (PlayOne() || !loop_.Queue.empty()))
            loop_.ProcessPendingEvents();
    }

private:
    FakeLoop& loop_;
    WaveOutClient* client_ = nullptr;
    std::deque<int> queued_;
    int opens_ = 0;
};
