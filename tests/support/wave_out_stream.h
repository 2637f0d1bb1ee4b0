#pragma once
// Streams through a real output device the way the player does: every buffer that
// comes back is written again until `Limit` buffers have been written. For the tests
// and benchmarks that link the PortAudio output.
#include <poll.h>

#include <vector>

#include "audio/portaudio_wave_out.h"

// CD audio: 16-bit stereo at 44100 Hz.
inline WaveOutFormat CdFormat() { return WaveOutFormat{1, 2, 44100, 2, 16}; }

struct RefillClient : WaveOutClient {
    PortAudioWaveOut* Out = nullptr;
    std::vector<std::vector<unsigned char>> Buffers;
    long Returned = 0, Written = 0, Limit = 0;
    bool InOrder = true;

    void OnBufferDone(int tag) override
    {
        InOrder = InOrder && tag == int(Returned % long(Buffers.size()));
        ++Returned;
        if (Written < Limit) {
            Out->Write(Buffers[size_t(tag)].data(), Buffers[size_t(tag)].size(), tag);
            ++Written;
        }
    }
    // Writes the ring once, then waits on the wake handle and hands the finished
    // buffers back until all `Limit` have come back (or nothing comes for 5 s).
    void Stream()
    {
        for (size_t i = 0; i < Buffers.size() && Written < Limit; ++i, ++Written)
            Out->Write(Buffers[i].data(), Buffers[i].size(), int(i));
        while (Returned < Limit) {
            pollfd p{Out->WakeHandle(), POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0)
                break;
            Out->DeliverCompletions();
        }
    }
};
