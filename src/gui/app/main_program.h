#pragma once
// The window program's composition root: the Qt ports, the machine's files, the audio
// device and the document, built in one place and handed to the main window and its
// panels.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>

#include "app/app.h"
#include "audio/portaudio_wave_out.h"
#include "gui/app/qt_platform.h"
#include "gui/app/qt_ui_port.h"

class TForm1;

struct WindowServices {
    WindowServices();

    QObject LoopContext;  // events posted to the document are dropped with it
    QtUiPort Ui;
    QtShell ShellPort;
    QtEventLoop Loop{&LoopContext};
    PortAudioWaveOut Audio;
    App Document;
};

// The main window over services of its own; the window keeps them for its lifetime.
// settingsPath empty: the file beside the executable or in the user's folder.
std::unique_ptr<TForm1> BuildMainWindow(const QStringList& arguments, const QString& settingsPath = QString());
