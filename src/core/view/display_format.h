#pragma once
// The list of named display formats: find, match, add or replace, remove, and the
// order of the submenu that offers them.
#include <locale>
#include <string>
#include <vector>

#include "settings/settings_store.h"

constexpr int MaxPresets = 100;

// Digit settings a display format may hold.
constexpr int MinLeadingDigits = 1;
constexpr int MaxLeadingDigits = 10;
constexpr int MinFractionalDigits = 0;
constexpr int MaxFractionalDigits = 10;

// Every field but the name equal: the texts exactly, switches and digits by value.
bool SameFormatFields(const DISPLAYFORMAT& a, const DISPLAYFORMAT& b);

// Index of the first preset with exactly this name (case-sensitive), or -1.
int FindPreset(const std::vector<DISPLAYFORMAT>& presets, const std::string& name);

// Index of the first preset whose fields equal the current format, or -1.
int MatchingPreset(const std::vector<DISPLAYFORMAT>& presets, const DISPLAYFORMAT& current);

// Removes the preset; the later ones move down. An index out of range does nothing.
void RemovePreset(std::vector<DISPLAYFORMAT>& presets, int index);

enum class PresetStored { Added, Replaced, LimitReached };
// Stores `format` under its name: over the preset of exactly that name, or as a new
// last preset while fewer than MaxPresets exist.
PresetStored AddOrReplacePreset(std::vector<DISPLAYFORMAT>& presets, const DISPLAYFORMAT& format);

// The preset's fields as a current format (no name).
DISPLAYFORMAT FormatOfPreset(const DISPLAYFORMAT& preset);

// Preset indices sorted by name with the locale's case-sensitive collation; equal
// names keep their list order.
std::vector<int> PresetMenuOrder(const std::vector<DISPLAYFORMAT>& presets, const std::locale& locale);

// Digit settings forced into their ranges.
DISPLAYFORMAT WithDigitsInRange(DISPLAYFORMAT format);
