// Edits on the waveform strip do what the hand meant: a drag at high zoom ends where the
// mouse is released, the arrows move a point as a whole and a held key is one undo step.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "edit_window.h"
#include "fakes.h"
#include "gui/app/main_window.h"
#include "gui/edit/edit_page.h"
#include "gui/wave/waveform_strip.h"
#include "wav_builder.h"

namespace {
void SendMove(QWidget* w, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

void SendKey(QWidget* w, QEvent::Type type, int key, bool autoRepeat)
{
    QKeyEvent e(type, key, Qt::NoModifier, QString(), autoRepeat);
    QApplication::sendEvent(w, &e);
}
}  // namespace

class TestStripEditing : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // 2 s of silence-free mono at 44100 Hz: a point at 10000 and a range 20000..25000.
    QString CuedWav()
    {
        const QString path = dir_.filePath("cued.wav");
        std::string data;
        for (int f = 0; f < 88200; ++f)
            data += U16(uint16_t(int16_t(std::lround(std::sin(f * 0.05) * 8000))));
        WriteFile(path.toStdString(), Riff(FmtChunk() + Chunk("data", data) + CueChunk({{1, 10000}, {2, 20000}}) +
                                           ListChunk("adtl", Labl(1, "Intro") + Labl(2, "Verse") + Ltxt(2, 5000))));
        return path;
    }

    WaveformStrip* Strip(TForm1& form)
    {
        WaveformStrip* strip = form.Waveform();
        if (!QTest::qWaitFor([strip] { return !strip->Scanning(); }, 10000))
            qWarning("the scan did not end");
        strip->setFixedWidth(400);
        return strip;
    }

private slots:
    void initTestCase() { qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8()); }

    void aDragAtHighZoomWithAnotherCueSelectedEndsWhereReleased()
    {
        auto form = WindowOnEditPage({CuedWav(), "-r"}, dir_.filePath("drag.ini"));
        App& app = form->Document();
        WaveformStrip* strip = Strip(*form);
        form->Edit()->SetCurrentRow(0);
        // Only the range's end (25000) is in view; its begin lies 400 pixels to the left.
        strip->SetView(24000, 10);
        QCOMPARE(strip->XOfFrame(25000), 100);
        const int y = 80;
        QTest::mousePress(strip, Qt::LeftButton, Qt::NoModifier, QPoint(100, y));
        QCOMPARE(form->Edit()->CurrentRow(), 1);
        QCOMPARE(strip->FirstFrame(), 24000.0);  // the view stays while the button is down
        SendMove(strip, QPoint(120, y));
        SendMove(strip, QPoint(150, y));
        QTest::mouseRelease(strip, Qt::LeftButton, Qt::NoModifier, QPoint(150, y));
        QCOMPARE(app.Cues[1].SampleOffset, 20000);
        QCOMPARE(app.Cues[1].NumberOfSamples, 5500);
        QCOMPARE(strip->FirstFrame(), 24000.0);

        // Choosing a cue that is partly in view does not move it either; one out of view does.
        form->Edit()->SetCurrentRow(0);
        QVERIFY(strip->FirstFrame() < 10000);
        strip->SetView(24000, 10);
        form->Edit()->SetCurrentRow(1);
        QCOMPARE(strip->FirstFrame(), 24000.0);
    }

    void arrowsMoveAPointWholeAndAHeldKeyIsOneUndoStep()
    {
        auto form = WindowOnEditPage({CuedWav(), "-r"}, dir_.filePath("keys.ini"));
        App& app = form->Document();
        WaveformStrip* strip = Strip(*form);
        form->Edit()->SetCurrentRow(0);
        strip->setFocus();
        // Held: one press, two repeats, one release.
        SendKey(strip, QEvent::KeyPress, Qt::Key_Left, false);
        for (int i = 0; i < 2; ++i) {
            SendKey(strip, QEvent::KeyRelease, Qt::Key_Left, true);
            SendKey(strip, QEvent::KeyPress, Qt::Key_Left, true);
        }
        SendKey(strip, QEvent::KeyRelease, Qt::Key_Left, false);
        QCOMPARE(app.Cues[0].SampleOffset, 10000 - 3 * 441);
        QCOMPARE(app.Cues[0].NumberOfSamples, 0);
        QCOMPARE(app.Editing.History.UndoCount(), size_t(1));

        // A second press is a step of its own; Right moves the point back as a whole.
        SendKey(strip, QEvent::KeyPress, Qt::Key_Right, false);
        SendKey(strip, QEvent::KeyRelease, Qt::Key_Right, false);
        QCOMPARE(app.Cues[0].SampleOffset, 10000 - 2 * 441);
        QCOMPARE(app.Cues[0].NumberOfSamples, 0);
        QCOMPARE(app.Editing.History.UndoCount(), size_t(2));

        // On a range the arrows keep moving its begin alone.
        form->Edit()->SetCurrentRow(1);
        strip->setFocus();
        SendKey(strip, QEvent::KeyPress, Qt::Key_Left, false);
        SendKey(strip, QEvent::KeyRelease, Qt::Key_Left, false);
        QCOMPARE(app.Cues[1].SampleOffset, 20000 - 441);
        QCOMPARE(app.Cues[1].NumberOfSamples, 5000 + 441);

        QTest::keyClick(strip, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(strip, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(strip, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(app.Cues[0].SampleOffset, 10000);
        QCOMPARE(app.Cues[1].SampleOffset, 20000);
        QVERIFY(!app.CueListEdited);
    }
};

QTEST_MAIN(TestStripEditing)
#include "test_strip_editing.moc"
