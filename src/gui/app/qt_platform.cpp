/*
 * Starts programs, opens files or addresses with the desktop's own handler, and queues work on the
 * Qt event loop. The plain start and open calls go through their checked variants and drop the
 * result, so a caller that must know of a failure uses the checked ones. Posted work runs later,
 * in the thread of the context object.
 */
#include "gui/app/qt_platform.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <exception>

#include "gui/common/qt_text.h"

void QtShell::StartProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    std::string ignored;
    StartProgramChecked(program, arguments, ignored);
}

bool QtShell::StartProgramChecked(const std::string& program, const std::vector<std::string>& arguments,
                                  std::string& reason)
{
    QStringList args;
    for (const auto& a : arguments)
        args << StoredToQString(a);
    // Detached and without a shell: the arguments reach the program exactly as split.
    QProcess process;
    process.setProgram(StoredToQString(program));
    process.setArguments(args);
    if (process.startDetached())
        return true;
    QString why = process.errorString();
    // For example, "execvp: No such file or directory" is cut to "No such file or directory".
    why.remove(QRegularExpression("^exec[a-z]*: "));  // the failing call's name says nothing to a user
    reason = QStringToStored(why);
    return false;
}

void QtShell::OpenDocument(const std::string& pathOrUrl) { OpenDocumentChecked(pathOrUrl); }

bool QtShell::OpenDocumentChecked(const std::string& pathOrUrl)
{
    QString target = StoredToQString(pathOrUrl);
    // fromUserInput guesses and may take a file name that looks like a host name for a web
    // address, so an existing file overrides the guess below.
    QUrl url = QUrl::fromUserInput(target);
    if (QFileInfo::exists(target))
        url = QUrl::fromLocalFile(QFileInfo(target).absoluteFilePath());
    return QDesktopServices::openUrl(url);
}

void QtEventLoop::Post(std::function<void()> fn)
{
    // Work that fails by throwing shows why instead of ending the program.
    QMetaObject::invokeMethod(
        context_,
        [fn = std::move(fn)] {
            // Qt does not support exceptions passing through its event loop, so they have to be
            // caught inside the queued call.
            try {
                fn();
            } catch (const std::exception& e) {
                QMessageBox::critical(QApplication::activeWindow(), "Error", QString::fromUtf8(e.what()));
            }
        },
        Qt::QueuedConnection);
}

void QtEventLoop::ProcessPendingEvents() { QCoreApplication::processEvents(); }
