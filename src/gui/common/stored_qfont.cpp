#include "gui/common/stored_qfont.h"

#include "gui/common/qt_text.h"

QFont StoredToQFont(const std::string& name, int32_t size, int32_t fallbackSize, const StoredFontStyle& style)
{
    QFont font(StoredToQString(name));
    font.setPointSize(size > 0 ? size : fallbackSize);
    font.setBold(style.Bold);
    font.setItalic(style.Italic);
    font.setUnderline(style.Underline);
    font.setStrikeOut(style.StrikeOut);
    return font;
}
