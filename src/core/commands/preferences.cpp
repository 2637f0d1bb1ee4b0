/*
 * Runs the settings dialog and starts a configured program on the selected audio file. The dialog
 * works on a data object built from the configuration, which is applied back when it closes and
 * whenever its save callback runs. Starting a program reads the default slot and, while that slot
 * is empty, leads through the same dialog.
 */
#include "commands/preferences.h"

#include "app/app.h"
#include "app/shell_start.h"
#include "settings/external_apps.h"

namespace {
CapacityInEffect InEffect(const App& app)
{
    return {app.MaxCues, app.WaveBuffersInEffect, app.WaveBufferSizeInEffect};
}
}

void RunSettingsDialog(App& app, SettingsPage page)
{
    SettingsDialogData data = SettingsDialogFor(app.Config, InEffect(app), page);
    data.Devices = app.Player.ListWaveOutDevices();
    data.DecimalSeparator = app.DecimalSeparator;
    // The callback saves while the dialog is still open; its restart answer is dropped, because
    // the apply after the dialog gives the one that is shown.
    data.SaveNow = [&app](const SettingsDialogData& now) {
        ApplySettingsDialog(app.Config, now, InEffect(app));
        app.SaveSettingsNow();
    };
    app.Ui.SettingsDialog(data);
    const bool restart = ApplySettingsDialog(app.Config, data, InEffect(app));
    app.Ui.ApplyAppearance(app.Config);
    if (restart)
        app.Ui.MessageBox("Some of the changes you made will not take effect until Sonomarkrix is restarted.",
                          "Information", MbIcon::Information, MbButtons::Ok);
}

void StartExternalApplication(App& app)
{
    if (app.WavFileName.empty())
        return;
    // Each round reads the default slot again, since the dialog may have changed it. A start,
    // successful or not, or any answer but Yes ends the loop.
    for (;;) {
        const int index = DefaultExtAppSlot(app.Config);
        const ExtAppSlot slot = GetExtAppSlot(app.Config, index);
        if (!slot.Path.empty()) {
            std::string reason;
            if (!ShellStartTemplate(app.ShellPort, slot.Path, slot.Args, app.WavFileName, &reason))
                app.Ui.MessageBox("Can't start '" + slot.Path + "':\n" + reason + ".", "Error", MbIcon::Error,
                                  MbButtons::Ok);
            return;
        }
        if (app.Ui.MessageBox(ExtAppNotConfiguredText(index), "Start external application...", MbIcon::Question,
                              MbButtons::YesNo) != MbResult::Yes)
            return;
        RunSettingsDialog(app, SettingsPage::ExtAppl);
    }
}

void ChooseExternalApplication(App& app, int index)
{
    if (index < 0 || index >= ExternalApplicationSlots)
        return;
    // Both menus mark the default slot when they open.
    app.Config.ExternalApplicationDefault = index;
    StartExternalApplication(app);
}
