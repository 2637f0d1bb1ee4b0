#pragma once
// The ten external application slots: their labels, names and menu captions.
#include <array>
#include <string>

#include "settings/settings_store.h"

constexpr int ExternalApplicationSlots = 10;

// Slots 0..9 are labelled 1..9 and 0, as the keys Alt+1 .. Alt+0.
char ExtAppLabelDigit(int index);

// The slot's name; without one, its program's file name without the extension.
std::string ExtAppDisplayName(const std::string& path, const std::string& name);

// "&<digit> <display name>" for both menus.
std::string ExtAppCaption(const Settings& settings, int index);

// The question asked for a slot without a program.
std::string ExtAppNotConfiguredText(int index);

// The file name without its extension (the text from the last dot on removed).
std::string FileTitle(const std::string& path);

struct ExtAppSlot {
    std::string Path, Args, Name;
    bool operator==(const ExtAppSlot&) const = default;
};
// Slot 0..9; the settings keep them under their label digits.
ExtAppSlot GetExtAppSlot(const Settings& settings, int index);
void SetExtAppSlot(Settings& settings, int index, const ExtAppSlot& slot);
// The default slot, 0 when the stored number is out of range.
int DefaultExtAppSlot(const Settings& settings);

// A slot filled from a chosen program file: the file, the file quoted as argument, its title.
ExtAppSlot ExtAppFromChosenProgram(const std::string& program);

extern const char* const DefaultExtAppArguments;
