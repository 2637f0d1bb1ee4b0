// Every field of every dialog has a name of its own for a screen reader, taken from its
// label: a walk over the focusable widgets of each dialog, all of its pages included.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMap>
#include <QTabWidget>
#include <QtTest>
#include <memory>

#include "formats/dialog_data.h"
#include "gui/edit/findtracks.h"
#include "gui/edit/gencues.h"
#include "gui/edit/offset.h"
#include "gui/formats/burncd.h"
#include "gui/formats/cuesheet.h"
#include "gui/formats/prefix.h"
#include "gui/settings/settings.h"
#include "gui/view/dispform.h"
#include "settings/settings_dialog.h"
#include "view/display_format.h"

namespace {
// Asks Qt's accessibility layer for the name, as a screen reader would. A widget without an
// interface gives an empty string, and trimming turns a name of mere blanks into an empty one too,
// so both count as missing.
QString AccessibleName(QWidget* w)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(QAccessible::Name).trimmed() : QString();
}

// "name missing" and "name used twice" lines for the dialog's focusable widgets.
QStringList NameFaults(QDialog& dialog)
{
    QStringList faults;
    QMap<QString, QString> seen;  // name -> the widget that has it
    // The search is recursive and does not ask for visibility, so fields on tab pages that are not
    // in front are found as well.
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        // Skipped are widgets that take no focus, belong to another window or are disabled within
        // the dialog, and tab controls. The inner parts of spin boxes and combo boxes are skipped
        // too, as the box around them is checked itself.
        if (w->focusPolicy() == Qt::NoFocus || w->window() != &dialog || !w->isEnabledTo(&dialog) || qobject_cast<QTabWidget*>(w) ||
            w->inherits("QTabBar") || (w->parentWidget() && w->parentWidget()->inherits("QAbstractSpinBox")) ||
            (w->parentWidget() && w->parentWidget()->inherits("QComboBox")))
            continue;
        const QString id = QString("%1 '%2'").arg(w->metaObject()->className(), w->objectName());
        const QString name = AccessibleName(w);
        // The first widget with a name stays in the map, so a third one of that name is again
        // reported against the first.
        if (name.isEmpty())
            faults << "no name: " + id;
        else if (seen.contains(name))
            faults << QString("'%1' names both %2 and %3").arg(name, seen[name], id);
        else
            seen[name] = id;
    }
    return faults;
}
}  // namespace

// Builds the dialogs without showing them and gathers the faults of all of them before failing, so
// one run lists everything there is to correct.
class TestDialogNames : public QObject {
    Q_OBJECT

private slots:
    void everyFieldOfEveryDialogHasItsOwnName()
    {
        // Declared before the dialogs that are built with them, so these two are destroyed after
        // the dialogs.
        std::vector<DISPLAYFORMAT> presets;
        SettingsDialogData settings;
        std::vector<std::pair<QString, std::unique_ptr<QDialog>>> dialogs;
        dialogs.emplace_back("Define display format", std::make_unique<TFormDisplayFormat>(nullptr, presets));
        dialogs.emplace_back("Cue Sheet options", std::make_unique<TFormSaveCueSheet>());
        dialogs.emplace_back("Generate Cues", std::make_unique<TFormGenCues>());
        dialogs.emplace_back("Settings", std::make_unique<TFormSettings>(nullptr, settings));
        dialogs.emplace_back("Offset", std::make_unique<TFormOffset>());
        dialogs.emplace_back("Find tracks", std::make_unique<TFormFindTracks>());
        dialogs.emplace_back("Prefix", std::make_unique<TFormPrefix>());
        dialogs.emplace_back("Burn", std::make_unique<TFormBurn>());
        QStringList faults;
        for (auto& [title, dialog] : dialogs)
            for (const QString& f : NameFaults(*dialog))
                faults << title + ": " + f;
        // The faults are printed first, because the comparison below would report only their
        // number.
        for (const QString& f : faults)
            qWarning("%s", qPrintable(f));
        QCOMPARE(faults.size(), 0);
    }
};

QTEST_MAIN(TestDialogNames)
#include "test_dialog_names.moc"
