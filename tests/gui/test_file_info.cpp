// File > File information and File > Check file in the real window, offscreen: the
// report shown, a field typed and written, cart timers added as cues, and a repair from
// the check's report that leaves the audio alone.
#include <QAction>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <fstream>
#include <sstream>

#include "app/app.h"
#include "edit_window.h"
#include "gui/app/main_window.h"
#include "gui/formats/fileinfo.h"
#include "modal_script.h"
#include "riff/wav_metadata.h"
#include "riff/riff_file.h"
#include "wav_builder.h"

namespace {

// Replaces the file with exactly these bytes. The stream is a temporary, so it is flushed and
// closed at the end of the statement, before a window opens the file.
void Put(const QString& path, const std::string& bytes) { std::ofstream(path.toStdString(), std::ios::binary) << bytes; }
// Returns the whole file byte for byte, or an empty string if it cannot be opened, in which case a
// search for the samples fails.
std::string Get(const QString& path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

// Both tests build a WAV file chunk by chunk, work on it through the dialogs of the real window,
// and then read the file back from disk, so what counts is the stored result and not what a dialog
// claims.
class TestFileInfo : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // Set before any window exists, so cache files go to the temporary folder and no run depends
    // on the user's cache.
    void initTestCase() { qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8()); }

    void showsEditsAndImportsCartTimers()
    {
        const QString wav = dir_.filePath("spot.wav");
        // Two timers of eight bytes each, a four-character name and a 32-bit sample position,
        // replace 16 zero bytes at 684, so the chunk stays 2048 bytes long.
        std::string cart(2048, '\0');
        cart.replace(684, 16, "SEGs" + U32(4410) + "MRK1" + U32(22050));
        Put(wav, Riff(FmtChunk() + Chunk("cart", cart) + ListChunk("INFO", Chunk("INAM", std::string("Spot\0", 5))) +
                      DataChunk(88200)));
        auto form = WindowOnEditPage({wav}, dir_.filePath("sonomark.ini"));
        App& app = form->Document();
        QAction* menu = form->findChild<QAction*>("MenuFileInfo");
        QVERIFY(menu && menu->isEnabled());

        QString report;
        Script edit({On<TFormFileInfo>([&](TFormFileInfo* d) {
            report = d->Report->toPlainText();
            QCOMPARE(d->EditTitle->text(), QString("Spot"));
            QCOMPARE(d->EditDescription->accessibleName(), QString("Description:"));
            QVERIFY(d->ButtonCartCues->isEnabled());
            QTest::keyClicks(d->EditDescription, "Morning spot");
            d->EditTitle->setText("Spot 2");
            d->ButtonOK->click();
        })});
        menu->trigger();
        QVERIFY(edit.Done());
        // The RIFF header takes 12 bytes and the format chunk 8 + 16, so the cart chunk starts at
        // 36.
        QVERIFY(report.contains("'cart' at 36, 2048 bytes"));
        QVERIFY(report.contains("MRK1: sample 22050"));
        const WavMetadata meta = ReadWavMetadata(LocalFiles(), wav.toStdString());
        // The file was built without this chunk; typing a description has created it.
        QVERIFY(meta.Bext);
        QCOMPARE(meta.Bext->Description, std::string("Morning spot"));
        QCOMPARE(InfoText(meta.Info, FourCC("INAM")), std::string("Spot 2"));
        // The complete run of sample bytes is searched for anywhere in the file, so the data chunk
        // may move but its contents must not change.
        QVERIFY(Get(wav).find(SampleBytes(88200)) != std::string::npos);

        // The second visit only imports the timers. One undo afterwards removes both cues, so the
        // import is a single step.
        Script cues({On<TFormFileInfo>([&](TFormFileInfo* d) { d->ButtonCartCues->click(); })});
        menu->trigger();
        QVERIFY(cues.Done());
        QCOMPARE(app.CueCount, 2);
        QCOMPARE(app.Cues[0].Label, std::string("SEGs"));
        QCOMPARE(app.Cues[1].SampleOffset, 22050);
        form->findChild<QAction*>("MenuUndo")->trigger();
        QCOMPARE(app.CueCount, 0);
    }

    void checksAndRepairsFromTheReport()
    {
        const QString wav = dir_.filePath("front.wav");
        // The cue and label chunks stand before the audio, which is the order the first report
        // warns about.
        const std::string original = Riff(FmtChunk() + CueChunk({{1, 10}}) + ListChunk("adtl", Labl(1, "one")) +
                                          DataChunk(1000));
        Put(wav, original);
        auto form = WindowOnEditPage({wav}, dir_.filePath("sonomark2.ini"));
        QStringList seen;
        // Two handlers for two reports in turn: the repair in the first brings up a fresh one,
        // which must find nothing and offer no further repair.
        Script s({On<TFormCheckReport>([&](TFormCheckReport* d) {
                      seen << d->Findings->toPlainText();
                      QVERIFY(d->ButtonRepair->isEnabled());
                      d->ButtonRepair->click();
                  }),
                  On<TFormCheckReport>([&](TFormCheckReport* d) {
                      seen << d->Findings->toPlainText();
                      QVERIFY(!d->ButtonRepair->isEnabled());
                      d->ButtonClose->click();
                  })});
        form->findChild<QAction*>("MenuCheckFile")->trigger();
        QVERIFY(s.Done());
        // Makes sure that both reports were recorded before the list is indexed.
        QCOMPARE(seen.size(), 2);
        QVERIFY(seen[0].contains("warning cue-before-data"));
        QVERIFY(seen[1].contains("No findings"));
        QVERIFY(Get(wav).find(SampleBytes(1000)) != std::string::npos);
    }
};

QTEST_MAIN(TestFileInfo)
#include "test_file_info.moc"
