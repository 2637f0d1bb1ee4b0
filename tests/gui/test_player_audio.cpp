// The cue player through the real PortAudio path, captured byte for byte: ALSA's
// default device is made a file plugin over the null device for this process only.
#include <QAction>
#include <QApplication>
#include <QSlider>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <cstring>
#include <random>

#include "audio/portaudio_wave_out.h"
#include "edit_window.h"
#include "fakes.h"
#include "gui/app/main_window.h"
#include "gui/edit/edit_page.h"
#include "gui/player/player_controls.h"
#include "wav_builder.h"

namespace {
// Default playback goes to a file plugin that writes the raw bytes to the path in SMX_CAPTURE and
// passes them on to the null device. Because of "truncate true" a new open starts the file afresh,
// so a capture holds only the latest playback.
const char* const CaptureConfig = R"(pcm.null { type null }
pcm.!default {
    type file
    slave.pcm "null"
    file { @func getenv vars [ SMX_CAPTURE ] default "/dev/null" }
    format "raw"
    truncate true
}
)";

// Bytes of `frames` frames that never repeat and are never silence.
std::string Samples(uint16_t tag, uint16_t bits, uint16_t channels, size_t frames)
{
    // Bits are rounded up to whole bytes: 16 gives 2, 24 gives 3.
    const size_t container = (bits + 7) / 8;
    std::string out(frames * channels * container, '\0');
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(12345);
    for (size_t i = 0; i < frames * channels; ++i) {
        char* p = &out[i * container];
        // Random bytes taken as a float could form a NaN or an infinity, so floats are built from
        // a number between -0.99 and about 1.01.
        if (tag == 3 && bits == 32) {
            float f = float(random() % 2000000) / 1000000.0f - 0.99f;
            // An exact 0.0 would look like silence in the capture.
            if (f == 0.0f)
                f = 0.5f;
            std::memcpy(p, &f, 4);
        } else {
            // The remainder is 0 to 254, so a byte is 1 to 255 and never zero. The loop and seek
            // tests depend on this when they strip zero bytes from a capture.
            for (size_t b = 0; b < container; ++b)
                p[b] = char(random() % 255 + 1);
        }
    }
    return out;
}

// A plain RIFF file, an extensible one, or an RF64 one whose data size is in ds64.
std::string CueWav(const QString& kind, uint16_t tag, uint16_t bits, uint16_t channels, const std::string& data)
{
    // The last cue stands at frame 7000, so the data must be longer than that for cue 3 to lie
    // inside it.
    const std::string cues = CueChunk({{1, 1000}, {2, 3000}, {3, 7000}});
    if (kind == "extensible")
        return Riff(ExtensibleFmt(tag, channels, 44100, bits, bits) + Chunk("data", data) + cues);
    // replace(4, 4, ...) overwrites the size field that follows the four-byte chunk id. 0xFFFFFFFF
    // there sends a reader to the ds64 chunk, which gets the real size through the last argument.
    if (kind == "rf64")
        return Rf64(FmtChunk(tag, channels, 44100, bits) + Chunk("data", data).replace(4, 4, U32(0xFFFFFFFF)) + cues,
                    data.size());
    return Riff(FmtChunk(tag, channels, 44100, bits) + Chunk("data", data) + cues);
}

// Keeps the tags in the order in which buffers come back, so a test can check both their number
// and their order.
struct RecordingClient : WaveOutClient {
    std::vector<int> Done;
    void OnBufferDone(int tag) override { Done.push_back(tag); }
};

// Empty input counts as silence, so a capture that begins or ends exactly with the cue passes.
bool AllSilence(const QByteArray& bytes, char silence)
{
    for (char c : bytes)
        if (c != silence)
            return false;
    return true;
}
}

// The tests share one capture path and one ALSA configuration. A test that redirects SMX_CAPTURE
// has to put it back for those after it.
class TestPlayerAudio : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // The file that SMX_CAPTURE names; Captured() reads it back.
    QString capture_;

    // The settings file lies in the temporary folder, and the windows opened through here share
    // it.
    std::unique_ptr<TForm1> Open(const QString& wav)
    {
        auto form = BuildMainWindow(QStringList{wav, "-r"}, dir_.filePath("sonomark.ini"));
        form->show();
        form->FormShow();
        return form;
    }

    // Plays the cue the stepper points at and waits until the device is closed again.
    static void PlayToTheEnd(TForm1& form)
    {
        App& app = form.Document();
        form.Player()->ButtonPlay->click();
        // Either sign of life will do: on the fast null device playing may be over while the
        // output is still open.
        QVERIFY(app.Player.Playing || app.Player.OutputOpen());
        // Both must be over before the caller reads the capture, since the file is complete only
        // once the device is closed.
        QTRY_VERIFY_WITH_TIMEOUT(!app.Player.Playing && !app.Player.OutputOpen(), 20000);
    }

    QByteArray Captured() const
    {
        // The file is opened anew on each call, so a polling test sees it grow. A file that cannot
        // be opened yields an empty array, which then fails the caller's comparison.
        QFile f(capture_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    // Runs before the other slots, so both variables are in place before a test opens the output.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        const QString config = dir_.filePath("asound.conf");
        QFile f(config);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(CaptureConfig);
        // Closing flushes the text to disk before ALSA reads it.
        f.close();
        capture_ = dir_.filePath("capture.raw");
        qputenv("ALSA_CONFIG_PATH", config.toLocal8Bit());
        qputenv("SMX_CAPTURE", capture_.toLocal8Bit());
    }

    void capturedBytesAreExactlyTheCue_data()
    {
        // Tag 1 is integer PCM and 3 is IEEE float, as in the WAV format field.
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("channels");
        QTest::addColumn<char>("silence");
        QTest::addColumn<QString>("kind");
        QTest::newRow("16-bit stereo") << 1 << 16 << 2 << '\0' << "riff";
        QTest::newRow("24-bit stereo") << 1 << 24 << 2 << '\0' << "riff";
        // 8-bit WAV samples are unsigned, so silence is the midpoint 0x80; the signed and float
        // formats have it at zero.
        QTest::newRow("8-bit mono") << 1 << 8 << 1 << char(0x80) << "riff";
        QTest::newRow("float32 stereo") << 3 << 32 << 2 << '\0' << "riff";
        QTest::newRow("32-bit mono") << 1 << 32 << 1 << '\0' << "riff";
        QTest::newRow("extensible 24-bit stereo") << 1 << 24 << 2 << '\0' << "extensible";
        QTest::newRow("extensible float32 mono") << 3 << 32 << 1 << '\0' << "extensible";
        QTest::newRow("RF64 16-bit stereo") << 1 << 16 << 2 << '\0' << "rf64";
    }
    void capturedBytesAreExactlyTheCue()
    {
        QFETCH(int, tag);
        QFETCH(int, bits);
        QFETCH(int, channels);
        QFETCH(char, silence);
        QFETCH(QString, kind);
        // Long enough to leave audio on both sides of the stretch from 3000 to 7000, so playing
        // too early or too far would show.
        const size_t frames = 20000;
        const std::string data = Samples(uint16_t(tag), uint16_t(bits), uint16_t(channels), frames);
        const QString wav = dir_.filePath(QString("song%1_%2_%3.wav").arg(tag).arg(bits).arg(kind));
        WriteFile(wav.toStdString(), CueWav(kind, uint16_t(tag), uint16_t(bits), uint16_t(channels), data));

        auto form = Open(wav);
        App& app = form->Document();
        QCOMPARE(app.CueCount, 3);
        // Two steps bring the stepper to cue 2, the one at frame 3000.
        form->Player()->UpDownPlayNext->click();
        form->Player()->UpDownPlayNext->click();
        QCOMPARE(app.PlayerReadout.StepperPosition, 2);
        PlayToTheEnd(*form);

        // Cue 2 is a point: it plays up to cue 3.
        const size_t frameBytes = size_t((bits + 7) / 8) * size_t(channels);
        // Cue 2 starts at frame 3000 and cue 3 at 7000, hence 4000 frames. For 16-bit stereo a
        // frame has 4 bytes, so this takes 16000 bytes from offset 12000; for 24-bit stereo it
        // takes 24000 from 18000.
        const QByteArray expected = QByteArray::fromStdString(data.substr(3000 * frameBytes, 4000 * frameBytes));
        const QByteArray got = Captured();
        // The cue is searched for as one unbroken run, because the device may receive silence
        // before and after it.
        const qsizetype at = got.indexOf(expected);
        QVERIFY2(at >= 0, qPrintable(QString("capture of %1 bytes lacks the cue").arg(got.size())));
        // What surrounds the cue must be pure silence; a single frame from before 3000 or from
        // 7000 on would fail here or on the next line.
        QVERIFY(AllSilence(got.left(at), silence));
        QVERIFY(AllSilence(got.mid(at + expected.size()), silence));
        form->close();
    }

    // L loops the cue: the capture holds its samples one copy right after the other.
    void aLoopedCuePlaysAgainWithoutAGap()
    {
        const size_t frames = 20000;
        const std::string data = Samples(1, 16, 2, frames);
        const QString wav = dir_.filePath("loop.wav");
        WriteFile(wav.toStdString(), CueWav("riff", 1, 16, 2, data));
        auto form = Open(wav);
        App& app = form->Document();
        form->Player()->UpDownPlayNext->click();
        form->Player()->UpDownPlayNext->click();  // cue 2: a point, played up to cue 3
        form->findChild<QAction*>("MenuLoop")->trigger();
        QVERIFY(app.Player.Loop);
        // A frame is 2 channels of 2 bytes, so one pass is 16000 bytes.
        const QByteArray once = QByteArray::fromStdString(data.substr(3000 * 4, 4000 * 4));
        form->Player()->ButtonPlay->click();
        QVERIFY(app.Player.Playing);
        // Silence where the fast null device found the queue empty does not count.
        const auto played = [this] {
            QByteArray bytes = Captured();
            // Stripping zeros cannot damage the audio, because Samples() puts no zero byte into
            // 16-bit data. With float data it could.
            bytes.removeIf([](char c) { return c == '\0'; });
            return bytes;
        };
        // The capture is polled while the device still writes to it, so the test looks for two
        // passes back to back, 32000 bytes, wherever they occur.
        QTRY_VERIFY_WITH_TIMEOUT(played().contains(once + once), 20000);
        QVERIFY(app.Player.Playing);  // still going
        // A looped cue does not end by itself, so it is stopped before the wait for the device to
        // close.
        form->Player()->ButtonStop->click();
        QTRY_VERIFY_WITH_TIMEOUT(!app.Player.Playing && !app.Player.OutputOpen(), 20000);
        // The same action toggles the loop off again.
        form->findChild<QAction*>("MenuLoop")->trigger();
        QVERIFY(!app.Player.Loop);
        form->close();
    }

    void seekLandsOnTheFrame()
    {
        // From the cue at frame 20000 this leaves 180000 frames, enough for the jump to land well
        // beyond what is queued at the start.
        const size_t frames = 200000;
        const std::string data = Samples(1, 16, 2, frames);
        const QString wav = dir_.filePath("long.wav");
        WriteFile(wav.toStdString(),
                  Riff(FmtChunk(1, 2, 44100, 16) + Chunk("data", data) + CueChunk({{1, 20000}})));
        auto form = Open(wav);
        App& app = form->Document();
        form->Player()->UpDownPlayNext->click();
        form->Player()->ButtonPlay->click();
        QVERIFY(app.Player.Playing);
        // Half way through the stretch from frame 20000 to the end.
        form->Player()->TrackBarPlay->setValue(34);
        // The test counts 68 slider steps to the stretch, so 34 gives 20000 + 90000 = frame
        // 110000. The 64-bit cast keeps the product from depending on the width of int.
        const int64_t target = 20000 + int64_t(180000) * 34 / 68;
        // The jump may have been carried out already or still be waiting as a request; both are
        // accepted.
        QVERIFY(app.Player.LastSeek == target || app.Player.SeekRequest == target);
        QTRY_VERIFY_WITH_TIMEOUT(!app.Player.Playing && !app.Player.OutputOpen(), 20000);

        // The null device runs faster than real time, so the callback meets an empty
        // queue now and then and plays silence; the samples hold no zero byte, so
        // without the zeros the capture is exactly what was played, in order.
        QByteArray played = Captured();
        played.removeIf([](char c) { return c == '\0'; });
        // From frame 110000 to the end: 90000 frames, 360000 bytes. A landing one frame late would
        // lack the first of them.
        const QByteArray tail = QByteArray::fromStdString(data.substr(size_t(target) * 4));
        QVERIFY2(played.endsWith(tail), "the frames from the jump target on do not end the capture");
        // Before the jump: the stretch's first frames, as far as they were played.
        const QByteArray before = played.left(played.size() - tail.size());
        // The bound is 131072 bytes, or 32768 frames, well short of the 90000 up to the target.
        QVERIFY2(before.size() <= 2 * 65536, "more than the first ring was played before the jump");
        // This also catches a landing too early: the extra frames would stand in front of the tail
        // and not match the start of the stretch. If nothing was played before the jump, the empty
        // array passes.
        QVERIFY(QByteArray::fromStdString(data.substr(20000 * 4)).startsWith(before));
        form->close();
    }

    void float64IsPlayedAsFloat32()
    {
        PortAudioWaveOut out;
        RecordingClient client;
        // Float tag, one channel, 8000 Hz, 8 bytes and 64 bits a sample.
        const WaveOutFormat f{3, 1, 8000, 8, 64};
        QCOMPARE(out.Query(WaveOut::DefaultDevice, f), 0);
        QCOMPARE(out.Open(WaveOut::DefaultDevice, f, 2, client), 0);
        std::vector<double> samples(4000);
        // The values stay between -0.25 and 0.75, inside the float range of -1 to 1.
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = std::sin(double(i) / 10.0) * 0.5 + 0.25;
        std::vector<unsigned char> buffer(samples.size() * 8);
        std::memcpy(buffer.data(), samples.data(), buffer.size());
        QCOMPARE(out.Write(buffer.data(), buffer.size(), 7), 0);
        // The comma expression delivers finished buffers on this thread at every poll and only
        // then looks at the count.
        QTRY_VERIFY_WITH_TIMEOUT((out.DeliverCompletions(), client.Done.size() == 1), 10000);
        QCOMPARE(client.Done[0], 7);
        // Closed before the capture is read, so that all of the output is in the file.
        out.Close();
        QByteArray expected(int(samples.size() * 4), '\0');
        // The expected bytes are each double narrowed to a float, so 32000 bytes written become
        // 16000 captured.
        for (size_t i = 0; i < samples.size(); ++i) {
            const float v = float(samples[i]);
            std::memcpy(expected.data() + i * 4, &v, 4);
        }
        QVERIFY(Captured().contains(expected));
    }

    void formatsThePortCannotPlayAreRefusedByName()
    {
        PortAudioWaveOut out;
        const WaveOutFormat f{3, 2, 44100, 2, 16};
        // Query alone gives the refusal, so no device needs opening; ErrorText turns the code into
        // the message for the user.
        const int rc = out.Query(WaveOut::DefaultDevice, f);
        QVERIFY(rc != 0);
        QCOMPARE(QString::fromStdString(out.ErrorText(rc)),
                 QString("The audio output cannot play 16-bit floating point in 16-bit samples."));
    }

    // M while the null device plays: a cue where the engine says playback is, within one
    // buffer, and playback goes on; M held over half a second: a range from the press to
    // the release.
    void mMarksWhereTheEngineIsWhilePlaying()
    {
        // Two hours of 8-bit mono at 8000 Hz: the null device, far faster than real time
        // (about 13 MB a second here), is still playing after the hold. None of it is kept.
        qputenv("SMX_CAPTURE", "/dev/null");
        const QString wav = dir_.filePath("marking.wav");
        // 57,600,000 one-byte frames, which last over four seconds at the rate above, against a
        // hold of 0.6 seconds.
        WriteFile(wav.toStdString(), Riff(FmtChunk(1, 1, 8000, 8) +
                                          Chunk("data", std::string(8000 * 3600 * 2, '\x90')) + CueChunk({{1, 0}})));
        auto form = WindowOnEditPage({wav, "-r"}, dir_.filePath("marking.ini"));
        App& app = form->Document();
        QCOMPARE(app.CueCount, 1);
        form->Player()->UpDownPlayNext->click();
        form->Player()->ButtonPlay->click();
        // Waits until the position has left zero, so a mark placed at the start of the stretch
        // cannot pass by chance.
        QTRY_VERIFY(app.Player.Playing && app.Player.PlayPosition > 0);
        // The engine moves on between reading its position and handling the key, so one buffer is
        // the tolerance for the marks below.
        const int64_t buffer = app.Player.FramesPerBuffer();
        QVERIFY(buffer > 0);
        // PlayPosition counts from the start of the stretch; adding PlayBegin gives a frame of the
        // file, comparable with SampleOffset.
        const auto engine = [&] { return app.Player.PlayBegin + app.Player.PlayPosition; };
        QWidget* grid = form->Edit()->StringGridCues;
        grid->setFocus();

        const int64_t pressed = engine();
        QTest::keyClick(grid, Qt::Key_M);
        QCOMPARE(app.CueCount, 2);
        QVERIFY2(std::abs(app.Cues[1].SampleOffset - pressed) <= buffer,
                 qPrintable(QString("cue at %1, engine at %2").arg(app.Cues[1].SampleOffset).arg(pressed)));
        QCOMPARE(app.Cues[1].NumberOfSamples, 0);
        QVERIFY(app.Player.Playing);

        // Moves more than a buffer past the first mark, so the range's start cannot be mistaken
        // for that point.
        QTRY_VERIFY(engine() > pressed + buffer);
        const int64_t from = engine();
        QTest::keyPress(grid, Qt::Key_M);
        // qWait keeps the event loop running, so playback and the held key are served meanwhile.
        QTest::qWait(600);
        QVERIFY2(app.Player.Playing, "the file ended during the hold");
        const int64_t to = engine();
        // Without this distance a range of almost no length could meet the tolerance at both ends.
        QVERIFY(to > from + buffer);
        QTest::keyRelease(grid, Qt::Key_M);
        QCOMPARE(app.CueCount, 3);
        const CUEARRAY& range = app.Cues[2];
        QVERIFY2(std::abs(range.SampleOffset - from) <= buffer,
                 qPrintable(QString("range at %1, engine at %2").arg(range.SampleOffset).arg(from)));
        QVERIFY2(std::abs(range.SampleOffset + range.NumberOfSamples - to) <= buffer,
                 qPrintable(QString("range ends at %1, engine at %2")
                                .arg(range.SampleOffset + range.NumberOfSamples)
                                .arg(to)));
        QCOMPARE(range.Label, std::string("Cue 3"));
        QVERIFY(app.Player.Playing);
        // One undo step for the tap and one for the whole hold; the press and the release are not
        // counted apart.
        QCOMPARE(app.Editing.History.UndoCount(), size_t(2));

        form->Player()->ButtonStop->click();
        QTRY_VERIFY_WITH_TIMEOUT(!app.Player.Playing && !app.Player.OutputOpen(), 20000);
        // The marks changed the list, so its edited flag is cleared before the window closes.
        app.SetCueListEdited(false);
        form->close();
        QFile::remove(wav);
        // Later slots read the capture again, so it must point back to the file.
        qputenv("SMX_CAPTURE", capture_.toLocal8Bit());
    }

    void resetReturnsEveryQueuedBufferInOrder()
    {
        PortAudioWaveOut out;
        RecordingClient client;
        QCOMPARE(out.Open(WaveOut::DefaultDevice, WaveOutFormat{1, 2, 44100, 2, 16}, 4, client), 0);
        // Paused before the first write, so that all four buffers stay queued until Reset.
        QCOMPARE(out.Pause(), 0);  // nothing is consumed while paused
        std::vector<unsigned char> buffer(4096, 1);
        // All four writes queue the same memory; only the tags tell them apart.
        for (int tag = 0; tag < 4; ++tag)
            QCOMPARE(out.Write(buffer.data(), buffer.size(), tag), 0);
        // Gives the stream time to hand something back if the pause did not hold.
        QTest::qWait(50);
        out.DeliverCompletions();
        QVERIFY(client.Done.empty());
        QCOMPARE(out.Reset(), 0);
        // Reset alone is not enough for the client: the tags are checked after this call has
        // delivered them.
        out.DeliverCompletions();
        QCOMPARE(client.Done, (std::vector<int>{0, 1, 2, 3}));
        out.Close();
    }
};

// Builds a full QApplication, which the windows in these tests need.
QTEST_MAIN(TestPlayerAudio)
#include "test_player_audio.moc"
