// Commands act on what the user pointed at: every selected grid row for Del and Dup,
// the clicked view line for the view's popup menu.
#include <QApplication>
#include <QContextMenuEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTimer>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "commands/playback.h"
#include "gui/common/cue_text_view.h"
#include "edit_window.h"
#include "fakes.h"
#include "gui/app/main_window.h"
#include "gui/edit/edit_page.h"
#include "gui/view/view_page.h"
#include "wav_builder.h"

// Both tests load the same five-cue file and compare against its fixed order, so a row number maps
// directly to a letter: row 0 is A, row 4 is E.
class TestSelectedRows : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // Five points at 100 .. 500, labelled A .. E.
    QString CuedWav()
    {
        const QString path = dir_.filePath("five.wav");
        // The labels are tied to the cues by id: Labl(3, "C") names the cue at frame 300.
        WriteFile(path.toStdString(),
                  Riff(FmtChunk() + DataChunk(2000) + CueChunk({{1, 100}, {2, 200}, {3, 300}, {4, 400}, {5, 500}}) +
                       ListChunk("adtl", Labl(1, "A") + Labl(2, "B") + Labl(3, "C") + Labl(4, "D") + Labl(5, "E"))));
        return path;
    }

    static void SelectRows(EditPage* page, std::initializer_list<int> rows)
    {
        QTableView* grid = page->StringGridCues;
        // Takes the first row as the current one, so the list must not be empty.
        page->SetCurrentRow(*rows.begin());
        // Select adds to the selection without clearing it, and Rows widens each index to its
        // whole row.
        for (int row : rows)
            grid->selectionModel()->select(grid->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Joins the labels in list order, so one comparison covers count, order and content.
    static QString Labels(const App& app)
    {
        QString out;
        for (int i = 0; i < app.CueCount; ++i)
            out += QString::fromStdString(app.Cues[size_t(i)].Label) + ";";
        return out;
    }

private slots:
    void delAndDupActOnEverySelectedRowAsOneStep()
    {
        auto form = WindowOnEditPage({CuedWav(), "-r"}, dir_.filePath("rows.ini"));
        App& app = form->Document();
        EditPage* page = form->Edit();
        QCOMPARE(app.CueCount, 5);

        // Rows 1, 2 and 4 are B, C and E. The gap matters: deleting by stale indexes after the
        // first removal would take the wrong cues.
        SelectRows(page, {1, 2, 4});
        QCOMPARE(page->SelectedRows(), (std::vector<int>{1, 2, 4}));
        page->ButtonDeleteCue->click();
        QCOMPARE(Labels(app), QString("A;D;"));
        QCOMPARE(form->MessagePanel()->text(), QString("3 Cues have been deleted."));
        // Three cues gone but one step, so the single Ctrl+Z below must bring back all of them.
        QCOMPARE(app.Editing.History.UndoCount(), size_t(1));
        QTest::keyClick(page->StringGridCues, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Labels(app), QString("A;B;C;D;E;"));
        // Undoing back to the loaded list also clears the edited flag.
        QVERIFY(!app.CueListEdited);

        SelectRows(page, {0, 3});
        page->ButtonDuplicateCue->click();
        // Rows 0 and 3 are A and D; each copy goes in before its original, which shifts the rows
        // after it.
        QCOMPARE(Labels(app), QString("Copy of A;A;B;C;Copy of D;D;E;"));
        QCOMPARE(app.Editing.History.UndoCount(), size_t(1));  // the undone delete is redo's
        QTest::keyClick(page->StringGridCues, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Labels(app), QString("A;B;C;D;E;"));

        // One row: as before.
        SelectRows(page, {2});
        page->ButtonDeleteCue->click();
        QCOMPARE(Labels(app), QString("A;B;D;E;"));
    }

    void aRightClickOnAViewLineMakesItsCueTheOnePlayed()
    {
        auto form = StartedActiveForm({CuedWav(), "-r"}, dir_.filePath("view.ini"));
        App& app = form->Document();
        form->Pages()->setCurrentWidget(form->View());
        CueTextView* text = form->View()->TextEdit();
        const RenderedView& view = app.CurrentView();
        // Guards the indexes 0 and 3 used below.
        QVERIFY(view.CueFirstLine.size() >= 5);
        // The caret starts on the first cue, so finding it on the fourth later can only come from
        // the click.
        text->SetCaret({view.CueFirstLine[0], 0});
        QCOMPARE(CueUnderCaret(app), 0);

        const int line = view.CueFirstLine[3];
        const QPoint at = text->LineRect(line).center();
        // The menu is closed as soon as it opens.
        QTimer::singleShot(50, [] {
            // Set up before the event is sent, because an open menu may hold up sendEvent until it
            // is closed.
            if (QWidget* popup = QApplication::activePopupWidget())
                popup->close();
        });
        // Only the context-menu event is sent, with no mouse press before it, so moving the caret
        // must be part of handling that event.
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, text->viewport()->mapToGlobal(at));
        QApplication::sendEvent(text->viewport(), &click);
        // Longer than the 50 ms timer, so the menu is closed even if it opened without blocking.
        QTest::qWait(100);
        QCOMPARE(text->CaretLine(), line);
        QCOMPARE(CueUnderCaret(app), 3);
    }
};

QTEST_MAIN(TestSelectedRows)
#include "test_selected_rows.moc"
