/*
 * Converts colours between the stored form, with red in the low byte, and 0xRRGGBB; system colours
 * come from a fixed table, so the result does not follow the running system's theme.
 */
#include "view/stored_color.h"

#include "settings/settings_store.h"

namespace {

// Usual defaults of the system colours 0..30, 0xRRGGBB.
const uint32_t SystemDefaults[31] = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0xB5B5B5, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0};

}  // namespace

bool IsSystemColor(int32_t stored) { return (stored & SystemColorFlag) != 0; }

int SystemColorIndex(int32_t stored) { return stored & 0xFF; }

uint32_t StoredColorToRgb(int32_t stored)
{
    if (IsSystemColor(stored)) {
        const int index = SystemColorIndex(stored);
        // The index can be as high as 255 while the table ends at 30; larger ones give white.
        return index < 31 ? SystemDefaults[index] : 0xFFFFFF;
    }
    const auto v = static_cast<uint32_t>(stored);
    const uint32_t r = v & 0xFF, g = (v >> 8) & 0xFF, b = (v >> 16) & 0xFF;
    return (r << 16) | (g << 8) | b;
}

int32_t RgbToStoredColor(uint32_t rgb)
{
    // The top byte is dropped, so 0xFF112233 gives 0x00332211 and not a system colour.
    const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return static_cast<int32_t>((b << 16) | (g << 8) | r);
}
