// The PortAudio output while it streams: no allocation on either side of the queue,
// every buffer handed back once and in order. ALSA's null device stands in for a card.
#include <QTemporaryDir>
#include <QtTest>

#include "counting_new.h"
#include "fakes.h"
#include "wave_out_stream.h"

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
        RefillClient client;
        client.Out = &out;
        client.Buffers = {std::vector<unsigned char>(65536, 1), std::vector<unsigned char>(65536, 2)};
        client.Limit = 200;  // about 74 s of CD audio
        QCOMPARE(out.Open(WaveOut::DefaultDevice, CdFormat(), 2, client), 0);

        CountingAllocations = true;
        client.Stream();
        CountingAllocations = false;
        out.Close();
        QCOMPARE(client.Returned, client.Limit);
        QVERIFY(client.InOrder);
        QCOMPARE(CountedAllocations.load(), 0L);
    }
};

QTEST_APPLESS_MAIN(TestPlayerRealtime)
#include "test_player_realtime.moc"
