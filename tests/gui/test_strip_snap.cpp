// Snapping on the strip in the real window, offscreen: a dragged marker, a range's end
// and a whole cue dragged by its label land on the zero crossing of a generated file,
// Shift puts them where the mouse is, a stretch without a crossing leaves them there,
// and CD frames as the other choice. Then the strip's times and the overview bar.
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>
#include <climits>
#include <cmath>

#include "commands/dispatch.h"
#include "commands/editing.h"
#include "commands/playback.h"
#include "edit_window.h"
#include "fakes.h"
#include "gui/app/main_window.h"
#include "gui/wave/strip_overview.h"
#include "gui/wave/waveform_strip.h"
#include "wav_builder.h"

namespace {
// Stereo 44 100 Hz, 1 s: a 50 Hz sine crossing zero at 10000 (and every 441 frames from
// there), a loud constant from 30000 on (no crossing). A point at 12000, a range
// 20000..23000 named "Range".
std::string SnapWav()
{
    std::string data;
    for (int n = 0; n < 44100; ++n) {
        const double v = n >= 30000 ? 0.6 : 0.6 * std::sin(2 * M_PI * 50 * (n - 10000) / 44100.0);
        const auto s = uint16_t(int16_t(std::lround(v * 32767)));
        data += U16(s) + U16(s);
    }
    return Riff(FmtChunk(1, 2, 44100, 16) + Chunk("data", data) + CueChunk({{1, 12000}, {2, 20000}}) +
                ListChunk("adtl", Labl(1, "Point") + Labl(2, "Range") + Ltxt(2, 3000)));
}

void Move(QWidget* w, QPoint at, Qt::KeyboardModifiers modifiers)
{
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, modifiers);
    QApplication::sendEvent(w, &move);
}

// Presses at `from`, moves in two steps to `to` and lets go there (pixels of the strip).
void Drag(WaveformStrip* strip, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mousePress(strip, Qt::LeftButton, modifiers, from);
    Move(strip, (from + to) / 2, modifiers);
    Move(strip, to, modifiers);
    QTest::mouseRelease(strip, Qt::LeftButton, modifiers, to);
}
}  // namespace

class TestStripSnap : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    std::unique_ptr<TForm1> Window(const QString& name)
    {
        const QString wav = dir_.filePath(name + ".wav");
        WriteFile(wav.toStdString(), SnapWav());
        auto form = WindowOnEditPage({wav, "-r"}, dir_.filePath(name + ".ini"));
        WaveformStrip* strip = form->Waveform();
        if (!QTest::qWaitFor([strip] { return !strip->Scanning(); }, 10000))
            qWarning("the scan did not end");
        return form;
    }

    static QAction* Item(TForm1& form, const char* name) { return form.findChild<QAction*>(name); }

private slots:
    void initTestCase() { qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8()); }

    void draggedCuesLandOnTheZeroCrossingUnlessShiftIsHeld()
    {
        auto form = Window("zero");
        App& app = form->Document();
        WaveformStrip* strip = form->Waveform();
        QCOMPARE(app.CueCount, 2);
        QVERIFY(strip->width() >= 500);
        QAction* zero = Item(*form, "MenuSnapZeroCrossings");
        QVERIFY(zero && zero->isCheckable() && !zero->isChecked());
        zero->trigger();
        QVERIFY(zero->isChecked());
        QCOMPARE(app.Config.SnapCues, 1);
        const int y = strip->BodyHeight() - 20;

        // Frame = 9000 + 10 x: the point's marker at x 300, dropped at 10100 (2.3 ms
        // from the crossing at 10000).
        strip->SetView(9000, 10);
        Drag(strip, {300, y}, {110, y});
        QCOMPARE(app.Cues[0].SampleOffset, 10000);
        // With Shift, where the mouse is.
        Drag(strip, {100, y}, {110, y}, Qt::ShiftModifier);
        QCOMPARE(app.Cues[0].SampleOffset, 10100);
        // Shift let go before the release: snapped after all.
        QTest::mousePress(strip, Qt::LeftButton, Qt::ShiftModifier, {110, y});
        Move(strip, {150, y}, Qt::ShiftModifier);
        QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, {150, y});
        QCOMPARE(app.Cues[0].SampleOffset, 10441);

        // The range's end, dragged into the loud constant: no crossing within 5 ms, so
        // it stays where it was dropped (frame 20000 + 25 x; the end at x 120).
        strip->SetView(20000, 25);
        QCOMPARE(app.Cues[1].NumberOfSamples, 3000);
        Drag(strip, {120, y}, {480, y});
        QCOMPARE(app.Cues[1].SampleOffset, 20000);
        QCOMPARE(app.Cues[1].NumberOfSamples, 12000);

        // The whole range, dragged by its label: its begin on a crossing, its length kept.
        const int length = app.Cues[1].NumberOfSamples;
        strip->SetView(19000, 10);
        strip->repaint();
        int labelX = -1;
        for (const QRect& box : strip->LabelBoxes())
            if (std::abs(box.left() - 102) <= 3)
                labelX = box.center().x();
        QVERIFY2(labelX > 0, "the range's label is not drawn at its begin");
        const QPoint grab(labelX, strip->LabelBoxes().front().center().y());
        // Begin 20000 moved 80 px left: 19200, whose nearest crossing is 19261 (10000 + 21 * 441).
        Drag(strip, grab, grab - QPoint(80, 0));
        QCOMPARE(app.Cues[1].SampleOffset, 19261);
        QCOMPARE(app.Cues[1].NumberOfSamples, length);
        QCOMPARE(app.Cues[1].Label, std::string("Range"));

        // Every drag one step.
        QCOMPARE(app.Editing.History.UndoCount(), size_t(5));
    }

    void cdFramesAreTheOtherChoiceAndTheChoiceIsStored()
    {
        const QString ini = dir_.filePath("cd.ini");
        {
            auto form = Window("cd");
            App& app = form->Document();
            WaveformStrip* strip = form->Waveform();
            QAction* zero = Item(*form, "MenuSnapZeroCrossings");
            QAction* cd = Item(*form, "MenuSnapCdFrames");
            zero->trigger();
            cd->trigger();
            QVERIFY(cd->isChecked());
            QVERIFY(!zero->isChecked());  // one or the other
            QCOMPARE(app.Config.SnapCues, 2);
            const int y = strip->BodyHeight() - 20;
            strip->SetView(9000, 10);
            Drag(strip, {300, y}, {110, y});
            QCOMPARE(app.Cues[0].SampleOffset, 9996);  // 17 * 588
            app.SetCueListEdited(false);  // closed without the question
            form->close();
        }
        auto again = WindowOnEditPage({}, ini);
        QCOMPARE(again->Document().Config.SnapCues, 2);
        QVERIFY(Item(*again, "MenuSnapCdFrames")->isChecked());
        QVERIFY(!Item(*again, "MenuSnapZeroCrossings")->isChecked());
        // Unchecked: neither.
        Item(*again, "MenuSnapCdFrames")->trigger();
        QCOMPARE(again->Document().Config.SnapCues, 0);
        QVERIFY(!Item(*again, "MenuSnapCdFrames")->isChecked());
    }

    // The ruler, the read-out and the description say times as the view does, SMPTE
    // timecode at the chosen frame rate included.
    void theStripsTimesAreTheDisplayFormats()
    {
        auto form = Window("timecode");
        App& app = form->Document();
        WaveformStrip* strip = form->Waveform();
        app.Config.TimecodeRate = "30";
        app.Config.Format.FormatTime = "%t";
        PointPlayerAt(app, 33075, false);  // 0.75 s
        strip->repaint();
        QVERIFY2(strip->accessibleDescription().contains("play position 00:00:00:22"),
                 qPrintable(strip->accessibleDescription()));
        app.Config.TimecodeRate = "25";
        strip->repaint();
        QVERIFY2(strip->accessibleDescription().contains("play position 00:00:00:18"),
                 qPrintable(strip->accessibleDescription()));
    }

    // A label edit spares the strip its pass over every cue within that command only: a
    // list changed afterwards (even by a path that counts no edit) is drawn where it is.
    void aLabelEditDoesNotHideALaterChangeOfPlaces()
    {
        auto form = Window("places");
        App& app = form->Document();
        WaveformStrip* strip = form->Waveform();
        strip->SetView(0, 50);  // frame = 50 x: the point at x 240, the range at 400
        const auto firstLabel = [strip] {
            int left = INT_MAX;
            for (const QRect& box : strip->LabelBoxes())
                left = std::min(left, box.left());
            return left;
        };
        SetCueField(app, 0, CueField::Label, "Renamed");
        strip->repaint();
        QCOMPARE(firstLabel(), 242);
        app.Cues[0].SampleOffset = 5000;
        strip->ShowCueList();
        strip->repaint();
        QCOMPARE(firstLabel(), 102);
        app.SetCueListEdited(false);
    }

    void theOverviewShowsTheViewAndScrollsIt()
    {
        auto form = Window("overview");
        WaveformStrip* strip = form->Waveform();
        StripOverview* bar = strip->Overview();
        QVERIFY(bar && bar->isVisible());
        QCOMPARE(bar->width(), strip->width());
        QCOMPARE(bar->accessibleName(), QString("Waveform overview"));
        strip->ZoomToFit();
        strip->repaint();
        QCOMPARE(bar->ViewBox().width(), bar->width());
        QVERIFY(bar->accessibleDescription().contains("the whole file in view", Qt::CaseInsensitive));

        // Zoomed in to a tenth of the file: the marked part is a tenth of the bar.
        const double frames = strip->FileFrames();
        strip->SetView(0, frames / 10 / strip->width());
        strip->repaint();
        QVERIFY2(std::abs(bar->ViewBox().width() - bar->width() / 10) <= 2,
                 qPrintable(QString("%1 of %2").arg(bar->ViewBox().width()).arg(bar->width())));
        QVERIFY(bar->accessibleDescription().contains(" in view from "));

        // A click at three quarters centres the view there; the zoom stays.
        const double fpp = strip->FramesPerPixel();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() * 3 / 4, bar->height() / 2));
        const double centre = strip->FirstFrame() + fpp * strip->width() / 2;
        QVERIFY2(std::abs(centre - frames * 3 / 4) < frames / 100, qPrintable(QString::number(centre)));
        QCOMPARE(strip->FramesPerPixel(), fpp);
        // A drag of the marked part moves the view by as much.
        const double before = strip->FirstFrame();
        const QPoint inside = bar->ViewBox().center();
        QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, inside);
        QMouseEvent move(QEvent::MouseMove, inside - QPoint(bar->width() / 4, 0),
                         bar->mapToGlobal(inside - QPoint(bar->width() / 4, 0)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, inside - QPoint(bar->width() / 4, 0));
        QVERIFY2(std::abs(before - strip->FirstFrame() - frames / 4) < frames / 100,
                 qPrintable(QString::number(strip->FirstFrame())));

        // Reached with Tab from the strip, scrolled with keys, and left with Tab again.
        strip->setFocus();
        QTest::keyClick(strip, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(bar));
        QTest::keyClick(bar, Qt::Key_Home);
        QCOMPARE(strip->FirstFrame(), 0.0);
        QTest::keyClick(bar, Qt::Key_PageDown);
        QVERIFY(std::abs(strip->FirstFrame() - fpp * strip->width()) < 1);
        QTest::keyClick(bar, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != bar);
        form->close();
    }
};

QTEST_MAIN(TestStripSnap)
#include "test_strip_snap.moc"
