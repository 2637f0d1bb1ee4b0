#include "gui/app/recovery_guard.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include "app/app.h"
#include "base/paths.h"
#include "commands/dispatch.h"
#include "gui/app/main_window.h"
#include "riff/riff_file.h"

namespace {
constexpr int TickMs = 500;  // a change is in the copy within about this and its write
int signalPipe[2] = {-1, -1};

// Only what is safe in a signal handler: one byte to the event loop.
void OnTerminatingSignal(int)
{
    const char byte = 1;
    (void)!::write(signalPipe[1], &byte, 1);
}

bool CatchTerminatingSignals()
{
    if (signalPipe[0] < 0) {
        if (::pipe(signalPipe) != 0)
            return false;
        for (int fd : signalPipe) {
            ::fcntl(fd, F_SETFD, FD_CLOEXEC);
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    struct sigaction action {};
    action.sa_handler = OnTerminatingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGHUP, &action, nullptr) == 0;
}
}  // namespace

RecoveryGuard::RecoveryGuard(TForm1& form, const std::string& folder)
    : form_(form), app_(form.Document()), keeper_(LocalFiles(), folder)
{
    app_.EditedChanged = [this](bool edited) {
        // Written or discarded: the copy goes at once, not at the next tick.
        if (!edited)
            keeper_.Update(app_);
    };
    connect(&timer_, &QTimer::timeout, this, &RecoveryGuard::Tick);
    timer_.start(TickMs);
    if (CatchTerminatingSignals()) {
        signals_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
        connect(signals_, &QSocketNotifier::activated, this, [this] {
            char bytes[16];
            while (::read(signalPipe[0], bytes, sizeof bytes) > 0) {
            }
            EndBySignal();
        });
    }
}

RecoveryGuard::~RecoveryGuard()
{
    app_.EditedChanged = nullptr;
    if (!ended_)
        keeper_.End(false);
}

void RecoveryGuard::Tick()
{
    // Not before the window has started (settings read, command line done).
    if (app_.SettingsPath.empty() || ended_)
        return;
    if (!offered_) {
        offered_ = true;
        if (!app_.CloseRequested)
            OfferLeftover();
    }
    keeper_.Update(app_);
}

void RecoveryGuard::OfferLeftover()
{
    const auto list = keeper_.ClaimLeftover();
    if (!list)
        return;
    const std::string& file = list->WavFileName.empty() ? list->AudioFileName : list->WavFileName;
    const std::string text = "Sonomarkrix was not closed properly. Restore the unsaved Cue List of '" +
                             FileNamePart(file) + "' (" + std::to_string(list->Cues.size()) + " Cues)?";
    if (app_.Ui.MessageBox(text, "Sonomarkrix", MbIcon::Question, MbButtons::YesNo) != MbResult::Yes)
        return;  // kept until this run's own copy replaces it
    RestoreRecoveredList(app_, *list);
    keeper_.Update(app_, true);
}

void RecoveryGuard::EndBySignal()
{
    if (ended_)
        return;
    keeper_.Update(app_, true);
    keeper_.End(true);
    ended_ = true;
    timer_.stop();
    // The copy holds the edits now: the window closes without asking about them.
    app_.SetCueListEdited(false);
    form_.close();
    QCoreApplication::quit();
}
