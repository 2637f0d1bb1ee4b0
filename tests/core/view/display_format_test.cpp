/*
 * Checks the list of named display formats and the current format chosen from it. Free functions
 * find, match, add, remove and sort presets in a plain vector, identifying them by index. The
 * later tests run the same list through the settings text, the App and the format dialog, where a
 * change of the current format must also lead to a new rendering.
 */
#include "view/display_format.h"

#include <gtest/gtest.h>

#include "app/app.h"
#include "commands/define_display_format.h"
#include "settings/ini_file.h"
#include "support/fakes.h"

TEST(DisplayFormatPresets, MatchingPresetComparesEveryFieldButTheName)
{
    DISPLAYFORMAT current;
    std::vector<DISPLAYFORMAT> presets = {NamedFormat("Other", "%cue"), NamedFormat("Same A"), NamedFormat("Same B")};
    // Identical presets: the first in list order wins.
    EXPECT_EQ(MatchingPreset(presets, current), 1);

    struct Case {
        const char* what;
        void (*change)(DISPLAYFORMAT&);
    } cases[] = {
        {"separator", [](DISPLAYFORMAT& f) { f.FormatSeparator = " : "; }},
        {"footer text", [](DISPLAYFORMAT& f) { f.FormatSummary += " "; }},
        {"header switch", [](DISPLAYFORMAT& f) { f.FormatHeaderEnabled = false; }},
        {"last digit setting", [](DISPLAYFORMAT& f) { f.FormatTimeFractionalDigitsSmp = 3; }},
        {"time format", [](DISPLAYFORMAT& f) { f.FormatTime = "%s"; }},
    };
    // Each row changes one field in a fresh copy, so a field left out of the comparison would
    // still match preset 1 and fail its row.
    for (const auto& c : cases) {
        DISPLAYFORMAT changed = current;
        c.change(changed);
        EXPECT_EQ(MatchingPreset(presets, changed), -1) << c.what;
    }
    EXPECT_EQ(MatchingPreset({}, current), -1);
}

TEST(DisplayFormatPresets, AddReplaceAndRemove)
{
    std::vector<DISPLAYFORMAT> presets = {NamedFormat("Short", "a"), NamedFormat("Long", "b")};

    // Replacing keeps the preset's position and the size of the list, so indexes held elsewhere
    // stay valid.
    EXPECT_EQ(AddOrReplacePreset(presets, NamedFormat("Long", "c")), PresetStored::Replaced);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[1].FormatPoints, "c");

    // A name differing only in letter case is another preset.
    EXPECT_EQ(AddOrReplacePreset(presets, NamedFormat("short", "d")), PresetStored::Added);
    ASSERT_EQ(presets.size(), 3u);
    EXPECT_EQ(presets[0].FormatPoints, "a");
    EXPECT_EQ(FindPreset(presets, "short"), 2);
    EXPECT_EQ(FindPreset(presets, "SHORT"), -1);

    // Later presets move down by one: "short" goes from index 2 to 1.
    RemovePreset(presets, 0);
    ASSERT_EQ(presets.size(), 2u);
    EXPECT_EQ(presets[0].FormatName, "Long");
    EXPECT_EQ(presets[1].FormatName, "short");
    RemovePreset(presets, 5);  // out of range: nothing
    EXPECT_EQ(presets.size(), 2u);

    // At the limit a new name is refused, an existing one still replaced.
    presets.clear();
    for (int i = 0; i < MaxPresets; ++i)
        presets.push_back(NamedFormat("P" + std::to_string(i)));
    EXPECT_EQ(AddOrReplacePreset(presets, NamedFormat("New")), PresetStored::LimitReached);
    // Names are compared with case, so "p7" counts as new and is refused although P7 exists.
    EXPECT_EQ(AddOrReplacePreset(presets, NamedFormat("p7")), PresetStored::LimitReached);
    EXPECT_EQ(AddOrReplacePreset(presets, NamedFormat("P7", "x")), PresetStored::Replaced);
    EXPECT_EQ(presets.size(), static_cast<size_t>(MaxPresets));
    EXPECT_EQ(presets[7].FormatPoints, "x");
}

TEST(DisplayFormatPresets, MenuOrderIsSortedCaseSensitiveAndStable)
{
    // The result lists indexes into this vector, not names. Alpha (3) and Beta (1) come before the
    // lower-case names, and the two presets called alpha keep their list order, 2 before 4.
    std::vector<DISPLAYFORMAT> presets = {NamedFormat("beta"), NamedFormat("Beta"), NamedFormat("alpha", "1"), NamedFormat("Alpha"),
                                          NamedFormat("alpha", "2")};
    // The C locale collates by bytes: capitals first.
    EXPECT_EQ(PresetMenuOrder(presets, std::locale::classic()), (std::vector<int>{3, 1, 2, 4, 0}));
    EXPECT_TRUE(PresetMenuOrder({}, std::locale::classic()).empty());
}

TEST(DisplayFormatPresets, HundredPresetsSurviveTheSettingsFile)
{
    Settings s;
    // Number and template differ per preset, so a lost or reordered section shows in the
    // comparison, also where section numbers grow to two digits.
    for (int i = 0; i < MaxPresets; ++i)
        s.Presets.push_back(NamedFormat("Preset " + std::to_string(i), "%cue " + std::to_string(i)));
    IniFile ini;
    SettingsToIni(ini, s);
    IniFile reread;
    reread.Parse(ini.Serialize());
    EXPECT_EQ(SettingsFromIni(reread).Presets, s.Presets);
}

TEST(DisplayFormatPresets, ApplyAndSelectByNameRenderTheChosenPreset)
{
    TestApp t;
    t.A.Config.Presets = {NamedFormat("Plain", "%cue"), NamedFormat("Labels", "%label")};
    // Setting up the app may already have rendered, so the checks below count from here.
    const int renders = t.Ui.Renders;
    EXPECT_FALSE(t.A.SelectPresetByName("plain"));
    EXPECT_EQ(t.A.Config.Format, DISPLAYFORMAT{});
    EXPECT_EQ(t.Ui.Renders, renders);

    EXPECT_TRUE(t.A.SelectPresetByName("Labels"));
    EXPECT_EQ(t.A.Config.Format.FormatPoints, "%label");
    // The preset's name is not carried into the current format. The preset is still recognised
    // afterwards because matching ignores names.
    EXPECT_TRUE(t.A.Config.Format.FormatName.empty());
    EXPECT_EQ(MatchingPreset(t.A.Config.Presets, t.A.Config.Format), 1);
    EXPECT_EQ(t.Ui.Renders, renders + 1);
}

TEST(DisplayFormatPresets, DialogResultIsTakenWithDigitsInRange)
{
    // Plays a user who adds a preset and edits the format, then closes the dialog with OK or
    // Cancel. The edits are made in both cases, so what survives is decided by DefineDisplayFormat
    // alone.
    struct Ui : FakeUi {
        bool ok = true;
        bool DisplayFormatDialog(DISPLAYFORMAT& format, std::vector<DISPLAYFORMAT>& presets) override
        {
            presets.push_back(NamedFormat("Made in the dialog"));
            format.FormatPoints = "%label";
            // The hour digits are set below the minimum and the second fractions above the
            // maximum, and both must end at the nearest limit.
            format.FormatTimeLeadingDigitsHrs = 0;
            format.FormatTimeFractionalDigitsSec = 11;
            return ok;
        }
    };
    for (bool ok : {false, true}) {
        Ui ui;
        ui.ok = ok;
        FakeShell shell;
        FakeLoop loop;
        NullWaveOut noAudio;
        App app({ui, shell, loop, LocalFiles(), noAudio});
        // The one fake serves as both panels, so its render counter sees the redraw expected after
        // OK.
        app.AttachPanels(&ui, &ui);
        DefineDisplayFormat(app);
        EXPECT_EQ(app.Config.Presets.size(), 1u) << "presets stay after Cancel";
        if (!ok) {
            // Cancel drops the edited format but not the new preset, so the two arguments of the
            // dialog are treated differently.
            EXPECT_EQ(app.Config.Format, DISPLAYFORMAT{});
            continue;
        }
        EXPECT_EQ(app.Config.Format.FormatPoints, "%label");
        EXPECT_EQ(app.Config.Format.FormatTimeLeadingDigitsHrs, MinLeadingDigits);
        EXPECT_EQ(app.Config.Format.FormatTimeFractionalDigitsSec, MaxFractionalDigits);
        EXPECT_GT(ui.Renders, 0);
    }
}
