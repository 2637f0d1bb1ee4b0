// The timeline in the real window, offscreen: a strip as tall as the splitter makes it
// (stored), labels that never overlap and are edited where they sit, zoom keys, cues
// marked with M (a press a point, a held press a range) and recent files kept across a
// restart.
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QSplitter>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cmath>

#include "commands/dispatch.h"
#include "commands/playback.h"
#include "edit_window.h"
#include "fakes.h"
#include "gui/app/main_window.h"
#include "gui/edit/edit_page.h"
#include "gui/wave/waveform_strip.h"
#include "wav_builder.h"

// Drives the edit window with synthetic keys, mouse clicks and menu actions, then checks the cue
// list, the undo history and what the strip reports of its view. Each test writes its own
// generated wave file and names its own settings file in the shared temporary folder, so no test
// starts from another's stored state. The two tests about stored settings close their window and
// open a second one on the same settings file. Strip positions mean little until the background
// scan has ended, so tests that look at the strip get it through the helper that waits for that.
class TestTimeline : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // 2 s of a tone, 16-bit stereo at 44100 Hz, with three points and a range.
    QString CuedWav(const QString& name)
    {
        const QString path = dir_.filePath(name);
        std::string data;
        for (int f = 0; f < 88200; ++f) {
            // The value stays within 8000 either way, so it fits 16 bits; going through int16_t
            // first keeps the sign as two's complement, so -1 is written as 65535.
            const auto v = uint16_t(int16_t(std::lround(std::sin(f * 0.05) * 8000)));
            data += U16(v) + U16(v);
        }
        // The cue chunk holds only positions; the Ltxt entry for id 4 adds the length, making that
        // cue 40000..60000. Ids 1 to 3 have none and stay points.
        WriteFile(path.toStdString(),
                  Riff(FmtChunk(1, 2, 44100, 16) + Chunk("data", data) +
                       CueChunk({{1, 10000}, {2, 10300}, {3, 10600}, {4, 40000}}) +
                       ListChunk("adtl", Labl(1, "A long first label") + Labl(2, "Second label, also long") +
                                             Labl(3, "Third") + Labl(4, "Range") + Ltxt(4, 20000))));
        return path;
    }

    static WaveformStrip* Strip(TForm1& form)
    {
        WaveformStrip* strip = form.Waveform();
        // A timeout only warns, because QVERIFY returns without a value and cannot be used in a
        // function that returns a pointer.
        if (!QTest::qWaitFor([strip] { return !strip->Scanning(); }, 10000))
            qWarning("the scan did not end");
        return strip;
    }

private slots:
    // Runs once before the tests, so the variable is set before the first window exists and cache
    // files go to the temporary folder.
    void initTestCase() { qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8()); }

    void theSplitterSizesTheStripAndItsLanesAndIsStored()
    {
        const QString ini = dir_.filePath("split.ini");
        {
            auto form = WindowOnEditPage({CuedWav("split.wav")}, ini);
            WaveformStrip* strip = Strip(*form);
            QSplitter* splitter = form->WaveformSplitter();
            QVERIFY(splitter);
            // The default: about a third of the window.
            QVERIFY2(std::abs(strip->height() - form->height() / 3) < 40,
                     qPrintable(QString("%1 of %2").arg(strip->height()).arg(form->height())));
            // Taken before the resize, to show that the lanes grow along with the strip.
            const int lanes = strip->LaneHeight();
            splitter->setSizes({260, 200});
            // Retried while events are processed, since the new layout need not be in place when
            // setSizes returns.
            QTRY_COMPARE(strip->height(), 260);
            QVERIFY(strip->LaneHeight() > lanes);
            form->close();
        }
        // Opened without a wave file, so the height of 260 can only come from the settings file.
        auto again = WindowOnEditPage({}, ini);
        QCOMPARE(again->Document().Config.WaveformHeight, 260);
        QTRY_COMPARE(again->Waveform()->height(), 260);
    }

    void crowdedLabelsNeverOverlapAndAreEditedWhereTheySit()
    {
        auto form = WindowOnEditPage({CuedWav("labels.wav"), "-r"}, dir_.filePath("labels.ini"));
        App& app = form->Document();
        WaveformStrip* strip = Strip(*form);
        strip->setFixedWidth(600);
        // At 30 frames a pixel the points fall at x 333, 343 and 353, so their long labels compete
        // for the same room; the range, at x 1333, is out of view.
        strip->SetView(0, 30);  // the three points 10 pixels apart
        strip->repaint();
        const std::vector<QRect> boxes = strip->LabelBoxes();
        // Without this check the loops below would pass on an empty list.
        QVERIFY(!boxes.empty());
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j)
                QVERIFY2(!boxes[i].intersects(boxes[j]), "two labels overlap");

        // A double click on a label edits it; Enter stores it as one step.
        strip->SetView(9900, 2);  // the first label with room before the second
        strip->repaint();
        QVERIFY(!strip->LabelBoxes().empty());
        const std::vector<QRect> shown = strip->LabelBoxes();
        // The boxes do not say which cue they belong to, so the leftmost is taken: cue 1 lies at x
        // 50, (10000 - 9900) / 2, and the second at x 200. The list must not be empty here, as the
        // result is dereferenced at once.
        const QPoint on = std::min_element(shown.begin(), shown.end(), [](const QRect& a, const QRect& b) {
                              return a.left() < b.left();
                          })->center();
        QTest::mouseDClick(strip, Qt::LeftButton, Qt::NoModifier, on);
        QLineEdit* editor = strip->LabelEditor();
        QVERIFY(editor && editor->isVisible());
        QCOMPARE(editor->text(), QString("A long first label"));
        editor->selectAll();
        QTest::keyClicks(editor, "Intro");
        QTest::keyClick(editor, Qt::Key_Return);
        QVERIFY(!editor->isVisible());
        QCOMPARE(app.Cues[0].Label, std::string("Intro"));
        // The typed letters together make a single step.
        QCOMPARE(app.Editing.History.UndoCount(), size_t(1));

        // F2 edits the current cue's; Esc leaves it as it was.
        form->Edit()->SetCurrentRow(0);
        strip->setFocus();
        QTest::keyClick(strip, Qt::Key_F2);
        QVERIFY(editor->isVisible());
        QTest::keyClicks(editor, "zzz");
        QTest::keyClick(editor, Qt::Key_Escape);
        QVERIFY(!editor->isVisible());
        QCOMPARE(app.Cues[0].Label, std::string("Intro"));
        QCOMPARE(app.Editing.History.UndoCount(), size_t(1));
        // One undo brings back the label from the file, which shows that the cancelled edit left
        // no step in between.
        form->findChild<QAction*>("MenuUndo")->trigger();
        QCOMPARE(app.Cues[0].Label, std::string("A long first label"));
    }

    void zeroFitsTheFileAndZZoomsToTheCue()
    {
        auto form = WindowOnEditPage({CuedWav("zoom.wav"), "-r"}, dir_.filePath("zoom.ini"));
        WaveformStrip* strip = Strip(*form);
        strip->setFixedWidth(500);
        form->Edit()->SetCurrentRow(3);  // the range 40000..60000
        strip->setFocus();
        QTest::keyClick(strip, Qt::Key_Z);
        QVERIFY(strip->XOfFrame(40000) >= 0 && strip->XOfFrame(60000) < 500);
        // Fitting the whole file takes 176.4 frames a pixel, so a smaller number proves that Z
        // zoomed in.
        QVERIFY(strip->FramesPerPixel() < 88200.0 / 500);
        QTest::keyClick(strip, Qt::Key_0);
        QCOMPARE(strip->FirstFrame(), 0.0);
        // The view may miss the file's length by less than one pixel's worth of frames.
        QVERIFY(std::abs(strip->FramesPerPixel() * 500 - 88200) < strip->FramesPerPixel());
    }

    void theStripTellsAScreenReaderTheCueThePositionAndTheZoom()
    {
        auto form = WindowOnEditPage({CuedWav("spoken.wav"), "-r"}, dir_.filePath("spoken.ini"));
        App& app = form->Document();
        WaveformStrip* strip = Strip(*form);
        form->Edit()->SetCurrentRow(0);
        // The player is placed in cue 4 while cue 1 is the current one, so the description has to
        // tell the two apart.
        PointPlayerAt(app, 45000, false);  // inside the range 40000..60000
        strip->setFocus();
        QTest::keyClick(strip, Qt::Key_0);
        strip->repaint();
        const QString before = strip->accessibleDescription();
        QVERIFY2(before.startsWith("Current cue 1 'A long first label' at "), qPrintable(before));
        QVERIFY2(before.contains("in cue 4 'Range'"), qPrintable(before));
        QVERIFY2(before.endsWith("the whole file in view"), qPrintable(before));
        // An arrow moves the cue: the new place is told.
        QTest::keyClick(strip, Qt::Key_Right);
        strip->repaint();
        QVERIFY(strip->accessibleDescription() != before);
        QVERIFY(strip->accessibleDescription().startsWith("Current cue 1 "));
        QTest::keyClick(strip, Qt::Key_Plus);
        strip->repaint();
        QVERIFY2(strip->accessibleDescription().contains(" in view from "), qPrintable(strip->accessibleDescription()));
    }

    void mMarksAPointAndAHeldMARange()
    {
        auto form = WindowOnEditPage({CuedWav("mark.wav")}, dir_.filePath("mark.ini"));
        App& app = form->Document();
        Strip(*form);
        PointPlayerAt(app, 22050, false);
        QCOMPARE(app.PlayerReadout.PositionForEdit, 22050);
        form->Edit()->StringGridCues->setFocus();
        QTest::keyClick(form->Edit()->StringGridCues, Qt::Key_M);
        // The window was opened without "-r" and its list starts empty despite the four cues in
        // the file, so the first mark makes the count 1.
        QTRY_COMPARE(app.CueCount, 1);
        QCOMPARE(app.Cues[0].SampleOffset, 22050);
        QCOMPARE(app.Cues[0].NumberOfSamples, 0);
        QCOMPARE(app.Cues[0].Label, std::string("Cue 1"));

        // Held for more than half a second while the position moves on: a range.
        PointPlayerAt(app, 44100, false);
        // Pressed without a release, so the key stays down while the position moves: the press
        // gives the begin, 44100, and the release the end, 66150, a length of 22050.
        QTest::keyPress(form->Edit()->StringGridCues, Qt::Key_M);
        QTest::qWait(600);
        PointPlayerAt(app, 66150, false);
        QTest::keyRelease(form->Edit()->StringGridCues, Qt::Key_M);
        QTRY_COMPARE(app.CueCount, 2);
        QCOMPARE(app.Cues[1].SampleOffset, 44100);
        QCOMPARE(app.Cues[1].NumberOfSamples, 22050);
        QCOMPARE(app.Cues[1].Label, std::string("Cue 2"));
        QCOMPARE(app.Editing.History.UndoCount(), size_t(2));
    }

    void recentFilesSurviveARestartAndMissingOnesAreGreyed()
    {
        const QString ini = dir_.filePath("recent.ini");
        const QString first = CuedWav("first.wav"), second = CuedWav("second.wav");
        {
            auto form = WindowOnEditPage({first}, ini);
            OpenAudioFile(form->Document(), second.toStdString());
            form->close();
        }
        // Removed between the two windows, so the entry is still stored but its file is gone.
        QFile::remove(first);
        auto form = WindowOnEditPage({}, ini);
        QMenu* recent = form->findChild<QAction*>("MenuRecentFiles")->menu();
        // The menu is never opened on screen, so the signal is sent by hand to let it prepare its
        // entries before they are read.
        emit recent->aboutToShow();
        QList<QAction*> items = recent->actions();
        QCOMPARE(items.size(), 2);
        // The file opened last comes first.
        QVERIFY(items[0]->text().endsWith(second));
        QVERIFY(items[0]->isEnabled());
        QVERIFY(items[1]->text().endsWith(first));
        QVERIFY(!items[1]->isEnabled());
        items[0]->trigger();
        QCOMPARE(QString::fromStdString(form->Document().WavFileName), second);
    }
};

QTEST_MAIN(TestTimeline)
#include "test_timeline.moc"
