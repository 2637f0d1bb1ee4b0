// The Edit page's grid edited in place and typed times, in the real window offscreen:
// every cell kind with its undo, a refused value, timecode typed into the grid and the
// panel, and the marker colours from the settings dialog to the type column.
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "box_answers.h"
#include "commands/editing.h"
#include "edit_window.h"
#include "fakes.h"
#include "gui/app/main_window.h"
#include "gui/edit/cue_grid_model.h"
#include "gui/edit/edit_page.h"
#include "gui/settings/settings.h"
#include "wav_builder.h"

namespace {

// Drives the cue grid and the edit panel with real key events and then checks three things: the
// cue array, the undo count and the text the model shows. OnEditPage gives a test its own window
// on a generated three-cue WAV, and the references to the page and the App come from that window.
// StartEditing opens a cell with F2, and TypeIntoCell adds the text and Enter. Editor finds the
// open cell editor purely by keyboard focus, so a test has to wait for it after the opening key
// and look it up again after anything that moves the focus.
template <class W> W* Editor()
{
    // Null both when nothing has the focus and when the focused widget is of another class, so
    // waiting for non-null also checks the kind of editor.
    return qobject_cast<W*>(QApplication::focusWidget());
}
}  // namespace

class TestGridEditing : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // 16-bit mono at 44100 Hz; points at 100, 200, 300 (Intro, Verse, End), and a bext
    // TimeReference of ten seconds.
    QString CuedWav() { return WriteCuedWav(dir_.filePath("cued.wav"), BextAt(441000)); }

    // The caller owns the window. Page and App are reached through it, so it has to outlive every
    // use of them in the test.
    std::unique_ptr<TForm1> OnEditPage()
    {
        auto form = WindowOnEditPage({CuedWav(), "-r"}, dir_.filePath("sonomark.ini"));
        form->Edit()->StringGridCues->setFocus();
        return form;
    }

    // F2 on a cell: its editor has the focus.
    static void StartEditing(EditPage* page, int row, int column)
    {
        QTableView* grid = page->StringGridCues;
        grid->setFocus();
        // F2 edits the current index, so the cell is made current first. The Rows flag selects the
        // whole row while the current index stays on the one cell.
        grid->selectionModel()->setCurrentIndex(grid->model()->index(row, column),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTest::keyClick(grid, Qt::Key_F2);
    }

    // Types into a cell's editor and presses Enter; the edit runs once the editor closed.
    static void TypeIntoCell(EditPage* page, int row, int column, const QString& text)
    {
        StartEditing(page, row, column);
        QTRY_VERIFY(Editor<QLineEdit>() != nullptr);
        // The editor opens with the cell's old text. Selecting it all makes the first typed
        // character replace it instead of adding to it.
        Editor<QLineEdit>()->selectAll();
        QTest::keyClicks(Editor<QLineEdit>(), text);
        QTest::keyClick(Editor<QLineEdit>(), Qt::Key_Return);
        QApplication::processEvents();
    }

private slots:
    void eachCellKindIsOneStepUndone()
    {
        auto form = OnEditPage();
        EditPage* page = form->Edit();
        App& app = form->Document();
        // A copy from before the first edit; the whole cue is compared with it once everything is
        // undone.
        const CUEARRAY before = app.Cues[1];
        // Done looks at the whole cue because a column need not match one field: the end, for
        // example, is offset plus length.
        struct Case {
            int Column;
            QString Text;
            std::function<bool(const CUEARRAY&)> Done;
        };
        // The cases build on each other, so their order matters: begin 150, then end 441 leaves
        // 291 samples, then the length becomes 1000.
        const Case cases[] = {
            {CueGridModel::ColLabel, "Chorus", [](const CUEARRAY& c) { return c.Label == "Chorus"; }},
            {CueGridModel::ColNote, "second take", [](const CUEARRAY& c) { return c.Description == "second take"; }},
            {CueGridModel::ColBegin, "150", [](const CUEARRAY& c) { return c.SampleOffset == 150; }},
            // 0:00.010 is sample 441: a range from the begin.
            {CueGridModel::ColEnd, "0:00.010", [](const CUEARRAY& c) { return c.SampleOffset + c.NumberOfSamples == 441; }},
            {CueGridModel::ColLength, "1000 smp", [](const CUEARRAY& c) { return c.NumberOfSamples == 1000; }},
        };
        // Counts the undo steps expected so far and later says how many times Ctrl+Z is pressed.
        size_t steps = 0;
        for (const Case& c : cases) {
            TypeIntoCell(page, 1, c.Column, c.Text);
            QTRY_VERIFY2(c.Done(app.Cues[1]), qPrintable(c.Text));
            // QCOMPARE evaluates the increment once. QTRY_COMPARE evaluates its arguments
            // repeatedly and would count too far here.
            QCOMPARE(app.Editing.History.UndoCount(), ++steps);
            QCOMPARE(page->Model->index(1, c.Column).data().toString().isEmpty(), false);
        }
        // The type is a choice of the known four; the code the file gave (none) stays one
        // until another is chosen.
        StartEditing(page, 1, CueGridModel::ColType);
        QTRY_VERIFY(Editor<QComboBox>() != nullptr);
        // Five entries: the four known types and one for the cue's present code. That code is
        // empty, so nothing follows "unknown: " in its text.
        QCOMPARE(Editor<QComboBox>()->count(), 5);
        QCOMPARE(Editor<QComboBox>()->currentText(), QString("unknown: "));
        QCOMPARE(Editor<QComboBox>()->accessibleName(), QString("Type of cue 2"));
        // Enter on the untouched choice must neither store the display text as a type nor add an
        // undo step.
        QTest::keyClick(Editor<QComboBox>(), Qt::Key_Return);
        QApplication::processEvents();
        QCOMPARE(app.Cues[1].Type, std::string());
        QCOMPARE(app.Editing.History.UndoCount(), steps);
        StartEditing(page, 1, CueGridModel::ColType);
        QTRY_VERIFY(Editor<QComboBox>() != nullptr);
        Editor<QComboBox>()->setCurrentIndex(Editor<QComboBox>()->findText("Track"));
        QTest::keyClick(Editor<QComboBox>(), Qt::Key_Tab);  // stores and moves on
        // The list shows "Track", but the cue stores the four-letter code.
        QTRY_COMPARE(app.Cues[1].Type, std::string("trak"));
        QCOMPARE(app.Editing.History.UndoCount(), ++steps);
        QTRY_VERIFY(Editor<QLineEdit>() != nullptr);  // Tab went on to the begin
        QCOMPARE(Editor<QLineEdit>()->accessibleName(), QString("Begin of cue 2"));
        // The editor that Tab opened is cancelled, so it adds no step and the undo keys below go
        // to the grid.
        QTest::keyClick(Editor<QLineEdit>(), Qt::Key_Escape);
        QApplication::processEvents();
        QCOMPARE(app.Editing.History.UndoCount(), steps);

        // Six steps by now: five typed cells and the type. One undo too few or too many would show
        // in the comparison with the copy.
        for (size_t i = 0; i < steps; ++i)
            QTest::keyClick(page->StringGridCues, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(app.Cues[1], before);
        QCOMPARE(page->Model->index(1, CueGridModel::ColLabel).data().toString(), QString("Verse"));
    }

    void typingAndEnterStartTheEditEscCancels()
    {
        auto form = OnEditPage();
        EditPage* page = form->Edit();
        App& app = form->Document();
        QTableView* grid = page->StringGridCues;
        page->SetCurrentRow(2);  // on the number: typing edits the label
        // The key that opens the editor is also its first character and replaces the old label:
        // "F" and then "in" give "Fin", not "EndFin".
        QTest::keyClick(grid, 'F');
        QTRY_VERIFY(Editor<QLineEdit>() != nullptr);
        QTest::keyClicks(Editor<QLineEdit>(), "in");
        QCOMPARE(Editor<QLineEdit>()->text(), QString("Fin"));
        QCOMPARE(Editor<QLineEdit>()->accessibleName(), QString("Label of cue 3"));
        QTest::keyClick(Editor<QLineEdit>(), Qt::Key_Escape);
        QApplication::processEvents();
        QCOMPARE(app.Cues[2].Label, std::string("End"));
        QCOMPARE(app.Editing.History.UndoCount(), size_t(0));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        QTRY_VERIFY(Editor<QLineEdit>() != nullptr);
        // Opened with Enter, the editor keeps the old label, unlike an editor opened by typing.
        QCOMPARE(Editor<QLineEdit>()->text(), QString("End"));
        QTest::keyClick(Editor<QLineEdit>(), Qt::Key_Return);  // unchanged: no step
        QApplication::processEvents();
        QCOMPARE(app.Editing.History.UndoCount(), size_t(0));
        QCOMPARE(app.CueListEdited, false);

        // The window's single keys (Space, M, L, 0, Z) are text in a cell's editor.
        QTest::keyClick(grid, Qt::Key_F2);
        QTRY_VERIFY(Editor<QLineEdit>() != nullptr);
        Editor<QLineEdit>()->clear();
        QTest::keyClicks(Editor<QLineEdit>(), "M L 0 Z");
        QTest::keyClick(Editor<QLineEdit>(), Qt::Key_Return);
        QApplication::processEvents();
        QTRY_COMPARE(QString::fromStdString(app.Cues[2].Label), QString("M L 0 Z"));
        // Still three cues: none of the typed letters acted as a window command that adds or
        // removes one.
        QCOMPARE(app.CueCount, 3);
        QCOMPARE(app.Editing.History.UndoCount(), size_t(1));  // the unchanged Enter made none
    }

    void refusedValueSaysWhyAndChangesNothing()
    {
        auto form = OnEditPage();
        EditPage* page = form->Edit();
        App& app = form->Document();
        const CUEARRAY before = app.Cues[1];
        QStringList boxes;
        // Set up before the typing, because the box appears while the edit is being stored. The
        // list collects the text of both boxes, so its size tells which one has come.
        AnswerNextBoxOk(&boxes);
        TypeIntoCell(page, 1, CueGridModel::ColBegin, "soon");
        QTRY_COMPARE(boxes.size(), 1);
        QVERIFY2(boxes[0].startsWith("Error: \"soon\" is no time."), qPrintable(boxes[0]));
        QCOMPARE(app.Cues[1], before);
        QCOMPARE(app.Editing.History.UndoCount(), size_t(0));
        // The begin is still sample 200: 200 / 44100 is 4.54 ms, shown rounded as 0:00.005.
        QCOMPARE(page->Model->index(1, CueGridModel::ColBegin).data().toString(), QString("0:00.005"));

        // In the panel the field shows the cue's time again.
        AnswerNextBoxOk(&boxes);
        // TypeIntoCell left row 1 current, so the panel's field belongs to the same cue as the
        // refused cell.
        page->EditCueBegin->setFocus();
        page->EditCueBegin->selectAll();
        QTest::keyClicks(page->EditCueBegin, "1:2x");
        QTest::keyClick(page->EditCueBegin, Qt::Key_Return);
        QTRY_COMPARE(boxes.size(), 2);
        QCOMPARE(app.Cues[1], before);
        QCOMPARE(page->EditCueBegin->text(), QString("0:00.005"));
    }

    void typedTimecodeInTheGridAndThePanel()
    {
        auto form = OnEditPage();
        EditPage* page = form->Edit();
        App& app = form->Document();
        app.Config.TimecodeRate = "25";
        app.Config.Format.FormatTime = "%t";
        // The settings were changed directly in Config, so the list is rendered again to show
        // times in the new format.
        app.RenderCueList(true);
        // Sample 100 is only 2.3 ms after the reference, less than one 40 ms frame, so the frame
        // count stays 0.
        QCOMPARE(page->Model->index(0, CueGridModel::ColBegin).data().toString(), QString("00:00:10:00"));
        // Counted from the TimeReference (ten seconds): 2 s and 5 frames of 1764 samples.
        TypeIntoCell(page, 1, CueGridModel::ColEnd, "00:00:12:05");
        // 2 * 44100 + 5 * 1764 = 97020. The ten seconds of the reference are taken off before the
        // time becomes a sample position.
        QTRY_COMPARE(app.Cues[1].SampleOffset + app.Cues[1].NumberOfSamples, 97020);
        QCOMPARE(page->Model->index(1, CueGridModel::ColEnd).data().toString(), QString("00:00:12:05"));

        page->SetCurrentRow(0);
        page->EditCueBegin->setFocus();
        page->EditCueBegin->selectAll();
        QTest::keyClicks(page->EditCueBegin, "00:00:11:00");
        page->StringGridCues->setFocus();  // leaving the field stores it
        // One second past the reference is sample 44100. The cue keeps index 0 although it now
        // begins after cue 1, which is at sample 200.
        QTRY_COMPARE(app.Cues[0].SampleOffset, 44100);
        QCOMPARE(app.Editing.History.UndoCount(), size_t(2));
        QCOMPARE(page->EditCueBegin->text(), QString("00:00:11:00"));
        // A plain sample number is taken in any format.
        page->EditCueBegin->setFocus();
        page->EditCueBegin->selectAll();
        QTest::keyClicks(page->EditCueBegin, "22050");
        QTest::keyClick(page->EditCueBegin, Qt::Key_Return);
        QTRY_COMPARE(app.Cues[0].SampleOffset, 22050);
        // Sample 22050 is half a second, or 12.5 frames; the display drops the half and shows
        // frame 12.
        QCOMPARE(page->EditCueBegin->text(), QString("00:00:10:12"));
    }

    void markerColoursAreSetInTheSettingsAndColourTheTypeColumn()
    {
        auto form = OnEditPage();
        EditPage* page = form->Edit();
        App& app = form->Document();
        SetCueField(app, 1, CueField::Type, "Track");
        const QModelIndex track = page->Model->index(1, CueGridModel::ColType);
        // Without a configured colour the model returns an invalid value, not a default colour,
        // which leaves the choice to the view.
        QVERIFY(!track.data(Qt::ForegroundRole).isValid());
        // Registered before the menu item is triggered, since the checks right after trigger()
        // count on the dialog having been filled in and closed. The colour dialog inside it is
        // prepared the same way before Space opens it.
        OnNextDialog<TFormSettings>([](TFormSettings* settings) {
            settings->PageControl->setCurrentWidget(settings->TabSheetAppearance);
            QCOMPARE(settings->ButtonCueColor[2]->accessibleName(), QString("Track cue colour"));
            QCOMPARE(settings->ButtonCueColor[2]->accessibleDescription(), QString("no colour"));
            OnNextDialog<QColorDialog>([](QColorDialog* colours) {
                colours->setCurrentColor(QColor(0x12, 0x34, 0x56));
                colours->accept();
            });
            settings->ButtonCueColor[2]->setFocus();
            QTest::keyClick(settings->ButtonCueColor[2], Qt::Key_Space);  // by keyboard alone
            QCOMPARE(settings->ButtonCueColor[2]->accessibleDescription(), QString("#123456"));
            settings->ButtonOK->click();
        });
        form->findChild<QAction*>("MenuSettings")->trigger();
        QCOMPARE(app.Config.CueColorTrack, 0x563412);  // red in the lowest byte
        QCOMPARE(track.data(Qt::ForegroundRole).value<QColor>(), QColor(0x12, 0x34, 0x56));
        // Cue 1 has no Track type, so the colour must follow the type and not fill the whole
        // column.
        QVERIFY(!page->Model->index(0, CueGridModel::ColType).data(Qt::ForegroundRole).isValid());

        OnNextDialog<TFormSettings>([](TFormSettings* settings) {
            settings->ButtonCueNoColor[2]->click();
            settings->ButtonOK->click();
        });
        form->findChild<QAction*>("MenuSettings")->trigger();
        // Removing the colour stores the NoCueColor marker, and the cell goes back to having no
        // foreground value.
        QCOMPARE(app.Config.CueColorTrack, Settings::NoCueColor);
        QVERIFY(!track.data(Qt::ForegroundRole).isValid());
    }
};

// The class with Q_OBJECT is declared in this source file, so the generated .moc has to be
// included here, after the class.
QTEST_MAIN(TestGridEditing)
#include "test_grid_editing.moc"
