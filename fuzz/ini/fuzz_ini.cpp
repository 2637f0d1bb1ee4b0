// Any bytes as a settings file: reading never fails, gives usable settings, and what
// is written back reads as the same settings.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/ini_file.h"
#include "settings/settings_store.h"

static void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Unquoted strings lose surrounding blanks and quotes by the file's rules; leave them out.
static Settings WithoutUnquotedStrings(Settings s)
{
    for (std::string* text : {&s.CuePlayerPreAuditionTime, &s.CuePlayerPostAuditionTime, &s.CuePlayerRollBackTime,
                              &s.CueSheetGapTime, &s.CueSheetOffsetTime, &s.CueSheetIndex0Time, &s.FontName,
                              &s.CuePlayerFontName})
        text->clear();
    for (auto& text : s.ExternalApplicationPath)
        text.clear();
    for (auto& text : s.ExternalApplicationName)
        text.clear();
    return s;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    IniFile ini;
    ini.Parse(text);
    const Settings s = SettingsFromIni(ini);
    Check(s.MaxCues > 0 && s.WaveBuffers >= 2 && s.WaveBufferSize >= 1024);
    Check(s.CuePlayerPlayCuePoints >= 1 && s.CuePlayerPlayCuePoints <= 3);
    Check(s.Presets.size() <= 100);
    for (const DISPLAYFORMAT& p : s.Presets)
        Check(!p.FormatName.empty());

    // Writing the document back loses nothing.
    IniFile again;
    again.Parse(ini.Serialize());
    Check(again.SectionNames() == ini.SectionNames());
    Check(again.Serialize() == ini.Serialize());
    Check(SettingsFromIni(again) == s);

    // Saving into whatever the file held reads back as what was saved.
    SettingsToIni(again, s);
    IniFile saved;
    saved.Parse(again.Serialize());
    Check(WithoutUnquotedStrings(SettingsFromIni(saved)) == WithoutUnquotedStrings(s));

    // A quoted value survives any neighbours, even one holding line breaks.
    const std::string value = text.substr(0, 40);
    saved.SetQuotedString("SETTINGS", "Prefix", value);
    IniFile last;
    last.Parse(saved.Serialize());
    std::string expected = value;
    for (char& c : expected)
        if (c == '\r' || c == '\n')
            c = ' ';
    Check(last.GetString("settings", "PREFIX", "") == expected);
    return 0;
}
