#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "support/fakes.h"

static IniFile Parsed(const std::string& text)
{
    IniFile ini;
    ini.Parse(text);
    return ini;
}

TEST(IniFile, ValuesAreTrimmedThenLoseOnePairOfQuotes)
{
    struct Case { std::string line, want; };
    const Case cases[] = {
        {"K=  abc \t", "abc"},
        {"K=\" a \"", " a "},
        {"K= ' a ' ", " a "},
        {"K=\"\"x\"\"", "\"x\""},   // only one pair goes
        {"K=\"a'", "\"a'"},         // quotes must match
        {"K=\"", "\""},
        {"K=\"\"", ""},
        {"K=", ""},
        {"K=a=b", "a=b"},           // only the first equals sign splits
        {" K =v", "v"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parsed("[S]\n" + c.line + "\n").GetString("S", "K", "default"), c.want) << c.line;
}

TEST(IniFile, NamesMatchWithoutCaseAndMissingKeysGiveDefaults)
{
    IniFile ini = Parsed("Orphan=1\n[Settings]\nmaxcues=5\nMaxCues=6\n; Comment=7\nno equals sign\n[Other]\nX=1\n");
    EXPECT_EQ(ini.GetString("SETTINGS", "MAXCUES", "d"), "5");  // the first line of a key wins
    EXPECT_EQ(ini.GetString("settings", "Comment", "d"), "d");
    EXPECT_EQ(ini.GetString("", "Orphan", "d"), "d");           // no section, no key
    EXPECT_EQ(ini.GetString("Missing", "X", "d"), "d");
    EXPECT_EQ(ini.GetString("Settings", "X", "d"), "d");
    EXPECT_TRUE(ini.HasSection("OTHER"));
    EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"Settings", "Other"}));
}

TEST(IniFile, IntegersAreStrictDecimal32Bit)
{
    struct Case { std::string value; int32_t want; };
    const Case cases[] = {
        {"12", 12}, {"-5", -5}, {"+7", 7}, {" 3 ", 3}, {"\"4\"", 4}, {"007", 7},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"-2147483643", -2147483643},
        {"2147483648", -1}, {"-2147483649", -1}, {"99999999999999999999", -1},
        {"12a", -1}, {"", -1}, {"-", -1}, {"0x10", -1}, {"1.5", -1}, {"1 2", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Parsed("[S]\nK=" + c.value + "\n").GetInt("S", "K", -1), c.want) << c.value;

    IniFile ini = Parsed("[S]\nOn=2\nOff=0\nBad=yes\n");
    EXPECT_TRUE(ini.GetBool("S", "On", false));
    EXPECT_FALSE(ini.GetBool("S", "Off", true));
    EXPECT_TRUE(ini.GetBool("S", "Bad", true));
    EXPECT_FALSE(ini.GetBool("S", "Bad", false));
}

TEST(IniFile, WritingKeepsEveryOtherLineInPlace)
{
    IniFile ini = Parsed("; written by hand\n[A]\nKeep=1\nold=2\n\n[B]\nx=y\n[a]\nSecond=1\n");
    ini.SetString("A", "Old", "3");        // replaced where it stands
    ini.SetString("A", "New", "4");        // appended before the blank line
    ini.SetQuotedString("C", "Q", " - ");  // new section at the end
    ini.SetInt("B", "N", -2147483643);
    ini.SetBool("B", "F", true);
    EXPECT_EQ(ini.Serialize(),
              "; written by hand\n[A]\nKeep=1\nOld=3\nNew=4\n\n[B]\nx=y\nN=-2147483643\nF=1\n[a]\nSecond=1\n"
              "\n[C]\nQ=\" - \"\n");

    ini.EraseSection("a");  // every section of that name, in any case
    EXPECT_EQ(ini.Serialize(), "; written by hand\n[B]\nx=y\nN=-2147483643\nF=1\n[C]\nQ=\" - \"\n");
    EXPECT_EQ(ini.GetString("C", "Q", ""), " - ");
}

TEST(IniFile, LineBreaksInValuesCannotAddKeysOrSections)
{
    IniFile ini;
    ini.SetString("S", "K", "a\r\n[X]\nMaxCues=1");
    IniFile back = Parsed(ini.Serialize());
    EXPECT_FALSE(back.HasSection("X"));
    EXPECT_FALSE(back.HasKey("S", "MaxCues"));
    EXPECT_EQ(back.GetString("S", "K", ""), "a  [X] MaxCues=1");
}

TEST(IniFile, KeepsTheLineEndingsOfTheFileRead)
{
    IniFile ini = Parsed("[S]\r\nA=1\r\n");
    EXPECT_EQ(ini.GetString("S", "A", ""), "1");
    ini.SetString("S", "B", "2");
    EXPECT_EQ(ini.Serialize(), "[S]\r\nA=1\r\nB=2\r\n");
    // A last line without a line break is read as well.
    EXPECT_EQ(Parsed("[S]\nA=x").GetString("S", "A", ""), "x");
    // A lone CR ends a line too, so no value keeps a stray one.
    IniFile mac = Parsed("[S]\rA=1 \r\r\nB=2");
    EXPECT_EQ(mac.GetString("S", "A", ""), "1");
    EXPECT_EQ(mac.GetString("S", "B", ""), "2");
    EXPECT_EQ(mac.Serialize(), "[S]\rA=1 \r\rB=2\r");
}

TEST(IniFile, SavesAndLoadsFiles)
{
    const std::string dir = MakeTempDir();
    const std::string path = dir + "/a.ini";
    IniFile ini;
    ini.SetString("S", "K", "v");
    std::string error;
    ASSERT_TRUE(ini.Save(path, error)) << error;
    EXPECT_EQ(ReadFile(path), "[S]\nK=v\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    IniFile loaded;
    EXPECT_TRUE(loaded.Load(path));
    EXPECT_EQ(loaded.GetString("s", "k", ""), "v");
    EXPECT_FALSE(loaded.Load(dir + "/missing.ini"));
    EXPECT_FALSE(loaded.HasSection("S"));

    // Through a link, the file linked to is written and the link stays.
    std::filesystem::create_symlink(path, dir + "/link.ini");
    ini.SetString("S", "K", "w");
    ASSERT_TRUE(ini.Save(dir + "/link.ini", error)) << error;
    EXPECT_TRUE(std::filesystem::is_symlink(dir + "/link.ini"));
    EXPECT_EQ(ReadFile(path), "[S]\nK=w\n");

    // A read-only file is not replaced (unless the super-user writes anyway).
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    if (std::FILE* probe = std::fopen(path.c_str(), "ab"); probe)
        std::fclose(probe);
    else {
        ini.SetString("S", "K", "x");
        EXPECT_FALSE(ini.Save(path, error));
        EXPECT_EQ(ReadFile(path), "[S]\nK=w\n");
    }
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);

    // A folder in place of the file: the write fails with a reason.
    std::filesystem::create_directory(dir + "/taken.ini");
    EXPECT_FALSE(ini.Save(dir + "/taken.ini", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ini.Save(dir + "/no/such/folder/a.ini", error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

// What stands at the name is judged by the descriptor that is read: a FIFO never blocks
// the start, and another user's link in a shared folder is not followed.
TEST(IniFile, LoadsOnlyARegularFileReachedByTheLinkRule)
{
    const std::string dir = MakeTempDir();
    const std::string path = dir + "/a.ini";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    IniFile ini;
    EXPECT_FALSE(ini.Load(path));
    EXPECT_FALSE(ini.Load(dir));
    std::filesystem::remove(path);
    IniFile mine;
    mine.SetString("S", "K", "mine");
    std::string error;
    ASSERT_TRUE(mine.Save(path, error)) << error;
    std::filesystem::create_symlink(path, dir + "/own-link.ini");
    EXPECT_TRUE(ini.Load(dir + "/own-link.ini"));
    EXPECT_EQ(ini.GetString("S", "K", ""), "mine");

    if (::geteuid() == 0) {
        const std::string shared = dir + "/shared";
        std::filesystem::create_directory(shared);
        ::chmod(shared.c_str(), 01777);
        ASSERT_EQ(::chown(shared.c_str(), 4242, 0), 0);
        const std::string planted = shared + "/planted.ini";
        std::filesystem::create_symlink(path, planted);
        ASSERT_EQ(::lchown(planted.c_str(), 4343, 0), 0);
        EXPECT_FALSE(ini.Load(planted));
        EXPECT_FALSE(ini.HasSection("S"));
    }
    std::filesystem::remove_all(dir);
}
