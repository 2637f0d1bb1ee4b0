#pragma once
// The settings dialog and the external applications, as commands of the main window.
#include "settings/settings_dialog.h"

class App;

// Shows the settings with `page` in front; afterwards the appearance reaches the
// windows and a changed capacity value is announced for the next start.
void RunSettingsDialog(App& app, SettingsPage page);

// Starts the default slot's program on the selected audio file; an empty slot asks
// to configure one and starts whichever slot is the default afterwards.
void StartExternalApplication(App& app);
// Makes the slot the default and starts it.
void ChooseExternalApplication(App& app, int index);
