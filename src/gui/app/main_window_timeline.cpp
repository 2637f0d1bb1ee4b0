// The window's timeline commands: cues marked while playing (M and the Mark button: a
// press is a point, a press held over half a second a range up to the release), the
// strip's zoom keys, the snap items and File > Recent files.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>

#include "commands/dispatch.h"
#include "commands/editing.h"
#include "commands/snapping.h"
#include "gui/app/main_window.h"
#include "gui/common/qt_text.h"
#include "gui/edit/edit_page.h"
#include "gui/player/player_controls.h"
#include "gui/wave/waveform_strip.h"

namespace {
constexpr qint64 HoldForRangeMs = 500;

// Tells the release of a key, wherever the focus is.
class KeyReleaseWatcher : public QObject {
public:
    KeyReleaseWatcher(QObject* parent, int key, std::function<void()> released)
        : QObject(parent), key_(key), released_(std::move(released))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyRelease) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == key_ && !key->isAutoRepeat())
                released_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int key_;
    std::function<void()> released_;
};
}  // namespace

void TForm1::ConnectTimeline()
{
    QAction* drop = Action("MenuDropCue");
    drop->setAutoRepeat(false);
    connect(drop, &QAction::triggered, this, [this] { BeginDrop(); });
    dropKeyWatcher_ = new KeyReleaseWatcher(this, Qt::Key_M, [this] { EndDrop(); });
    qApp->installEventFilter(dropKeyWatcher_);
    // Beside the player: the same, pressed and released with the mouse or Space.
    dropButton_ = new QPushButton("Mark", buttonPanel_);
    dropButton_->setObjectName("ButtonDropCue");
    dropButton_->setToolTip("Mark a cue at the play position (M); held: a range up to the release");
    dropButton_->setAccessibleName("Mark a cue at the play position");
    dropButton_->setGeometry(6, player_->Bottom(), 75, 25);
    dropButton_->setFocusPolicy(Qt::TabFocus);
    connect(dropButton_, &QPushButton::pressed, this, [this] { BeginDrop(); });
    connect(dropButton_, &QPushButton::released, this, [this] { EndDrop(); });
    buttonPanel_->setMinimumHeight(player_->Bottom() + 30);

    connect(Action("MenuZoomToFit"), &QAction::triggered, waveform_, &WaveformStrip::ZoomToFit);
    connect(Action("MenuZoomToCue"), &QAction::triggered, this,
            [this] { waveform_->ZoomToCue(waveform_->CurrentCue()); });

    // The rows' commands store the choice; both items then show it.
    for (const char* name : {"MenuSnapZeroCrossings", "MenuSnapCdFrames"})
        connect(Action(name), &QAction::triggered, this, [this] { ShowSnapChecks(); });
    ShowSnapChecks();

    QMenu* recent = Action("MenuRecentFiles")->menu();
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { FillRecentFiles(recent); });
    FillRecentFiles(recent);
}

void TForm1::BeginDrop()
{
    if (dropping_)
        return;
    dropping_ = true;
    dropBegin_ = app_->PlayerReadout.PositionForEdit;
    dropRate_ = app_->PlayerReadout.RateForEdit;
    dropClock_.start();
}

void TForm1::EndDrop()
{
    if (!dropping_)
        return;
    dropping_ = false;
    const int64_t end = dropClock_.elapsed() > HoldForRangeMs ? app_->PlayerReadout.PositionForEdit : -1;
    editPage_->CommitFields();
    Guarded(this, [&] { DropCue(*app_, dropBegin_, end, dropRate_); });
}

void TForm1::ShowSnapChecks()
{
    const CueSnap snap = SnapSetting(*app_);
    Action("MenuSnapZeroCrossings")->setChecked(snap == CueSnap::ZeroCrossings);
    Action("MenuSnapCdFrames")->setChecked(snap == CueSnap::CdFrames);
}

void TForm1::FillRecentFiles(QMenu* menu)
{
    menu->clear();
    int n = 0;
    for (const std::string& path : app_->Config.RecentFiles) {
        const QString name = StoredToQString(path);
        QAction* item = menu->addAction(QString("&%1 %2").arg(++n % 10).arg(name));
        item->setObjectName(QString("MenuRecentFile%1").arg(n));
        // A file that is gone stays listed, greyed.
        item->setEnabled(QFileInfo::exists(name));
        connect(item, &QAction::triggered, this, [this, path] {
            editPage_->CommitFields();
            Guarded(this, [&] { DropFiles(*app_, {path}); });
        });
    }
    if (n == 0)
        menu->addAction("(none)")->setEnabled(false);
}
