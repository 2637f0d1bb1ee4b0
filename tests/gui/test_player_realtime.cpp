// The PortAudio output while it streams: no allocation on either side of the queue,
// every buffer handed back once and in order. ALSA's null device stands in for a card.
#include <poll.h>

#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <cstdlib>
#include <new>

#include "audio/portaudio_wave_out.h"
#include "fakes.h"

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed))
        allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {
// Keeps the ring full, as the engine does: every returned buffer is written again.
struct Refill : WaveOutClient {
    PortAudioWaveOut* Out = nullptr;
    unsigned char* Buffers[2] = {};
    size_t Size = 0;
    int Expected = 0, Returned = 0, Written = 0, Limit = 0;
    bool InOrder = true;
    void OnBufferDone(int tag) override
    {
        InOrder = InOrder && tag == Expected % 2;
        ++Expected;
        ++Returned;
        if (Written < Limit) {
            Out->Write(Buffers[tag], Size, tag);
            ++Written;
        }
    }
};
}

class TestPlayerRealtime : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void streamingAllocatesNothing()
    {
        const QString config = dir_.filePath("asound.conf");
        WriteFile(config.toStdString(), "pcm.!default { type null }\n");
        qputenv("ALSA_CONFIG_PATH", config.toLocal8Bit());

        PortAudioWaveOut out;
        QVERIFY(out.WakeHandle() >= 0);
        WaveOutFormat f;
        f.FormatTag = 1;
        f.Channels = 2;
        f.SamplesPerSec = 44100;
        f.ContainerBytes = 2;
        f.BitsPerSample = 16;
        Refill client;
        client.Out = &out;
        std::vector<unsigned char> a(65536, 1), b(65536, 2);
        client.Buffers[0] = a.data();
        client.Buffers[1] = b.data();
        client.Size = a.size();
        client.Limit = 200;  // about 74 s of CD audio
        QCOMPARE(out.Open(WaveOut::DefaultDevice, f, 2, client), 0);

        counting = true;
        QCOMPARE(out.Write(a.data(), a.size(), 0), 0);
        QCOMPARE(out.Write(b.data(), b.size(), 1), 0);
        client.Written = 2;
        while (client.Returned < client.Limit) {
            pollfd p{out.WakeHandle(), POLLIN, 0};
            if (poll(&p, 1, 5000) <= 0)
                break;
            out.DeliverCompletions();
        }
        counting = false;
        out.Close();
        QCOMPARE(client.Returned, client.Limit);
        QVERIFY(client.InOrder);
        QCOMPARE(allocations.load(), 0L);
    }
};

QTEST_APPLESS_MAIN(TestPlayerRealtime)
#include "test_player_realtime.moc"
