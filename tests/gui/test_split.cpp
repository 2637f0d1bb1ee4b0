// File > Split into track files and Join files in the real window, offscreen: the list
// of files shown before anything is written, the work on a worker with the window
// usable meanwhile, the question before a file is replaced, and a join of the tracks.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include "app/app.h"
#include "edit_window.h"
#include "gui/app/main_window.h"
#include "gui/edit/edit_page.h"
#include "gui/split/split_dialogs.h"
#include "modal_script.h"
#include "riff/riff_file.h"
#include "split/source_audio.h"
#include "tracks_wav.h"

namespace {
// Every control the keyboard reaches has a name a screen reader can say.
QStringList Unnamed(QWidget* dialog)
{
    // Collects "objectName:Class" for each offender, so a failure names the control; an empty list
    // is a pass.
    QStringList unnamed;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        // Leaves out what Tab does not reach and what stays hidden when the dialog is shown.
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(dialog) ||
            qobject_cast<QWidget*>(w->parent()) == nullptr)
            continue;
        const auto* button = qobject_cast<QAbstractButton*>(w);
        // A button's own text serves as its name. The inner parts of combo and spin boxes are
        // passed over because the outer control carries the name, and scroll bars are exempt.
        if (w->accessibleName().isEmpty() && !(button && !button->text().isEmpty()) &&
            !qobject_cast<QComboBox*>(w->parentWidget()) && !qobject_cast<QAbstractSpinBox*>(w->parentWidget()) &&
            !w->inherits("QScrollBar"))
            unnamed << w->objectName() + ":" + w->metaObject()->className();
    }
    return unnamed;
}

// Returns only the sample bytes, without headers or other chunks, so files with different metadata
// can be compared. A file that cannot be opened gives an empty string.
std::string AudioOf(const QString& path)
{
    auto file = LocalFiles().OpenRead(path.toStdString());
    if (!file)
        return {};
    const SourceAudio a = ReadSourceAudio(*file);
    std::string bytes(size_t(a.Frames * a.FrameBytes), '\0');
    file->Seek(a.DataOffset);
    ReadExactly(*file, bytes.data(), bytes.size());
    return bytes;
}

void SetPoints(App& app, const std::vector<std::pair<int32_t, std::string>>& points)
{
    app.SampleRate = 44100;
    // The slots must exist before the loop writes to app.Cues by index.
    app.EnsureCueSlots(int32_t(points.size()));
    // Counting restarts at zero, so the points replace the earlier list.
    app.CueCount = 0;
    for (const auto& [at, label] : points) {
        CUEARRAY& c = app.Cues[size_t(app.CueCount++)];
        // Clears whatever the slot held, so a former length or note does not survive.
        c = CUEARRAY{};
        c.SampleOffset = at;
        c.Label = label;
    }
    // The cues were written straight into the list, so the view and the enabled state of the
    // commands are brought up to date by hand. The split test checks its button right after this.
    app.RenderCueList();
    app.RefreshCommandState();
}

}  // namespace

class TestSplit : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // Set before a window is built, which keeps cached files inside the temporary folder.
    void initTestCase() { qputenv("XDG_CACHE_HOME", dir_.filePath("cache").toUtf8()); }

    void listsTheFilesThenWritesThemOnAWorker()
    {
        const QString wav = dir_.filePath("side.wav");
        QVERIFY(WriteTracksWav(wav.toStdString(), 44100, 2, EvenTracks(3, 4, 1)));
        auto form = WindowOnEditPage({wav}, dir_.filePath("sonomark.ini"));
        App& app = form->Document();
        QPushButton* button = form->Edit()->ButtonSplit;
        QAction* menu = form->findChild<QAction*>("MenuSplit");
        QVERIFY(!button->isEnabled());  // no cues yet
        // At 44100 Hz the points lie at 0, 5 and 10 seconds, matching tracks of 4 seconds with 1
        // second between them.
        SetPoints(app, {{0, "One"}, {220500, "Two: 2"}, {441000, "Three"}});
        QVERIFY(button->isEnabled() && menu->isEnabled());

        QStringList rows, names, unnamed;
        QString flacProblem;
        // The script must exist before the click that opens the dialog. It gathers values while
        // the dialog is open, and they are compared once it is gone.
        Script s({On<TFormSplit>([&](TFormSplit* d) {
            unnamed = Unnamed(d);
            names << d->ComboBoxTemplate->accessibleName() << d->EditFolder->accessibleName()
                  << d->SpinEditFlacLevel->accessibleName();
            // The names are read before the template changes, so they show the one the dialog
            // opened with.
            for (int i = 0; i < d->ListFiles->topLevelItemCount(); ++i)
                rows << d->ListFiles->topLevelItem(i)->text(0);
            // First a template with an unsupported ending, to record the message and the state of
            // OK together, then a valid one to go on with.
            d->ComboBoxTemplate->setEditText("%n.mp3");
            flacProblem = d->LabelProblem->text() + (d->ButtonOK->isEnabled() ? " ok" : " no ok");
            d->ComboBoxTemplate->setEditText("%n %t.wav");
            d->ButtonOK->click();
        })});
        button->click();
        QVERIFY(s.Done());
        // The colon in "Two: 2" becomes an underscore in the file name.
        QCOMPARE(rows, (QStringList{"01 - One.wav", "02 - Two_ 2.wav", "03 - Three.wav"}));
        QCOMPARE(names, (QStringList{"Names", "Folder", "FLAC level"}));
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
        QCOMPARE(flacProblem, QString("The name template '%n.mp3' must end in .wav or .flac. no ok"));
        // The work runs on; the window answers and the commands wait for it.
        auto* job = form->findChild<TFormJobProgress*>();
        // The worker may already have finished, so its window is examined only if it still exists.
        if (job) {
            QVERIFY(!menu->isEnabled());
            QCOMPARE(job->ProgressAll->accessibleName(), QString("All files"));
        }
        // The progress window disappears when the job ends, which is the sign that the files can
        // be read.
        QVERIFY(QTest::qWaitFor([&] { return form->findChild<TFormJobProgress*>() == nullptr; }, 20000));
        QVERIFY(menu->isEnabled());
        QCOMPARE(form->MessagePanel()->text().contains("3 track files have been written"), true);
        const std::string all = AudioOf(wav);
        // The three tracks in order must equal the source byte for byte, so no frame is lost or
        // doubled at a cut and the pauses are kept.
        QCOMPARE(AudioOf(dir_.filePath("01 One.wav")) + AudioOf(dir_.filePath("02 Two_ 2.wav")) +
                     AudioOf(dir_.filePath("03 Three.wav")),
                 all);
        // The template is remembered, so the second run below aims at the same three files.
        QCOMPARE(app.Config.Split.Template, std::string("%n %t.wav"));

        // Again: the question before replacing; No writes nothing.
        const QDateTime before = QFileInfo(dir_.filePath("01 One.wav")).lastModified();
        QString question, refusal;
        // Three windows are expected in this order: the split dialog, the question answered with
        // No, and the notice that nothing was written.
        Script again({On<TFormSplit>([](TFormSplit* d) { d->ButtonOK->click(); }),
                      AnswerBox(QMessageBox::No, &question), AnswerBox(QMessageBox::Ok, &refusal)});
        menu->trigger();
        QVERIFY(again.Done());
        QVERIFY(question.startsWith("3 files to be written exist already:"));
        QVERIFY(refusal.startsWith("Nothing was written"));
        // An unchanged time stamp shows that the existing file was not touched.
        QCOMPARE(QFileInfo(dir_.filePath("01 One.wav")).lastModified(), before);
        QVERIFY(form->findChild<TFormJobProgress*>() == nullptr);

        // Join the three tracks back into one.
        const QString joined = dir_.filePath("joined.wav");
        Script join({On<TFormJoin>([&](TFormJoin* d) {
            unnamed = Unnamed(d);
            // With no inputs and no output chosen, OK must be off.
            QVERIFY(!d->ButtonOK->isEnabled());
            // The order of the inputs is the order of the audio, so it must follow the track
            // numbers for the comparison with the source to hold.
            d->ListInputs->addItems({dir_.filePath("01 One.wav"), dir_.filePath("02 Two_ 2.wav"),
                                     dir_.filePath("03 Three.wav")});
            d->EditOutput->setText(joined);
            d->CheckBoxCueSheet->setChecked(true);
            d->ButtonOK->click();
        })});
        form->findChild<QAction*>("MenuJoin")->trigger();
        QVERIFY(join.Done());
        QVERIFY(QTest::qWaitFor([&] { return form->findChild<TFormJobProgress*>() == nullptr; }, 20000));
        QCOMPARE(unnamed, QStringList{});
        QCOMPARE(AudioOf(joined), all);
        // The cue sheet takes the output's name with the ending .cue.
        QVERIFY(QFileInfo::exists(dir_.filePath("joined.cue")));
    }

    void cancelLeavesNoPartialFile()
    {
        // A folder of its own, so the listings below see only what this job left.
        QTemporaryDir dir;
        const QString wav = dir.filePath("long.wav");
        QVERIFY(WriteTracksWav(wav.toStdString(), 44100, 2, EvenTracks(2, 60, 1)));
        auto form = WindowOnEditPage({wav}, dir.filePath("sonomark.ini"));
        // The second track begins at 61 seconds: 61 * 44100 = 2690100. The long tracks give the
        // cancel a chance to arrive during the work.
        SetPoints(form->Document(), {{0, "A"}, {2690100, "B"}});
        Script s({On<TFormSplit>([](TFormSplit* d) { d->ButtonOK->click(); })});
        form->Edit()->ButtonSplit->click();
        QVERIFY(s.Done());
        // If the job has finished by now there is nothing to cancel, and the checks below hold for
        // that case too.
        if (auto* job = form->findChild<TFormJobProgress*>())
            job->ButtonCancel->click();
        QVERIFY(QTest::qWaitFor([&] { return form->findChild<TFormJobProgress*>() == nullptr; }, 20000));
        QVERIFY(form->Document().CloseQuery());  // nothing running: no question
        const QStringList left = QDir(dir.path()).entryList({"*.smx-part-*"}, QDir::Files);
        QVERIFY2(left.isEmpty(), qPrintable(left.join(",")));
        // Tracks completed before the cancel may remain, but each must be readable and contain
        // audio. If there are none, the loop checks nothing.
        for (const QString& name : QDir(dir.path()).entryList({"0*.wav"}, QDir::Files))
            QVERIFY(AudioOf(dir.filePath(name)).size() > 0);
    }
};

QTEST_MAIN(TestSplit)
#include "test_split.moc"
