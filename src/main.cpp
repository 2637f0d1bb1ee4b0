// sonomarkrix: the window program. Builds the ports, the document and the main window
// (BuildMainWindow) and the guard of its unsaved edits, nothing else.
#include <QApplication>
#include <QIcon>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <QStringList>

#include "app/app.h"
#include "commands/command_table.h"
#include "gui/app/main_program.h"
#include "gui/app/main_window.h"
#include "gui/app/recovery_guard.h"

namespace {
const char* const NoDisplay =
    "sonomarkrix: cannot open a display; the window program needs one (use sonomarkrix-batch for scripts)\n";

QtMessageHandler previousHandler = nullptr;
QStringList heldMessages;

// Qt ends the program with a fatal message when no platform can be opened; say what
// to use instead, in one line, and end with status 2. Other start-up messages are held
// back until the platform is up, so that this stays the only line.
void StartupMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    if (type == QtFatalMsg) {
        std::fputs(NoDisplay, stderr);
        std::_Exit(2);
    }
    heldMessages << qFormatLogMessage(type, context, msg);
}

bool DisplayLikelyAvailable()
{
#if defined(__linux__) || defined(__FreeBSD__)
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform && std::string(platform).rfind("xcb", 0) != 0 &&
        std::string(platform).rfind("wayland", 0) != 0)
        return true;  // offscreen, vnc, ... need no display
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (display && *display) || (wayland && *wayland);
#else
    return true;
#endif
}
}

int main(int argc, char** argv)
{
    // Answered without a window, as the batch program does.
    if (argc > 1 && std::string(argv[1]) == "--version") {
        std::printf("Sonomarkrix %s\n", ProgramVersionText().c_str());
        return 0;
    }
    if (argc > 1 && std::string(argv[1]) == "--help") {
        std::printf("Usage: sonomarkrix [--help | --version] [ARGUMENT]...\n"
                    "Opens the window and processes the arguments from left to right, as sonomarkrix-batch "
                    "does:\n%s",
                    SwitchUsage().c_str());
        return 0;
    }
    if (!DisplayLikelyAvailable()) {
        std::fputs(NoDisplay, stderr);
        return 2;
    }
#ifdef SIGXFSZ
    // A file-size limit then fails the write with a message instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    previousHandler = qInstallMessageHandler(StartupMessageHandler);
    QApplication application(argc, argv);
    qInstallMessageHandler(previousHandler);
    for (const QString& held : heldMessages)
        std::fprintf(stderr, "%s\n", held.toLocal8Bit().constData());
    QApplication::setApplicationName("Sonomarkrix");
    // Ties the windows to the desktop entry (Wayland shows its icon and name).
    QGuiApplication::setDesktopFileName(SMX_APP_ID);
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/sonomarkrix-%1.png").arg(size), QSize(size, size));
    QApplication::setWindowIcon(icon);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    std::unique_ptr<TForm1> form = BuildMainWindow(arguments);
    // Unsaved edits outlive a crash, a kill or a closed terminal.
    RecoveryGuard recovery(*form);
    form->show();
    return QApplication::exec();
}
