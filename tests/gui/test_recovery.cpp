// The unsaved list in the real window: kept in a copy within a second of an edit, a left
// copy offered at the start and restored (Yes) or kept until the next edit (No), nothing
// left after a write or a normal end.
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <filesystem>

#include "app/app.h"
#include "app/recovery.h"
#include "fakes.h"
#include "gui/app/recovery_guard.h"
#include "riff/riff_file.h"
#include "started_form.h"

namespace fs = std::filesystem;

namespace {
// Answers the next message box with `button` and records its text.
void AnswerNextBox(QMessageBox::StandardButton button, QStringList* texts)
{
    QTimer::singleShot(20, [button, texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return AnswerNextBox(button, texts);
        *texts << box->text();
        QTimer::singleShot(20, box, [box, button] { box->button(button)->click(); });
    });
}

int CopiesIn(const std::string& folder)
{
    int n = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        n += it->path().extension() == ".smx";
    return n;
}
}  // namespace

class TestRecovery : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    std::string folder_;

    // What a run that was killed leaves: a copy of a two-cue list of "side a.wav".
    std::string LeaveCopy()
    {
        TestApp t;
        t.A.WavFileName = "/music/side a.wav";
        t.A.Cues[0] = MakeCue(100, 0, "Left one", "", "rgn");
        t.A.Cues[1] = MakeCue(900, 50, "Left two", "note", "rgn");
        t.A.CueCount = 2;
        t.A.SampleRate = 44100;
        t.A.AlbumTitle = "Side A";
        t.A.SetCueListEdited(true);
        RecoveryKeeper k(LocalFiles(), folder_);
        k.Update(t.A);
        const std::string copy = k.OwnFile();
        k.End(true);
        return copy;
    }

    std::unique_ptr<TForm1> Window()
    {
        return StartedActiveForm({}, QString::fromStdString(dir_.filePath("sonomark.ini").toStdString()));
    }

private slots:
    void initTestCase()
    {
        qputenv("XDG_STATE_HOME", dir_.filePath("state").toUtf8());
        folder_ = DefaultStateFolder();
    }

    void aLeftCopyIsOfferedAndRestoredByYes()
    {
        const std::string copy = LeaveCopy();
        QStringList texts;
        AnswerNextBox(QMessageBox::Yes, &texts);
        auto form = Window();
        RecoveryGuard guard(*form);
        App& app = form->Document();
        QVERIFY(QTest::qWaitFor([&] { return app.CueCount == 2; }, 5000));
        QCOMPARE(texts, QStringList{"Sonomarkrix was not closed properly. Restore the unsaved Cue List of "
                                    "'side a.wav' (2 Cues)?"});
        QCOMPARE(app.Cues[1].Label, std::string("Left two"));
        QCOMPARE(app.AlbumTitle, std::string("Side A"));
        QVERIFY(app.CueListEdited);
        // Its own copy replaces the one it restored.
        QVERIFY(!fs::exists(copy));
        QVERIFY(fs::exists(guard.Keeper().OwnFile()));
        QCOMPARE(CopiesIn(folder_), 1);
        // Discarded: gone at once; a normal end leaves nothing.
        app.SetCueListEdited(false);
        QCOMPARE(CopiesIn(folder_), 0);
    }

    void noKeepsTheCopyUntilTheNextEditThenItIsReplaced()
    {
        const std::string copy = LeaveCopy();
        QStringList texts;
        AnswerNextBox(QMessageBox::No, &texts);
        auto form = Window();
        auto guard = std::make_unique<RecoveryGuard>(*form);
        QVERIFY(QTest::qWaitFor([&] { return texts.size() == 1; }, 5000));
        QTest::qWait(700);
        App& app = form->Document();
        QCOMPARE(app.CueCount, 0);
        QVERIFY(fs::exists(copy));
        // The next edit: within about a second the copy is this run's own.
        app.EnsureCueSlots(1);
        app.Cues[0] = MakeCue(5, 0, "New", "", "rgn");
        app.CueCount = 1;
        app.SampleRate = 44100;
        app.SetCueListEdited(true);
        app.RenderCueList();
        QVERIFY(QTest::qWaitFor([&] { return fs::exists(guard->Keeper().OwnFile()); }, 2000));
        QVERIFY(!fs::exists(copy));
        // Ended normally with edits (a discard answered elsewhere): the copy goes with it.
        guard.reset();
        QCOMPARE(CopiesIn(folder_), 0);
    }
};

QTEST_MAIN(TestRecovery)
#include "test_recovery.moc"
