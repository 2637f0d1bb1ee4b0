// Nothing is allocated while a playback streams: from the first buffer handed to the
// device to the last one coming back, the engine works in the memory it has.
#include <gtest/gtest.h>

#include "commands/playback.h"
#include "counting_new.h"
#include "fakes.h"
#include "riff/memory_files.h"
#include "wav_builder.h"

namespace {
// A device that keeps the queued tags in a fixed ring and records nothing.
class RingDevice : public WaveOut {
public:
    std::vector<std::string> DeviceNames() override { return {}; }
    int Query(int, const WaveOutFormat&) override { return 0; }
    int Open(int, const WaveOutFormat&, int, WaveOutClient& client) override
    {
        client_ = &client;
        head_ = tail_ = 0;
        return 0;
    }
    int Write(unsigned char*, size_t length, int tag) override
    {
        tags_[tail_++ % 64] = tag;
        bytes += length;
        return 0;
    }
    int Pause() override { return 0; }
    int Restart() override { return 0; }
    int Reset() override { return 0; }
    int Close() override
    {
        client_ = nullptr;
        return 0;
    }
    std::string ErrorText(int) override { return {}; }
    bool PlayOne()
    {
        if (!client_ || head_ == tail_)
            return false;
        client_->OnBufferDone(tags_[head_++ % 64]);
        return true;
    }
    size_t bytes = 0;

private:
    WaveOutClient* client_ = nullptr;
    int tags_[64] = {};
    size_t head_ = 0, tail_ = 0;
};
}

TEST(PlayerAllocation, NothingIsAllocatedWhileStreaming)
{
    TestApp t;
    RingDevice device;
    MemoryFileSystem files;
    App& a = t.A;
    a.Player.SetDevice(device);
    a.Player.SetFiles(files);
    files.Put("/song.wav", Riff(FmtChunk(1, 2, 44100, 16) + DataChunk(44100 * 4 * 20)));
    a.WavFileName = "/song.wav";
    a.WavFileValid = true;
    a.WavFileSamples = 44100 * 20;
    a.WavFileSampleRate = 44100;
    a.Cues[0] = MakeCue(44100, 44100 * 15);
    a.CueCount = 1;
    a.SampleRate = 44100;
    a.Config.CuePlayerPrePostAudition = true;
    a.RenderCueList();
    a.PlayerReadout.SetStepper(1, 1);

    ButtonPlayClick(a);
    ASSERT_TRUE(a.Player.Playing);
    CountingAllocations = true;
    int buffers = 0;
    while (device.PlayOne())
        ++buffers;
    CountingAllocations = false;
    EXPECT_FALSE(a.Player.Playing);
    EXPECT_GT(buffers, 50);
    EXPECT_EQ(device.bytes, size_t(44100) * 4 * 20);  // the lead-in from 0, the cue, the tail cut at the end
    EXPECT_EQ(CountedAllocations.load(), 0);
}
