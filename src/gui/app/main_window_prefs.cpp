// The Preferences menu, the display format presets and the external applications
// of the main window.
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QPushButton>

#include "commands/define_display_format.h"
#include "commands/preferences.h"
#include "gui/app/main_window.h"
#include "gui/common/qt_text.h"
#include "settings/external_apps.h"
#include "view/display_format.h"

// The Define item is made once and stays as the fixed point before which each rebuild inserts the
// presets. Rebuilding whenever the menu opens picks up presets changed since.
void TForm1::BuildPreferenceMenus(QMenu* displayFormat)
{
    menuDisplayFormat_ = displayFormat;
    menuDefineDisplayFormat_ = AddAction(menuDisplayFormat_, "MenuDefineDisplayFormat", "&Define...");
    connect(menuDefineDisplayFormat_, &QAction::triggered, this,
            [this] { Guarded(this, [this] { DefineDisplayFormat(*app_); }); });
    connect(menuDisplayFormat_, &QMenu::aboutToShow, this, &TForm1::RebuildDisplayFormatMenu);
    RebuildDisplayFormatMenu();
}

void TForm1::RebuildDisplayFormatMenu()
{
    for (QAction* a : menuDisplayFormat_->actions())
        if (a != menuDefineDisplayFormat_) {
            menuDisplayFormat_->removeAction(a);
            // Removed from the menu at once but deleted from the event loop, so an action still
            // handling its signal is not destroyed under it.
            a->deleteLater();
        }
    const std::vector<DISPLAYFORMAT>& presets = app_->Config.Presets;
    const int match = MatchingPreset(presets, app_->Config.Format);
    auto* group = new QActionGroup(menuDisplayFormat_);
    group->setExclusive(true);
    // The order affects display alone: index remains the preset's place in Config.Presets, which
    // the check mark and ApplyPreset both use.
    for (int index : PresetMenuOrder(presets, app_->Collation)) {
        // A preset name shows as typed: "&" is no mnemonic here.
        QString caption = StoredToQString(presets[size_t(index)].FormatName);
        // A preset named "A & B" becomes "A && B", which the menu draws as "A & B".
        caption.replace("&", "&&");
        auto* item = new QAction(caption, group);
        item->setCheckable(true);
        item->setChecked(index == match);
        item->setData(index);
        connect(item, &QAction::triggered, this,
                [this, index] { Guarded(this, [this, index] { app_->ApplyPreset(index); }); });
        menuDisplayFormat_->insertAction(menuDefineDisplayFormat_, item);
    }
    // Not the Define item, so the next rebuild clears it away with the presets.
    menuDisplayFormat_->insertSeparator(menuDefineDisplayFormat_);
}

void TForm1::BuildExtAppMenus(QMenu* extApps)
{
    menuExtApp_ = extApps;
    menuEditor_ = menuExtApp_->menuAction();
    popupMenuExtApp_ = new QMenu(this);
    popupMenuExtApp_->setObjectName("PopupMenuExtApp");
    // Each slot has an item in both menus. An exclusive group allows one checked action, so a
    // shared group could not show the default slot in both.
    auto* group = new QActionGroup(this);
    auto* popupGroup = new QActionGroup(this);
    // The member arrays hold ten items each, so the slot count must not exceed that.
    for (int i = 0; i < ExternalApplicationSlots; ++i) {
        const QChar digit(ExtAppLabelDigit(i));
        // With the digit 3 this gives the name MenuExtApp3, the caption "&3" and the key Alt+3.
        // The popup's twin gets no key, since the same key on two actions would be ambiguous and
        // trigger neither. RefreshExternalApplicationMenus replaces these captions when a menu
        // opens.
        menuExtApps_[i] = AddAction(menuExtApp_, qPrintable(QString("MenuExtApp") + digit), QString("&") + digit,
                                    QKeySequence(QString("Alt+") + digit));
        popupMenuExtApps_[i] = popupMenuExtApp_->addAction(QString("&") + digit);
        popupMenuExtApps_[i]->setObjectName(QString("PopupMenuExtApp") + digit);
        for (QAction* a : {menuExtApps_[i], popupMenuExtApps_[i]}) {
            a->setCheckable(true);
            (a == menuExtApps_[i] ? group : popupGroup)->addAction(a);
            connect(a, &QAction::triggered, this,
                    [this, i] { Guarded(this, [this, i] { ChooseExternalApplication(*app_, i); }); });
        }
    }
    auto configure = [this] { Guarded(this, [this] { RunSettingsDialog(*app_, SettingsPage::ExtAppl); }); };
    menuExtApp_->addSeparator();
    AddAction(menuExtApp_, "MenuExtApp_Configure", "&Configure...");
    // Takes the item just added, so nothing may be added to the menu between these two lines.
    connect(menuExtApp_->actions().last(), &QAction::triggered, this, configure);
    popupMenuExtApp_->addSeparator();
    QAction* popupConfigure = popupMenuExtApp_->addAction("&Configure...");
    popupConfigure->setObjectName("PopupMenuExtApp_Configure");
    connect(popupConfigure, &QAction::triggered, this, configure);
    connect(menuExtApp_, &QMenu::aboutToShow, this, &TForm1::RefreshExternalApplicationMenus);
    connect(popupMenuExtApp_, &QMenu::aboutToShow, this, &TForm1::RefreshExternalApplicationMenus);
}

void TForm1::BuildExtAppButton()
{
    buttonEditor_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in the button's coordinates, while popup expects those of the screen.
    connect(buttonEditor_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popupMenuExtApp_->popup(buttonEditor_->mapToGlobal(at)); });
}

void TForm1::RefreshExternalApplicationMenus()
{
    const Settings& c = app_->Config;
    const int chosen = DefaultExtAppSlot(c);
    for (int i = 0; i < ExternalApplicationSlots; ++i) {
        const QString caption = StoredToQString(ExtAppCaption(c, i));
        for (QAction* a : {menuExtApps_[i], popupMenuExtApps_[i]}) {
            a->setText(caption);
            // setChecked does not emit triggered, so marking the default slot here does not choose
            // an application.
            a->setChecked(i == chosen);
        }
    }
}
