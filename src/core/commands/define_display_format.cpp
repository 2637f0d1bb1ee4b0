#include "commands/define_display_format.h"

#include "app/app.h"
#include "view/display_format.h"

void DefineDisplayFormat(App& app)
{
    DISPLAYFORMAT format = app.Config.Format;
    // Preset changes made in the dialog stay even when it is cancelled.
    if (!app.Ui.DisplayFormatDialog(format, app.Config.Presets))
        return;
    app.Config.Format = WithDigitsInRange(FormatOfPreset(format));
    app.RenderCueList(false);
}
