// The cue player's controls in the main window, offscreen: button states, hints and
// glyphs, the stepper, the popup menu's options across a restart, the panel texts,
// the keys and the double clicks. Sound goes to ALSA's null device.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include "audio/portaudio_wave_out.h"

#include "box_answers.h"
#include "fakes.h"
#include "gui/app/main_window.h"
#include "gui/player/player_controls.h"
#include "gui/edit/edit_page.h"
#include "gui/view/view_page.h"
#include "wav_builder.h"

namespace {
// Compares the drawn 16 pixel images, as QIcon has no comparison of its own. Both sides have to
// come from the same style, so the check holds for whichever style the tests run with.
bool SameGlyph(const QIcon& a, QStyle::StandardPixmap b)
{
    return a.pixmap(16).toImage() == QApplication::style()->standardIcon(b).pixmap(16).toImage();
}
}

// Drives the play, stop and stepper buttons, the popup menu and the keys, and reads the result
// from the panel and from the player in the document. All windows share one settings file that is
// saved on closing, so options changed by a test have to be put back or the next window starts
// with them.
class TestPlayer : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString wav_;

    std::unique_ptr<TForm1> Started(const QStringList& args)
    {
        auto form = BuildMainWindow(args, dir_.filePath("sonomark.ini"));
        form->show();
        form->FormShow();
        return form;
    }
    // Waits until playback has ended and the output is closed as well, since the device can stay
    // open for a moment after a stop. Running the event loop while waiting lets the closing
    // finish.
    static void WaitIdle(TForm1& form)
    {
        App& app = form.Document();
        QTRY_VERIFY_WITH_TIMEOUT(!app.Player.Playing && !app.Player.OutputOpen(), 20000);
    }

private slots:
    // Qt Test runs this once before the first test. The ALSA setting has to be in the environment
    // before any window opens the device.
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        const QString config = dir_.filePath("asound.conf");
        WriteFile(config.toStdString(), "pcm.!default { type null }\n");
        qputenv("ALSA_CONFIG_PATH", config.toLocal8Bit());
        // 60 s of 16-bit stereo at 44100 Hz; cues at 1 s, 2 s and a range from 30 s.
        wav_ = dir_.filePath("song.wav");
        // A stereo frame of 16-bit samples takes 4 bytes, so 44100 * 4 * 60 bytes are 60 s. Cue 3
        // at frame 1323000 gets a length of 44100 frames, which makes it a range from 30 to 31 s;
        // the other two are points without a length.
        WriteFile(wav_.toStdString(),
                  Riff(FmtChunk(1, 2, 44100, 16) + DataChunk(44100 * 4 * 60) +
                       CueChunk({{1, 44100}, {2, 88200}, {3, 1323000}}) +
                       ListChunk("adtl", Ltxt(3, 44100, "rgn ") + Labl(1, "One") + Labl(2, "Two") +
                                              Labl(3, "Three"))));
    }

    void panelBeforeAndAfterAFile()
    {
        auto form = Started({});
        CuePlayerControls* p = form->Player();
        QCOMPARE(p->PanelPlay->text(), QString("----   ----:----.--"));
        QVERIFY(!p->ButtonPlay->isEnabled());
        QVERIFY(!p->UpDownPlayNext->isEnabled());
        QCOMPARE(form->Document().PlayerReadout.StepperPosition, 0);
        QCOMPARE(p->PanelPlay->toolTip(), QString("Cue Player (right-click for settings)"));
        // The track bar has 68 steps for the whole length whatever the file. At step 34 of 68 the
        // 60 s file is half way through, hence 00:30.0 below.
        QCOMPARE(p->TrackBarPlay->maximum(), 68);
        // Lime on black by default.
        QCOMPARE(p->PanelPlay->palette().color(QPalette::WindowText), QColor(0, 255, 0));
        QCOMPARE(p->PanelPlay->palette().color(QPalette::Window), QColor(0, 0, 0));
        form->close();

        // The second window is built before the assignment destroys the first. The controls belong
        // to their window, so the pointer has to be fetched again.
        form = Started({wav_, "-r"});
        p = form->Player();
        QCOMPARE(form->Document().CueCount, 3);
        QCOMPARE(p->PanelPlay->text(), QString("  File: 00:00.0  "));
        p->TrackBarPlay->setValue(34);
        QCOMPARE(p->PanelPlay->text(), QString("  File: 00:30.0  "));
        form->close();
    }

    void buttonStatesHintsAndGlyphs()
    {
        auto form = Started({wav_, "-r"});
        App& app = form->Document();
        CuePlayerControls* p = form->Player();
        QVERIFY(p->ButtonPlay->isEnabled());
        QVERIFY(!p->ButtonStop->isEnabled());
        QCOMPARE(p->ButtonPlay->toolTip(), QString("Start playing"));
        QVERIFY(SameGlyph(p->ButtonPlay->icon(), QStyle::SP_MediaPlay));
        QCOMPARE(p->ButtonStop->toolTip(), QString("Stop playing"));

        // The stepper starts at 0, the whole file, and each click moves it on by one cue, so three
        // clicks reach cue 3.
        p->UpDownPlayNext->click();
        p->UpDownPlayNext->click();
        p->UpDownPlayNext->click();  // the range from 30 s
        p->ButtonPlay->click();
        QVERIFY(app.Player.Playing);
        QCOMPARE(p->ButtonPlay->toolTip(), QString("Pause playing"));
        QVERIFY(SameGlyph(p->ButtonPlay->icon(), QStyle::SP_MediaPause));
        // The play button looks pressed only while playback is paused, not while it runs.
        QVERIFY(!p->ButtonPlay->isChecked());
        QVERIFY(p->ButtonStop->isEnabled());

        // The same button pauses, and pressed once more it continues.
        p->ButtonPlay->click();
        QVERIFY(app.Player.Paused);
        QCOMPARE(p->ButtonPlay->toolTip(), QString("Continue playing"));
        QVERIFY(p->ButtonPlay->isChecked());
        QTest::qWait(50);
        QVERIFY(app.Player.Playing);  // paused playback does not run out

        // Resuming with roll back refills the ring from the earlier frame before
        // the output restarts.
        app.Config.CuePlayerRollBackOnReleasePause = true;
        // The time is kept as text in seconds; 0.5 s at 44100 Hz are the 22050 frames subtracted
        // below.
        app.Config.CuePlayerRollBackTime = "0.5";
        const CueEngine& e = app.Player;
        // Begin plus length less the frames still to read is the next frame to be read. Less the
        // frames waiting in the buffers it is about where the sound stopped, and 22050 frames
        // earlier is the target. If only the buffers had been filled, that is 1323000 - 22050 =
        // 1300950, before the range begins: the floor is frame 0, not the start of the cue. It is
        // worked out before the click, because resuming changes these counters.
        const int64_t target = std::max<int64_t>(
            e.PlayBegin + e.PlayLength - e.FramesToRead - e.FramesPerBuffer() * e.WaveBuffers - 22050, 0);
        p->ButtonPlay->click();
        QVERIFY(!app.Player.Paused);
        QVERIFY(!p->ButtonPlay->isChecked());
        QCOMPARE(app.Player.LastSeek, target);
        // Switched off again so that closing this window does not store it for the tests that
        // follow.
        app.Config.CuePlayerRollBackOnReleasePause = false;
        p->ButtonStop->click();
        QVERIFY(!app.Player.Playing);
        QCOMPARE(p->ButtonPlay->toolTip(), QString("Start playing"));
        QVERIFY(SameGlyph(p->ButtonPlay->icon(), QStyle::SP_MediaPlay));
        QVERIFY(!p->ButtonStop->isEnabled());
        WaitIdle(*form);
        form->close();
    }

    void deviceThatStopsEndsThePlaybackWithOneMessage()
    {
        auto form = Started({wav_, "-r"});
        App& app = form->Document();
        CuePlayerControls* p = form->Player();
        p->ButtonPlay->click();  // the whole file, 60 s
        // The pause keeps the playback from running to its end, so only the simulated loss of the
        // device can finish it.
        p->ButtonPlay->click();  // paused: nothing is consumed meanwhile
        QVERIFY(app.Player.Paused);
        QStringList boxes;
        // Armed before the device is lost, because the message box comes up from the event loop
        // while the checks below are waiting.
        AnswerNextBoxOk(&boxes);
        // The cast holds only as long as the window plays through the PortAudio output; with
        // another output class this line has to change too.
        static_cast<PortAudioWaveOut&>(p->Output()).StreamEnded();  // as when the device goes away
        QTRY_VERIFY_WITH_TIMEOUT(!app.Player.Playing && !app.Player.OutputOpen(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 10000);
        QCOMPARE(boxes[0], QString("Error: The audio device stopped playing (it may have been disconnected)."));
        QVERIFY(!p->ButtonPlay->isChecked());
        // The next play opens the device afresh.
        p->ButtonPlay->click();
        // The error must leave no state behind that would keep the device from being opened again.
        QVERIFY(app.Player.Playing);
        p->ButtonStop->click();
        WaitIdle(*form);
        form->close();
    }

    void closingTheWindowStopsPlayback()
    {
        auto form = Started({wav_, "-r"});
        App& app = form->Document();
        form->Player()->UpDownPlayNext->click();
        // By default cue 1 would play only up to cue 2, which is 1 s. To the end of the file it
        // has 59 s, so it is surely still playing when the window closes.
        form->Player()->PopupMenuCuePlayer_PlayCuePointsToEndOfFile->trigger();
        form->Player()->ButtonPlay->click();
        QVERIFY(app.Player.Playing);
        QVERIFY(form->close());
        // Checked without waiting: playback has to be stopped and the device closed by the time
        // close() returns.
        QVERIFY(!app.Player.Playing);
        QVERIFY(!app.Player.OutputOpen());
        // Closing has already stored the changed option, and this window will not close again, so
        // the default is put back and saved by hand.
        form->Player()->PopupMenuCuePlayer_PlayCuePointsToNextCue->trigger();
        app.SaveSettingsNow();
    }

    void stepperRangeAndWrap()
    {
        auto form = Started({wav_, "-r"});
        App& app = form->Document();
        CuePlayerControls* p = form->Player();
        QVERIFY(p->UpDownPlayNext->isEnabled());
        // Position 0 stands for the whole file and 1 to 3 for the cues, so the maximum equals the
        // number of cues.
        QCOMPARE(app.PlayerReadout.StepperMaximum, 3);
        QStringList shown;
        for (int i = 0; i < 4; ++i) {
            p->UpDownPlayNext->click();
            shown << p->PanelPlay->text();
        }
        // From position 0 four clicks give cues 1, 2 and 3 and then wrap around to the file; one
        // step back from there wraps to cue 3.
        QCOMPARE(shown, (QStringList{"  01   00:00.0  ", "  02   00:00.0  ", "  03   00:00.0  ", "  File: 00:00.0  "}));
        p->UpDownPlayPrev->click();
        QCOMPARE(app.PlayerReadout.StepperPosition, 3);
        p->PopupMenuCuePlayer_DisplayRemainingTime->trigger();
        // Nothing has been played yet, so the remaining time is the full length of the range:
        // 44100 frames, or 1.0 s.
        QCOMPARE(p->PanelPlay->text(), QString("  03   00:01.0  "));
        p->PopupMenuCuePlayer_DisplayRemainingTime->trigger();
        form->close();
    }

    void popupOptionsSurviveARestart()
    {
        {
            // The inner scope destroys the first window before the second is built, so the options
            // can reach the second one only through the settings file.
            auto form = Started({});
            CuePlayerControls* p = form->Player();
            QVERIFY(p->PopupMenuCuePlayer_PlayCuePointsToNextCue->isChecked());
            QVERIFY(p->PopupMenuCuePlayer_Preferences->isEnabled());
            p->PopupMenuCuePlayer_AutoContinue->trigger();
            p->PopupMenuCuePlayer_PrePostAudition->trigger();
            p->PopupMenuCuePlayer_RollBackOnReleasePause->trigger();
            p->PopupMenuCuePlayer_PlayCuePointsNotAtAll->trigger();
            p->PopupMenuCuePlayer_DisplayTotalTime->trigger();
            // Triggered twice, so it ends up off. The second window has to restore an option that
            // is off as well as those that are on.
            p->PopupMenuCuePlayer_DisplayRemainingTime->trigger();
            p->PopupMenuCuePlayer_DisplayRemainingTime->trigger();
            form->close();
        }
        auto form = Started({});
        CuePlayerControls* p = form->Player();
        QVERIFY(p->PopupMenuCuePlayer_AutoContinue->isChecked());
        QVERIFY(p->PopupMenuCuePlayer_PrePostAudition->isChecked());
        QVERIFY(p->PopupMenuCuePlayer_RollBackOnReleasePause->isChecked());
        QVERIFY(p->PopupMenuCuePlayer_PlayCuePointsNotAtAll->isChecked());
        // The choices for cue points exclude one another, so choosing not to play them must have
        // cleared the default.
        QVERIFY(!p->PopupMenuCuePlayer_PlayCuePointsToNextCue->isChecked());
        QVERIFY(p->PopupMenuCuePlayer_DisplayTotalTime->isChecked());
        QVERIFY(!p->PopupMenuCuePlayer_DisplayRemainingTime->isChecked());
        // Back to the defaults for the other tests.
        for (QAction* a : {p->PopupMenuCuePlayer_AutoContinue, p->PopupMenuCuePlayer_PrePostAudition,
                           p->PopupMenuCuePlayer_RollBackOnReleasePause, p->PopupMenuCuePlayer_DisplayTotalTime})
            a->trigger();
        // The options above are toggled off, but this one is a choice and is restored by picking
        // it.
        p->PopupMenuCuePlayer_PlayCuePointsToNextCue->trigger();
        form->close();
    }

    void keysAndDoubleClicks()
    {
        auto form = Started({wav_, "-r"});
        App& app = form->Document();
        CueTextView* view = form->View()->TextEdit();
        form->Pages()->setCurrentWidget(form->View());
        form->activateWindow();
        view->setFocus();

        // Double click on the second cue's line plays cue 2.
        const QPoint at = view->LineRect(app.Rendered.CueFirstLine[1]).topLeft() + QPoint(10, 3);
        // A real double click arrives as a full click followed by the double click event, so the
        // plain click is sent first.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QCoreApplication::processEvents();
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(app.Player.Playing);
        // Cue indexes count from 0 while the stepper keeps 0 for the whole file, so the second cue
        // is index 1 here and position 2 on the stepper.
        QCOMPARE(app.Player.PlayCueIndex, 1);
        QCOMPARE(app.PlayerReadout.StepperPosition, 2);
        // A double click in a text view usually selects a word; here it must only start the cue.
        QVERIFY(!view->HasSelection());

        // Space stops and points at the cue under the caret.
        view->SetCaret({app.Rendered.CueFirstLine[0], 0});
        // While playing, Space only stops; it moves the stepper to the caret's cue but does not
        // start that cue.
        QTest::keyClick(view, Qt::Key_Space);
        QVERIFY(!app.Player.Playing);
        QCOMPARE(app.PlayerReadout.StepperPosition, 1);
        WaitIdle(*form);
        QTest::keyClick(view, Qt::Key_F7);
        QVERIFY(app.Player.Playing);
        // F7 plays with pre and post audition and F6 plays normally. Each key sets the option
        // itself, so F6 also leaves it off for later windows.
        QVERIFY(app.Config.CuePlayerPrePostAudition);
        QTest::keyClick(view, Qt::Key_F6);
        QVERIFY(!app.Config.CuePlayerPrePostAudition);
        form->Player()->ButtonStop->click();
        WaitIdle(*form);

        // In the grid a double click plays the row's cue; Space typed into a text
        // field stays a blank.
        form->Pages()->setCurrentWidget(form->Edit());
        form->Edit()->SetCurrentRow(2);
        // The page's signal is emitted directly in place of a mouse double click, so this covers
        // what the window does with it and not the grid's own mouse handling.
        emit form->Edit()->gridDoubleClicked();
        QVERIFY(app.Player.Playing);
        QCOMPARE(app.Player.PlayCueIndex, 2);
        form->Player()->ButtonStop->click();
        WaitIdle(*form);
        QLineEdit* label = form->Edit()->EditCueLabel;
        QVERIFY(label->isEnabled());
        label->setFocus();
        // setText leaves the cursor at the end, so the blank typed next is appended to the "A".
        label->setText("A");
        QTest::keyClick(label, Qt::Key_Space);
        QCOMPARE(label->text(), QString("A "));
        QVERIFY(!app.Player.Playing);
        // What was typed is stored when the field is left; closing then needs no question.
        form->Edit()->CommitFields();
        // Leaving the field is replaced by the direct call; the trailing blank has to be stored as
        // typed and not trimmed.
        QCOMPARE(app.Cues[2].Label, std::string("A "));
        // Storing the label makes the list count as edited. Without clearing the flag, closing
        // would bring up the question about discarding changes, and no answer is armed for it.
        app.SetCueListEdited(false);
        form->close();
    }
};

QTEST_MAIN(TestPlayer)
#include "test_player.moc"
