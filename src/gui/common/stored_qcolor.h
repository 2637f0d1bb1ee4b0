#pragma once
// Stored colour values (0x00BBGGRR or a system colour) as Qt colours.
#include <QColor>
#include <QPalette>
#include <cstdint>

// System colours take the palette's matching role, so the view follows the desktop theme.
QColor StoredToQColor(int32_t stored, const QPalette& palette);
