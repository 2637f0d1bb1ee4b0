// The main window's menus, keys and buttons, built from the command table, and the
// enabled states the core computes applied to them.
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <map>

#include "commands/command_table.h"
#include "commands/help.h"
#include "gui/app/main_window.h"
#include "gui/common/qt_text.h"
#include "gui/edit/edit_page.h"
#include "gui/player/player_controls.h"
#include "gui/settings/about.h"
#include "gui/view/view_page.h"

// The returned function runs long after this call ends, so it holds its own copy of the command.
// The commit happens outside Guarded, which covers the command alone.
std::function<void()> TForm1::Command(std::function<void(App&)> command)
{
    // Every command first stores what was typed into the edit panel.
    return [this, command] {
        editPage_->CommitFields();
        Guarded(this, [this, &command] { command(*app_); });
    };
}

// Finds what AddCommandItem has entered, so it is of use once the menus are filled. An unknown
// name gives null, which callers here mostly use unchecked: renaming a row in the table means
// renaming it in the lookups too. Actions made directly with AddAction, such as
// MenuDefineDisplayFormat, are not in the map.
QAction* TForm1::Action(const char* objectName) const
{
    auto found = actions_.find(objectName);
    return found == actions_.end() ? nullptr : found->second;
}

void TForm1::AddCommandItem(QMenu* menu, const CommandRow& row, std::map<CommandMenu, QMenu*>& menus)
{
    if (row.SeparatorBefore)
        menu->addSeparator();
    // A submenu row ends here: its Run and shortcuts play no part. Entering the new menu under
    // row.Opens is what lets BuildMenus put that menu's own rows into it later.
    if (row.Kind == CommandKind::Submenu) {
        QMenu* sub = menu->addMenu(row.Caption);
        sub->menuAction()->setObjectName(row.ObjectName);
        sub->setObjectName(QString(row.ObjectName) + "Menu");
        // The submenu is stored by its menu action, so Action(name)->menu() leads back to it, as
        // BuildMenus does for MenuEditor.
        actions_[row.ObjectName] = sub->menuAction();
        if (row.Opens != CommandMenu::None)
            menus[row.Opens] = sub;
        return;
    }
    QAction* action = AddAction(menu, row.ObjectName, row.Caption,
                                row.Shortcuts.empty() ? QKeySequence() : QKeySequence(row.Shortcuts.front().c_str()));
    if (row.Shortcuts.size() > 1) {
        QList<QKeySequence> keys;
        for (const std::string& key : row.Shortcuts)
            keys.push_back(QKeySequence(key.c_str()));
        // Replaces the single key given to AddAction with the full list; the first key stays the
        // primary one.
        action->setShortcuts(keys);
    }
    action->setCheckable(row.Kind == CommandKind::Checkable);
    // Rows without Run are connected by name elsewhere, as MenuExit is in ConnectWindowCommands.
    if (row.Run)
        connect(action, &QAction::triggered, this, Command(row.Run));
    actions_[row.ObjectName] = action;
}

void TForm1::BuildMenus()
{
    std::map<CommandMenu, QMenu*> menus;
    for (const CommandMenuTitle& title : CommandMenus()) {
        // The lookup creates a null entry when the menu is not known yet. A submenu's title must
        // therefore come after the menu whose row opens it, or it would get a menu of its own in
        // the bar.
        QMenu* menu = menus[title.Menu];
        if (!menu) {
            // The hidden menu only holds keys that work anywhere in the window.
            menu = title.Menu == CommandMenu::Hidden ? new QMenu(title.Caption, this) : menuBar()->addMenu(title.Caption);
            menus[title.Menu] = menu;
        }
        for (const CommandRow& row : CommandTable())
            if (row.Menu == title.Menu)
                AddCommandItem(menu, row, menus);
    }
    // The steps from here on find their items through Action, so the table's rows must all be in
    // place. BuildButtons precedes BuildPlayer, which needs buttonsBottom_ and buttonEditor_.
    ConnectWindowCommands();
    BuildExtAppMenus(Action("MenuEditor")->menu());
    BuildPreferenceMenus(Action("MenuDisplayFormat")->menu());
    BuildWaveform();
    ConnectEditing();
    BuildButtons();
    BuildPlayer();
    ConnectTimeline();
}

void TForm1::ConnectWindowCommands()
{
    // Needs no Command wrapper, since closeEvent commits the fields itself.
    connect(Action("MenuExit"), &QAction::triggered, this, &QWidget::close);
    connect(Action("MenuShowTips"), &QAction::triggered, this, Command([](App& app) {
                OpenManual(app, QCoreApplication::applicationDirPath().toStdString());
            }));
    connect(Action("MenuAbout"), &QAction::triggered, this, [this] { RunAboutBox(this); });
    // The page's requests trigger the menu items, so the menu, the key and the page share one path
    // with its commit and error message.
    connect(editPage_, &EditPage::findTracksRequested, Action("MenuFindTracks"), &QAction::trigger);
    connect(editPage_, &EditPage::splitRequested, Action("MenuSplit"), &QAction::trigger);
}

void TForm1::BuildButtons()
{
    std::vector<const CommandRow*> rows;
    for (const CommandRow& row : CommandTable())
        if (row.ButtonName)
            rows.push_back(&row);
    // Stable, so buttons with equal ButtonOrder keep the table's order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const CommandRow* a, const CommandRow* b) { return a->ButtonOrder < b->ButtonOrder; });
    QStyle* st = style();
    int top = 8;
    for (const CommandRow* row : rows) {
        // A row outside the menus has no action, so its button runs the command directly below.
        // For other rows the button triggers the action; connecting Run as well would execute the
        // command twice.
        QAction* action = row->Menu == CommandMenu::None ? nullptr : Action(row->ObjectName);
        QPushButton* button =
            AddButton(row->ButtonName, row->ButtonCaption, QString::fromStdString(row->ButtonHint), top, action);
        // Buttons 25 high with gaps of 5: three of them sit at 8, 38 and 68, and buttonsBottom_
        // becomes 98, where the player's controls begin.
        top += 30;
        if (!action && row->Run)
            connect(button, &QPushButton::clicked, this, Command(row->Run));
        switch (row->Icon) {
        case ButtonIcon::Open: button->setIcon(st->standardIcon(QStyle::SP_DialogOpenButton)); break;
        case ButtonIcon::Import: button->setIcon(st->standardIcon(QStyle::SP_ArrowLeft)); break;
        case ButtonIcon::Export: button->setIcon(st->standardIcon(QStyle::SP_ArrowRight)); break;
        case ButtonIcon::None: break;
        }
        if (row->Enabled)
            stateBound_.push_back({row->Enabled, button, nullptr});
        buttons_[row->ButtonName] = button;
    }
    buttonsBottom_ = top;
    // Menu items get bindings of their own, so a row with both a button and an item has two
    // entries under the same rule, each with one of the pointers null.
    for (const CommandRow& row : CommandTable())
        if (row.Enabled && row.Menu != CommandMenu::None)
            stateBound_.push_back({row.Enabled, nullptr, Action(row.ObjectName)});
    // The table must hold a button of this name: the lookup would otherwise yield null, and
    // BuildExtAppButton uses it at once.
    buttonEditor_ = buttons_["ButtonEditor"];
    BuildExtAppButton();
}

void TForm1::BuildPlayer()
{
    App& app = *app_;
    // The player asks this function for the page and the cue, so it needs no knowledge of the
    // tabs. Only the Edit page supplies a row; the others give -1.
    player_ = new CuePlayerControls(app, services_->Audio, buttonPanel_, buttonsBottom_, [this] {
        if (pages_->currentWidget() == viewPage_)
            return std::pair{CuePage::View, -1};
        if (pages_->currentWidget() == editPage_)
            return std::pair{CuePage::Edit, editPage_->CurrentRow()};
        return std::pair{CuePage::Other, -1};
    });
    player_->WatchView(viewPage_->TextEdit());
    setTabOrder(buttonEditor_, player_->ButtonPlay);
    connect(Action("MenuStartStopPlaying"), &QAction::triggered, player_, &CuePlayerControls::StartStopPlaying);
    connect(Action("MenuPlayNormal"), &QAction::triggered, player_, &CuePlayerControls::PlayNormal);
    connect(Action("MenuPlayExtended"), &QAction::triggered, player_, &CuePlayerControls::PlayExtended);
    connect(editPage_->PopupMenuStringGrid_PlayCueNormal, &QAction::triggered, player_, &CuePlayerControls::PlayNormal);
    connect(editPage_->PopupMenuStringGrid_PlayCueExtended, &QAction::triggered, player_,
            &CuePlayerControls::PlayExtended);
    connect(editPage_, &EditPage::gridDoubleClicked, player_, &CuePlayerControls::PlayUnderCursor);
    connect(viewPage_->PopupMenuViewWindow_PlayCueNormal, &QAction::triggered, player_, &CuePlayerControls::PlayNormal);
    connect(viewPage_->PopupMenuViewWindow_PlayCueExtended, &QAction::triggered, player_,
            &CuePlayerControls::PlayExtended);
    // The view's menu offers the window's text commands besides playing.
    QMenu* viewMenu = viewPage_->PopupMenuViewWindow;
    viewMenu->addSeparator();
    // The same actions as in the main menus, not copies, so their enabled state holds in both
    // places.
    viewMenu->addActions({Action("MenuCopySel"), Action("MenuCopy")});
    viewMenu->addSeparator();
    viewMenu->addActions({Action("MenuSaveTextFile"), Action("MenuPrint")});
    // Keeps the window from becoming too low for the player's last control.
    buttonPanel_->setMinimumHeight(player_->Bottom());
}

// Each rule is a pointer to a bool member of CommandStates, so s.*Rule reads the state that
// belongs to that button or item. Must not run before BuildMenus is done, as the slots, MenuUndo,
// MenuRedo and player_ are used unchecked.
void TForm1::ApplyCommandStates(const CommandStates& s)
{
    for (const StateBinding& bound : stateBound_) {
        if (bound.Button)
            bound.Button->setEnabled(s.*bound.Rule);
        if (bound.Item)
            bound.Item->setEnabled(s.*bound.Rule);
    }
    // Alt+1 ... Alt+0 would otherwise still choose a slot with no file to start it on.
    for (QAction* slot : menuExtApps_)
        slot->setEnabled(s.Editor);
    QAction* undo = Action("MenuUndo");
    // With UndoWhat "Delete" the item reads "Undo Delete"; with nothing to undo it falls back to
    // the bare word.
    undo->setText(s.Undo ? "&Undo " + StoredToQString(s.UndoWhat) : QString("&Undo"));
    // R is Read's letter in this menu.
    Action("MenuRedo")->setText(s.Redo ? "R&edo " + StoredToQString(s.RedoWhat) : QString("R&edo"));
    player_->ApplyCommandStates(s);
    editPage_->SetEditStates(s);
}
