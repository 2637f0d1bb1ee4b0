/*
 * Checks how texts typed into the settings dialog become configured values. SettingsDialogFor
 * fills the dialog data from the configuration and the capacity in effect, a test edits that data,
 * and ApplySettingsDialog corrects it, stores it and returns whether a restart is needed.
 * RunSettingsDialog makes the same trip through the fake user interface, whose hook plays the
 * user.
 */
#include "settings/settings_dialog.h"

#include <gtest/gtest.h>

#include "commands/preferences.h"
#include "support/fakes.h"

TEST(SettingsDialog, CapacityFieldsAreCorrectedAndComparedWithTheValuesInEffect)
{
    const CapacityInEffect inEffect{1000, 2, 65536};
    struct Case {
        const char *maxCues, *buffers, *size;
        int32_t wantMaxCues, wantBuffers, wantSize;
        bool restart;
    } cases[] = {
        {"1000", "2", "65536", 1000, 2, 65536, false},
        {"0", "2", "65536", 1000, 2, 65536, false},
        {"abc", "", "x1", 1000, 2, 65536, false},
        {"-5", "1", "1023", 1000, 2, 65536, false},
        {" 5000 ", "4", "1024", 5000, 4, 1024, true},
        {"1000", "2", "1024", 1000, 2, 1024, true},
        {"99999999999", "2", "65536", 1000, 2, 65536, false},
    };
    // A text that is no number or lies below the limit ends as the value in effect, so it asks for
    // no restart. A single accepted difference is enough: size 1024 against 65536 gives true
    // although the other two fields are unchanged.
    for (const auto& c : cases) {
        Settings config;
        SettingsDialogData d = SettingsDialogFor(config, inEffect, SettingsPage::Options);
        d.MaxCuesText = c.maxCues;
        d.WaveBuffersText = c.buffers;
        d.WaveBufferSizeText = c.size;
        EXPECT_EQ(ApplySettingsDialog(config, d, inEffect), c.restart) << c.maxCues << c.size;
        EXPECT_EQ(config.MaxCues, c.wantMaxCues) << c.maxCues;
        EXPECT_EQ(config.WaveBuffers, c.wantBuffers) << c.buffers;
        EXPECT_EQ(config.WaveBufferSize, c.wantSize) << c.size;
    }
}

TEST(SettingsDialog, ReopeningShowsTheValuesInEffectAgain)
{
    TestApp t;
    t.A.MaxCues = 500;
    t.A.Config.MaxCues = 500;
    t.Ui.OnSettingsDialog = [](SettingsDialogData& d) { d.MaxCuesText = "2000"; };
    RunSettingsDialog(t.A, SettingsPage::Options);
    EXPECT_EQ(t.A.Config.MaxCues, 2000);
    ASSERT_EQ(t.Ui.Boxes.size(), 1u);
    EXPECT_EQ(t.Ui.Boxes[0].Text,
              "Some of the changes you made will not take effect until Sonomarkrix is restarted.");
    EXPECT_EQ(t.Ui.Boxes[0].Caption, "Information");

    // Closed without retyping: the configured value goes back to the one in effect.
    std::string shown;
    // This hook changes nothing, so the 500 shown is also what gets applied. It equals the running
    // capacity, hence no second message box below.
    t.Ui.OnSettingsDialog = [&shown](SettingsDialogData& d) { shown = d.MaxCuesText; };
    RunSettingsDialog(t.A, SettingsPage::CuePlayer);
    EXPECT_EQ(shown, "500");
    EXPECT_EQ(t.A.Config.MaxCues, 500);
    EXPECT_EQ(t.Ui.Boxes.size(), 1u);
    EXPECT_EQ(t.Ui.SettingsPages, (std::vector<SettingsPage>{SettingsPage::Options, SettingsPage::CuePlayer}));
    EXPECT_EQ(t.Ui.AppearanceApplied, 2);
}

TEST(SettingsDialog, SecondsFieldsKeepOnlyWhatThePlayerCanRead)
{
    struct Case {
        const char* text;
        char separator;
        bool whole, partial;
    } cases[] = {
        {"10", '.', true, true},     {"2.5", ',', true, true},   {"2,5", ',', true, true},
        {"3600", '.', true, true},   {"3600.0", '.', true, true}, {"3600.01", '.', false, false},
        {"3601", '.', false, false}, {"", '.', false, true},      {"2.", '.', true, true},
        {".", '.', false, true},     {"-1", '.', false, false},   {"1e3", '.', false, false},
        {"1.2.3", '.', false, false}, {"2,5", '.', false, false}, {" 5", '.', false, false},
    };
    // A point is accepted whatever the separator, a comma only where it is the separator. The
    // partial check also lets through "" and ".", which can still grow into a number, but 3600.01
    // fails both checks because 3600 is the upper limit.
    for (const auto& c : cases) {
        EXPECT_EQ(IsSecondsText(c.text, c.separator), c.whole) << c.text;
        EXPECT_EQ(IsSecondsText(c.text, c.separator, true), c.partial) << c.text;
    }

    Settings config;
    config.CuePlayerRollBackTime = "4";
    SettingsDialogData d = SettingsDialogFor(config, {}, SettingsPage::CuePlayer);
    // With a comma as separator, 1.5 is stored as 1,5. The empty text ends as 10, and the
    // unreadable one leaves the 4 set above.
    d.DecimalSeparator = ',';
    d.Values.CuePlayerPreAuditionTime = "1.5";
    d.Values.CuePlayerPostAuditionTime = "";
    d.Values.CuePlayerRollBackTime = "abc";
    ApplySettingsDialog(config, d, {});
    EXPECT_EQ(config.CuePlayerPreAuditionTime, "1,5");
    EXPECT_EQ(config.CuePlayerPostAuditionTime, "10");
    EXPECT_EQ(config.CuePlayerRollBackTime, "4");
}
