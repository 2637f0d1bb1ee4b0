// The settings dialog's marker colours: a colour per cue type, shown on the waveform strip
// and in the grid's type column, kept in the settings only.
#include <QApplication>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <array>

#include "gui/common/stored_qcolor.h"
#include "gui/settings/settings.h"
#include "view/stored_color.h"

namespace {
// The order must match CueColors() and the two button arrays, because one index picks the name,
// the stored colour and both buttons. The names also end the object names, as in
// ButtonCueColorBasic.
constexpr std::array<const char*, 4> TypeNames{"Basic", "Beat", "Track", "Index"};
}  // namespace

// Gives pointers into the live settings, not copies, so a write through one changes the setting at
// once.
std::array<int32_t*, 4> TFormSettings::CueColors()
{
    Settings& v = data_.Values;
    return {&v.CueColorBasic, &v.CueColorBeat, &v.CueColorTrack, &v.CueColorIndex};
}

QWidget* TFormSettings::BuildCueColorsGroup(QWidget* page)
{
    auto* box = new QGroupBox("Marker colours", page);
    box->setObjectName("GroupCueColors");
    auto* grid = new QGridLayout(box);
    for (size_t i = 0; i < TypeNames.size(); ++i) {
        const QString type = TypeNames[i];
        auto* choose = new QPushButton(type + "...", box);
        choose->setObjectName("ButtonCueColor" + type);
        choose->setAccessibleName(type + " cue colour");
        choose->setToolTip("The colour of " + type + " cues on the waveform and in the grid's type column");
        auto* none = new QPushButton("No colour", box);
        none->setObjectName("ButtonCueNoColor" + type);
        none->setAccessibleName(type + " cues: no colour");
        ButtonCueColor[i] = choose;
        ButtonCueNoColor[i] = none;
        // Two types share a row and each takes two columns: index 3 (Index) gives row 1, column 2,
        // with its "No colour" button in column 3.
        const int row = static_cast<int>(i / 2), column = static_cast<int>(i % 2) * 2;
        grid->addWidget(choose, row, column);
        grid->addWidget(none, row, column + 1);
        connect(choose, &QPushButton::clicked, this, [this, i] {
            int32_t& stored = *CueColors()[i];
            const QPalette palette = QApplication::palette();
            // NoCueColor is a marker and not a colour to convert, so the picker then starts from
            // the palette's text colour.
            const QColor start = stored == Settings::NoCueColor ? palette.color(QPalette::Text)
                                                                : StoredToQColor(stored, palette);
            const QColor chosen = QColorDialog::getColor(start, this, QString(TypeNames[i]) + " cue colour");
            // A cancelled picker returns an invalid colour; the stored value must then stay as it
            // was.
            if (!chosen.isValid())
                return;
            // The mask drops the alpha byte, which rgb() sets to 255: 0xFFRRGGBB becomes
            // 0x00RRGGBB.
            stored = RgbToStoredColor(chosen.rgb() & 0xFFFFFF);
            ShowCueColors();
        });
        connect(none, &QPushButton::clicked, this, [this, i] {
            *CueColors()[i] = Settings::NoCueColor;
            ShowCueColors();
        });
    }
    return box;
}

// Run this after a stored colour changes, and only once BuildCueColorsGroup has filled the button
// arrays, which hold null until then.
void TFormSettings::ShowCueColors()
{
    const QPalette palette = QApplication::palette();
    const std::array<int32_t*, 4> colors = CueColors();
    for (size_t i = 0; i < colors.size(); ++i) {
        const bool none = *colors[i] == Settings::NoCueColor;
        QPixmap swatch(16, 16);
        swatch.fill(none ? Qt::transparent : StoredToQColor(*colors[i], palette));
        ButtonCueColor[i]->setIcon(QIcon(swatch));
        // An icon tells a screen reader nothing, so the colour is also given as text in the form
        // #rrggbb.
        const QString shown = none ? QString("no colour") : StoredToQColor(*colors[i], palette).name();
        ButtonCueColor[i]->setAccessibleDescription(shown);
    }
}
