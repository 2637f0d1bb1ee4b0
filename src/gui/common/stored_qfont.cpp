#include "gui/common/stored_qfont.h"

#include <QFontDatabase>

#include "gui/common/qt_text.h"

QFont StoredToQFont(const std::string& name, int32_t size, int32_t fallbackSize, const StoredFontStyle& style)
{
    QString family = StoredToQString(name);
    // The built-in defaults come from another desktop; where they are missing the
    // desktop's own font stands in, and the setting keeps its name.
    if ((family == "Arial" || family == "MS Sans Serif") && !QFontDatabase::hasFamily(family))
        family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QFont font(family);
    font.setPointSize(size > 0 ? size : fallbackSize);
    font.setBold(style.Bold);
    font.setItalic(style.Italic);
    font.setUnderline(style.Underline);
    font.setStrikeOut(style.StrikeOut);
    return font;
}
