// Writing after an edit in the window: the question about the file's cues at the edited
// ones' places (Yes replaces, No merges, Cancel writes nothing), and a WAV opened as the
// desktop entry opens it shows its cues.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "commands/wav_cues.h"
#include "edit_window.h"
#include "fakes.h"
#include "gui/app/main_window.h"
#include "gui/edit/edit_page.h"
#include "modal_script.h"
#include "wav_builder.h"

class TestWriteEdited : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString CuedWav(const QString& name)
    {
        const QString path = dir_.filePath(name);
        WriteFile(path.toStdString(), Riff(FmtChunk() + DataChunk(1000) + CueChunk({{1, 100}, {2, 200}, {3, 300}}) +
                                           ListChunk("adtl", Labl(1, "Intro") + Labl(2, "Verse") + Labl(3, "End"))));
        return path;
    }

    // Renames the second cue through the panel, as a user types it.
    static void RenameSecond(TForm1& form)
    {
        EditPage* page = form.Edit();
        page->SetCurrentRow(1);
        page->EditCueLabel->setFocus();
        QTRY_VERIFY(page->EditCueLabel->hasFocus());
        page->EditCueLabel->selectAll();
        QTest::keyClicks(page->EditCueLabel, "Chorus");
        page->StringGridCues->setFocus();
        QTRY_VERIFY(page->StringGridCues->hasFocus());
    }

    static int CuesInFile(const QString& path)
    {
        TestApp t;
        return ReadCueListFromWav(t.A, path.toStdString());
    }

private slots:
    void initTestCase() { qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8()); }

    void cancelWritesNothingNoMergesYesReplaces()
    {
        const QString wav = CuedWav("song.wav");
        auto form = WindowOnEditPage({wav, "-r"}, dir_.filePath("write.ini"));
        App& app = form->Document();
        RenameSecond(*form);
        QCOMPARE(app.Cues[1].Label, std::string("Chorus"));
        QAction* write = form->findChild<QAction*>("MenuWrite");
        const std::string before = ReadFile(wav.toStdString());

        QString question;
        Script cancel({AnswerBox(QMessageBox::Cancel, &question)});
        write->trigger();
        QVERIFY(cancel.Done());
        QVERIFY(question.startsWith("The file holds 1 Cues at the same places"));
        QCOMPARE(ReadFile(wav.toStdString()), before);
        QVERIFY(app.CueListEdited);

        Script no({AnswerBox(QMessageBox::No, &question)});
        write->trigger();
        QVERIFY(no.Done());
        QCOMPARE(form->MessagePanel()->text(), QString("4 Cues (3 new + 1 existing) have been written to 'song.wav'"));
        QCOMPARE(CuesInFile(wav), 4);

        // Written again and answered Yes: the old "Verse" goes, one cue per place is left.
        app.SetCueListEdited(true);
        Script yes({AnswerBox(QMessageBox::Yes, &question)});
        write->trigger();
        QVERIFY(yes.Done());
        QCOMPARE(form->MessagePanel()->text(),
                 QString("3 Cues (3 new + 0 existing, 1 replaced) have been written to 'song.wav'"));
        QCOMPARE(CuesInFile(wav), 3);

        // Nothing edited: nothing asked.
        write->trigger();
        QCOMPARE(form->MessagePanel()->text(), QString("3 Cues (3 new + 0 existing) have been written to 'song.wav'"));
    }

    void aWavOpenedAsTheDesktopEntryOpensItShowsItsCues()
    {
        auto form = WindowOnEditPage({"--open", CuedWav("desktop.wav")}, dir_.filePath("desktop.ini"));
        QCOMPARE(form->Document().CueCount, 3);
        QCOMPARE(form->CountPanel()->text(), QString("3 Cues loaded"));
        QVERIFY(!form->Document().Editing.History.CanUndo());
    }
};

QTEST_MAIN(TestWriteEdited)
#include "test_write_edited.moc"
