// What the window shows is whole and reachable: one access letter per item of a menu,
// the cue type a choice that a letter selects, the player display never cut, and a
// minimum size that fits a 1366x768 screen with a taskbar.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "edit_window.h"
#include "fakes.h"
#include "gui/app/main_window.h"
#include "gui/edit/cue_grid_model.h"
#include "gui/edit/edit_page.h"
#include "gui/player/player_controls.h"
#include "wav_builder.h"

namespace {
// The access letters used twice among a menu's items (submenus each on their own).
QStringList RepeatedLetters(QMenu* menu)
{
    QStringList repeated;
    QMap<QChar, QString> seen;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator())
            continue;
        const QString text = a->text();
        const int amp = text.indexOf('&');
        if (amp >= 0 && amp + 1 < text.size()) {
            const QChar letter = text[amp + 1].toLower();
            if (seen.contains(letter))
                repeated << QString("%1: '%2' and '%3'").arg(letter).arg(seen[letter], text);
            seen[letter] = text;
        }
        if (a->menu())
            repeated << RepeatedLetters(a->menu());
    }
    return repeated;
}
}  // namespace

class TestWindowFit : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    void initTestCase() { qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8()); }

    void thePlayerMenuHasOneLetterPerItem()
    {
        auto form = WindowOnEditPage({}, dir_.filePath("menu.ini"));
        QMenu* menu = form->Player()->PopupMenuCuePlayer;
        QVERIFY(menu);
        const QStringList repeated = RepeatedLetters(menu);
        QVERIFY2(repeated.isEmpty(), qPrintable(repeated.join("; ")));
    }

    void theCueTypeIsAChoiceALetterSelects()
    {
        const QString wav = dir_.filePath("typed.wav");
        WriteFile(wav.toStdString(), Riff(FmtChunk() + DataChunk(1000) + CueChunk({{1, 100}, {2, 200}}) +
                                          ListChunk("adtl", Labl(1, "A") + Ltxt(1, 0) + Labl(2, "B"))));
        auto form = WindowOnEditPage({wav, "-r"}, dir_.filePath("type.ini"));
        EditPage* page = form->Edit();
        QComboBox* type = page->ComboBoxCueType;
        QVERIFY(!type->isEditable());
        page->SetCurrentRow(0);
        QCOMPARE(type->currentText(), QString("Basic"));
        type->setFocus();
        QTRY_VERIFY(type->hasFocus());
        QTest::keyClick(type, Qt::Key_T);
        QCOMPARE(type->currentText(), QString("Track"));
        page->StringGridCues->setFocus();  // leaving the box stores the choice
        QTRY_VERIFY(page->StringGridCues->hasFocus());
        QCOMPARE(form->Document().Cues[0].Type, std::string("trak"));
        page->SetCurrentRow(1);
        // A type none of the four (here none at all) is shown as the grid shows it, a fifth choice.
        QCOMPARE(type->count(), 5);
        QCOMPARE(type->currentText(), QString::fromStdString(page->Model->Cell(1, CueGridModel::ColType)));
        page->SetCurrentRow(0);
        QCOMPARE(type->count(), 4);
    }

    void thePlayerDisplayShowsItsWidestTextWhole()
    {
        auto form = WindowOnEditPage({}, dir_.filePath("display.ini"));
        QLabel* panel = form->Player()->PanelPlay;
        for (const char* text : {"01 < -00:00.0", "File -00:00.0", "999 >-59:59.9", "File  ----:----.--"}) {
            form->Player()->ShowPanelText(text);
            const int needed = QFontMetrics(panel->font()).horizontalAdvance(QString::fromLatin1(text));
            QVERIFY2(needed <= panel->contentsRect().width(),
                     qPrintable(QString("'%1' needs %2 of %3 pixels").arg(text).arg(needed).arg(panel->contentsRect().width())));
        }
    }

    void theWindowFitsA768PixelScreenWithATaskbar()
    {
        auto form = WindowOnEditPage({}, dir_.filePath("size.ini"));
        // 768 less a taskbar (48) and a title bar (30).
        QVERIFY2(form->minimumSizeHint().height() <= 690, qPrintable(QString::number(form->minimumSizeHint().height())));
        QVERIFY(form->minimumSizeHint().width() <= 1366);
    }
};

QTEST_MAIN(TestWindowFit)
#include "test_window_fit.moc"
