#pragma once
// What the settings dialog shows and how its fields become settings again.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "settings/settings_store.h"

enum class SettingsPage { Options, CuePlayer, Appearance, ExtAppl };

struct SettingsDialogData {
    SettingsPage Page = SettingsPage::Options;
    // Every other field edits this copy directly; the dialog has no Cancel.
    Settings Values;
    // The three capacity values as typed; they show the values in effect.
    std::string MaxCuesText;
    std::string WaveBuffersText;
    std::string WaveBufferSizeText;
    std::vector<std::string> Devices;  // wave output names in device order
    char DecimalSeparator = '.';
    // "Save settings now": stores what the dialog holds at that moment.
    std::function<void(const SettingsDialogData&)> SaveNow;
};

struct CapacityInEffect {
    int32_t MaxCues = 1000;
    int32_t WaveBuffers = 2;
    int32_t WaveBufferSize = 65536;
};

SettingsDialogData SettingsDialogFor(const Settings& config, const CapacityInEffect& inEffect, SettingsPage page);

// Takes the dialog's values into `config`. Capacity texts that are not integers give
// their defaults and are then corrected; seconds texts the player could not read keep
// the setting they had. True when a capacity value now differs from the one in effect.
bool ApplySettingsDialog(Settings& config, const SettingsDialogData& data, const CapacityInEffect& inEffect);

// A whole decimal integer (blanks around allowed), or `fallback`.
int32_t IntegerFieldValue(const std::string& text, int32_t fallback);

constexpr int MaxSecondsSetting = 3600;
// Non-negative seconds up to MaxSecondsSetting: digits with at most one point, which
// may be "." or the user's separator. The text may be incomplete ("" or "2.") when
// `partial` is set, as while it is being typed.
bool IsSecondsText(const std::string& text, char decimalSeparator, bool partial = false);
// The same text with the user's separator, as the player reads it.
std::string SecondsTextForPlayer(const std::string& text, char decimalSeparator);
