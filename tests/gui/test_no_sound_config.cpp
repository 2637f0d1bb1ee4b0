// On a machine whose ALSA configuration is empty, missing or names no default output
// (minimal containers, sandboxes), the audio library's own device scan would abort the
// process. Play and the settings dialog must report "no device" and keep running.
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include "audio/portaudio_wave_out.h"
#include "box_answers.h"
#include "fakes.h"
#include "gui/app/main_program.h"
#include "gui/app/main_window.h"
#include "gui/player/player_controls.h"
#include "gui/settings/settings.h"
#include "modal_script.h"
#include "wav_builder.h"

// The tests steer the audio library through environment variables, which hold for the whole
// process and stay set from one test to the next. Each test therefore chooses its configuration
// before it creates anything that looks for devices.
class TestNoSoundConfig : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    void UseAlsaConfig(const QString& name, const QByteArray& content, bool create = true)
    {
        // With create false the file is not written, yet the variable still points at its path;
        // that is the "missing file" case.
        const QString path = dir_.filePath(name);
        if (create) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
        }
        qputenv("ALSA_CONFIG_PATH", path.toLocal8Bit());
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // Keeps the JACK client library from launching a sound server during the scan, which could
        // supply the device that these tests need to be absent.
        qputenv("JACK_NO_START_SERVER", "1");
    }

    void deviceScanSurvivesUnusableConfigurations_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("create");
        QTest::newRow("empty file") << "empty.conf" << QByteArray() << true;
        QTest::newRow("missing file") << "missing.conf" << QByteArray() << false;
        QTest::newRow("no default output") << "other.conf" << QByteArray("pcm.other { type null }\n") << true;
        QTest::newRow("does not parse") << "broken.conf" << QByteArray("pcm.default {{{\n") << true;
    }
    void deviceScanSurvivesUnusableConfigurations()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, create);
        UseAlsaConfig(name, content, create);
        // Built after the configuration is set, so that its device scan meets the unusable file.
        PortAudioWaveOut out;
        QVERIFY(out.DeviceNames().empty());
        WaveOutFormat format;
        format.FormatTag = 1;
        format.Channels = 2;
        format.SamplesPerSec = 44100;
        format.BitsPerSample = 16;
        format.ContainerBytes = 2;
        const int rc = out.Query(-1, format);
        QVERIFY(rc != 0);
        // Only the beginning is compared, because the reason in the brackets may differ from case
        // to case.
        QVERIFY2(QString::fromStdString(out.ErrorText(rc)).startsWith("No audio output device was found ("),
                 out.ErrorText(rc).c_str());
    }

    void playAndSettingsReportNoDevice()
    {
        UseAlsaConfig("empty.conf", {});
        const QString wav = dir_.filePath("song.wav");
        // One second of sound at 4 bytes per frame, so the file itself is playable and the missing
        // device is the sole reason for the error.
        WriteFile(wav.toStdString(), Riff(FmtChunk(1, 2, 44100, 16) + DataChunk(44100 * 4) + CueChunk({{1, 100}})));
        auto built = BuildMainWindow(QStringList{wav, "-r"}, dir_.filePath("sonomark.ini"));
        TForm1& form = *built;
        form.show();
        form.FormShow();
        QCOMPARE(form.Document().CueCount, 1);

        QStringList boxes;
        // Armed first, because the click below may open the box before it returns.
        AnswerNextBoxOk(&boxes);
        form.Player()->ButtonPlay->click();
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 10000);
        QVERIFY2(boxes[0].startsWith("Error: No audio output device was found ("), qPrintable(boxes[0]));
        QVERIFY(!form.Document().Player.Playing);

        // Starts at -1 so that the 0 expected below can only come from the dialog's own count.
        int devices = -1;
        // The script has to be in place before the dialog opens and blocks the test. Rejecting the
        // dialog ends it without applying anything.
        Script s({On<TFormSettings>([&devices](TFormSettings* f) {
            devices = f->ComboBoxWaveMapper->count();
            f->reject();
        })});
        form.findChild<QAction*>("MenuSettings")->trigger();
        QTRY_VERIFY(s.Done());
        QCOMPARE(devices, 0);
        // Still alive, with the cue list as it was.
        QCOMPARE(form.Document().CueCount, 1);
        form.close();
    }
};

QTEST_MAIN(TestNoSoundConfig)
#include "test_no_sound_config.moc"
