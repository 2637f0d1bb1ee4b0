#pragma once
// The main window shown, active and on its Edit page, with its own settings file.
#include <QApplication>
#include <QTabWidget>
#include <QTimer>
#include <functional>
#include <memory>

#include "fakes.h"
#include "gui/edit/edit_page.h"
#include "started_form.h"
#include "wav_builder.h"

inline std::unique_ptr<TForm1> WindowOnEditPage(const QStringList& args, const QString& settingsPath)
{
    auto form = StartedActiveForm(args, settingsPath);
    form->Pages()->setCurrentWidget(form->Edit());
    return form;
}

// Runs `answer` on the dialog of type D once it is shown modally.
template <class D> void OnNextDialog(std::function<void(D*)> answer)
{
    QTimer::singleShot(20, [answer] {
        auto* dialog = qobject_cast<D*>(QApplication::activeModalWidget());
        if (!dialog)
            return OnNextDialog<D>(answer);
        answer(dialog);
    });
}

// 16-bit mono at 44100 Hz, 500 frames, cue points at 100, 200, 300 labelled Intro, Verse,
// End; `beforeData` (a bext chunk, say) goes between the format and the audio.
inline QString WriteCuedWav(const QString& path, const std::string& beforeData = {})
{
    WriteFile(path.toStdString(),
              Riff(FmtChunk() + beforeData + DataChunk(1000) + CueChunk({{1, 100}, {2, 200}, {3, 300}}) +
                   ListChunk("adtl", Labl(1, "Intro") + Labl(2, "Verse") + Labl(3, "End"))));
    return path;
}
