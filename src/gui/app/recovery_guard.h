#pragma once
// Keeps the window's unsaved cue list in a recovery copy (written within a second of each
// change, removed when the list is written or discarded and at a normal end), offers a
// copy a crashed or killed run left, and turns SIGTERM and SIGHUP into a clean end that
// keeps the copy.
#include <QObject>
#include <QTimer>
#include <string>

#include "app/recovery.h"

class App;
class QSocketNotifier;
class TForm1;

class RecoveryGuard : public QObject {
    Q_OBJECT
public:
    explicit RecoveryGuard(TForm1& form, const std::string& folder = DefaultStateFolder());
    ~RecoveryGuard() override;

    const RecoveryKeeper& Keeper() const { return keeper_; }
    // The end a signal asks for: the copy written and kept, the window closed.
    void EndBySignal();

private:
    void Tick();
    void OfferLeftover();

    TForm1& form_;
    App& app_;
    RecoveryKeeper keeper_;
    QTimer timer_;
    QSocketNotifier* signals_ = nullptr;
    bool offered_ = false;
    bool ended_ = false;
};
