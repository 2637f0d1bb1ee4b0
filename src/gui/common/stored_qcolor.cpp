/*
 * Turns a stored colour into a Qt colour, by palette role where a system colour has one here.
 */
#include "gui/common/stored_qcolor.h"

#include "view/stored_color.h"

QColor StoredToQColor(int32_t stored, const QPalette& palette)
{
    if (IsSystemColor(stored)) {
        switch (SystemColorIndex(stored)) {
        case SysColorWindow: return palette.color(QPalette::Base);
        case SysColorWindowText: return palette.color(QPalette::Text);
        case SysColorHighlight: return palette.color(QPalette::Highlight);
        case SysColorHighlightText: return palette.color(QPalette::HighlightedText);
        case SysColorBtnFace: return palette.color(QPalette::Button);
        case SysColorBtnText: return palette.color(QPalette::ButtonText);
        case SysColorGrayText: return palette.color(QPalette::Disabled, QPalette::Text);
        // A system colour without a role here leaves the switch and is converted below, like a
        // plain value.
        default: break;
        }
    }
    return QColor::fromRgb(StoredColorToRgb(stored));
}
