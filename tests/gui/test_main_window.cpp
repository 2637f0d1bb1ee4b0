// The main window through real widgets, offscreen.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextBlock>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QtTest>

#include "commands/dispatch.h"
#include "fakes.h"
#include "gui/app/main_window.h"
#include "gui/common/up_down_pair.h"
#include "gui/edit/edit_page.h"
#include "gui/view/view_page.h"
#include "wav_builder.h"

namespace {
// Clicks the given button of the next message box and records its text.
void AnswerNextBox(QMessageBox::StandardButton button, QString* text = nullptr)
{
    // Polls every 20 ms until a message box is the active modal widget, arming itself again on
    // each miss. It must be called before the step that opens the box, because a modal box holds
    // up the caller until it is answered. The lambda copies the text pointer, so the string must
    // outlive the answer.
    QTimer::singleShot(20, [=] {
        // The cast gives null when no modal widget is up and also when the modal one is some other
        // dialog, so such a dialog is left alone and the polling goes on.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return AnswerNextBox(button, text);
        // Answered a moment later, once the box runs its own loop.
        QTimer::singleShot(20, box, [=] {
            // The text is taken before the click, since the click ends the box. With the box as
            // the timer's context object, nothing runs if the box is destroyed in the meantime.
            if (text)
                *text = box->text();
            // The box must offer this standard button; button() returns null for one it lacks.
            box->button(button)->click();
        });
    });
}
}

// Builds real main windows on files written to a temporary folder and checks captions, enabled
// states, panel texts, message boxes and the document behind them. The folder and its settings
// file are shared by all the tests here, so a test that looks for the settings file removes it
// first.
class TestMainWindow : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // One path for every window in this class, so settings saved when one window closes are there
    // for the next window built.
    QString Ini() const { return dir_.filePath("sonomark.ini"); }

    // A 16-bit mono file of 500 frames at 44100 Hz with three labelled cues.
    QString CuedWav()
    {
        // The name is fixed and the file is written anew on each call, so a test starts from the
        // same bytes whatever an earlier one did to them.
        const QString path = dir_.filePath("cued.wav");
        // At 44100 Hz the cues at frames 100, 200 and 300 lie at about 2.27, 4.54 and 6.80 ms,
        // which the grid shows as 0:00.002, 0:00.005 and 0:00.007. The note of cue 2 holds a tab
        // on purpose, for the clipboard test.
        const std::string bytes =
            Riff(FmtChunk() + DataChunk(1000) + CueChunk({{1, 100}, {2, 200}, {3, 300}}) +
                 ListChunk("adtl", Labl(1, "Intro") + Labl(2, "Verse") + Note(2, "a\tb") + Labl(3, "End")));
        WriteFile(path.toStdString(), bytes);
        return path;
    }

    // Shown, active and on the Edit page, so that keys reach the focused widget.
    static void OnEditPage(TForm1& form)
    {
        // Focus goes to a widget only in an active window, so the window is activated and waited
        // for before the page is switched and the grid is focused.
        form.activateWindow();
        QApplication::setActiveWindow(&form);
        // A failed check in a helper returns from the helper alone: the test is marked as failed,
        // but its caller carries on.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.Pages()->setCurrentWidget(form.Edit());
        form.Edit()->StringGridCues->setFocus();
        QTRY_VERIFY(form.Edit()->StringGridCues->hasFocus());
    }

    // Returns a window that is shown and has been through FormShow. Tests that pass -r rely on
    // this and look at the cue count straight after the call.
    std::unique_ptr<TForm1> Started(const QStringList& args = {})
    {
        auto form = BuildMainWindow(args, Ini());
        form->show();
        // Called directly instead of waiting for the event loop. The two tests of -x below build
        // their window without this helper and let the loop do the work.
        form->FormShow();
        return form;
    }

private slots:
    void menusShortcutsAndButtons()
    {
        auto form = Started();
        // The name is the object name that findChild searches for, the caption includes the & that
        // marks the mnemonic, and the key is in the text form QKeySequence parses. Renaming an
        // action in the window therefore breaks its row here.
        struct Item {
            const char* name;
            const char* caption;
            const char* key;
        } items[] = {
            {"MenuOpen", "&Open WAV file...", "Ctrl+O"},
            {"MenuLoad", "Cue &List file (.smx)...", "Ctrl+L"},
            {"MenuLoadCueSheet", "Cue &Sheet (.cue)...", "Ctrl+Q"},
            {"MenuLoadAudacityLabels", "&Audacity Labels (.txt)...", "Ctrl+I"},
            {"MenuSave", "Cue &List file (.smx)...", "Ctrl+S"},
            {"MenuSaveCueSheet", "Cue &Sheet (.cue)...", "Ctrl+H"},
            {"MenuSaveAudacityLabels", "&Audacity Labels (.txt)...", "Ctrl+E"},
            {"MenuSaveTextFile", "Save &text window...", "Ctrl+T"},
            {"MenuPrint", "&Print text window", "Ctrl+P"},
            {"MenuExit", "&Exit", ""},
            {"MenuRead", "&Read Cue List from WAV file", "Ctrl+R"},
            {"MenuWrite", "&Write Cue List to WAV file", "Ctrl+W"},
            {"MenuCopySel", "&Copy selected text to clipboard", "Ctrl+C"},
            {"MenuCopy", "Copy text window to clipbo&ard", "Ctrl+A"},
            {"MenuDeleteCueList", "&Delete Cue List from WAV file...", ""},
            {"MenuShowTips", "&Manual", "F1"},
            {"MenuAbout", "&About Sonomarkrix...", ""},
            {"MenuPlayNormal", "Play cue &normal", "F6"},
            {"MenuUndo", "&Undo", "Ctrl+Z"},
            {"MenuRedo", "R&edo", "Ctrl+Shift+Z"},
            {"MenuGenCues", "&Generate Cues...", ""},
            {"MenuOffset", "Add &offset to Cue markers...", ""},
            {"MenuAddCue", "Add cue", "F8"},
            {"MenuSetBegin", "Set &begin", "F9"},
            {"MenuSetEnd", "Set &end", "F10"},
        };
        for (const auto& item : items) {
            auto* action = form->findChild<QAction*>(item.name);
            // Stops the test before a null action is used and names the row that failed, which the
            // comparisons below would not do.
            QVERIFY2(action, item.name);
            QCOMPARE(action->text(), QString(item.caption));
            // shortcut() gives only the first key of an action. Further keys, such as Ctrl+Y for
            // Redo, have to be looked up in shortcuts().
            QCOMPARE(action->shortcut(), QKeySequence(item.key));
        }
        QStringList menus;
        for (QAction* a : form->menuBar()->actions())
            menus << a->text();
        // The whole list is compared, so an added, missing or moved menu fails as well as a
        // changed caption.
        QCOMPARE(menus, (QStringList{"&File", "&Edit", "&View", "&Preferences", "&Help"}));
        auto* read = form->findChild<QPushButton*>("ButtonRead");
        QVERIFY(read);
        QCOMPARE(read->text(), QString("WAV"));
        // The caption is only "WAV", so the tooltip has to carry the full command and its key.
        QCOMPARE(read->toolTip(), QString("Read Cue List from WAV file (Ctrl+R)"));
        // File > Exit ends the program; no hidden button stands in a screen reader's way.
        QVERIFY(!form->findChild<QPushButton*>("ButtonExit"));
        QVERIFY(form->findChild<QAction*>("MenuRedo")->shortcuts().contains(QKeySequence("Ctrl+Y")));
    }

    void startsEmptyWithTitleAndDisabledFileCommands()
    {
        auto form = Started();
        // The title is the file name, then " - " and the program name; with no file selected it
        // begins with the separator.
        QCOMPARE(form->windowTitle(), QString(" - Sonomarkrix 1.8.5"));
        QCOMPARE(form->CountPanel()->text(), QString("0 Cues loaded"));
        QCOMPARE(form->MessagePanel()->text(), QString());
        QVERIFY(!form->findChild<QAction*>("MenuRead")->isEnabled());
        QVERIFY(!form->findChild<QAction*>("MenuWrite")->isEnabled());
        QVERIFY(!form->findChild<QAction*>("MenuSave")->isEnabled());
        QVERIFY(!form->findChild<QPushButton*>("ButtonSaveCueSheet")->isEnabled());
        QVERIFY(form->findChild<QAction*>("MenuOpen")->isEnabled());
    }

    void selectingAFileFromTheCommandLine()
    {
        QString wav = dir_.filePath("Artist - My Album.wav");
        QFile f(wav);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Four bytes are enough, because selecting a file does not require that it can be played
        // or hold cues.
        f.write("RIFF");
        f.close();
        auto form = Started({wav});
        QCOMPARE(form->windowTitle(), QString("Artist - My Album.wav - Sonomarkrix 1.8.5"));
        QCOMPARE(form->MessagePanel()->text(), QString("Audio file 'Artist - My Album.wav' has been selected"));
        QVERIFY(form->findChild<QAction*>("MenuRead")->isEnabled());
        QVERIFY(form->findChild<QAction*>("MenuDeleteCueList")->isEnabled());
        // Without -r the file is selected but its cues are not read, so Read and Delete are
        // offered while Write stays disabled.
        QVERIFY(!form->findChild<QAction*>("MenuWrite")->isEnabled());
        // The performer comes from the part of the file name before " - ", here "Artist" from
        // "Artist - My Album.wav".
        QCOMPARE(QString::fromStdString(form->Document().AlbumPerformer), QString("Artist"));
    }

    void droppedWavIsSelected()
    {
        QString wav = dir_.filePath("dropped.wav");
        QFile f(wav);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        auto form = Started();
        // The drag and drop events keep only a pointer to the mime data, so it has to live until
        // both have been sent.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(wav)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        // In a real drag the drop arrives only if the enter event was accepted. Sent by hand, the
        // drop would arrive anyway, so the acceptance is checked separately.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
        QCOMPARE(QString::fromStdString(form->Document().WavFileName), wav);
    }

    void droppedFileOnATextFieldIsOpenedNotTyped()
    {
        const QString wav = CuedWav();
        auto form = Started();
        // A file manager offers the address as text too.
        QMimeData files;
        files.setUrls({QUrl::fromLocalFile(wav)});
        files.setText(QUrl::fromLocalFile(wav).toString());
        QMimeData words;
        words.setText("Intro");
        EditPage* page = form->Edit();
        // (The type box is a choice without a text field.)
        for (QLineEdit* control : {page->EditCueLabel, page->EditCueDescription}) {
            QLineEdit* field = control;
            control->setEnabled(true);  // as once editing is possible
            field->clear();
            // The file name is cleared on each pass, so that the check below can succeed only
            // through the drop on this very field and not through the previous one.
            form->Document().WavFileName.clear();
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field, &drop);
            // The mime data offers both a URL and its text. The URL has to win: the file is
            // selected and nothing is inserted into the field.
            QCOMPARE(field->text(), QString());
            QCOMPARE(QString::fromStdString(form->Document().WavFileName), wav);

            // Dropped text is still text (the field is enabled again after the file's rendering).
            control->setEnabled(true);
            // This mime data holds text without URLs, so the drop has to reach the field's
            // ordinary handling and insert the word.
            QDragEnterEvent enterText(QPoint(5, 5), Qt::CopyAction, &words, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field, &enterText);
            QDropEvent dropText(QPointF(5, 5), Qt::CopyAction, &words, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(field, &dropText);
            QCOMPARE(field->text(), QString("Intro"));
        }
    }

    void editPageStatesFollowTheSelection()
    {
        auto form = Started({CuedWav(), "-r"});
        QCOMPARE(form->Document().CueCount, 3);
        OnEditPage(*form);
        EditPage* page = form->Edit();
        // Reading the cues selects the first one, which is what enables the panel and the popup
        // menu checked below.
        QCOMPARE(page->SelectedCue(), 0);
        // Named as a variable because it is walked twice, once with a cue selected and once with
        // none. The named list also keeps its underlying array alive for both loops.
        const std::initializer_list<QWidget*> panel{
            page->ButtonSetCueBegin, page->EditCueBegin, page->UpDownCueBegin, page->ButtonSetCueEnd,
            page->EditCueEnd, page->UpDownCueEnd, page->EditCueLength, page->UpDownCueLength,
            page->EditCueLabel, page->EditCueDescription, page->ComboBoxCueType, page->ButtonAddCue,
            page->ButtonDuplicateCue, page->ButtonDeleteCue};
        for (QWidget* w : panel)
            QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
        for (QAction* a : page->PopupMenuStringGrid->actions())
            QVERIFY2(a->isSeparator() || a->isEnabled(), qPrintable(a->objectName()));
        for (const char* name : {"MenuAddCue", "MenuSetBegin", "MenuSetEnd", "MenuGenCues", "MenuOffset"})
            QVERIFY2(form->findChild<QAction*>(name)->isEnabled(), name);
        QCOMPARE(page->EditCueLabel->text(), QString("Intro"));
        // Reading cues from the file is not a step that can be undone.
        QVERIFY(!form->findChild<QAction*>("MenuUndo")->isEnabled());

        // Del in the grid deletes without asking; with the last cue gone only Add is left.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(page->StringGridCues, Qt::Key_Delete);
        QCOMPARE(form->Document().CueCount, 0);
        // Once the last cue is deleted the list no longer counts as edited, although the deletion
        // can still be undone.
        QVERIFY(!form->Document().CueListEdited);
        // The first row is deleted each time and the later cues move up, so Intro, Verse and End
        // are each cue 1 when their turn comes, and the last message says so.
        QCOMPARE(form->MessagePanel()->text(), QString("Cue 1 has been deleted."));
        QCOMPARE(page->SelectedCue(), -1);
        // Compares both ways at once: the Add button must be enabled and every other widget of the
        // panel disabled.
        for (QWidget* w : panel)
            QVERIFY2(w->isEnabled() == (w == page->ButtonAddCue), qPrintable(w->objectName()));
        QVERIFY(!form->findChild<QAction*>("MenuOffset")->isEnabled());
        // The menu entry names the step it would undo, after the bare caption.
        QCOMPARE(form->findChild<QAction*>("MenuUndo")->text(), QString("&Undo Delete cue"));
    }

    void tabLeavesTheGridAndArrowsStayInIt()
    {
        auto form = Started({CuedWav(), "-r"});
        OnEditPage(*form);
        QTableView* grid = form->Edit()->StringGridCues;
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(form->Edit()->CurrentRow(), 1);
        QVERIFY(grid->hasFocus());
        // Right moves between columns only, so the row and with it the selected cue stay as they
        // are.
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(form->Edit()->CurrentRow(), 1);
        QVERIFY(grid->hasFocus());

        QTest::keyClick(grid, Qt::Key_Tab);
        QWidget* next = QApplication::focusWidget();
        // The null check comes first because the next lines use the widget, and there may be no
        // focus widget at all.
        QVERIFY(next && next != grid);
        // The edit panel, or while it is disabled the buttons beside the pages.
        QVERIFY(form->Edit()->isAncestorOf(next) || next->objectName() == "ButtonOpen");
        // Going back from the next widget must land on the grid again, and a further Backtab must
        // leave it at the other end, so the grid is no trap for the keyboard in either direction.
        QTest::keyClick(next, Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key_Backtab);
        QVERIFY(QApplication::focusWidget() != grid);
    }

    void ctrlCCopiesGridRowsAndViewSelection()
    {
        auto form = Started({CuedWav(), "-r"});
        // A selection in the view enables its copy command.
        CueTextView* text = form->View()->RichEditCueList;
        text->SelectAll();
        // This command has Ctrl+C as its shortcut. It is enabled here so that the key pressed in
        // the grid has a rival and still has to copy the grid's rows.
        QVERIFY(form->findChild<QAction*>("MenuCopySel")->isEnabled());
        OnEditPage(*form);
        QTableView* grid = form->Edit()->StringGridCues;
        // Select adds to what is already selected. The first row is selected from the start, so
        // with rows 1 and 2 added all three cues are expected on the clipboard.
        grid->selectionModel()->select(
            QItemSelection(grid->model()->index(1, 0), grid->model()->index(2, 6)), QItemSelectionModel::Select);
        QApplication::clipboard()->clear();
        QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
        // Columns 0 to 6 are joined by tabs below a header line. The tab inside the note of cue 2
        // comes out as a blank, "a b", since a tab there would shift the columns when the text is
        // pasted.
        QCOMPARE(QApplication::clipboard()->text(),
                 QString("#\tType\tBegin\tEnd\tLength\tLabel\tNote\n"
                         "1\tunknown: \t0:00.002\t\t\tIntro\t\n"
                         "2\tunknown: \t0:00.005\t\t\tVerse\ta b\n"
                         "3\tunknown: \t0:00.007\t\t\tEnd\t\n"));
        QCOMPARE(form->MessagePanel()->text(), QString("Selected rows have been copied to clipboard"));

        // In the view the key copies the view's selection as before.
        form->Pages()->setCurrentWidget(form->View());
        text->setFocus();
        QTRY_VERIFY(text->hasFocus());
        // Selects the third line from its first character to its end, so the copied text can be
        // compared with that line as a whole.
        text->SetSelection({2, 0}, {2, static_cast<int>(text->Line(2).size())});
        QTest::keyClick(text, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), text->Line(2));
        // The line must hold some text, or the comparison above would show little about copying.
        QVERIFY(!text->Line(2).isEmpty());
        QCOMPARE(form->MessagePanel()->text(), QString("Selected text has been copied to clipboard"));
    }

    void statusBarDescribesTheSelectedFile()
    {
        auto form = Started({CuedWav()});
        QLabel* panel = form->AudioPanel();
        // 500 frames at 44100 Hz last 0.01134 s, shown as 0:00.011. No -r is given, so selecting
        // the file is enough to fill the panel.
        QCOMPARE(panel->text(), QString::fromUtf8("44100 Hz \u00b7 16-bit \u00b7 mono \u00b7 0:00.011"));
        form->statusBar()->showMessage("a passing message");
        // QStatusBar hides its ordinary widgets while a temporary message is up; the audio panel
        // has to stay in view meanwhile.
        QVERIFY(panel->isVisible());

        const QString broken = dir_.filePath("broken.wav");
        WriteFile(broken.toStdString(), "RIFF");
        // Opens the file through the document instead of the window, so the panel has to follow
        // the document's change by itself.
        OpenAudioFile(form->Document(), broken.toStdString());
        QCOMPARE(panel->text(), QString("not a playable WAV file"));
    }

    // A FIFO, a folder and a file whose reads fail: selected (not playable), the read
    // says what is wrong in plain words, and nothing blocks.
    void unreadableFilesAreSelectedAndReportedPlainly()
    {
        const QString fifo = dir_.filePath("fifo.wav"), folder = dir_.filePath("folder.wav"),
                      eio = dir_.filePath("eio.wav");
        // Opening a FIFO for reading normally blocks until a writer appears, so a plain open would
        // hang the test here.
        QVERIFY(::mkfifo(fifo.toLocal8Bit().constData(), 0600) == 0);
        QVERIFY(QDir().mkdir(folder));
        // Opening this Linux file works, but reading from its start fails because nothing is
        // mapped at address 0. That gives a read error without a faulty disk.
        QVERIFY(QFile::link("/proc/self/mem", eio));
        const struct {
            QString Path;
            QString Text;
        } cases[] = {{fifo, "'" + fifo + "' is a FIFO, not a file that can be opened."},
                     {folder, "'" + folder + "' is a folder, not a file that can be opened."},
                     {eio, "Can't read WAV file '" + eio + "'."}};
        for (const auto& c : cases) {
            QString text;
            // Armed before the window is built, since the box may come up inside Started and keep
            // it from returning until it is answered.
            AnswerNextBox(QMessageBox::Ok, &text);
            auto form = Started({c.Path, "-r"});
            QTRY_COMPARE(text, c.Text);
            // The failed read does not undo the selection: the file stays selected and the panel
            // says that it can't be played.
            QCOMPARE(QString::fromStdString(form->Document().WavFileName), c.Path);
            QCOMPARE(form->AudioPanel()->text(), QString("not a playable WAV file"));
        }
    }

    // Another program holds the file (a recorder still writing): the write is refused
    // at once and the file left as it is.
    void aLockedFileIsNotWritten()
    {
        const QString wav = CuedWav();
        const std::string before = ReadFile(wav.toStdString());
        const int fd = ::open(wav.toLocal8Bit().constData(), O_RDONLY);
        // An flock lock belongs to the opened descriptor and not to the process, so this one
        // conflicts with any other opening of the file. That lets the test play the other program
        // itself.
        QVERIFY(fd >= 0 && ::flock(fd, LOCK_EX) == 0);
        QString text;
        AnswerNextBox(QMessageBox::Ok, &text);
        auto form = Started({wav, "-r", "-w"});
        QTRY_COMPARE(text, "'" + wav + "' is in use by another program.");
        ::close(fd);
        // Compares every byte with the copy taken before, so a partial write would show up too.
        QVERIFY(ReadFile(wav.toStdString()) == before);
    }

    void closeAsksBeforeDiscardingEditsAndSavesSettings()
    {
        // An earlier test may have left its settings in the shared folder; without this the checks
        // for the file would mean nothing.
        QFile::remove(Ini());
        auto form = Started();
        // The flag alone brings up the question; the list itself is still empty.
        form->Document().SetCueListEdited(true);
        QString asked;
        AnswerNextBox(QMessageBox::No, &asked);
        QVERIFY(!form->close());
        QCOMPARE(asked, QString("You have edited the Cue List. Discard the changes?"));
        QVERIFY(form->isVisible());
        // Settings are written only when the closing goes through, so after No there must be no
        // file yet.
        QVERIFY(!QFile::exists(Ini()));
        // Each call answers a single box, so the second attempt to close needs its own.
        AnswerNextBox(QMessageBox::Yes);
        QVERIFY(form->close());
        QVERIFY(QFile::exists(Ini()));
    }

    void minusXClosesOnceTheLoopRuns()
    {
        QFile::remove(Ini());
        // Built without Started, because the test is about -x taking effect from the event loop.
        // QTRY_VERIFY runs that loop while it waits.
        auto form = BuildMainWindow(QStringList{"-x"}, Ini());
        form->show();
        QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 5000);
        QVERIFY(QFile::exists(Ini()));
    }

    void minusDMinusXDoesNotClose()
    {
        auto form = BuildMainWindow(QStringList{"-d", "-x"}, Ini());
        form->show();
        // Nothing signals that a window is not going to close, so the test lets the loop run for a
        // fixed time and then looks.
        QTest::qWait(200);
        QVERIFY(form->isVisible());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
