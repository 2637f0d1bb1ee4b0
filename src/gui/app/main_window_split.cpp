// The main window's split and join commands.
#include <QAction>
#include <QMenu>

#include "app/app.h"
#include "commands/split_files.h"
#include "gui/app/main_window.h"
#include "gui/edit/edit_page.h"

void TForm1::BuildSplitMenus(QMenu* file)
{
    // What was typed into the edit panel counts, as for every command.
    auto run = [this](void (*command)(App&)) {
        return [this, command] {
            editPage_->CommitFields();
            Guarded(this, [this, command] { command(*app_); });
        };
    };
    file->addSeparator();
    menuSplit_ = AddAction(file, "MenuSplit", "Sp&lit into track files...");
    connect(menuSplit_, &QAction::triggered, this, run(SplitIntoTrackFiles));
    connect(editPage_, &EditPage::splitRequested, menuSplit_, &QAction::trigger);
    menuJoin_ = AddAction(file, "MenuJoin", "&Join files...");
    connect(menuJoin_, &QAction::triggered, this, run(JoinFiles));
}

void TForm1::ApplySplitStates(const CommandStates& s)
{
    menuSplit_->setEnabled(s.Split);
    menuJoin_->setEnabled(s.Join);
}
