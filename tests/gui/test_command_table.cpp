// The window's menus and buttons as the command table has them: every row an item or
// button of its name, caption, keys and state, in its menu's order.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "commands/command_table.h"
#include "fakes.h"
#include "started_form.h"

// Each test starts a form of its own from an ini path in the shared temporary folder, which
// initTestCase requires to be valid first. CommandTable() is then the expectation: rows lead by
// object name to the form's actions and buttons, whose texts, keys and enabled state must agree
// with the row. A row with a null ButtonName has no button, and one with Menu set to None has no
// item, so both are tested before any lookup.
class TestCommandTable : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void everyRowIsInTheWindow()
    {
        auto form = StartedActiveForm({}, dir_.filePath("sonomark.ini"));
        for (const CommandRow& row : CommandTable()) {
            if (row.Menu != CommandMenu::None) {
                auto* action = form->findChild<QAction*>(row.ObjectName);
                QVERIFY2(action, row.ObjectName);
                // A submenu row whose Opens names a menu is exempt from the caption check; its
                // existence, keys and checkable flag are still compared.
                if (row.Kind != CommandKind::Submenu || row.Opens == CommandMenu::None)
                    QCOMPARE(action->text(), QString(row.Caption));
                // Whole lists are compared, so the number and order of keys count, and a row
                // without shortcuts demands an action without any.
                QList<QKeySequence> keys;
                for (const std::string& key : row.Shortcuts)
                    keys.push_back(QKeySequence(key.c_str()));
                QCOMPARE(action->shortcuts(), keys);
                QCOMPARE(action->isCheckable(), row.Kind == CommandKind::Checkable);
            }
            if (row.ButtonName) {
                auto* button = form->findChild<QPushButton*>(row.ButtonName);
                QVERIFY2(button, row.ButtonName);
                QCOMPARE(button->text(), QString(row.ButtonCaption));
                QCOMPARE(button->toolTip(), QString::fromStdString(row.ButtonHint));
            }
        }
    }

    // The menus hold the rows of their menu in the table's order.
    void menusFollowTheTableOrder()
    {
        auto form = StartedActiveForm({}, dir_.filePath("sonomark.ini"));
        QStringList bar;
        for (QAction* a : form->menuBar()->actions())
            bar << a->text();
        QCOMPARE(bar, QStringList({"&File", "&Edit", "&View", "&Preferences", "&Help"}));
        auto* file = form->menuBar()->actions().front()->menu();
        QStringList names;
        // Separators have no row in the table, so they are left out before the names are compared.
        for (QAction* a : file->actions())
            if (!a->isSeparator())
                names << a->objectName();
        QStringList expected;
        for (const CommandRow& row : CommandTable())
            if (row.Menu == CommandMenu::File)
                expected << row.ObjectName;
        QCOMPARE(names, expected);
    }

    // A row's state rule enables its item and its button together.
    void stateRulesReachItemsAndButtons()
    {
        auto form = StartedActiveForm({}, dir_.filePath("sonomark.ini"));
        CommandStates on;
        CommandStates off;
        // Enabled is a pointer to a member of CommandStates, null for a row without a rule. Each
        // member that some row names becomes true in "on", while "off" keeps its defaults.
        for (const CommandRow& row : CommandTable())
            if (row.Enabled)
                on.*row.Enabled = true;
        // Both states go to the same form, "on" first, so the second pass also shows that a state
        // already applied can be replaced.
        for (const CommandStates* s : {&on, &off}) {
            form->ApplyCommandStates(*s);
            for (const CommandRow& row : CommandTable()) {
                if (!row.Enabled)
                    continue;
                const bool enabled = s->*row.Enabled;
                if (row.Menu != CommandMenu::None)
                    QCOMPARE(form->findChild<QAction*>(row.ObjectName)->isEnabled(), enabled);
                if (row.ButtonName)
                    QCOMPARE(form->findChild<QPushButton*>(row.ButtonName)->isEnabled(), enabled);
            }
        }
    }
};

QTEST_MAIN(TestCommandTable)
#include "test_command_table.moc"
