#include <gtest/gtest.h>

#include <filesystem>

#include "commands/help.h"
#include "settings/about_texts.h"
#include "support/fakes.h"

TEST(About, TextsCarryTheBuildVersionAndTheYear)
{
    const ProgramVersion v = ReadProgramVersion();
    // Compared with a literal, so a new version number in the build needs this line changed too.
    EXPECT_EQ(AboutVersionLine(v), "Version 1.8.5");
    // Three of the four numbers are shown; the last, 3, is left out.
    EXPECT_EQ(AboutVersionLine({10, 0, 12, 3}), "Version 10.0.12");
    EXPECT_NE(AboutRightsLine(2031).find(" 2031 "), std::string::npos);
    for (int i = 0; i < AboutStatementCount; ++i) {
        const std::string s = AboutStatement(i);
        EXPECT_GT(s.size(), 2u);
        EXPECT_EQ(s.substr(s.size() - 2), " !") << s;
    }
    EXPECT_STREQ(AboutStatement(0), "God is good !");
}

TEST(About, ButtonShowsTheNextStatementThenCloses)
{
    AboutSequence about;
    // The second round fails if Start() doesn't go back to the first statement, since the first
    // round ends on the second one.
    for (int shown = 0; shown < 2; ++shown) {  // each showing starts afresh
        about.Start();
        EXPECT_EQ(about.Statement(), AboutStatement(0));
        EXPECT_EQ(about.ButtonCaption(), "AMEN!");
        EXPECT_TRUE(about.Advance());
        EXPECT_EQ(about.Statement(), AboutStatement(1));
        EXPECT_EQ(about.ButtonCaption(), "AMEN!!");
        // False tells the caller that no statement is left and the box should close.
        EXPECT_FALSE(about.Advance());
    }
}

TEST(Help, ManualAndWebSiteGoToTheDesktopWithoutMessages)
{
    TestApp t;
    OpenManual(t.A, "/opt/sonomarkrix");
    OpenWebSite(t.A);
    EXPECT_EQ(t.ShellFake.Opened,
              (std::vector<std::string>{"/opt/sonomarkrix/manual/manual.html", ProductWebSite}));
    EXPECT_EQ(std::string(ProductWebSite).rfind("https://", 0), 0u);
    EXPECT_TRUE(t.Ui.Boxes.empty());
    EXPECT_TRUE(t.ShellFake.Started.empty());

    // No program takes it (no browser): the user is told where the manual is.
    t.ShellFake.CanOpenDocuments = false;
    OpenManual(t.A, "/opt/sonomarkrix");
    ASSERT_EQ(t.Ui.Boxes.size(), size_t(1));
    EXPECT_NE(t.Ui.LastBox().Text.find("'/opt/sonomarkrix/manual/manual.html' could not be opened"),
              std::string::npos);
}

// F1 finds the manual from the program's folder alone: installed under any prefix, or in
// the build folder, with no absolute path compiled in.
TEST(Help, ManualIsFoundBesideTheInstalledOrTheBuiltProgram)
{
    namespace fs = std::filesystem;
    const std::string root = MakeTempDir();
    const std::string bin = root + "/prefix/bin";
    fs::create_directories(bin);
    EXPECT_EQ(ManualPath(bin), bin + "/manual/manual.html");  // the build folder's copy

    // The folder alone must not win: the choice depends on the manual file itself, or F1 would
    // open a page that isn't there.
    fs::create_directories(root + "/prefix/share/doc/sonomarkrix");
    EXPECT_EQ(ManualPath(bin), bin + "/manual/manual.html");  // the folder without the manual
    WriteFile(root + "/prefix/share/doc/sonomarkrix/manual.html", "<html></html>");
    EXPECT_EQ(fs::path(ManualPath(bin)), fs::path(root + "/prefix/share/doc/sonomarkrix/manual.html"));

    // The whole tree moved elsewhere still finds its own manual.
    fs::rename(root + "/prefix", root + "/moved");
    // The same call with the new location must give the new path, so nothing may be remembered
    // from the earlier lookups.
    EXPECT_EQ(fs::path(ManualPath(root + "/moved/bin")),
              fs::path(root + "/moved/share/doc/sonomarkrix/manual.html"));
    fs::remove_all(root);
}
