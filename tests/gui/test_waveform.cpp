// The waveform strip in the real window, offscreen: what it draws, clicks, drags and
// keys on cues with undo, and files selected while another is being scanned.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMouseEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <sys/stat.h>

#include "audio_scan/peak_cache.h"
#include "commands/dispatch.h"
#include "commands/wav_cues.h"
#include "edit_window.h"
#include "fakes.h"
#include "image_compare.h"
#include "gui/app/main_window.h"
#include "gui/edit/edit_page.h"
#include "gui/view/view_page.h"
#include "gui/wave/waveform_strip.h"
#include "wav_builder.h"

namespace {
// A tone that grows from silence to full scale: every column of the strip differs.
std::string Swell(int frames, int channels)
{
    std::string data;
    for (int f = 0; f < frames; ++f) {
        const double v = std::sin(f * 0.05) * f / frames;
        for (int c = 0; c < channels; ++c)
            data += U16(uint16_t(int16_t(std::lround(v * (c == 0 ? 32000 : -16000)))));
    }
    return Chunk("data", data);
}

void SendMove(QWidget* w, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

}  // namespace

class TestWaveform : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // 2 s of 16-bit mono at 44100 Hz: a point at 10000 ("Intro") and a range 20000..25000 ("Verse").
    QString CuedWav()
    {
        const QString path = dir_.filePath("cued.wav");
        WriteFile(path.toStdString(), Riff(FmtChunk() + Swell(88200, 1) + CueChunk({{1, 10000}, {2, 20000}}) +
                                           ListChunk("adtl", Labl(1, "Intro") + Labl(2, "Verse") + Ltxt(2, 5000))));
        return path;
    }

    std::unique_ptr<TForm1> Window(const QStringList& args)
    {
        return WindowOnEditPage(args, dir_.filePath("sonomark.ini"));
    }

    static WaveformStrip* ScannedStrip(TForm1& form)
    {
        WaveformStrip* strip = form.Waveform();
        if (!QTest::qWaitFor([strip] { return !strip->Scanning(); }, 10000))
            qWarning("the scan did not end");
        return strip;
    }

private slots:
    void initTestCase()
    {
        // Never the user's own cache.
        qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8());
    }

    void drawsPeaksCuesAndRulerAsTheReference()
    {
        const QString path = dir_.filePath("picture.wav");
        WriteFile(path.toStdString(),
                  Riff(FmtChunk(1, 2, 8000, 16) + Swell(8000, 2) + CueChunk({{1, 1000}, {2, 4000}, {3, 6000}}) +
                       ListChunk("adtl", Labl(1, "A") + Labl(2, "Chorus") + Ltxt(2, 1500))));
        auto form = Window({path, "-r"});
        WaveformStrip* strip = ScannedStrip(*form);
        QVERIFY(!strip->Scanning());
        QVERIFY(strip->isVisible());
        QCOMPARE(strip->Summary().Frames, 8000);
        strip->setFixedSize(400, 120);  // the reference's size; the splitter sizes it otherwise
        strip->SetView(0, 20);
        strip->ShowCurrentCue(1);
        strip->clearFocus();
        const QString differs = DiffersFromReference(strip->grab().toImage(), "waveform_strip.png");
        QVERIFY2(differs.isEmpty(), qPrintable(differs));
    }

    void clickDragAndKeysMoveTheRightCueAndUndoRestoresIt()
    {
        auto form = Window({CuedWav(), "-r"});
        App& app = form->Document();
        WaveformStrip* strip = ScannedStrip(*form);
        QCOMPARE(app.CueCount, 2);
        strip->SetView(0, 100);  // frame = 100 * x
        const int y = 80;

        // A click in the audio points the player there, and F9 sets a begin there.
        QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(300, y));
        QCOMPARE(app.PlayerReadout.ChosenFrame, 30000);
        QCOMPARE(app.PlayerReadout.PositionForEdit, 30000);
        QVERIFY(!app.CueListEdited);

        // Dragging the first cue's marker 50 pixels to the right: 5000 samples later, one step.
        QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, QPoint(100, y));
        QCOMPARE(form->Edit()->CurrentRow(), 0);  // the marker's cue is the grid's
        SendMove(strip, QPoint(120, y));
        SendMove(strip, QPoint(150, y));
        QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, QPoint(150, y));
        QCOMPARE(app.Cues[0].SampleOffset, 15000);
        QCOMPARE(app.Cues[0].NumberOfSamples, 0);
        QCOMPARE(app.Cues[1].SampleOffset, 20000);
        QVERIFY(app.CueListEdited);
        QCOMPARE(app.Editing.History.UndoCount(), size_t(1));

        // The range's end edge, dragged left: only its length changes.
        QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, QPoint(250, y));
        SendMove(strip, QPoint(240, y));
        QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, QPoint(240, y));
        QCOMPARE(app.Cues[1].SampleOffset, 20000);
        QCOMPARE(app.Cues[1].NumberOfSamples, 4000);
        QCOMPARE(form->Edit()->CurrentRow(), 1);
        QCOMPARE(strip->CurrentCue(), 1);

        // Keys move the current cue by the panel's step (10 ms = 441 samples).
        strip->setFocus();
        QTest::keyClick(strip, Qt::Key_Right);
        QTest::keyClick(strip, Qt::Key_Right);
        QCOMPARE(app.Cues[1].SampleOffset, 20882);
        QCOMPARE(app.Cues[1].NumberOfSamples, 4000 - 882);
        QTest::keyClick(strip, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(app.Cues[1].SampleOffset, 20882);
        QCOMPARE(app.Cues[1].NumberOfSamples, 4000 - 882 - 441);
        QCOMPARE(app.Editing.History.UndoCount(), size_t(5));

        // Ctrl+Z takes every step back, the drags last.
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(strip, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(app.Cues[0].SampleOffset, 10000);
        QCOMPARE(app.Cues[1].SampleOffset, 20000);
        QCOMPARE(app.Cues[1].NumberOfSamples, 5000);
        QVERIFY(!app.CueListEdited);

        // Home and End go to the file's ends; + and - zoom around the middle.
        QTest::keyClick(strip, Qt::Key_End);
        QCOMPARE(app.PlayerReadout.ChosenFrame, 88199);
        QVERIFY(strip->FirstFrame() > 0);
        QTest::keyClick(strip, Qt::Key_Home);
        QCOMPARE(app.PlayerReadout.ChosenFrame, 0);
        QCOMPARE(strip->FirstFrame(), 0.0);
        QTest::keyClick(strip, Qt::Key_Plus);
        QCOMPARE(strip->FramesPerPixel(), 50.0);
        QTest::keyClick(strip, Qt::Key_Minus);
        QCOMPARE(strip->FramesPerPixel(), 100.0);
    }

    void theViewMenuHidesTheStripAndTheSettingKeepsIt()
    {
        auto form = Window({CuedWav()});
        QAction* show = form->findChild<QAction*>("MenuShowWaveform");
        QVERIFY(show && show->isChecked());
        QVERIFY(form->Waveform()->isVisible());
        form->Pages()->setCurrentWidget(form->View());
        QVERIFY(form->Waveform()->isVisible());
        // Above the pages, in the splitter: shown whichever page is.
        QCOMPARE(form->Waveform()->parentWidget(), static_cast<QWidget*>(form->WaveformSplitter()));
        show->trigger();
        QVERIFY(!form->Waveform()->isVisible());
        QVERIFY(!form->Document().Config.ShowWaveform);
    }

    void aHiddenStripReadsNothingUntilItIsShown()
    {
        QTemporaryDir own;
        const QString ini = own.filePath("hidden.ini");
        WriteFile(ini.toStdString(), "[SETTINGS]\nShowWaveform=0\n");
        const QDir cache(dir_.filePath("cache/sonomarkrix"));
        const auto cached = [&] { return cache.entryList(QDir::Files).size(); };
        const qsizetype before = cached();
        const QString wav = CuedWav();
        auto form = WindowOnEditPage({wav}, ini);
        WaveformStrip* strip = form->Waveform();
        App& app = form->Document();
        QVERIFY(!strip->isVisible());
        QCOMPARE(app.WavFileName, wav.toStdString());
        QTest::qWait(100);
        QVERIFY(!strip->Scanning());
        QVERIFY(app.Peaks.WantedPath().empty());
        QVERIFY(strip->Summary().Empty());
        QCOMPARE(cached(), before);  // not scanned, so not cached either

        // Shown, the strip gets the selected file's peaks; hidden and shown again, it keeps them.
        QAction* show = form->findChild<QAction*>("MenuShowWaveform");
        show->trigger();
        QVERIFY(strip->isVisible());
        strip = ScannedStrip(*form);
        QCOMPARE(strip->ScannedPath(), wav.toStdString());
        QCOMPARE(strip->Summary().Frames, 88200);
        show->trigger();
        show->trigger();
        QVERIFY(!strip->Scanning());
        QCOMPARE(strip->Summary().Frames, 88200);

        // Another file chosen while it is hidden is not read; the one before's peaks go.
        show->trigger();
        const QString other = dir_.filePath("other.wav");
        WriteFile(other.toStdString(), Riff(FmtChunk() + Swell(44100, 1)));
        OpenAudioFile(app, other.toStdString());
        QVERIFY(!strip->Scanning());
        QVERIFY(strip->Summary().Empty());
        show->trigger();
        strip = ScannedStrip(*form);
        QCOMPARE(strip->ScannedPath(), other.toStdString());
        QCOMPARE(strip->Summary().Frames, 44100);
    }

    void aSecondFileSelectedDuringAScanShowsOnlyItsPeaks()
    {
        // A large file (sparse, so quick to make) whose scan is still running...
        const QString big = dir_.filePath("big.wav");
        const int64_t bigBytes = (int64_t(2) << 30) - 64;
        {
            QFile f(big);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const std::string header = Riff(FmtChunk(1, 2, 44100, 16) + ChunkWithSize("data", uint32_t(bigBytes), ""));
            f.write(header.data(), qint64(header.size()));
            QVERIFY(f.resize(qint64(header.size()) + bigBytes));
        }
        const QString small = CuedWav();
        auto form = Window({big});
        WaveformStrip* strip = form->Waveform();
        QVERIFY(strip->Scanning());
        // ...when the second one is chosen.
        OpenAudioFile(form->Document(), small.toStdString());
        strip = ScannedStrip(*form);
        QCOMPARE(strip->ScannedPath(), small.toStdString());
        QCOMPARE(strip->Summary().Frames, 88200);
        QVERIFY(strip->Summary().Complete);
        QTest::qWait(100);  // nothing of the first file's arrives later
        QCOMPARE(strip->Summary().Frames, 88200);

        // Opened again, the peaks come from the cache.
        OpenAudioFile(form->Document(), small.toStdString());
        strip = ScannedStrip(*form);
        QCOMPARE(strip->Summary().Frames, 88200);
        QVERIFY(QDir(dir_.filePath("cache/sonomarkrix")).entryList({"*.peaks"}).size() >= 1);
    }

    void aCueWriteKeepsTheCachedPeaksAndAFileGoneLeavesTheStripUnavailable()
    {
        const QString path = dir_.filePath("kept.wav");
        QVERIFY(QFile::copy(CuedWav(), path));
        auto form = Window({path, "-r"});
        WaveformStrip* strip = ScannedStrip(*form);
        PeakCacheKey key;
        QVERIFY(MakePeakCacheKey(LocalFiles(), path.toStdString(), key));
        const std::string entry = PeakCache(DefaultPeakCacheFolder()).FileFor(key);
        struct stat before, after;
        QCOMPARE(::stat(entry.c_str(), &before), 0);
        const QDir cache(QString::fromStdString(DefaultPeakCacheFolder()));
        const qsizetype entries = cache.entryList({"*.peaks"}).size();
        const qint64 size = QFileInfo(path).size();
        form->Document().Cues[0].Label = "Renamed";
        form->Document().ReplaceEditedCues = true;  // no question about the renamed cue
        QVERIFY(WriteCueListToWav(form->Document(), path.toStdString()) > 0);
        QVERIFY(QFileInfo(path).size() != size);
        // Opened again: from the cache, not scanned and stored anew.
        OpenAudioFile(form->Document(), path.toStdString());
        strip = ScannedStrip(*form);
        QCOMPARE(strip->Summary().Frames, 88200);
        QCOMPARE(::stat(entry.c_str(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(cache.entryList({"*.peaks"}).size(), entries);
        QVERIFY(!strip->Unavailable());

        // A file that cannot be read is said to be so.
        const QString gone = dir_.filePath("gone.wav");
        form->Document().Peaks.Start(gone.toStdString(), DefaultPeakCacheFolder());
        strip = ScannedStrip(*form);
        QVERIFY(strip->Unavailable());
        QCOMPARE(strip->accessibleDescription(), QString("Waveform unavailable"));
    }
};

QTEST_MAIN(TestWaveform)
#include "test_waveform.moc"
