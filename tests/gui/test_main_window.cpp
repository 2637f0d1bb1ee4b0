// The main window through real widgets, offscreen.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include "fakes.h"
#include "gui/app/main_window.h"

namespace {
// Clicks the given button of the next message box and records its text.
void AnswerNextBox(QMessageBox::StandardButton button, QString* text = nullptr)
{
    QTimer::singleShot(20, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return AnswerNextBox(button, text);
        // Answered a moment later, once the box runs its own loop.
        QTimer::singleShot(20, box, [=] {
            if (text)
                *text = box->text();
            box->button(button)->click();
        });
    });
}
}

class TestMainWindow : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString Ini() const { return dir_.filePath("sonomark.ini"); }

    std::unique_ptr<TForm1> Started(const QStringList& args = {})
    {
        auto form = std::make_unique<TForm1>(args, Ini());
        form->show();
        form->FormShow();
        return form;
    }

private slots:
    void menusShortcutsAndButtons()
    {
        auto form = Started();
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
        };
        for (const auto& item : items) {
            auto* action = form->findChild<QAction*>(item.name);
            QVERIFY2(action, item.name);
            QCOMPARE(action->text(), QString(item.caption));
            QCOMPARE(action->shortcut(), QKeySequence(item.key));
        }
        QStringList menus;
        for (QAction* a : form->menuBar()->actions())
            menus << a->text();
        QCOMPARE(menus, (QStringList{"&File", "&Edit", "&Preferences", "&Help"}));
        auto* read = form->findChild<QPushButton*>("ButtonRead");
        QVERIFY(read);
        QCOMPARE(read->text(), QString("WAV"));
        QCOMPARE(read->toolTip(), QString("Read Cue List from WAV file (Ctrl+R)"));
        QVERIFY(!form->findChild<QPushButton*>("ButtonExit")->isVisible());
    }

    void startsEmptyWithTitleAndDisabledFileCommands()
    {
        auto form = Started();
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
        f.write("RIFF");
        f.close();
        auto form = Started({wav});
        QCOMPARE(form->windowTitle(), QString("Artist - My Album.wav - Sonomarkrix 1.8.5"));
        QCOMPARE(form->MessagePanel()->text(), QString("Audio file 'Artist - My Album.wav' has been selected"));
        QVERIFY(form->findChild<QAction*>("MenuRead")->isEnabled());
        QVERIFY(form->findChild<QAction*>("MenuDeleteCueList")->isEnabled());
        QVERIFY(!form->findChild<QAction*>("MenuWrite")->isEnabled());
        QCOMPARE(QString::fromStdString(form->Document().AlbumPerformer), QString("Artist"));
    }

    void droppedWavIsSelected()
    {
        QString wav = dir_.filePath("dropped.wav");
        QFile f(wav);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        auto form = Started();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(wav)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
        QCOMPARE(QString::fromStdString(form->Document().WavFileName), wav);
    }

    void closeAsksBeforeDiscardingEditsAndSavesSettings()
    {
        QFile::remove(Ini());
        auto form = Started();
        form->Document().SetCueListEdited(true);
        QString asked;
        AnswerNextBox(QMessageBox::No, &asked);
        QVERIFY(!form->close());
        QCOMPARE(asked, QString("You have edited the Cue List. Discard the changes?"));
        QVERIFY(form->isVisible());
        QVERIFY(!QFile::exists(Ini()));
        AnswerNextBox(QMessageBox::Yes);
        QVERIFY(form->close());
        QVERIFY(QFile::exists(Ini()));
    }

    void minusXClosesOnceTheLoopRuns()
    {
        QFile::remove(Ini());
        auto form = std::make_unique<TForm1>(QStringList{"-x"}, Ini());
        form->show();
        QTRY_VERIFY_WITH_TIMEOUT(!form->isVisible(), 5000);
        QVERIFY(QFile::exists(Ini()));
    }

    void minusDMinusXDoesNotClose()
    {
        auto form = std::make_unique<TForm1>(QStringList{"-d", "-x"}, Ini());
        form->show();
        QTest::qWait(200);
        QVERIFY(form->isVisible());
    }
};

QTEST_MAIN(TestMainWindow)
#include "test_main_window.moc"
