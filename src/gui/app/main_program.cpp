#include "gui/app/main_program.h"

#include "gui/app/main_window.h"
#include "riff/riff_file.h"

WindowServices::WindowServices() : Document({Ui, ShellPort, Loop, LocalFiles(), Audio})
{
    // The device's finished buffers come back on the UI thread, as every completion does.
    Audio.DeliverThrough(Loop);
}

std::unique_ptr<TForm1> BuildMainWindow(const QStringList& arguments, const QString& settingsPath)
{
    return std::make_unique<TForm1>(std::make_unique<WindowServices>(), arguments, settingsPath);
}
