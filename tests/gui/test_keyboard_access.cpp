// Everything reachable from the keyboard and readable by a screen reader: menu letters,
// the player in the Tab chain, the view's own menu, names of every focusable control,
// the view's text through the accessibility interface, status panels and narrow windows.
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <map>
#include <set>

#include "fakes.h"
#include "gui/app/main_window.h"
#include "gui/common/up_down_pair.h"
#include "gui/edit/edit_page.h"
#include "gui/player/player_controls.h"
#include "gui/view/view_page.h"
#include "started_form.h"
#include "wav_builder.h"

namespace {
// Starts the window on a two-cue WAV and checks it as a keyboard or screen reader user would meet
// it: by sending keys, following the focus and asking the QAccessible interfaces. Started gives
// each test its own window; Differs compares pictures of a widget to show that a focus change can
// be seen. This pointer is the one piece of state shared outside the class. Record is a plain
// function without a context argument, so it reaches the running test's list through the pointer,
// which is set before the handler is installed and cleared after it is removed.
QList<QAccessibleEvent*>* recorded = nullptr;

// Sorts events into two groups: NameChanged for new text or value, Focus for a moved caret. These
// types serve only as tags, because Qt has subclasses for the original kinds and the base
// constructor does not accept them. The copies belong to whoever owns the list and must be deleted
// there.
void Record(QAccessibleEvent* event)
{
    if (!recorded)
        return;
    // Only the kinds looked at; the event itself lives on the sender's stack.
    if (event->type() == QAccessible::TextUpdated || event->type() == QAccessible::ValueChanged)
        recorded->append(new QAccessibleEvent(event->object(), QAccessible::NameChanged));
    else if (event->type() == QAccessible::TextCaretMoved)
        recorded->append(new QAccessibleEvent(event->object(), QAccessible::Focus));
}

// True when the widget's picture changes while the callback runs. The second grab follows at once,
// so the change has to take effect before the callback returns.
bool Differs(QWidget* w, const std::function<void()>& change)
{
    const QImage before = w->grab().toImage();
    change();
    return w->grab().toImage() != before;
}
}  // namespace

// The tests share only the temporary directory; windows and their App are made anew in each one.
class TestKeyboardAccess : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    // 8-bit mono at 1000 Hz, two minutes, cues late enough for long times.
    QString Wav()
    {
        // The points are out of time order on purpose of the sort: "Late" is first in the file but
        // second in the list. At 1000 Hz sample 119943 is 1:59.943, a time with a minutes digit
        // that needs more room in the fields.
        const QString path = dir_.filePath("song.wav");
        WriteFile(path.toStdString(),
                  Riff(FmtChunk(1, 1, 1000, 8) + DataChunk(120000) + CueChunk({{1, 119943}, {2, 500}}) +
                       ListChunk("adtl", Labl(1, "Late") + Labl(2, "Early"))));
        return path;
    }

    std::unique_ptr<TForm1> Started(const QStringList& args = {})
    {
        return StartedActiveForm(args, dir_.filePath("sonomark.ini"));
    }

private slots:
    // When this fails, Qt Test skips all the other tests, so none of them runs without a place for
    // its files.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // One letter, one item, in every menu; the player's popup keeps the clashes its
    // captions were given, where a second press moves on as the platform does.
    void menuLettersAreUnique()
    {
        auto form = Started({Wav(), "-r"});
        QList<QMenu*> menus = form->findChildren<QMenu*>();
        // Guards against an empty search, which would let the loop below pass without checking
        // anything.
        QVERIFY(menus.size() > 5);
        // The player popup's captions clash among themselves: Continuous/Close, the two
        // Play items, Display total time/Cue Player settings.
        const std::set<QString> allowed = {"PopupMenuCuePlayer:C", "PopupMenuCuePlayer:P", "PopupMenuCuePlayer:T"};
        // Clashes are collected instead of failing at the first, so one run reports them all.
        QStringList clashes;
        const auto check = [&](const QString& name, const QList<QAction*>& actions) {
            std::map<QString, QStringList> byLetter;
            for (QAction* a : actions) {
                // Hidden items cannot be reached by their letter, so they do not count as a clash.
                if (a->isSeparator() || !a->isVisible())
                    continue;
                // Gives Alt plus the letter after the ampersand, for example Alt+E, and an empty
                // sequence when the caption has none. The last character of its text is the
                // letter.
                const QKeySequence letter = QKeySequence::mnemonic(a->text());
                if (!letter.isEmpty())
                    byLetter[letter.toString().right(1).toUpper()] << a->text();
            }
            for (const auto& [letter, items] : byLetter)
                if (items.size() > 1 && !allowed.count(name + ":" + letter))
                    clashes << name + " " + letter + ": " + items.join(" | ");
        };
        // The menu titles compete with each other, not with the items inside the menus, so the bar
        // is checked as a group of its own.
        check("menu bar", form->menuBar()->actions());
        for (QMenu* m : menus)
            check(m->objectName().isEmpty() ? m->title() : m->objectName(), m->actions());
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("\n")));
        // Once something can be redone, Alt+E, R still reads.
        auto* redo = form->findChild<QAction*>("MenuRedo");
        // Redo answers to E within its menu, so it does not take the R of another item when it
        // becomes enabled.
        QCOMPARE(QKeySequence::mnemonic(redo->text()), QKeySequence("Alt+E"));
    }

    void everyFocusableControlHasAName()
    {
        auto form = Started({Wav(), "-r"});
        QStringList unnamed;
        // Holds sets of objects, because the tree is walked once per page and the same button is
        // met again each time. Only two different buttons under one name make a set larger than
        // one.
        std::map<QString, std::set<QObject*>> buttonNames;
        int visited = 0;
        // A std::function and not auto, so that the lambda can call itself for the children.
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* iface) {
            ++visited;
            QVERIFY2(!iface->object() || iface->object()->objectName() != "ButtonExit", "hidden Exit button in the tree");
            const QAccessible::State state = iface->state();
            // Widgets; a grid's empty cells are read with their column title.
            const bool widget = iface->object() && iface->object()->isWidgetType();
            // Invisible controls are passed over here; those on another page get their turn when
            // that page is current.
            if (widget && state.focusable && !state.invisible && iface->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << QString("%1 '%2'").arg(iface->object()->metaObject()->className(),
                                                   iface->object()->objectName());
            // Only the file buttons inside PanelButtons are gathered. The cast gives null for an
            // interface without an object, which ends the condition.
            if (auto* b = qobject_cast<QPushButton*>(iface->object());
                b && b->parentWidget() && b->parentWidget()->objectName() == "PanelButtons")
                buttonNames[iface->text(QAccessible::Name)].insert(b);
            for (int i = 0; i < iface->childCount(); ++i)
                if (QAccessibleInterface* child = iface->child(i))
                    walk(child);
        };
        // Controls on a page that is not current are invisible, so every page is brought to the
        // front and the whole window walked again.
        for (int page = 0; page < form->Pages()->count(); ++page) {
            form->Pages()->setCurrentIndex(page);
            walk(QAccessible::queryAccessibleInterface(form.get()));
        }
        // A tree that was barely walked would have no unnamed controls either; this shows that the
        // walk really went through the window.
        QVERIFY(visited > 50);
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join("\n")));
        // The WAV, SMX, CUE and TXT pairs share captions, never names.
        for (const auto& [name, buttons] : buttonNames)
            QVERIFY2(buttons.size() == 1, qPrintable(name));
        QVERIFY(buttonNames.count("Read Cue List from WAV file"));
        QVERIFY(buttonNames.count("Write Cue List to WAV file"));

        const auto name = [](QObject* o) { return QAccessible::queryAccessibleInterface(o)->text(QAccessible::Name); };
        EditPage* edit = form->Edit();
        QCOMPARE(name(edit->EditCueBegin), QString("Begin"));
        QCOMPARE(name(edit->EditCueEnd), QString("End"));
        QCOMPARE(name(edit->EditCueLength), QString("Length:"));
        QCOMPARE(name(edit->EditCueLabel), QString("Label:"));
        QCOMPARE(name(edit->EditCueDescription), QString("Note:"));
        QCOMPARE(name(edit->UpDownCueBegin->Up), QString("Increase begin"));
        CuePlayerControls* p = form->Player();
        QCOMPARE(name(p->ButtonPlay), QString("Play"));
        QCOMPARE(name(p->ButtonStop), QString("Stop"));
        QCOMPARE(name(p->UpDownPlayNext), QString("Next cue"));
        QCOMPARE(name(p->TrackBarPlay), QString("Playback position"));
    }

    void viewTextIsReadThroughItsInterface()
    {
        auto form = Started({Wav(), "-r"});
        CueTextView* view = form->View()->TextEdit();
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(view);
        QVERIFY(iface);
        QCOMPARE(iface->text(QAccessible::Name), QString("Cue list"));
        QAccessibleTextInterface* text = iface->textInterface();
        QVERIFY(text);
        QVERIFY(iface->state().readOnly);
        // Offsets in the interface count characters of the whole plain text, line breaks included,
        // so both lengths have to agree before any offset is compared.
        QCOMPARE(text->characterCount(), view->PlainText().size());
        QCOMPARE(text->text(0, text->characterCount()), view->PlainText());
        for (int line = 0; line < view->LineCount(); ++line) {
            const int start = view->Position({line, 0});
            int s = -1, e = -1;
            const QString got = text->textAtOffset(start, QAccessible::LineBoundary, &s, &e);
            // Each line but the last is returned with its line break; the reported start must be
            // the offset of the line's first column.
            QCOMPARE(got, view->Line(line) + (line + 1 < view->LineCount() ? "\n" : ""));
            QCOMPARE(s, start);
        }
        const int late = view->PlainText().indexOf("Late");
        QVERIFY(late > 0);
        int s = -1, e = -1;
        // Asked from inside the word, at the "a", the interface must find both ends and return all
        // of "Late".
        QCOMPARE(text->textAtOffset(late + 1, QAccessible::WordBoundary, &s, &e), QString("Late"));
        // The text after offset 0 by lines is the second line, not the rest of the first.
        QCOMPARE(text->textAfterOffset(0, QAccessible::LineBoundary, &s, &e), view->Line(1) + "\n");
        QCOMPARE(s, view->Position({1, 0}));
        // Where a character stands, and which character stands there.
        const QRect box = text->characterRect(late);
        QVERIFY(box.width() > 0 && box.height() > 0);
        // The way back from point to offset. One pixel inside the left edge avoids the border
        // shared with the character before.
        QCOMPARE(text->offsetAtPoint(QPoint(box.left() + 1, box.center().y())), late);
        // Caret and selection both ways.
        text->setCursorPosition(late);
        QCOMPARE(view->Position(view->Caret()), late);
        QCOMPARE(text->cursorPosition(), late);
        text->setSelection(0, late, late + 4);
        QCOMPARE(view->SelectedText(), QString("Late"));
        QCOMPARE(text->selectionCount(), 1);
        text->selection(0, &s, &e);
        QCOMPARE(s, late);
        // The end is exclusive: four characters from late end at late + 4.
        QCOMPARE(e, late + 4);

        // A screen reader hears of new text and of caret moves; events flow only where the
        // platform has an accessibility bridge (not offscreen).
        QList<QAccessibleEvent*> events;
        recorded = &events;
        QAccessible::installUpdateHandler(Record);
        QAccessible::setActive(true);
        // Read while activation is still requested; after the switch-off below it would no longer
        // tell whether the platform has a bridge.
        const bool bridged = QAccessible::isActive();
        form->Pages()->setCurrentWidget(form->View());
        form->findChild<QAction*>("MenuRead")->trigger();
        form->View()->Flush();
        view->SetCaret({1, 0});
        // Everything is undone before the first check, because a failing check returns at once and
        // would leave the handler with a pointer to a list that is gone. The handler is removed
        // before the pointer is cleared.
        QAccessible::setActive(false);
        QAccessible::installUpdateHandler(nullptr);
        recorded = nullptr;
        int changes = 0, moves = 0;
        for (QAccessibleEvent* ev : events) {
            // Other widgets report events too. Only the view's are counted, but all the copies are
            // deleted.
            if (ev->object() == view)
                (ev->type() == QAccessible::NameChanged ? changes : moves) += 1;
            delete ev;
        }
        if (!bridged) {
            qInfo("no accessibility bridge on this platform: events not checked");
            return;
        }
        QVERIFY(changes >= 2);  // text updated and value changed
        QVERIFY(moves >= 1);
    }

    void viewHasItsOwnPopupMenuAndAnArrowCursor()
    {
        auto form = Started({Wav(), "-r"});
        form->Pages()->setCurrentWidget(form->View());
        CueTextView* view = form->View()->TextEdit();
        QCOMPARE(view->viewport()->cursor().shape(), Qt::ArrowCursor);
        QMenu* menu = form->View()->PopupMenuViewWindow;
        QStringList captions;
        // Writes each item as caption, tab and shortcut, with "-" for a separator, so that one
        // comparison covers order, grouping, letters and shortcuts.
        for (QAction* a : menu->actions())
            captions << (a->isSeparator() ? "-" : a->text() + (a->shortcut().isEmpty() ? "" : "\t" + a->shortcut().toString()));
        QCOMPARE(captions, (QStringList{"Play cue &normal\tF6", "Play cue &extended\tF7", "-",
                                        "&Copy selected text to clipboard\tCtrl+C",
                                        "Copy text window to clipbo&ard\tCtrl+A", "-",
                                        "Save &text window...\tCtrl+T", "&Print text window\tCtrl+P"}));
        // A right click and the keyboard's menu keys open it.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), view->viewport()->mapToGlobal(QPoint(10, 10)));
        QApplication::sendEvent(view->viewport(), &click);
        QTRY_VERIFY(menu->isVisible());
        // Hidden after each opening; otherwise the next visibility check would pass on the menu
        // that is still open.
        menu->hide();
        view->setFocus();
        QTest::keyClick(view, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        QTest::keyClick(view, Qt::Key_Menu);
        QTRY_VERIFY(menu->isVisible());
        menu->hide();
        // Copy from the menu reports as the Edit menu's item does.
        view->SetSelection({0, 0}, {0, 3});
        form->findChild<QAction*>("MenuCopySel")->setEnabled(true);
        // Index 3 is the copy item: two play items and a separator come before it.
        menu->actions()[3]->trigger();
        QCOMPARE(form->MessagePanel()->text(), QString("Selected text has been copied to clipboard"));
    }

    void playerIsInTheTabChainAndTakesKeys()
    {
        auto form = Started({Wav(), "-r"});
        CuePlayerControls* p = form->Player();
        auto* editor = form->findChild<QPushButton*>("ButtonEditor");
        // A disabled button cannot take the focus, and the walk along the Tab chain has to start
        // from this one.
        editor->setEnabled(true);
        editor->setFocus();
        QTRY_VERIFY(editor->hasFocus());
        const QList<QWidget*> chain = {p->ButtonPlay, p->UpDownPlayPrev, p->UpDownPlayNext, p->TrackBarPlay};
        // Stop is disabled while idle, so Tab passes it. Each shows that it has the focus.
        for (QWidget* next : chain) {
            // Tab goes to whichever widget has the focus now, while the picture is taken of the
            // one expected next. It passes only if the newly focused control looks different.
            QVERIFY2(Differs(next, [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }),
                     next->objectName().toLatin1());
            QCOMPARE(QApplication::focusWidget(), next);
        }
        // Stop was passed over only because it is disabled; its policy shows that Tab reaches it
        // once it is enabled.
        QCOMPARE(p->ButtonStop->focusPolicy(), Qt::TabFocus);

        // Stepper by arrows, track bar by one and by ten.
        App& app = form->Document();
        // The stepper has three positions and wraps: from 2 a step forward leads to 0, hence the
        // remainder in the expected values.
        const int before = app.PlayerReadout.StepperPosition;
        p->UpDownPlayNext->setFocus();
        QTest::keyClick(p->UpDownPlayNext, Qt::Key_Right);
        QCOMPARE(app.PlayerReadout.StepperPosition, (before + 1) % 3);
        // The arrow decides the direction, not the button that has the focus: Left on the next
        // button steps back.
        QTest::keyClick(p->UpDownPlayNext, Qt::Key_Left);
        QCOMPARE(app.PlayerReadout.StepperPosition, before);
        // Space on the focused stepper button presses it, not the window's start/stop key.
        QTest::keyClick(p->UpDownPlayNext, Qt::Key_Space);
        QCOMPARE(app.PlayerReadout.StepperPosition, (before + 1) % 3);
        // Had Space also reached the window's own key handling, playback would have started.
        QVERIFY(!app.Player.Playing);
        p->TrackBarPlay->setFocus();
        // A known start for the steps below: 0, then 1 with Right, then 11 with Page Up.
        p->TrackBarPlay->setValue(0);
        QTest::keyClick(p->TrackBarPlay, Qt::Key_Right);
        QCOMPARE(p->TrackBarPlay->value(), 1);
        QTest::keyClick(p->TrackBarPlay, Qt::Key_PageUp);
        QCOMPARE(p->TrackBarPlay->value(), 11);
        // The App's readout must follow the slider when it is moved by keys.
        QCOMPARE(app.PlayerReadout.TrackPosition, 11);

        // The popup from the keyboard.
        QTest::keyClick(p->TrackBarPlay, Qt::Key_Menu);
        QTRY_VERIFY(p->PopupMenuCuePlayer->isVisible());
        p->PopupMenuCuePlayer->hide();
        p->ButtonPlay->setFocus();
        QTest::keyClick(p->ButtonPlay, Qt::Key_F10, Qt::ShiftModifier);
        QTRY_VERIFY(p->PopupMenuCuePlayer->isVisible());
        p->PopupMenuCuePlayer->hide();

        // Enter and Space on a focused file button press that button.
        auto* copy = form->findChild<QPushButton*>("ButtonCopy");
        copy->setFocus();
        QTest::keyClick(copy, Qt::Key_Space);
        QTRY_COMPARE(form->MessagePanel()->text(), QString("Contents of text window have been copied to clipboard"));
        QVERIFY(!app.Player.Playing);
        // Both keys produce the same message, so it is cleared in between; otherwise the check for
        // Enter would pass on the text left by Space.
        form->MessagePanel()->clear();
        QTest::keyClick(copy, Qt::Key_Return);
        QTRY_COMPARE(form->MessagePanel()->text(), QString("Contents of text window have been copied to clipboard"));
    }

    void tabBarShowsItsFocus()
    {
        auto form = Started({Wav(), "-r"});
        QTabBar* tabs = form->Pages()->tabBar();
        QVERIFY(tabs->focusPolicy() & Qt::TabFocus);
        // Starts one Tab stop after the bar, so a single Backtab has to arrive on it.
        form->View()->TextEdit()->setFocus();
        QVERIFY(Differs(tabs, [&] {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QCOMPARE(QApplication::focusWidget(), tabs);
        }));
    }

    void statusMessagesAreNeverCut()
    {
        auto form = Started({Wav(), "-r"});
        form->resize(709, 519);
        // Confirms that the window accepted this width. A larger minimum would widen it, and the
        // panels would then be tested with more room than intended.
        QCOMPARE(form->width(), 709);
        const QString message = "18 Cues (12 new + 6 existing) have been written to 'a rather long file name.wav'";
        // The flag picks the panel: true fills the audio panel, false the message panel, as the
        // tool tips below show.
        form->ShowStatusText("8 bit, mono, 1000 Hz, 2:00.000 (120000 samples), PCM", true);
        form->ShowStatusText(message, false);
        QApplication::processEvents();
        auto* panel = static_cast<ElidedLabel*>(form->MessagePanel());
        // FullWidth is the room the uncut text needs, so a panel at least that wide shows the
        // message whole.
        QTRY_VERIFY2(panel->width() >= panel->FullWidth(),
                     qPrintable(QString("%1 < %2").arg(panel->width()).arg(panel->FullWidth())));
        QCOMPARE(panel->toolTip(), message);
        // The audio panel may have given up width to the message, but its tool tip still holds the
        // complete text.
        QCOMPARE(form->AudioPanel()->toolTip(), QString("8 bit, mono, 1000 Hz, 2:00.000 (120000 samples), PCM"));
        // A wider window gives the format panel its room back.
        form->resize(1400, 519);
        QTRY_VERIFY(form->AudioPanel()->width() >= static_cast<ElidedLabel*>(form->AudioPanel())->FullWidth());
    }

    void gridGivesNotesTheSpareWidthAndCtrlEndKeepsTheRow()
    {
        auto form = Started({Wav(), "-r"});
        form->Pages()->setCurrentWidget(form->Edit());
        QTableView* grid = form->Edit()->StringGridCues;
        form->resize(1400, 519);
        const auto columnsWidth = [grid] {
            int sum = 0;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                sum += grid->columnWidth(c);
            return sum;
        };
        // Equality and not just a minimum: the columns must fill the visible width exactly, with
        // neither a gap nor a scroll bar's worth too much.
        QTRY_COMPARE(columnsWidth(), grid->viewport()->width());
        // Narrow: the columns overflow; Ctrl+End goes to the last cue, not to its note.
        form->resize(form->minimumSizeHint().width(), 519);
        QTRY_VERIFY(columnsWidth() > grid->viewport()->width());
        grid->setFocus();
        form->Edit()->SetCurrentRow(0);
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        // There are two cues, so row 1 is the last.
        QCOMPARE(form->Edit()->CurrentRow(), 1);
        QVERIFY(grid->selectionModel()->isRowSelected(1, QModelIndex()));
        // The first column still stands at the left edge: the jump moved down the rows without
        // scrolling sideways.
        QCOMPARE(grid->columnViewportPosition(0), 0);
        QTest::keyClick(grid, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(form->Edit()->CurrentRow(), 0);
    }

    void timeFieldsShowWholeTimesAtTheMinimumWidth()
    {
        auto form = Started({Wav(), "-r"});
        form->Pages()->setCurrentWidget(form->Edit());
        EditPage* edit = form->Edit();
        edit->SetCurrentRow(1);  // the late cue, sorted second
        QApplication::processEvents();
        form->resize(form->minimumSizeHint().width(), form->height());
        // A width of 1 is less than the window can take, so it ends at its real minimum, the
        // tightest case for the fields.
        form->resize(1, form->height());
        QApplication::processEvents();
        // Makes sure the cue with the long time is the one in the panel; the early one would fit
        // more easily and prove less.
        QCOMPARE(edit->EditCueLabel->text(), QString("Late"));
        QVERIFY(!edit->EditCueBegin->text().isEmpty());
        for (QLineEdit* field : {edit->EditCueBegin, edit->EditCueEnd, edit->EditCueLength}) {
            const QString text = field->text();
            if (text.isEmpty())
                continue;  // a cue point has no end
            // A line edit scrolls to keep its cursor in view, so the cursor must be at the start
            // for the first digits to show.
            QCOMPARE(field->cursorPosition(), 0);
            // Takes off the frame on both sides and 4 more pixels: a field 80 pixels wide with a
            // frame of 2 leaves 80 - 4 - 4 = 72 for the text.
            const int room = field->width() - 2 * field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) - 4;
            QVERIFY2(field->fontMetrics().horizontalAdvance(text) <= room,
                     qPrintable(QString("%1: %2 px in %3").arg(text).arg(field->fontMetrics().horizontalAdvance(text)).arg(room)));
        }
    }
};

QTEST_MAIN(TestKeyboardAccess)
#include "test_keyboard_access.moc"
