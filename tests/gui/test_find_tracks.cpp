// Edit > Find tracks in the real window, offscreen: a ten-minute stereo recording with
// eight tracks, counted and previewed from the waveform's summary as fields change, the
// cues added at the exact frames as one step that undo takes back.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "app/app.h"
#include "edit_window.h"
#include "gui/app/main_window.h"
#include "gui/edit/edit_page.h"
#include "gui/edit/findtracks.h"
#include "gui/wave/waveform_strip.h"
#include "modal_script.h"
#include "riff/riff_file.h"
#include "tracks_wav.h"

// Writes recordings whose track positions are known by arithmetic and compares what the dialog
// finds with them. Two tests go through the main window and first wait for the waveform strip to
// finish its scan, because the dialog counts from the strip's summary. The third gives the dialog
// a partial summary directly, without a window.
class TestFindTracks : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // Points the cache at the temporary folder before the first window opens, which keeps these
    // runs apart from the user's cache.
    void initTestCase() { qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8()); }

    void findsEightTracksPreviewsThemAndUndoRemovesThem()
    {
        // 8 tracks of 70 s with 4.4 s pauses: sound from (4.4 + 74.4 k) s on.
        const QString wav = dir_.filePath("side a.wav");
        QVERIFY(WriteTracksWav(wav.toStdString(), 44100, 2, EvenTracks(8, 70, 4.4)));
        auto form = WindowOnEditPage({wav}, dir_.filePath("sonomark.ini"));
        App& app = form->Document();
        WaveformStrip* strip = form->Waveform();
        // Both conditions are needed: with an incomplete summary the dialog would count only the
        // part read so far.
        QVERIFY(QTest::qWaitFor([&] { return !strip->Scanning() && strip->Summary().Complete; }, 60000));
        QPushButton* button = form->Edit()->ButtonFindTracks;
        QVERIFY(button->isEnabled());

        QStringList counts;
        size_t previewed = 0;
        // The preview is counted while the dialog is open, since closing it empties the strip's
        // preview. Each change of a field updates the label at once, so the texts can be read
        // directly after setText.
        Script s({On<TFormFindTracks>([&](TFormFindTracks* d) {
            counts << d->LabelTrackCount->text();
            previewed = strip->Preview().size();
            // The pauses last 4.4 s, so with a minimum of 5 s none of them separates tracks and
            // the whole recording counts as one.
            d->EditShortestSilence->setText("5");  // longer than every pause
            counts << d->LabelTrackCount->text();
            d->EditShortestSilence->setText("x");
            counts << d->LabelTrackCount->text() << (d->ButtonOK->isEnabled() ? "ok" : "no ok");
            // A valid number has to be back in the field before OK, which the "x" had disabled.
            d->EditShortestSilence->setText("2");
            d->EditCueLabels->setText("Side A %d");
            d->ButtonOK->click();
        })});
        button->click();
        QVERIFY(s.Done());
        QCOMPARE(counts, (QStringList{"8 tracks found, 8 new.", "1 track found, 1 new.",
                                      "Not a valid number: Shortest silence.", "no ok"}));
        QCOMPARE(previewed, size_t(8));
        QVERIFY(strip->Preview().empty());

        QCOMPARE(app.CueCount, 8);
        for (int k = 0; k < 8; ++k) {
            // Sound begins at 4.4 s and the cue stands half a second earlier: 3.9 s times 44100 is
            // 171990. One track and one pause, 74.4 s, are 3281040 frames.
            QCOMPARE(app.Cues[size_t(k)].SampleOffset, 171990 + 3281040 * k);  // (3.9 + 74.4 k) s
            QCOMPARE(app.Cues[size_t(k)].Label, "Side A " + std::to_string(k + 1));
            QCOMPARE(app.Cues[size_t(k)].Type, std::string("trak"));
        }
        QVERIFY(app.CueListEdited);
        QCOMPARE(app.Config.FindTracks.CueLabels, std::string("Side A %d"));

        // Run again: the same tracks are found, none is added twice.
        QString again;
        Script s2({On<TFormFindTracks>([&](TFormFindTracks* d) {
            again = d->LabelTrackCount->text();
            d->ButtonOK->click();
        })});
        button->click();
        QVERIFY(s2.Done());
        QCOMPARE(again, QString("8 tracks found, 0 new."));
        QCOMPARE(app.CueCount, 8);
        // Accepting a result with no new tracks leaves no step of its own, so the single undo
        // below removes all eight cues of the first run.
        QCOMPARE(app.Editing.History.UndoCount(), size_t(1));

        form->findChild<QAction*>("MenuUndo")->trigger();
        QCOMPARE(app.CueCount, 0);
        QVERIFY(!app.CueListEdited);
    }

    void thePreviewShowsTheWholeFileBesideTheDialog()
    {
        const QString wav = dir_.filePath("side b.wav");
        // Four tracks of 30 s with pauses of 3 s before, between and after them make 135 s, or
        // 1080000 frames at 8000 Hz.
        QVERIFY(WriteTracksWav(wav.toStdString(), 8000, 1, EvenTracks(4, 30, 3)));
        auto form = WindowOnEditPage({wav}, dir_.filePath("preview.ini"));
        WaveformStrip* strip = form->Waveform();
        QVERIFY(QTest::qWaitFor([&] { return !strip->Scanning() && strip->Summary().Complete; }, 60000));
        strip->SetView(100000, 10);  // zoomed in far from the first track
        double first = -1, shown = 0;
        QRect dialog, waveform;
        Script s({On<TFormFindTracks>([&](TFormFindTracks* d) {
            // The view is read while the dialog is open, because closing restores the earlier one.
            // The strip's corner is mapped to screen coordinates to be comparable with the
            // dialog's frame.
            first = strip->FirstFrame();
            shown = strip->FramesPerPixel() * strip->width();
            dialog = d->frameGeometry();
            waveform = QRect(strip->mapToGlobal(QPoint(0, 0)), strip->size());
            d->ButtonCancel->click();
        })});
        form->Edit()->ButtonFindTracks->click();
        QVERIFY(s.Done());
        QCOMPARE(first, 0.0);
        // The strip is back at 10 frames per pixel here, so the width shown may differ from the
        // file's length by less than 11 frames.
        QVERIFY(std::abs(shown - strip->Summary().Frames) < strip->FramesPerPixel() + 1);
        QVERIFY2(!dialog.intersects(waveform), qPrintable(QString("dialog %1,%2 %3x%4 over the strip %5,%6 %7x%8")
                                                               .arg(dialog.x()).arg(dialog.y()).arg(dialog.width())
                                                               .arg(dialog.height()).arg(waveform.x()).arg(waveform.y())
                                                               .arg(waveform.width()).arg(waveform.height())));
        // Closed, the strip is back where the user left it.
        QCOMPARE(strip->FirstFrame(), 100000.0);
        QCOMPARE(strip->FramesPerPixel(), 10.0);
    }

    void duringTheFirstScanOnlyThePartReadIsCounted()
    {
        // Four tracks of 30 s in 135 s; a summary of the first 60 s holds two of them.
        const QString wav = dir_.filePath("side c.wav");
        QVERIFY(WriteTracksWav(wav.toStdString(), 8000, 1, EvenTracks(4, 30, 3)));
        auto file = LocalFiles().OpenRead(wav.toStdString());
        QVERIFY(file);
        std::vector<PeakSummary> parts;
        ScanControl control;
        // Each partial summary is kept in the order it arrives, so the loop below can pick out one
        // from the middle of the scan.
        control.Partial = [&](PeakSummary part) { parts.push_back(std::move(part)); };
        const ScanResult whole = ScanPeaks(*file, control);
        QVERIFY(parts.size() >= 8);
        // Pointing into the vector is sound only because the scan has returned and adds no more
        // parts.
        const PeakSummary* half = nullptr;
        for (const PeakSummary& p : parts) {
            QVERIFY(!p.Complete);
            QVERIFY(p.Frames < whole.Summary.Frames);
            // Takes the first part that reaches 60 s, 480000 frames. Sound starts at 3, 36, 69 and
            // 102 s, so a part ending soon after 60 s has two tracks begun.
            if (!half && p.Frames >= 60 * 8000)
                half = &p;
        }
        QVERIFY(half && half->Frames < 80 * 8000);

        TFormFindTracks dialog;
        // The dialog fetches its summary through this function, so "parts" has to stay alive and
        // unchanged while the dialog is used.
        dialog.Summary = [half] { return half; };
        // The length of the whole file is needed for the percentage; the partial summary knows
        // only the frames read so far.
        dialog.FileFrames = whole.Summary.Frames;
        dialog.SetFields(FindTracksFields{});
        dialog.UpdateCount();
        QCOMPARE(dialog.TrackCount(), 2);
        QCOMPARE(dialog.LabelTrackCount->text(),
                 QString("2 tracks found so far, in the first %1% of the file read (the waveform is still being read).")
                     .arg(half->Frames * 100 / whole.Summary.Frames));
    }
};

QTEST_MAIN(TestFindTracks)
#include "test_find_tracks.moc"
