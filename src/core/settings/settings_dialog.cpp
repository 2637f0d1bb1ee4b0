/*
 * Carries settings into the dialog's data and back. SettingsDialogFor copies the settings and
 * turns the capacity values in effect into text; ApplySettingsDialog takes the edited copy over,
 * restores what the dialog does not show, and checks the typed texts. Its result tells the caller
 * whether a capacity value now differs from the one in use.
 */
#include "settings/settings_dialog.h"

#include <string_view>

#include "settings/ini_file.h"

SettingsDialogData SettingsDialogFor(const Settings& config, const CapacityInEffect& inEffect, SettingsPage page)
{
    // Devices, DecimalSeparator and SaveNow keep their defaults here and are left for the caller
    // to fill.
    SettingsDialogData d;
    d.Page = page;
    d.Values = config;
    d.MaxCuesText = std::to_string(inEffect.MaxCues);
    d.WaveBuffersText = std::to_string(inEffect.WaveBuffers);
    d.WaveBufferSizeText = std::to_string(inEffect.WaveBufferSize);
    return d;
}

int32_t IntegerFieldValue(const std::string& text, int32_t fallback)
{
    const size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos)
        return fallback;
    // Only spaces are trimmed: " 500 " gives 500, while "5 0" gives the fallback.
    const std::string_view number = std::string_view(text).substr(b, text.find_last_not_of(' ') - b + 1);
    int32_t value = 0;
    return ParseInt32(number, value) ? value : fallback;
}

bool IsSecondsText(const std::string& text, char decimalSeparator, bool partial)
{
    int whole = 0;
    size_t intDigits = 0, fracDigits = 0;
    bool point = false, fractionNonZero = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            if (point) {
                ++fracDigits;
                fractionNonZero |= c != '0';
            } else {
                ++intDigits;
                whole = whole * 10 + (c - '0');
                // Testing after each digit also keeps the sum small: it is at most 3600 before a
                // digit is added, so it cannot pass 36009.
                if (whole > MaxSecondsSetting)
                    return false;
            }
        } else if ((c == '.' || c == decimalSeparator) && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // "3600.0" is accepted, but "3600.5" lies above the limit although its whole part does not.
    if (whole == MaxSecondsSetting && fractionNonZero)
        return false;
    return partial || intDigits + fracDigits > 0;
}

std::string SecondsTextForPlayer(const std::string& text, char decimalSeparator)
{
    std::string out = text;
    for (char& c : out)
        if (c == '.')
            c = decimalSeparator;
    return out;
}

bool ApplySettingsDialog(Settings& config, const SettingsDialogData& data, const CapacityInEffect& inEffect)
{
    // The copy is needed because the next line overwrites everything, including the fields
    // restored below and the seconds used as fallback.
    const Settings before = config;
    config = data.Values;
    // What the dialog does not show keeps the values the program holds now.
    config.WindowPosLeft = before.WindowPosLeft;
    config.WindowPosTop = before.WindowPosTop;
    config.WindowWidth = before.WindowWidth;
    config.WindowHeight = before.WindowHeight;
    config.WindowState = before.WindowState;
    config.TabIndexCueList = before.TabIndexCueList;
    config.ColWidth = before.ColWidth;
    config.Format = before.Format;
    config.Presets = before.Presets;

    // Pointers to members let one loop treat the three seconds fields alike.
    for (auto field : {&Settings::CuePlayerPreAuditionTime, &Settings::CuePlayerPostAuditionTime,
                       &Settings::CuePlayerRollBackTime}) {
        const std::string& typed = data.Values.*field;
        config.*field = IsSecondsText(typed, data.DecimalSeparator) ? SecondsTextForPlayer(typed, data.DecimalSeparator)
                                                                     : before.*field;
    }

    // An unreadable text becomes the default first, and the correction then runs on typed and
    // default values alike.
    config.MaxCues = CorrectedMaxCues(IntegerFieldValue(data.MaxCuesText, 1000));
    config.WaveBuffers = CorrectedWaveBuffers(IntegerFieldValue(data.WaveBuffersText, 2));
    config.WaveBufferSize = CorrectedWaveBufferSize(IntegerFieldValue(data.WaveBufferSizeText, 65536));
    return config.MaxCues != inEffect.MaxCues || config.WaveBuffers != inEffect.WaveBuffers ||
           config.WaveBufferSize != inEffect.WaveBufferSize;
}
