#pragma once
// Colours as the settings file stores them: 0x00BBGGRR, or a system colour
// (high bit set, low byte = the system colour's index).
#include <cstdint>

bool IsSystemColor(int32_t stored);
int SystemColorIndex(int32_t stored);
// 0xRRGGBB; a system colour gives the usual default of that colour.
uint32_t StoredColorToRgb(int32_t stored);
// 0xRRGGBB as stored (0x00BBGGRR).
int32_t RgbToStoredColor(uint32_t rgb);
// The system colours a front end maps to its own palette.
enum SystemColor { SysColorWindow = 5, SysColorWindowText = 8, SysColorHighlight = 13,
                   SysColorHighlightText = 14, SysColorBtnFace = 15, SysColorBtnText = 18,
                   SysColorGrayText = 17 };
