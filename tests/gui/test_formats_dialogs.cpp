// The prefix, cue sheet options and burning dialogs through their real widgets,
// every box answered by the test itself.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <deque>
#include <functional>

#include "app/app.h"
#include "gui/app/main_window.h"
#include "gui/formats/burncd.h"
#include "gui/formats/cuesheet.h"
#include "gui/formats/prefix.h"
#include "modal_script.h"

namespace {
// Puts each dialog under the control of a Script, a queue of handlers that must exist before the
// dialog starts, because the Run call returns only once a handler has closed it. The handlers type
// and click; afterwards the test looks at the boolean result and at the data struct, which carries
// values both in and out. Later tests reuse one struct for several runs to show what survives a
// save or a cancel. The last test starts from the main window's actions instead, chaining several
// dialogs per command and judging by the written file and the App object.
QString ReadText(const QString& path)
{
    QFile f(path);
    // The file is opened without QIODevice::Text, so \r\n line ends stay as written for the
    // comparison in windowCommands. A file that cannot be opened reads as an empty string and
    // fails there at startsWith.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
}

// The class has no fields: each slot builds its own dialog data, so nothing passes from one slot
// to the next through it.
class TestFormatsDialogs : public QObject {
    Q_OBJECT

private slots:
    void prefixOkAndCancel()
    {
        // Both runs use this struct, so the cancelled one starts from the "XY" that the accepted
        // one stored.
        PrefixDialogData d{"AB"};
        QString proposed;
        Script ok({On<TFormPrefix>([&](TFormPrefix* f) {
            proposed = f->EditPrefix->text();
            QCOMPARE(f->windowTitle(), QString("Sonomarkrix"));
            f->EditPrefix->setText("XY");
            f->ButtonOK->click();
        })});
        QVERIFY(RunPrefixDialog(nullptr, d));
        QCOMPARE(proposed, QString("AB"));
        QCOMPARE(d.Prefix, std::string("XY"));

        // "ZZ" differs from the stored "XY", so a Cancel that wrote the field back would show up
        // below.
        Script cancel({On<TFormPrefix>([](TFormPrefix* f) {
            f->EditPrefix->setText("ZZ");
            f->ButtonCancel->click();
        })});
        QVERIFY(!RunPrefixDialog(nullptr, d));
        QCOMPARE(d.Prefix, std::string("XY"));
    }

    void cueSheetNameChangesAndPaths()
    {
        CueSheetDialogData d;
        d.AudioFile = "/music/A.wav";
        d.AbsolutePath = true;
        d.Title = "Album";
        d.Performer = "Band";
        CueSheetDialogData seen;
        Script s({On<TFormSaveCueSheet>([&](TFormSaveCueSheet* f) {
            // Opens with the album values, not those of the file name.
            QCOMPARE(f->EditTitle->text(), QString("Album"));
            QCOMPARE(f->EditAudioFileName->text(), QString("/music/A.wav"));
            // A name with " - " is split: "Artist" goes to the performer and "Album" to the title.
            // The title held "Album" already, so the performer changing from "Band" is what proves
            // the split.
            f->EditAudioFileName->setText("Artist - Album.wav");
            QCOMPARE(f->EditTitle->text(), QString("Album"));
            QCOMPARE(f->EditPerformer->text(), QString("Artist"));
            // Without the separator the whole stem becomes the title and the performer is emptied,
            // not kept from the previous name. The extension selects the file tag.
            f->EditAudioFileName->setText("Concert.mp3");
            QCOMPARE(f->EditTitle->text(), QString("Concert"));
            QCOMPARE(f->EditPerformer->text(), QString());
            QCOMPARE(f->ComboBoxFileTag->currentText(), QString("MP3"));
            // This button accepts the dialog as Save does and also sets BurnRequested in the
            // result.
            f->ButtonSaveAndBurn->click();
        })});
        QVERIFY(RunCueSheetDialog(nullptr, d));
        QCOMPARE(d.AudioFile, std::string("/music/Concert.mp3"));  // the folder handed in
        QCOMPARE(d.FileTag, std::string("MP3"));
        QVERIFY(d.BurnRequested);

        // Unchecking the absolute path shows the bare name; the folder comes back.
        d.AudioFile = "/music/B.wav";
        Script s2({On<TFormSaveCueSheet>([&](TFormSaveCueSheet* f) {
            // The struct still has BurnRequested set from the first run, but the form has to start
            // with it cleared, or a plain Save would ask for burning again.
            QVERIFY(!f->BurnRequested);
            f->CheckBoxAbsolutePath->click();
            QCOMPARE(f->EditAudioFileName->text(), QString("B.wav"));
            f->ButtonSave->click();
        })});
        QVERIFY(RunCueSheetDialog(nullptr, d));
        // Only the displayed name loses its folder; the struct still gets the full path, with
        // AbsolutePath telling how to write it.
        QCOMPARE(d.AudioFile, std::string("/music/B.wav"));
        QVERIFY(!d.AbsolutePath);
        QVERIFY(!d.BurnRequested);
        // The same name handed in again keeps the file tag the user chose.
        Script s3({On<TFormSaveCueSheet>([&](TFormSaveCueSheet* f) {
            f->ComboBoxFileTag->setCurrentText("MP3");
            f->ButtonCancel->click();
        })});
        QVERIFY(!RunCueSheetDialog(nullptr, d));
        // This run touches no field before saving, so the MP3 tag checked below can only be
        // carried over from earlier runs.
        Script s4({On<TFormSaveCueSheet>([&](TFormSaveCueSheet* f) { f->ButtonSave->click(); })});
        QVERIFY(RunCueSheetDialog(nullptr, d));
        QCOMPARE(d.FileTag, std::string("MP3"));
    }

    void cueSheetCloseChecks()
    {
        CueSheetDialogData d;
        d.AudioFile = "/music/A.wav";
        d.DecimalSeparator = ',';
        QString question, numberBox, stillOpenFocus;
        Script s({On<TFormSaveCueSheet>([&](TFormSaveCueSheet* f) {
                      f->EditAudioFileName->clear();
                      // The click is posted to the event loop so that this handler returns first.
                      // A direct click would open the message box inside the handler, while the
                      // next step of the script is the one that has to answer it.
                      QTimer::singleShot(0, f->ButtonSave, &QPushButton::click);
                  }),
                  AnswerBox(QMessageBox::No, &question),
                  On<TFormSaveCueSheet>([&](TFormSaveCueSheet* f) {
                      // Answering No leaves the same dialog open, with the focus put on the field
                      // that lacks its value.
                      stillOpenFocus = f->focusWidget() ? f->focusWidget()->objectName() : "";
                      // Gaps off: their text is not checked; the offset is, with ','.
                      f->CheckBoxInsertGaps->setChecked(false);
                      f->EditGapTime->setText("abc");
                      f->CheckBoxAddOffset->setChecked(true);
                      f->EditOffsetTime->setText("1.5");
                      // A name is needed again here, or Save would bring back the question about
                      // the missing one instead of the number box.
                      f->EditAudioFileName->setText("x.wav");
                      QTimer::singleShot(0, f->ButtonSave, &QPushButton::click);
                  }),
                  AnswerBox(QMessageBox::Ok, &numberBox),
                  On<TFormSaveCueSheet>([&](TFormSaveCueSheet* f) {
                      // With ',' as separator "1,5" is valid where "1.5" was refused. No box is
                      // expected now, so the click can be made directly.
                      f->EditOffsetTime->setText("1,5");
                      f->ButtonSave->click();
                  })});
        // This one call spans all five steps of the script, since both boxes return to the open
        // dialog.
        QVERIFY(RunCueSheetDialog(nullptr, d));
        QVERIFY(s.Done());
        QCOMPARE(question, QString("You didn't enter a name for an audio file!\nDo you really want to save the Cue "
                                   "Sheet without a filename?"));
        QCOMPARE(stillOpenFocus, QString("EditAudioFileName"));
        QCOMPARE(numberBox, QString("Please enter a valid number!\n"));
        QCOMPARE(d.OffsetTime, std::string("1,5"));
        // The unchecked gap text is still stored as typed.
        QCOMPARE(d.GapTime, std::string("abc"));
    }

    void cueSheetCdTextSwitch()
    {
        CueSheetDialogData d;
        d.IncludeCDText = false;
        bool greyed = false, restored = false;
        QString caption;
        Script s({On<TFormSaveCueSheet>([&](TFormSaveCueSheet* f) {
            caption = f->CheckBoxIndex0->text();
            greyed = !f->EditTitle->isEnabled() && !f->EditPerformer->isEnabled() &&
                     !f->CheckBoxUseCueNotesAsTrackPerformer->isEnabled() &&
                     !f->CheckBoxIfCueNoteEmptyUseAlbumPerformer->isEnabled();
            // The box starts unchecked from IncludeCDText, so one click turns it on and must
            // enable the fields again.
            f->CheckBoxIncludeCDText->click();
            restored = f->EditTitle->isEnabled() && f->CheckBoxIfCueNoteEmptyUseAlbumPerformer->isEnabled();
            f->ButtonCancel->click();
        })});
        QVERIFY(!RunCueSheetDialog(nullptr, d));
        QVERIFY(greyed);
        QVERIFY(restored);
        QCOMPARE(caption, QString("Consider last index cue that is max.") + QString(18, ' ') + "sec before a track");
    }

    void burnDialog()
    {
        BurnDialogData d{"", "-x"};
        bool okAtStart = true, okAfterTyping = false;
        Script s({On<TFormBurn>([&](TFormBurn* f) {
            okAtStart = f->ButtonOK->isEnabled();
            // A single character is enough to enable OK; the path is not looked up on disk.
            f->EditPath->setText("b");
            okAfterTyping = f->ButtonOK->isEnabled();
            f->EditPath->setText("\"/opt/burn\"");
            // Default replaces the arguments "-x" by a quoted %s and leaves the path just typed
            // alone, as the two comparisons after the run show.
            f->Default->click();
            f->ButtonOK->click();
        })});
        QVERIFY(RunBurnDialog(nullptr, d));
        QVERIFY(!okAtStart);
        QVERIFY(okAfterTyping);
        QCOMPARE(d.ApplPath, std::string("\"/opt/burn\""));
        QCOMPARE(d.ApplArguments, std::string("\"%s\""));

        Script c({On<TFormBurn>([](TFormBurn* f) {
            f->EditPath->setText("/other");
            f->ButtonCancel->click();
        })});
        QVERIFY(!RunBurnDialog(nullptr, d));
        QCOMPARE(d.ApplPath, std::string("\"/opt/burn\""));
    }


    // The commands of the main window through the dialogs, as a user runs them.
    void windowCommands()
    {
        QTemporaryDir dir;
        const QString smx = dir.filePath("Band - Live.smx");
        QFile f(smx);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Cue 1 has no SampleOffset line and still counts as a cue; Cue 2 stands at 441000 / 44100
        // = 10 s.
        f.write("[Sonomarkrix]\r\nVersion=1.8.5\r\nSamplesPerSecond=44100\r\n\r\n[Cue 1]\r\nLabel=\"One\"\r\n"
                "Type=trak\r\n\r\n[Cue 2]\r\nSampleOffset=441000\r\nLabel=\"Two\"\r\nType=trak\r\n\r\n");
        f.close();
        auto built = BuildMainWindow(QStringList{smx}, dir.filePath("sonomark.ini"));
        TForm1& form = *built;
        form.show();
        form.FormShow();
        App& app = form.Document();
        QCOMPARE(app.CueCount, 2);
        QVERIFY(form.findChild<QAction*>("MenuSaveCueSheet")->isEnabled());

        // Export with gaps, Save and Burn, then the burning dialog cancelled.
        QString shownAudio;
        // One trigger runs three windows in this order: the options, the file chooser, the burning
        // dialog. Cancelling the last one undoes neither the written sheet nor the stored options.
        Script s({On<TFormSaveCueSheet>([&](TFormSaveCueSheet* d) {
                      shownAudio = d->EditAudioFileName->text();
                      d->CheckBoxInsertGaps->setChecked(true);
                      d->ButtonSaveAndBurn->click();
                  }),
                  ChooseFile(dir.filePath("out.cue")), On<TFormBurn>([](TFormBurn* d) { d->ButtonCancel->click(); })});
        form.findChild<QAction*>("MenuSaveCueSheet")->trigger();
        QVERIFY(s.Done());
        // The audio name is proposed from the list's own file name, with .smx replaced by .wav;
        // the same stem gives performer and title in the sheet.
        QCOMPARE(shownAudio, QString("Band - Live.wav"));
        QVERIFY(app.Config.CueSheetInsertGaps);
        const QString sheet = ReadText(dir.filePath("out.cue"));
        QVERIFY(sheet.startsWith("REM Created by Sonomarkrix\r\nPERFORMER \"Band\"\r\nTITLE \"Live\"\r\n"
                                 "FILE \"Band - Live.wav\" WAVE\r\n"));
        // Both tracks get a gap, the first one included.
        QCOMPARE(sheet.count("PREGAP 00:02:00"), 2);

        // Import with prefixes on and none in the file: the question, then the prefix.
        app.Config.UsePrefix = true;
        QString question;
        Script p({ChooseFile(smx), AnswerBox(QMessageBox::Yes, &question),
                  On<TFormPrefix>([](TFormPrefix* d) {
                      d->EditPrefix->setText("ZZ");
                      d->ButtonOK->click();
                  })});
        form.findChild<QAction*>("MenuLoad")->trigger();
        QVERIFY(p.Done());
        QVERIFY(question.startsWith("You have chosen to use prefixes"));
        // The prefix is put in angle brackets before the label, and the bare text is remembered as
        // the last one entered.
        QCOMPARE(app.Cues[0].Label, std::string("<ZZ> One"));
        QCOMPARE(app.LastEnteredPrefix, std::string("ZZ"));
        app.SetCueListEdited(false);
    }
};

QTEST_MAIN(TestFormatsDialogs)
#include "test_formats_dialogs.moc"
