// Loudness, disc checks and disc IDs in the window, through the real widgets: the report
// to read and copy, the grid's loudness columns, and a cue sheet export that stops at
// what would break the CD.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "app/app.h"
#include "gui/app/main_window.h"
#include "gui/common/report_dialog.h"
#include "gui/edit/edit_page.h"
#include "gui/formats/cuesheet.h"
#include "modal_script.h"
#include "started_form.h"

namespace {
// 12 s of a 1 kHz sine at -20 dBFS on both channels: -20 LUFS, -20 dBTP.
void WriteTone(const QString& path)
{
    const int rate = 44100, frames = rate * 12;
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        const auto v = qint16(std::lround(0.1 * 32767 * std::sin(2 * M_PI * 1000 * i / rate)));
        for (int c = 0; c < 2; ++c)
            data.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
    }
    auto u32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char*>(&v), 2); };
    QByteArray wav = "RIFF" + u32(36 + quint32(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(2) + u32(rate) +
                     u32(rate * 4) + u16(4) + u16(16) + "data" + u32(quint32(data.size())) + data;
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(wav);
}

QString ReadText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}  // namespace

class TestLoudnessDisc : public QObject {
    Q_OBJECT

private slots:
    void measureShowCopyAndExport()
    {
        QTemporaryDir dir;
        const QString wav = dir.filePath("tone.wav"), cue = dir.filePath("tone.cue");
        WriteTone(wav);
        QFile sheet(cue);
        QVERIFY(sheet.open(QIODevice::WriteOnly));
        // A second track of 2 s: shorter than a CD allows.
        sheet.write("FILE \"tone.wav\" WAVE\r\n  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n"
                    "  TRACK 02 AUDIO\r\n    INDEX 01 00:10:00\r\n");
        sheet.close();
        auto form = StartedActiveForm({wav, cue}, dir.filePath("sonomark.ini"));
        App& app = form->Document();
        QCOMPARE(app.CueCount, 2);

        // Edit > Measure loudness: the table, copied whole.
        QString report;
        Script measure({On<ReportDialog>([&](ReportDialog* d) {
            report = d->Text->toPlainText();
            QCOMPARE(d->Text->accessibleName(), QString("Report"));
            d->ButtonCopy->click();
            d->ButtonClose->click();
        })});
        QAction* menu = form->findChild<QAction*>("MenuMeasureLoudness");
        QVERIFY(menu->isEnabled());
        menu->trigger();
        QVERIFY(measure.Done());
        QVERIFY2(report.contains("-20.0"), qPrintable(report));
        QCOMPARE(QApplication::clipboard()->text(), report);

        // View > Show loudness columns: hidden until asked for, stored in the settings.
        QTableView* grid = form->Edit()->StringGridCues;
        QVERIFY(grid->isColumnHidden(7));
        form->findChild<QAction*>("MenuShowLoudness")->trigger();
        QVERIFY(!grid->isColumnHidden(7));
        QVERIFY(app.Config.ShowLoudnessColumns);
        QCOMPARE(grid->model()->headerData(7, Qt::Horizontal).toString(), QString("LUFS"));
        QCOMPARE(grid->model()->index(0, 7).data().toString(), QString("-20.0"));
        QCOMPARE(grid->model()->index(1, 9).data().toString(), QString("-20.0"));

        // Export: the options with the disc ID and ReplayGain, the issue list, back, again,
        // accepted, then the file.
        QString discId, issues;
        int optionsShown = 0;
        auto options = [&](TFormSaveCueSheet* d) {
            ++optionsShown;
            discId = d->EditDiscId->text();
            QVERIFY(d->ButtonCopyDiscIds->isEnabled());
            d->CheckBoxReplayGain->setChecked(true);
            d->ButtonSave->click();
        };
        Script save({On<TFormSaveCueSheet>(options), On<DiscIssuesDialog>([&](DiscIssuesDialog* d) {
                         issues = d->List->toPlainText();
                         d->ButtonBack->click();
                     }),
                     On<TFormSaveCueSheet>(options),
                     On<DiscIssuesDialog>([](DiscIssuesDialog* d) { d->ButtonAccept->click(); }),
                     ChooseFile(dir.filePath("out.cue"))});
        form->findChild<QAction*>("MenuSaveCueSheet")->trigger();
        QVERIFY(save.Done());
        QCOMPARE(optionsShown, 2);
        QCOMPARE(discId.size(), 28);
        QVERIFY2(issues.contains("Track 02 lasts 2.00 s; a CD track lasts at least 4 seconds."), qPrintable(issues));
        const QString out = ReadText(dir.filePath("out.cue"));
        // -18 LUFS less the tone's -20 (within the meter's hundredths).
        QCOMPARE(out.count(QRegularExpression("\r\n    REM REPLAYGAIN_TRACK_GAIN (1\\.99|2\\.00) dB\r\n")), 2);
        QVERIFY2(out.contains(QRegularExpression("\r\nREM REPLAYGAIN_ALBUM_GAIN (1\\.99|2\\.00) dB\r\n")),
                 qPrintable(out));
        QVERIFY(app.Config.CueSheetReplayGain);
        app.SetCueListEdited(false);
    }
};

QTEST_MAIN(TestLoudnessDisc)
#include "test_loudness_disc.moc"
