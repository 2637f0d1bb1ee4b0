/*
 * Checks how the ten slots for external programs are stored, labelled and started. Choosing a slot
 * makes it the default, and starting then runs the default slot with the current WAV file put into
 * its argument template. An empty slot leads to a question and, after a Yes, to the settings
 * dialog. The fakes record programs, arguments and message boxes, so no real program runs.
 */
#include "settings/external_apps.h"

#include <gtest/gtest.h>

#include "commands/preferences.h"
#include "support/fakes.h"

TEST(ExternalApps, LabelsNamesAndCaptions)
{
    Settings s;
    SetExtAppSlot(s, 0, {"/opt/Tools/Editor.bin", "", ""});
    SetExtAppSlot(s, 4, {"/usr/bin/audacity", "%s", "Audacity 3"});
    SetExtAppSlot(s, 9, {"/usr/local/bin/a.b.c", "", ""});
    // The tenth slot is stored under the digit 0, the first under 1.
    EXPECT_EQ(s.ExternalApplicationPath[1], "/opt/Tools/Editor.bin");
    EXPECT_EQ(s.ExternalApplicationPath[0], "/usr/local/bin/a.b.c");

    // A label of its own wins, as in slot 4. Otherwise the file name is used without its last
    // extension, so a.b.c gives "a.b". An empty slot shows just its digit and a space.
    struct Case {
        int index;
        const char* caption;
    } cases[] = {
        {0, "&1 Editor"}, {1, "&2 "}, {4, "&5 Audacity 3"}, {8, "&9 "}, {9, "&0 a.b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExtAppCaption(s, c.index), c.caption) << c.index;
    EXPECT_EQ(ExtAppNotConfiguredText(9),
              "External application no. 0 is not yet configured.\nWould you like to select an application now?");
    // The chosen program gets a quoted %s as its arguments and its file name as its label.
    EXPECT_EQ(ExtAppFromChosenProgram("/usr/bin/sox"), (ExtAppSlot{"/usr/bin/sox", "\"%s\"", "sox"}));
}

TEST(ExternalApps, StartPassesTheFileAsTheTemplateSays)
{
    // The file name has spaces and quotes, yet each %s must yield exactly one argument, even
    // unquoted. Two %s give the name twice, %% gives a single percent sign, and an empty template
    // passes no arguments at all.
    struct Case {
        const char* args;
        std::vector<std::string> want;
    } cases[] = {
        {"\"%s\"", {"/music/my song \"live\".wav"}},
        {"%s --again %s", {"/music/my song \"live\".wav", "--again", "/music/my song \"live\".wav"}},
        {"--gain 100%%", {"--gain", "100%"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        TestApp t;
        t.A.WavFileName = "/music/my song \"live\".wav";
        SetExtAppSlot(t.A.Config, 2, {"/usr/bin/editor", c.args, ""});
        ChooseExternalApplication(t.A, 2);
        EXPECT_EQ(t.A.Config.ExternalApplicationDefault, 2);
        ASSERT_EQ(t.ShellFake.Started.size(), 1u) << c.args;
        EXPECT_EQ(t.ShellFake.Started[0].Program, "/usr/bin/editor");
        EXPECT_EQ(t.ShellFake.Started[0].Arguments, c.want) << c.args;
        EXPECT_TRUE(t.Ui.Boxes.empty());
    }
}

TEST(ExternalApps, NothingWithoutAFileAndAnErrorWhenTheProgramCannotStart)
{
    TestApp t;
    SetExtAppSlot(t.A.Config, 0, {"/no/such/program", "%s", ""});
    StartExternalApplication(t.A);
    // Without a WAV file the start is dropped silently, though the slot is configured.
    EXPECT_TRUE(t.ShellFake.Started.empty());
    EXPECT_TRUE(t.Ui.Boxes.empty());

    t.A.WavFileName = "/m/a.wav";
    t.ShellFake.FailWith = "No such file or directory";
    StartExternalApplication(t.A);
    ASSERT_EQ(t.Ui.Boxes.size(), 1u);
    EXPECT_EQ(t.Ui.Boxes[0].Text, "Can't start '/no/such/program':\nNo such file or directory.");
    EXPECT_EQ(t.Ui.Boxes[0].Caption, "Error");
    EXPECT_EQ(t.Ui.Boxes[0].Icon, MbIcon::Error);
}

TEST(ExternalApps, AnEmptySlotAsksAndStartsTheSlotChosenInTheSettings)
{
    TestApp t;
    t.A.WavFileName = "/m/a.wav";
    // No: nothing more happens.
    ChooseExternalApplication(t.A, 2);
    ASSERT_EQ(t.Ui.Boxes.size(), 1u);
    // Slot index 2 is shown to the user as number 3. The 28 characters reach just past that
    // number.
    EXPECT_EQ(t.Ui.Boxes[0].Text.substr(0, 28), "External application no. 3 i");
    EXPECT_EQ(t.Ui.Boxes[0].Caption, "Start external application...");
    EXPECT_EQ(t.Ui.Boxes[0].Buttons, MbButtons::YesNo);
    EXPECT_TRUE(t.Ui.SettingsPages.empty());

    // Yes: the user configures slot 5 instead, which is then started.
    t.Ui.Answers = {MbResult::Yes};
    // Stands in for the user: it runs when the settings dialog would open and edits the dialog's
    // values, which then reach the app's settings.
    t.Ui.OnSettingsDialog = [](SettingsDialogData& d) {
        d.Values.ExternalApplicationDefault = 4;
        SetExtAppSlot(d.Values, 4, {"/usr/bin/player", "-q \"%s\"", "Player"});
    };
    ChooseExternalApplication(t.A, 2);
    EXPECT_EQ(t.Ui.SettingsPages, std::vector<SettingsPage>{SettingsPage::ExtAppl});
    ASSERT_EQ(t.ShellFake.Started.size(), 1u);
    EXPECT_EQ(t.ShellFake.Started[0].Program, "/usr/bin/player");
    // The quotes in the template group the argument and aren't passed on to the program.
    EXPECT_EQ(t.ShellFake.Started[0].Arguments, (std::vector<std::string>{"-q", "/m/a.wav"}));
    // The default is 4 although slot 2 was asked for, so the slot to start must be looked up again
    // after the dialog.
    EXPECT_EQ(t.A.Config.ExternalApplicationDefault, 4);
}
