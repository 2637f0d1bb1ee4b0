// Without any audio output (no sound card, no sound server) Play shows one error box
// with the audio library's text, and the player stays idle.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "audio/portaudio_wave_out.h"
#include "box_answers.h"
#include "fakes.h"
#include "gui/app/main_window.h"
#include "gui/player/player_controls.h"
#include "wav_builder.h"

// Runs Play on a machine without any output and checks the error and the button afterwards. It
// skips itself where ALSA is configured by the environment or a device is found, since the error
// would not appear there.
class TestPlayerNoDevice : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void playShowsOneErrorAndStaysIdle()
    {
        QVERIFY(dir_.isValid());
        // The system's own ALSA configuration; the test machines have no sound card.
        if (!qEnvironmentVariableIsEmpty("ALSA_CONFIG_PATH"))
            QSKIP("ALSA is configured by the environment");
        if (!PortAudioWaveOut().DeviceNames().empty())
            QSKIP("this machine has an audio output");
        // Keeps the JACK library from starting a server of its own while PortAudio looks for
        // devices.
        qputenv("JACK_NO_START_SERVER", "1");
        const QString wav = dir_.filePath("song.wav");
        WriteFile(wav.toStdString(), Riff(FmtChunk(1, 2, 44100, 16) + DataChunk(44100 * 4) + CueChunk({{1, 100}})));

        auto built = BuildMainWindow(QStringList{wav, "-r"}, dir_.filePath("sonomark.ini"));
        TForm1& form = *built;
        form.show();
        form.FormShow();
        App& app = form.Document();
        form.Player()->UpDownPlayNext->click();

        QStringList boxes;
        // Must be set up before the click, because a modal box may hold up the code after it until
        // it is answered.
        AnswerNextBoxOk(&boxes);
        form.Player()->ButtonPlay->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 10000);
        // Leaves time for a second box to appear, which the repeated count would then catch.
        QTest::qWait(100);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith("Error: No audio output device was found ("), qPrintable(boxes[0]));
        QVERIFY(!app.Player.Playing);
        QVERIFY(!app.Player.OutputOpen());
        // The button must spring back and stay enabled, so that Play can be tried again.
        QVERIFY(!form.Player()->ButtonPlay->isChecked());
        QVERIFY(form.Player()->ButtonPlay->isEnabled());
        QCOMPARE(form.Player()->ButtonPlay->toolTip(), QString("Start playing"));
        form.close();
    }
};

QTEST_MAIN(TestPlayerNoDevice)
#include "test_player_no_device.moc"
