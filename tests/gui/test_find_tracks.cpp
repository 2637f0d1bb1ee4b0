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

#include "app/app.h"
#include "edit_window.h"
#include "gui/app/main_window.h"
#include "gui/edit/edit_page.h"
#include "gui/edit/findtracks.h"
#include "gui/wave/waveform_strip.h"
#include "modal_script.h"
#include "tracks_wav.h"

class TestFindTracks : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void initTestCase() { qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8()); }

    void findsEightTracksPreviewsThemAndUndoRemovesThem()
    {
        // 8 tracks of 70 s with 4.4 s pauses: sound from (4.4 + 74.4 k) s on.
        const QString wav = dir_.filePath("side a.wav");
        QVERIFY(WriteTracksWav(wav.toStdString(), 44100, 2, EvenTracks(8, 70, 4.4)));
        auto form = WindowOnEditPage({wav}, dir_.filePath("sonomark.ini"));
        App& app = form->Document();
        WaveformStrip* strip = form->Waveform();
        QVERIFY(QTest::qWaitFor([&] { return !strip->Scanning() && strip->Summary().Complete; }, 60000));
        QPushButton* button = form->Edit()->ButtonFindTracks;
        QVERIFY(button->isEnabled());

        QStringList counts;
        size_t previewed = 0;
        Script s({On<TFormFindTracks>([&](TFormFindTracks* d) {
            counts << d->LabelTrackCount->text();
            previewed = strip->Preview().size();
            d->EditShortestSilence->setText("5");  // longer than every pause
            counts << d->LabelTrackCount->text();
            d->EditShortestSilence->setText("x");
            counts << d->LabelTrackCount->text() << (d->ButtonOK->isEnabled() ? "ok" : "no ok");
            d->EditShortestSilence->setText("2");
            d->EditCueLabels->setText("Side A %d");
            d->ButtonOK->click();
        })});
        button->click();
        QVERIFY(s.Done());
        QCOMPARE(counts, (QStringList{"8 tracks found.", "1 track found.", "Invalid number(s) entered.", "no ok"}));
        QCOMPARE(previewed, size_t(8));
        QVERIFY(strip->Preview().empty());

        QCOMPARE(app.CueCount, 8);
        for (int k = 0; k < 8; ++k) {
            QCOMPARE(app.Cues[size_t(k)].SampleOffset, 171990 + 3281040 * k);  // (3.9 + 74.4 k) s
            QCOMPARE(app.Cues[size_t(k)].Label, "Side A " + std::to_string(k + 1));
            QCOMPARE(app.Cues[size_t(k)].Type, std::string("trak"));
        }
        QVERIFY(app.CueListEdited);
        QCOMPARE(app.Config.FindTracks.CueLabels, std::string("Side A %d"));

        form->findChild<QAction*>("MenuUndo")->trigger();
        QCOMPARE(app.CueCount, 0);
        QVERIFY(!app.CueListEdited);
    }
};

QTEST_MAIN(TestFindTracks)
#include "test_find_tracks.moc"
