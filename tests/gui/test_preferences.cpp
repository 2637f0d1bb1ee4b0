// Display format presets, the settings dialog and the external applications through
// the real window and dialogs, offscreen; every box answered by the test.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "fakes.h"
#include "gui/app/main_window.h"
#include "gui/player/player_controls.h"
#include "gui/settings/settings.h"
#include "gui/view/dispform.h"
#include "gui/view/view_page.h"
#include "modal_script.h"
#include "settings/external_apps.h"
#include "view/display_format.h"
#include "wav_builder.h"

namespace {
// Turns a menu into a list of strings, with "-" for a separator and a leading "*" for a checked
// item, so one comparison covers order, text and mark.
QStringList Captions(QMenu* menu)
{
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QString("-") : (a->isChecked() ? "*" : "") + a->text());
    return out;
}

// Shows the dialog without its own loop and makes it the active window, so keys and
// focus changes behave as for a user.
void ShowActive(QWidget& w)
{
    w.show();
    // Focus events reach a widget only in the active window, and the naming mode and the spin
    // boxes react to losing focus.
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
}
}  // namespace

// Each test works on a window or dialog of its own. Modal dialogs block the call that opens them,
// so a Script with the steps for the coming boxes is built first, then the action is triggered,
// and Done() is awaited before the results are checked.
class TestPreferences : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString Ini() const { return dir_.filePath("sonomark.ini"); }

    // Removing the settings file makes every test begin with the defaults. SaveOnExit is switched
    // off after FormShow, so closing the window does not save what a test changed;
    // settingsSurviveARestart switches it on again.
    std::unique_ptr<TForm1> Started(const QStringList& args = {})
    {
        QFile::remove(Ini());
        auto form = BuildMainWindow(args, Ini());
        form->show();
        form->FormShow();
        form->Document().Config.SaveOnExit = false;
        return form;
    }

    QString Wav(const QString& name)
    {
        const QString path = dir_.filePath(name);
        WriteFile(path.toStdString(), Riff(FmtChunk() + DataChunk(1000)));
        return path;
    }

private slots:
    void displayFormatMenuIsSortedMarkedAndEndsWithDefine()
    {
        auto form = Started();
        // Without an audio file the external applications cannot be chosen, not even by key.
        QVERIFY(!form->findChild<QAction*>("MenuEditor")->isEnabled());
        QVERIFY(!form->findChild<QAction*>("MenuExtApp3")->isEnabled());
        QMenu* menu = form->DisplayFormatMenu();
        // The menu is filled when it is about to show. The test opens no popup, so it sends the
        // signal itself before each look at the items.
        emit menu->aboutToShow();
        QCOMPARE(Captions(menu), (QStringList{"-", "&Define..."}));

        App& app = form->Document();
        // Beta and Alpha differ in name alone, so the format set below fits both. Beta gets the
        // mark because it comes first in Presets, although Alpha stands higher in the menu.
        app.Config.Presets = {NamedFormat("beta"), NamedFormat("Beta", "%cue"), NamedFormat("Alpha", "%cue"), NamedFormat("A&B", "%label")};
        app.Config.Format = FormatOfPreset(app.Config.Presets[1]);
        emit menu->aboutToShow();
        // Byte order in the C locale; of two identical presets only the first is marked.
        QCOMPARE(Captions(menu), (QStringList{"A&&B", "Alpha", "*Beta", "beta", "-", "&Define..."}));

        // Choosing an item applies its preset and moves the mark.
        for (QAction* a : menu->actions())
            if (a->text() == "A&&B")
                a->trigger();
        QCOMPARE(app.Config.Format.FormatPoints, std::string("%label"));
        emit menu->aboutToShow();
        QCOMPARE(Captions(menu).first(), QString("*A&&B"));

        // The dialog preselects the preset chosen from the menu; Cancel keeps the format.
        QString shown;
        // The step closes the dialog with Cancel; without it trigger() would not return. The shown
        // name is kept in a variable, as the dialog is gone by the time it is compared.
        Script script({On<TFormDisplayFormat>([&](TFormDisplayFormat* d) {
            shown = d->ComboBoxPresets->currentText();
            d->ButtonCancel->click();
        })});
        form->findChild<QAction*>("MenuDefineDisplayFormat")->trigger();
        // The combo box shows the plain name, without the doubled "&" of the menu.
        QCOMPARE(shown, QString("A&B"));
    }

    void namingModeCommitsByLeavingAndEnterAndCancelsWithEscape()
    {
        // The dialog works on this vector itself, so stored and deleted presets show up here at
        // once. It is declared before the dialog and so outlives it.
        std::vector<DISPLAYFORMAT> presets = {NamedFormat("Short", "%cue")};
        TFormDisplayFormat d(nullptr, presets);
        d.SetFormat(FormatOfPreset(presets[0]));
        ShowActive(d);
        QCOMPARE(d.ComboBoxPresets->currentText(), QString("Short"));

        // Escape: nothing stored, the old text back, the dialog still open.
        d.ButtonAdd->click();
        QVERIFY(d.Naming());
        QVERIFY(d.ComboBoxPresets->hasFocus());
        QTest::keyClicks(d.ComboBoxPresets, "Gone");
        // In naming mode Escape ends the typing; it must not reach the dialog, where it would
        // normally mean Cancel.
        QTest::keyClick(d.ComboBoxPresets, Qt::Key_Escape);
        QVERIFY(!d.Naming());
        QVERIFY(d.isVisible());
        QCOMPARE(d.ComboBoxPresets->currentText(), QString("Short"));
        QCOMPARE(presets.size(), size_t(1));

        // Enter stores the name and keeps the dialog open.
        d.EditFormatPoints->setText("%label");
        d.ButtonAdd->click();
        QTest::keyClicks(d.ComboBoxPresets, "Labels");
        // Return, too, must stop at the combo box and not press the dialog's default button.
        QTest::keyClick(d.ComboBoxPresets, Qt::Key_Return);
        QVERIFY(d.isVisible());
        QVERIFY(!d.Naming());
        QCOMPARE(presets.size(), size_t(2));
        QCOMPARE(presets[1].FormatName, std::string("Labels"));
        // The new preset takes the contents of the controls at this time, here the "%label" typed
        // before Add was clicked.
        QCOMPARE(presets[1].FormatPoints, std::string("%label"));
        QCOMPARE(d.ComboBoxPresets->currentText(), QString("Labels"));

        // Leaving the box commits; the entries stay sorted ignoring letter case.
        d.CSpinEditLeadingDigits[0]->setValue(4);
        d.ButtonAdd->click();
        QTest::keyClicks(d.ComboBoxPresets, "hours");
        // Moving the focus to another field is what commits the name, just as a press of the Tab
        // key would.
        d.EditFormatTime->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(!d.Naming());
        QCOMPARE(presets.size(), size_t(3));
        // Element 0 of the leading digit boxes is the hours field, so the 4 set above must arrive
        // there.
        QCOMPARE(presets[2].FormatTimeLeadingDigitsHrs, 4);
        QStringList entries;
        for (int i = 0; i < d.ComboBoxPresets->count(); ++i)
            entries << d.ComboBoxPresets->itemText(i);
        // The vector keeps the order of adding (Short, Labels, hours) while the box is sorted, so
        // an index in the box is not an index into presets.
        QCOMPARE(entries, (QStringList{"hours", "Labels", "Short"}));

        // Add and Delete do nothing while a name is typed; an empty name stores nothing.
        d.ButtonAdd->click();
        // Neither button may end the naming mode: after both clicks it is still on, and no preset
        // is gone.
        d.ButtonDelete->click();
        QVERIFY(d.Naming());
        QTest::keyClick(d.ComboBoxPresets, Qt::Key_Return);
        QCOMPARE(presets.size(), size_t(3));
        QCOMPARE(d.ComboBoxPresets->currentText(), QString("hours"));

        // Choosing an entry loads its preset into the controls.
        const int shortEntry = d.ComboBoxPresets->findText("Short");
        d.ComboBoxPresets->setCurrentIndex(shortEntry);
        // QComboBox sends activated for a choice by the user but not for setCurrentIndex, so the
        // test sends it.
        emit d.ComboBoxPresets->activated(shortEntry);
        QCOMPARE(d.EditFormatPoints->text(), QString("%cue"));
        // The controls still held the 4 of "hours", so a 1 here shows that the digits were loaded
        // along with the texts.
        QCOMPARE(d.CSpinEditLeadingDigits[0]->value(), 1);
        // Changes the text without choosing the entry, so Delete has to go by the name in the box.
        d.ComboBoxPresets->setEditText("hours");

        // Delete removes the preset named in the box, without a question.
        d.ButtonDelete->click();
        QCOMPARE(presets.size(), size_t(2));
        QCOMPARE(d.ComboBoxPresets->count(), 2);
        QCOMPARE(FindPreset(presets, "hours"), -1);
    }

    void spinEditsAndDefaultButtons()
    {
        std::vector<DISPLAYFORMAT> presets;
        TFormDisplayFormat d(nullptr, presets);
        DISPLAYFORMAT f;
        // None of these values is a default, so each Default button has a visible effect, and a
        // field it should leave alone can be told apart.
        f.FormatPoints = f.FormatRanges = f.FormatTime = f.FormatHeader = f.FormatSummary = "x";
        f.FormatSeparator = "|";
        f.FormatHeaderEnabled = false;
        d.SetFormat(f);
        ShowActive(d);
        // Leading digits are held between 1 and 10, fractional digits between 0 and 10. A value
        // outside goes to the nearer end, as 99 to 10, and an empty field takes the lower end.
        struct Case {
            QSpinBox* spin;
            const char* typed;
            int want;
        } cases[] = {
            {d.CSpinEditLeadingDigits[1], "0", 1},      {d.CSpinEditLeadingDigits[2], "99", 10},
            {d.CSpinEditLeadingDigits[3], "", 1},       {d.CSpinEditFractionalDigits[0], "", 0},
            {d.CSpinEditFractionalDigits[4], "12", 10}, {d.CSpinEditFractionalDigits[3], "7", 7},
        };
        for (const auto& c : cases) {
            c.spin->setFocus();
            c.spin->selectAll();
            // Empties the field first, so that the typed text is the whole entry and the "" cases
            // leave nothing in it.
            QTest::keyClick(c.spin, Qt::Key_Delete);
            QTest::keyClicks(c.spin, c.typed);
            d.EditFormatTime->setFocus();  // leaving the field corrects it
            QCOMPARE(c.spin->value(), c.want);
        }

        d.ButtonDefaultHeader->click();
        QCOMPARE(d.EditFormatHeader->text(), QString(DefaultFormatHeader));
        // The header button leaves the separator as it was, while the one for ranges, clicked
        // next, resets it together with its own text.
        QCOMPARE(d.EditSeparator->text(), QString("|"));
        d.ButtonDefaultRanges->click();
        QCOMPARE(d.EditFormatRanges->text(), QString(DefaultFormatRanges));
        QCOMPARE(d.EditSeparator->text(), QString(DefaultFormatSeparator));
        for (QPushButton* b : {d.ButtonDefaultPoints, d.ButtonDefaultSummary, d.ButtonDefaultTime})
            b->click();
        const DISPLAYFORMAT out = d.Format();
        QCOMPARE(out.FormatPoints, std::string(DefaultFormatPoints));
        QCOMPARE(out.FormatSummary, std::string(DefaultFormatSummary));
        QCOMPARE(out.FormatTime, std::string(DefaultFormatTime));
        // No Default button touches the switches or the digits.
        QVERIFY(!out.FormatHeaderEnabled);
        // The 7 comes from the last row of the cases above, which typed it into element 3, the
        // frames field.
        QCOMPARE(out.FormatTimeFractionalDigitsFrm, 7);
    }

    void replaceQuestionAndLimit()
    {
        // The list starts full, so whatever would add a preset must be refused and only a
        // replacement can succeed.
        std::vector<DISPLAYFORMAT> presets;
        for (int i = 0; i < MaxPresets; ++i)
            presets.push_back(NamedFormat("P" + std::to_string(i)));
        TFormDisplayFormat d(nullptr, presets);
        ShowActive(d);
        // Types a name the way a user does. Return may open a question, so the script that answers
        // it must already exist when this is called.
        auto typeName = [&d](const QString& name) {
            d.ButtonAdd->click();
            QTest::keyClicks(d.ComboBoxPresets, name);
            QTest::keyClick(d.ComboBoxPresets, Qt::Key_Return);
        };

        // No: nothing replaced, the old text back.
        d.ComboBoxPresets->setEditText("P3");
        // This text stays in the field through the refused replacement and is what the later Yes
        // stores in P1.
        d.EditFormatPoints->setText("%cue");
        QString question;
        {
            // Each script has a block of its own, so it is gone before the next one starts waiting
            // for boxes.
            Script s({AnswerBox(QMessageBox::No, &question)});
            typeName("P1");
            QTRY_VERIFY(s.Done());
        }
        QCOMPARE(question, QString("Preset 'P1' already exists. Replace?"));
        QCOMPARE(presets[1].FormatPoints, std::string(DefaultFormatPoints));
        // After No the box shows P3 again, the text from before Add, and not the refused P1.
        QCOMPARE(d.ComboBoxPresets->currentText(), QString("P3"));

        // Yes: replaced in its slot, even with 100 presets.
        {
            Script s({AnswerBox(QMessageBox::Yes, &question)});
            typeName("P1");
            QTRY_VERIFY(s.Done());
        }
        QCOMPARE(presets[1].FormatPoints, std::string("%cue"));
        QCOMPARE(presets.size(), size_t(MaxPresets));

        // A new name, or one differing only in letter case, meets the limit.
        QString limit;
        {
            Script s({AnswerBox(QMessageBox::Ok, &limit)});
            typeName("New");
            QTRY_VERIFY(s.Done());
        }
        QCOMPARE(limit, QString("Maximum number of presets (100) reached."));
        {
            // The question ignores letter case, but the replacement does not. After Yes, p2 counts
            // as a new preset beside P2 and so runs into the limit, which is why two boxes follow
            // each other.
            Script s({AnswerBox(QMessageBox::Yes, &question), AnswerBox(QMessageBox::Ok, &limit)});
            typeName("p2");
            QTRY_VERIFY(s.Done());
        }
        QCOMPARE(question, QString("Preset 'p2' already exists. Replace?"));
        QCOMPARE(presets.size(), size_t(MaxPresets));
        QCOMPARE(FindPreset(presets, "p2"), -1);

        // Below the limit the other letter case becomes a preset of its own.
        RemovePreset(presets, 99);
        {
            Script s({AnswerBox(QMessageBox::Yes, &question)});
            typeName("p2");
            QTRY_VERIFY(s.Done());
        }
        // Removing the preset at index 99 left 99 of them, so p2 is appended there and P2 keeps
        // index 2.
        QCOMPARE(FindPreset(presets, "p2"), 99);
        QCOMPARE(FindPreset(presets, "P2"), 2);
    }

    void settingsCorrectionsAndRestartMessage()
    {
        auto form = Started();
        App& app = form->Document();
        // Opens the dialog from the menu, lets the caller change fields and confirms with OK. The
        // action is captured by value, so the step owns a copy of it. The script has no step for a
        // message box, so this suits changes that raise none.
        auto settings = [&](std::function<void(TFormSettings*)> act) {
            Script s({On<TFormSettings>([act](TFormSettings* f) {
                act(f);
                f->ButtonOK->click();
            })});
            form->findChild<QAction*>("MenuSettings")->trigger();
            QTRY_VERIFY(s.Done());
        };
        // Sends real key presses, because setText would go past the checks that refuse single
        // characters.
        auto retype = [](QLineEdit* e, const QString& text) {
            e->setFocus();
            e->selectAll();
            QTest::keyClick(e, Qt::Key_Delete);
            QTest::keyClicks(e, text);
        };

        // Letters cannot be typed; 0 and an emptied field give the default: no message.
        settings([&](TFormSettings* f) {
            QCOMPARE(f->PageControl->currentWidget(), f->TabSheetOptions);
            retype(f->EditMaxCues, "abc");
            // All three letters were refused, so the field is empty and OK then gives the default
            // of 1000.
            QCOMPARE(f->EditMaxCues->text(), QString());
        });
        QCOMPARE(app.Config.MaxCues, 1000);
        settings([&](TFormSettings* f) { retype(f->EditMaxCues, "0"); });
        QCOMPARE(app.Config.MaxCues, 1000);
        // One below the smallest size that is taken: 1023 falls back to 65536, whereas 1024
        // further down is kept.
        settings([&](TFormSettings* f) { retype(f->EditWaveBufferSize, "1023"); });
        QCOMPARE(app.Config.WaveBufferSize, 65536);

        // 1024 is taken and announced for the next start.
        QString message;
        {
            // Two settings change here, yet the script expects a single message, which comes after
            // OK.
            Script s({On<TFormSettings>([&](TFormSettings* f) {
                          retype(f->EditWaveBufferSize, "1024");
                          retype(f->EditMaxCues, "2000");
                          f->ButtonOK->click();
                      }),
                      AnswerBox(QMessageBox::Ok, &message)});
            form->findChild<QAction*>("MenuSettings")->trigger();
            QTRY_VERIFY(s.Done());
        }
        QCOMPARE(message, QString("Some of the changes you made will not take effect until Sonomarkrix is restarted."));
        QCOMPARE(app.Config.WaveBufferSize, 1024);
        QCOMPARE(app.Config.MaxCues, 2000);

        // Reopened: the values in effect again; closing without retyping restores them.
        QString shownSize, shownMax;
        settings([&](TFormSettings* f) {
            shownSize = f->EditWaveBufferSize->text();
            shownMax = f->EditMaxCues->text();
        });
        QCOMPARE(shownSize, QString("65536"));
        QCOMPARE(shownMax, QString("1000"));
        QCOMPARE(app.Config.WaveBufferSize, 65536);
        QCOMPARE(app.Config.MaxCues, 1000);

        // The player's seconds take only numbers it can read.
        settings([&](TFormSettings* f) {
            // The letters are refused one by one and leave 2.5, which is then stored with the
            // decimal separator in use.
            retype(f->EditRollBackTime, "x2.5y");
            retype(f->EditExtendCuePlayTimeBegin, "99999");
            retype(f->EditExtendCuePlayTimeEnd, "");
        });
        QCOMPARE(app.Config.CuePlayerRollBackTime, SecondsTextForPlayer("2.5", app.DecimalSeparator));
        // The fourth 9 would pass 3600 and is refused.
        QCOMPARE(app.Config.CuePlayerPreAuditionTime, std::string("999"));
        // An emptied field gives the default of 10 seconds.
        QCOMPARE(app.Config.CuePlayerPostAuditionTime, std::string("10"));

        // The player's popup opens the dialog on its page.
        QWidget* page = nullptr;
        Script s({On<TFormSettings>([&](TFormSettings* f) {
            // The pointer serves as a flag: the dialog may be gone when it is tested below, so it
            // must not be followed.
            page = f->PageControl->currentWidget() == f->TabSheetCuePlayer ? f->TabSheetCuePlayer : nullptr;
            f->ButtonOK->click();
        })});
        form->Player()->PopupMenuCuePlayer_Preferences->trigger();
        QTRY_VERIFY(s.Done());
        QVERIFY(page);
    }

    void fontChangeReachesTheViewWindow()
    {
        auto form = Started();
        App& app = form->Document();
        QVERIFY(!app.Config.FontStyleItalic);
        // A default font the system lacks shows as the desktop's font; the setting keeps its name.
        if (!QFontDatabase::hasFamily("Arial"))
            QCOMPARE(form->View()->TextEdit()->font().family(),
                     QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
        // OK without a change must leave the font names alone, even where the system shows a
        // substitute for a font it lacks. Otherwise the substitute's name would end up in the
        // settings.
        Script unchanged({On<TFormSettings>([](TFormSettings* f) { f->ButtonOK->click(); })});
        form->findChild<QAction*>("MenuSettings")->trigger();
        QTRY_VERIFY(unchanged.Done());
        QCOMPARE(app.Config.FontName, std::string("Arial"));
        QCOMPARE(app.Config.CuePlayerFontName, std::string("MS Sans Serif"));

        Script s({On<TFormSettings>([](TFormSettings* f) {
                      f->PageControl->setCurrentWidget(f->TabSheetAppearance);
                      // Clicked once this step has returned: the font dialog runs its own loop.
                      QTimer::singleShot(0, f->ButtonCueWindowFont, &QPushButton::click);
                  }),
                  On<QFontDialog>([](QFontDialog* d) {
                      // Starting from the current font, the step changes size and slant alone, and
                      // the checks below look for just these two.
                      QFont font = d->currentFont();
                      font.setPointSize(17);
                      font.setItalic(true);
                      d->setCurrentFont(font);
                      d->accept();
                  }),
                  On<TFormSettings>([](TFormSettings* f) { f->ButtonOK->click(); })});
        form->findChild<QAction*>("MenuSettings")->trigger();
        QTRY_VERIFY(s.Done());
        QCOMPARE(app.Config.FontSize, 17);
        QVERIFY(app.Config.FontStyleItalic);
        QCOMPARE(form->View()->TextEdit()->font().pointSize(), 17);
        QVERIFY(form->View()->TextEdit()->font().italic());
        // The player display kept its own font.
        QCOMPARE(form->Player()->PanelPlay->font().pointSize(), 8);
    }

    void unconfiguredSlotLoopStartsTheSlotChosenInTheDialog()
    {
        const QString record = dir_.filePath("args.txt");
        const QString program = dir_.filePath("record args.sh");
        {
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The program writes each argument in brackets on a line of its own, which shows where
            // one ends and the next begins. The block closes the file before the program is
            // started.
            f.write(QString("#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > '%1'\n")
                        .arg(record)
                        .toUtf8());
        }
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
        // The spaces, the semicolon and the $( ) would split the name or run a command if it went
        // through a shell. The file must arrive as one unchanged argument.
        const QString wav = Wav("my song; $(rm -rf x).wav");
        auto form = Started({wav});
        App& app = form->Document();
        QVERIFY(form->findChild<QAction*>("MenuEditor")->isEnabled());
        QCOMPARE(form->findChild<QAction*>("MenuExtApp0")->shortcut(), QKeySequence("Alt+0"));

        QString question;
        // Slots count from 0 and menu items from 1, so item 3 asks about "no. 3" and opens the
        // dialog with button 2 checked. The step then picks button 4 instead, and that slot is the
        // one to be started.
        Script s({AnswerBox(QMessageBox::Yes, &question), On<TFormSettings>([&](TFormSettings* f) {
                      QCOMPARE(f->PageControl->currentWidget(), f->TabSheetExtApp);
                      QCOMPARE(f->RadioGroupExtApp->checkedId(), 2);
                      f->RadioGroupExtApp->button(4)->click();
                      f->EditExtAppPath->setText(program);
                      // Both forms of %s are tried: quoted and bare, the path must stay a single
                      // argument, which makes three arguments in all.
                      f->EditExtAppArgs->setText("--file \"%s\" %s");
                      f->ButtonOK->click();
                  })});
        emit form->ExtAppPopup()->aboutToShow();
        form->findChild<QAction*>("PopupMenuExtApp3")->trigger();
        QTRY_VERIFY(s.Done());
        QCOMPARE(question, QString("External application no. 3 is not yet configured.\n"
                                   "Would you like to select an application now?"));
        QCOMPARE(app.Config.ExternalApplicationDefault, 4);
        // The program runs as a process of its own, so its output appears some time after the
        // dialog has closed.
        QTRY_VERIFY(QFile::exists(record) && QFile(record).size() > 0);
        QFile out(record);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(out.readAll()), QString("[--file]\n[%1]\n[%1]\n").arg(wav));

        // Both menus show the slot by its program's name and mark it.
        form->RefreshExternalApplicationMenus();
        // Slot 4 is item 5 in both menus. No name was typed, so the item shows the file name
        // without its suffix.
        QAction* item = form->findChild<QAction*>("MenuExtApp5");
        QCOMPARE(item->text(), QString("&5 record args"));
        QVERIFY(item->isChecked());
        QVERIFY(form->findChild<QAction*>("PopupMenuExtApp5")->isChecked());

        // A program that cannot be started says so.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner);
        QString error;
        {
            Script e({AnswerBox(QMessageBox::Ok, &error)});
            // The button starts the default application, which has been slot 4 since the dialog
            // was confirmed.
            form->findChild<QPushButton*>("ButtonEditor")->click();
            QTRY_VERIFY(e.Done());
        }
        QVERIFY2(error.startsWith(QString("Can't start '%1':\n").arg(program)), qPrintable(error));
        SetExtAppSlot(app.Config, 4, {dir_.filePath("missing").toStdString(), "%s", ""});
        {
            Script e({AnswerBox(QMessageBox::Ok, &error)});
            form->findChild<QPushButton*>("ButtonEditor")->click();
            QTRY_VERIFY(e.Done());
        }
        QVERIFY2(error.startsWith(QString("Can't start '%1':\n").arg(dir_.filePath("missing"))), qPrintable(error));
    }

    void browseTakesOnlyPrograms()
    {
        const QString text = dir_.filePath("notes.txt");
        const QString program = dir_.filePath("mixer.run");
        // Both files get the same content, and mixer.run alone is made executable below, so the
        // refusal of notes.txt does not come from what is in it.
        for (const QString& path : {text, program}) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("#!/bin/sh\n");
        }
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
        auto form = Started();
        QString startFolder, refusal, pathAfterRefusal;
        // The dialog is opened directly here, without the menu, so its page is set in data and its
        // result is read from data.Values.
        SettingsDialogData data;
        data.Page = SettingsPage::ExtAppl;
        // The steps run in this order: browse to the text file, confirm the refusal, see that the
        // path is still empty, browse again to the program and press OK.
        Script s({On<TFormSettings>([](TFormSettings* f) {
                      f->EditExtAppName->setText("kept");
                      QTimer::singleShot(0, f->ButtonExtAppBrowse, &QPushButton::click);
                  }),
                  On<QFileDialog>([&](QFileDialog* d) {
                      startFolder = d->directory().absolutePath();
                      ChooseFile(text)(d);
                  }),
                  AnswerBox(QMessageBox::Ok, &refusal), On<TFormSettings>([&](TFormSettings* f) {
                      pathAfterRefusal = f->EditExtAppPath->text();
                      QTimer::singleShot(0, f->ButtonExtAppBrowse, &QPushButton::click);
                  }),
                  ChooseFile(program), On<TFormSettings>([](TFormSettings* f) { f->ButtonOK->click(); })});
        ShowSettingsDialog(form.get(), data);
        QTRY_VERIFY(s.Done());
        // With no path entered yet, browsing starts in /usr/bin.
        QCOMPARE(startFolder, QString("/usr/bin"));
        QVERIFY2(refusal.contains("notes.txt") && refusal.contains("run"), qPrintable(refusal));
        QCOMPARE(pathAfterRefusal, QString());
        // A successful choice fills in the whole slot: the typed name "kept" gives way to "mixer",
        // and the arguments become a quoted %s.
        QCOMPARE(GetExtAppSlot(data.Values, 0), (ExtAppSlot{program.toStdString(), "\"%s\"", "mixer"}));
    }

    void saveSettingsNowWritesTheFileAtOnce()
    {
        auto form = Started();
        // The size is changed before saving, so the 640 read back shows that the window's present
        // width is saved along with the dialog's values.
        form->resize(640, 480);
        Script s({On<TFormSettings>([](TFormSettings* f) {
            f->CheckBoxEnablePrefixes->setChecked(true);
            f->EditPrefix->setText("JD");
            f->ButtonSaveSettings->click();
            f->ButtonOK->click();
        })});
        form->findChild<QAction*>("MenuSettings")->trigger();
        QTRY_VERIFY(s.Done());
        // The window is still open and SaveOnExit is off, so what is read here cannot have been
        // written by closing.
        const Settings saved = LoadSettings(Ini().toStdString());
        QVERIFY(saved.UsePrefix);
        QCOMPARE(saved.Prefix, std::string("JD"));
        QCOMPARE(saved.WindowWidth, 640);
    }

    void settingsSurviveARestart()
    {
        {
            auto form = Started();
            App& app = form->Document();
            // Started switches this off; here closing the window has to write the file.
            app.Config.SaveOnExit = true;
            Script s({On<TFormSettings>([](TFormSettings* f) {
                f->PageControl->setCurrentWidget(f->TabSheetExtApp);
                f->RadioGroupExtApp->button(9)->click();
                f->EditExtAppPath->setText("/usr/bin/true");
                f->EditExtAppName->setText("Nothing");
                f->ButtonOK->click();
            })});
            form->findChild<QAction*>("MenuSettings")->trigger();
            QTRY_VERIFY(s.Done());
            // Set after the dialog was confirmed, so the preset can reach the file only when the
            // window closes.
            app.Config.Presets = {NamedFormat("Kept", "%label")};
            form->close();
        }
        // Started would delete the settings file, so the second window is built by hand. The block
        // above has destroyed the first one by now.
        auto form = BuildMainWindow(QStringList{}, Ini());
        form->show();
        form->FormShow();
        const Settings& c = form->Document().Config;
        QCOMPARE(c.ExternalApplicationDefault, 9);
        // The path was typed and not browsed for, so the arguments stay empty and no quoted %s is
        // filled in.
        QCOMPARE(GetExtAppSlot(c, 9), (ExtAppSlot{"/usr/bin/true", "", "Nothing"}));
        // Slot 9 keeps its path in element 0 of the array, so code that reads the arrays directly
        // must not use the slot number as the index.
        QCOMPARE(c.ExternalApplicationPath[0], std::string("/usr/bin/true"));
        QCOMPARE(c.Presets.size(), size_t(1));
        form->Document().Config.SaveOnExit = false;
    }
};

QTEST_MAIN(TestPreferences)
#include "test_preferences.moc"
