// Editing cues in the real window, offscreen: the panel's fields and keys, the
// generate and offset dialogs, undo and redo.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QProcess>
#include <QFile>
#include <QtTest>
#include <functional>

#include "box_answers.h"
#include "modal_script.h"
#include "edit_window.h"
#include "fakes.h"
#include "gui/app/main_window.h"
#include "gui/common/up_down_pair.h"
#include "gui/edit/edit_page.h"
#include "gui/edit/gencues.h"
#include "gui/edit/offset.h"
#include "gui/view/view_page.h"
#include <QToolButton>
#include "app/view_texts.h"
#include "wav_builder.h"


// Each test opens the real main window on a WAV file written into the shared temporary folder,
// drives its widgets with keys and clicks, then compares the document's cue list, undo history and
// messages with what the widgets show. Dialogs and boxes are answered by handlers that are set up
// before the command that opens them, since the test's own code goes on only after the dialog has
// closed. What a handler sees is copied into locals and checked afterwards. Focus matters
// throughout, because leaving a field is what stores its text.
class TestCueEditing : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // 16-bit mono at 44100 Hz, 500 frames, cues at 100, 200, 300 labelled Intro, Verse, End.
    QString CuedWav() { return WriteCuedWav(dir_.filePath("cued.wav")); }

    // Asks for focus on the cue grid, so that keys reach it and not a text field. The focus may
    // arrive later, which is why tests that depend on it wait with QTRY_VERIFY before they type.
    std::unique_ptr<TForm1> OnEditPage(const QStringList& args)
    {
        auto form = WindowOnEditPage(args, dir_.filePath("sonomark.ini"));
        form->Edit()->StringGridCues->setFocus();
        return form;
    }

    // Takes the labels in list order, bounded by CueCount and not by the size of Cues, so one
    // comparison checks number, order and text together.
    static std::vector<std::string> Labels(TForm1& form)
    {
        std::vector<std::string> labels;
        for (int32_t i = 0; i < form.Document().CueCount; ++i)
            labels.push_back(form.Document().Cues[size_t(i)].Label);
        return labels;
    }

private slots:
    void typedLabelIsStoredOnceWhenTheFieldIsLeft()
    {
        auto form = OnEditPage({CuedWav(), "-r"});
        EditPage* page = form->Edit();
        QTRY_VERIFY(page->StringGridCues->hasFocus());
        page->EditCueLabel->setFocus();
        QTRY_VERIFY(page->EditCueLabel->hasFocus());
        // Puts the cursor behind the text with nothing selected, so typing appends: "Intro"
        // becomes "Intro solo", and Home with Del then makes it "ntro solo".
        page->EditCueLabel->end(false);
        QTest::keyClicks(page->EditCueLabel, " solo");  // a space is text, not the play command
        // While the field still has the focus, the list keeps the old label; only the change of
        // focus further down stores the new one.
        QCOMPARE(form->Document().Cues[0].Label, std::string("Intro"));
        QVERIFY(!form->Document().Player.Playing);
        QTest::keyClick(page->EditCueLabel, Qt::Key_Home);
        QTest::keyClick(page->EditCueLabel, Qt::Key_Delete);  // Del edits the text
        QCOMPARE(form->Document().CueCount, 3);
        page->StringGridCues->setFocus();
        QTRY_VERIFY(page->StringGridCues->hasFocus());
        QCOMPARE(form->Document().Cues[0].Label, std::string("ntro solo"));
        QVERIFY(form->Document().CueListEdited);
        QVERIFY(form->windowTitle().startsWith("cued.wav*"));
        // Five typed characters and one deletion make a single undo step, because the text is
        // stored once, on leaving the field.
        QCOMPARE(form->Document().Editing.History.UndoCount(), size_t(1));
        QCOMPARE(page->StringGridCues->model()->index(0, 5).data().toString(), QString("ntro solo"));

        // Leaving again without typing stores nothing.
        page->EditCueLabel->setFocus();
        QTRY_VERIFY(page->EditCueLabel->hasFocus());
        page->StringGridCues->setFocus();
        QTRY_VERIFY(page->StringGridCues->hasFocus());
        QCOMPARE(form->Document().Editing.History.UndoCount(), size_t(1));

        // A typed note reaches the file even when a command runs straight from the field.
        page->EditCueDescription->setFocus();
        QTRY_VERIFY(page->EditCueDescription->hasFocus());
        QTest::keyClicks(page->EditCueDescription, "loud");
        // The file's cue at the edited one's place is replaced, not kept beside it.
        QString question;
        // The answer has to be ready before the trigger, as the question comes up while the write
        // command is running. The box's text lands in "question" for the comparison below.
        Script answers({AnswerBox(QMessageBox::Yes, &question)});
        form->findChild<QAction*>("MenuWrite")->trigger();
        QVERIFY(answers.Done());
        QCOMPARE(question, QString("The file holds 1 Cues at the same places as Cues of the list, with other labels, "
                                   "notes or types. Replace them with the list's?"));
        QCOMPARE(form->Document().Cues[0].Description, std::string("loud"));
        // Writing clears the edited mark, although the note was still being typed when the command
        // began.
        QVERIFY(!form->Document().CueListEdited);
        QCOMPARE(form->MessagePanel()->text(), QString("3 Cues (3 new + 0 existing, 1 replaced) have been written to 'cued.wav'"));
    }

    void typeChangeAndUndoRedoThroughTheMenu()
    {
        auto form = OnEditPage({CuedWav(), "-r"});
        EditPage* page = form->Edit();
        // Rows count from 0, so this is the second cue, Verse, which the view numbers as 2.
        page->SetCurrentRow(1);
        page->ComboBoxCueType->setFocus();
        QTRY_VERIFY(page->ComboBoxCueType->hasFocus());
        page->ComboBoxCueType->setCurrentText("Track");
        page->StringGridCues->setFocus();
        QTRY_VERIFY(page->StringGridCues->hasFocus());
        // The list stores the four-character code of the type, not the name shown in the box.
        QCOMPARE(form->Document().Cues[1].Type, std::string("trak"));
        QCOMPARE(page->CurrentRow(), 1);

        QAction* undo = form->findChild<QAction*>("MenuUndo");
        QAction* redo = form->findChild<QAction*>("MenuRedo");
        QCOMPARE(undo->text(), QString("&Undo Type change"));
        // The selection is moved off the changed cue first; otherwise the later check that undo
        // selects row 1 would pass without undo doing anything.
        page->SetCurrentRow(2);
        QTest::keyClick(page->StringGridCues, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form->Document().Cues[1].Type, std::string());  // as read: no type in the file
        QVERIFY(!form->Document().CueListEdited);
        QCOMPARE(page->CurrentRow(), 1);  // the undone cue is selected
        // The type change was the only step, so after it is undone nothing is left to undo and the
        // item must be disabled.
        QVERIFY(!undo->isEnabled());
        QCOMPARE(redo->text(), QString("R&edo Type change"));
        QTest::keyClick(page->StringGridCues, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(form->Document().Cues[1].Type, std::string("trak"));
        QVERIFY(form->Document().CueListEdited);
        QCOMPARE(page->ComboBoxCueType->currentText(), QString("Track"));
        // Patched in place, the view reads as a whole rendering would.
        QStringList whole;
        // The expected text is rendered afresh from the document, so a line that the in-place
        // update missed or misplaced shows up as a difference.
        for (const std::string& line : RenderView(form->Document()).Lines)
            whole << QString::fromStdString(line);
        QCOMPARE(form->View()->TextEdit()->PlainText(), whole.join('\n'));
        QVERIFY(whole.join('\n').contains("2) Track: "));

        // On the View page the same change is patched into the text on screen.
        form->Pages()->setCurrentWidget(form->View());
        // The View page must really be visible before the undo, or the change would not be made to
        // text on screen.
        QTRY_VERIFY(form->View()->isVisible());
        undo->trigger();
        // The expectation is rendered again after the undo; the earlier lines still say "Track"
        // for this cue.
        whole.clear();
        for (const std::string& line : RenderView(form->Document()).Lines)
            whole << QString::fromStdString(line);
        QCOMPARE(form->View()->RichEditCueList->PlainText(), whole.join('\n'));
        QVERIFY(whole.join('\n').contains("2) unknown: "));
    }

    void insDuplicatesAndF8AddsOnTheEditPageOnly()
    {
        auto form = OnEditPage({CuedWav(), "-r"});
        EditPage* page = form->Edit();
        QTRY_VERIFY(page->StringGridCues->hasFocus());
        QTest::keyClick(page->StringGridCues, Qt::Key_Insert);
        // The copy goes in front of its original, at row 0, and the message counts from 1, hence
        // "Cue 1".
        QCOMPARE(Labels(*form), (std::vector<std::string>{"Copy of Intro", "Intro", "Verse", "End"}));
        QCOMPARE(form->MessagePanel()->text(), QString("Cue 1 has been added."));

        form->Pages()->setCurrentWidget(form->View());
        QTest::keyClick(form.get(), Qt::Key_F8);
        // Still the four cues from before: F8 adds nothing while the View page is shown.
        QCOMPARE(form->Document().CueCount, 4);
        form->Pages()->setCurrentWidget(form->Edit());
        page->StringGridCues->setFocus();
        QTRY_VERIFY(page->StringGridCues->hasFocus());
        QTest::keyClick(page->StringGridCues, Qt::Key_F8);  // nothing played yet: at 0
        QCOMPARE(form->Document().CueCount, 5);
        // A cue at 0 comes before the copy and Intro, so it takes row 0, and the selection and the
        // label field follow it there.
        QCOMPARE(form->Document().Cues[0].Label, std::string("New Cue"));
        QCOMPARE(page->CurrentRow(), 0);
        QCOMPARE(page->EditCueLabel->text(), QString("New Cue"));
    }

    void steppedFieldVisitIsOneStep()
    {
        auto form = OnEditPage({CuedWav(), "-r"});
        EditPage* page = form->Edit();
        App& app = form->Document();
        app.Config.CueTimesIncrement = 100;
        // The step is set in the settings and in the panel alike. Choosing the unit next must
        // store "Samples" and leave the amount at 100.
        page->ShowCueTimesStep(100, "Samples");
        page->PopupMenuCueTimes_Unit[0]->trigger();  // "Samples", stored in the settings
        QCOMPARE(app.Config.CueTimesUnit, std::string("Samples"));
        QCOMPARE(app.Config.CueTimesIncrement, 100);
        page->SetCurrentRow(1);
        // The button moves the cue from 200 to 300 and the Up key from 300 to 400. That is beyond
        // End at 300, yet the cue keeps index 1, so the checks can go on using that row. 400
        // samples at 44100 Hz are 9.07 ms, shown as 0:00.009.
        QTest::mouseClick(page->UpDownCueBegin->Up, Qt::LeftButton);
        QTRY_VERIFY(page->EditCueBegin->hasFocus());
        QTest::keyClick(page->EditCueBegin, Qt::Key_Up);
        QCOMPARE(app.Cues[1].SampleOffset, 400);
        // The grid's row reads the list: it shows the step at once (the view when the field is left).
        QCOMPARE(page->StringGridCues->model()->index(1, 2).data().toString(), QString("0:00.009"));
        QCOMPARE(page->EditCueBegin->text(), QString("0:00.009"));
        page->StringGridCues->setFocus();
        QTRY_VERIFY(page->StringGridCues->hasFocus());
        QCOMPARE(page->StringGridCues->model()->index(1, 2).data().toString(), QString("0:00.009"));
        QCOMPARE(app.Editing.History.UndoCount(), size_t(1));
        // One undo takes back both the click and the key press, from 400 to 200, since they belong
        // to a single visit to the field.
        QTest::keyClick(page->StringGridCues, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(app.Cues[1].SampleOffset, 200);
    }

    void generateProposesCountsAndMakesTheCues()
    {
        // 600.5 s at 1000 Hz, 8-bit mono.
        const QString wav = dir_.filePath("long.wav");
        // At one byte per frame, 600500 bytes of data are 600500 frames, or 600.5 s at 1000 Hz.
        WriteFile(wav.toStdString(), Riff(FmtChunk(1, 1, 1000, 8) + DataChunk(600500)));
        auto form = OnEditPage({wav});
        QStringList seen;
        // The handler plays the whole visit: it notes the proposal for single cues, switches to
        // ranges, empties the count to see OK disabled, then fills in a valid count so that OK can
        // be clicked.
        OnNextDialog<TFormGenCues>([&seen](TFormGenCues* d) {
            seen << d->EditHowManyCues->text() << d->EditLastCueAt->text()
                 << (d->ButtonOK->isEnabled() ? "ok" : "no ok");
            d->RadioButtonRanges->click();
            seen << d->EditHowManyCues->text() << d->EditLastCueAt->text();
            d->EditHowManyCues->clear();
            seen << (d->ButtonOK->isEnabled() ? "ok" : "no ok");
            d->EditHowManyCues->setText("2");
            d->EditCueLabels->setText("Part %02d");
            d->ButtonOK->click();
        });
        form->findChild<QAction*>("MenuGenCues")->trigger();
        // Cues 300 s apart fit at 0, 300 and 600 s, which makes three. As ranges of 300 s only
        // those starting at 0 and 300 fit, because just 0.5 s of the file is left after 600.
        QCOMPARE(seen, (QStringList{"3", "600", "ok", "2", "300", "no ok"}));
        App& app = form->Document();
        QCOMPARE(app.CueCount, 2);
        QCOMPARE(app.Cues[1].SampleOffset, 300 * 44100);  // the list's own rate: 44100 until set
        QCOMPARE(app.Cues[1].NumberOfSamples, 300 * 44100);
        // The pattern is filled with the cue's number counted from 1 and padded to two digits, so
        // index 1 gives "Part 02".
        QCOMPARE(app.Cues[1].Label, std::string("Part 02"));
        QCOMPARE(form->MessagePanel()->text(), QString("2 Cues have been generated"));

        // Kept between uses, and a bad number is refused with a box.
        QStringList boxes;
        OnNextDialog<TFormGenCues>([&boxes](TFormGenCues* d) {
            boxes << d->EditCueLabels->text();
            d->EditDistance->setText("-1");
            // The answer to the error box is arranged before OK is clicked, because the box opens
            // during that click.
            AnswerNextBoxOk(&boxes);
            d->ButtonOK->click();
        });
        form->findChild<QAction*>("MenuGenCues")->trigger();
        QCOMPARE(boxes, (QStringList{"Part %02d", "Error: Invalid number(s) entered in dialog."}));
        // The refused entry has added nothing: the two cues of the first run are still the whole
        // list.
        QCOMPARE(app.CueCount, 2);
    }

    // Enter on the proposed counts generates them; the offset dialog shows its whole
    // caption and, being of fixed size, offers no minimise or maximise.
    void dialogsOpenReadyForTheKeyboard()
    {
        const QString wav = dir_.filePath("long.wav");
        WriteFile(wav.toStdString(), Riff(FmtChunk(1, 1, 1000, 8) + DataChunk(600500)));
        auto form = OnEditPage({wav});
        QString focused;
        OnNextDialog<TFormGenCues>([&focused](TFormGenCues* d) {
            // The name is taken before the key is sent, since Return closes the dialog. Without a
            // focused widget the name is empty and the comparison below fails, while the key goes
            // to the dialog itself.
            focused = d->focusWidget() ? d->focusWidget()->objectName() : QString();
            QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return);
        });
        form->findChild<QAction*>("MenuGenCues")->trigger();
        QCOMPARE(focused, QString("ButtonOK"));
        // No field was touched, so the proposal is generated as it stands: cues at 0, 300 and 600
        // s.
        QCOMPARE(form->Document().CueCount, 3);

        int width = 0, needed = 0;
        Qt::WindowFlags flags;
        OnNextDialog<TFormOffset>([&](TFormOffset* d) {
            width = d->width();
            // The caption is measured in bold, normally wider than the dialog's own font, to allow
            // for a title bar that draws it bold.
            QFont bold = d->font();
            bold.setBold(true);
            needed = QFontMetrics(bold).horizontalAdvance(d->windowTitle());
            flags = d->windowFlags();
            // Size and flags have been copied out by now; rejecting closes the dialog without
            // applying an offset and lets the trigger return.
            d->reject();
        });
        form->findChild<QAction*>("MenuOffset")->trigger();
        // The caption and at least a close button's room in the title bar.
        QVERIFY2(width >= needed + 60, qPrintable(QString("%1 < %2 + 60").arg(width).arg(needed)));
        // With CustomizeWindowHint Qt drops its default title bar buttons, so only those asked for
        // by flag remain. The next check shows that neither minimise nor maximise is among them.
        QVERIFY(flags & Qt::CustomizeWindowHint);
        QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }

    void offsetShiftsMarksAndRefuses()
    {
        auto form = OnEditPage({CuedWav(), "-r"});
        App& app = form->Document();
        // The offset counts in samples once that unit is chosen, so 50 moves the first cue from
        // 100 to 150.
        OnNextDialog<TFormOffset>([](TFormOffset* d) {
            d->EditOffset->setText("50");
            d->RadioButtonSamples->click();
            d->ButtonOK->click();
        });
        form->findChild<QAction*>("MenuOffset")->trigger();
        QCOMPARE(app.Cues[0].SampleOffset, 150);
        QVERIFY(app.CueListEdited);
        QCOMPARE(form->MessagePanel()->text(), QString("Offset of 50 samples has been added to 3 Cues"));

        QStringList boxes;
        OnNextDialog<TFormOffset>([&boxes](TFormOffset* d) {
            // The second visit starts with the number and unit of the first, which this entry
            // records before they are overwritten.
            boxes << d->EditOffset->text() + (d->RadioButtonSamples->isChecked() ? " samples" : "");
            d->EditOffset->setText("-200");
            AnswerNextBoxOk(&boxes);
            d->ButtonOK->click();
        });
        form->findChild<QAction*>("MenuOffset")->trigger();
        // The cues now lie at 150, 250 and 350. Adding -200 would put only the first below zero,
        // at -50, hence "1 Cues".
        QCOMPARE(boxes, (QStringList{"50 samples", "Error: The offset would move 1 Cues before the beginning of the file."}));
        QCOMPARE(app.Cues[0].SampleOffset, 150);
    }

    // End to end: three ranges generated in the window, written into the file and
    // listed by the batch program.
    void generatedRangesReachTheFileAndTheBatchProgram()
    {
        const QString wav = dir_.filePath("album.wav");
        // 900000 one-byte frames at 1000 Hz are 900 s, exactly three ranges of five minutes.
        WriteFile(wav.toStdString(), Riff(FmtChunk(1, 1, 1000, 8) + DataChunk(900000)));
        auto form = OnEditPage({wav});
        OnNextDialog<TFormGenCues>([](TFormGenCues* d) {
            d->RadioButtonRanges->click();
            d->EditHowManyCues->setText("3");
            d->EditCueLabels->setText("Autocue %d");
            d->ButtonOK->click();
        });
        form->findChild<QAction*>("MenuGenCues")->trigger();
        QCOMPARE(form->Document().CueCount, 3);
        // No box answer is prepared here: the file has no cues yet, so there is nothing to replace
        // and no question to expect.
        form->findChild<QAction*>("MenuWrite")->trigger();
        QCOMPARE(form->MessagePanel()->text(), QString("3 Cues (3 new + 0 existing) have been written to 'album.wav'"));

        QProcess batch;
        // The batch program inherits the environment of the test but gets a settings file of its
        // own, so the window's settings cannot affect its listing.
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("SONOMARKRIX_INI", dir_.filePath("batch.ini"));
        batch.setProcessEnvironment(env);
        // SMX_BUILD must name the folder that holds the batch program. The list is given without a
        // folder and is looked for below beside the WAV file, not in the test's working directory.
        batch.start(qEnvironmentVariable("SMX_BUILD") + "/sonomarkrix-batch", {wav, "-r", "-t", "list.txt", "-x"});
        QVERIFY(batch.waitForFinished(30000));
        QCOMPARE(batch.exitCode(), 0);
        QFile list(dir_.filePath("list.txt"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(list.readAll());
        // Each line is searched for within the text, so other lines may surround it, and a failure
        // prints the whole list.
        for (const char* line : {"1) Basic: 0:00.000 - 5:00.000 Autocue 1 (5:00.000)",
                                 "2) Basic: 5:00.000 - 10:00.000 Autocue 2 (5:00.000)",
                                 "3) Basic: 10:00.000 - 15:00.000 Autocue 3 (5:00.000)"})
            QVERIFY2(text.contains(line), qPrintable(text));
    }
};

QTEST_MAIN(TestCueEditing)
#include "test_cue_editing.moc"
