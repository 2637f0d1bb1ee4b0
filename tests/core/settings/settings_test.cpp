/*
 * Checks how the settings travel between the ini file and the Settings struct, which file is
 * chosen for them, and when a save may touch that file. Tests of single values stay in memory
 * through FromText and SavedText, while tests of loading and saving work on real files in a
 * TempFolder. Most whole-state checks compare complete Settings values, so they rely on the
 * equality operator covering a field. The last tests follow the state of the file between a load
 * and later saves, and the lookups of an edited IniFile.
 */
#include "settings/settings_store.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sys/stat.h>

#include "settings/ini_file.h"
#include "support/fakes.h"

namespace {

// Removes the folder in its destructor, so it also goes when a failed ASSERT leaves the test
// early. Tests declare it first, which makes it the last local to be destroyed.
struct TempFolder {
    std::string Dir = MakeTempDir();
    ~TempFolder() { std::filesystem::remove_all(Dir); }
    std::string Path(const std::string& name) const { return Dir + "/" + name; }
};

Settings FromText(const std::string& text)
{
    IniFile ini;
    ini.Parse(text);
    return SettingsFromIni(ini);
}

// Starts from an empty document, so the text holds just what SettingsToIni writes and no lines
// kept from an earlier file.
std::string SavedText(const Settings& s)
{
    IniFile ini;
    SettingsToIni(ini, s);
    return ini.Serialize();
}

}  // namespace

TEST(Settings, MissingFileGivesTheDefaults)
{
    TempFolder t;
    Settings s = LoadSettings(t.Path("none.ini"));
    EXPECT_EQ(s, Settings{});
    EXPECT_EQ(s.MaxCues, 1000);
    EXPECT_EQ(s.WaveBuffers, 2);
    EXPECT_EQ(s.WaveBufferSize, 65536);
    EXPECT_TRUE(s.DeleteDuplicateCues);
    EXPECT_TRUE(s.SaveOnExit);
    EXPECT_EQ(s.Format, DISPLAYFORMAT{});
    EXPECT_EQ(s.Format.FormatSeparator, " - ");
    EXPECT_TRUE(s.Presets.empty());
    // This is the bit pattern 0x80000005 read as a signed 32-bit number, which is why a colour can
    // be negative here. The garbage test below expects the same default under the name
    // SystemWindowColor.
    EXPECT_EQ(s.BackgroundColor, -2147483643);
    EXPECT_EQ(s.BurnApplArguments, "\"%s\"");
}

// The file written for the defaults, key by key in table order with the quoting the
// readers of older files expect. The end-to-end tests hold the programs to it too.
TEST(Settings, DefaultsAreWrittenAsTheGoldenFile)
{
    const std::string golden =
        (std::filesystem::path(SMX_TESTS_DIR) / "e2e/expected/settings_defaults.ini").string();
    const std::string actual = SavedText(Settings{});
    // On a difference the new text goes beside the golden file, which itself is left as it was, so
    // the two can be compared before the expected text is changed by hand.
    if (actual != ReadFile(golden)) {
        WriteFile(golden + ".actual", actual);
        FAIL() << "differs from " << golden << ", see " << golden << ".actual";
    }
}

// A setting lost on the way would come back as its default. A new setting therefore needs a line
// here with a value other than its default, or the final comparison could not notice the loss.
TEST(Settings, EverySettingSurvivesASaveAndALoad)
{
    TempFolder t;
    Settings s;
    s.MaxCues = 5000;
    s.WaveBuffers = 4;
    s.WaveBufferSize = 4096;
    s.WaveMapper = -1;
    // The reader trims a value before it takes off one pair of quotes, so these outer blanks
    // survive only if the value is written in quotes.
    s.Prefix = "  JS ";
    s.UsePrefix = true;
    s.DeleteDuplicateCues = false;
    s.SaveOnExit = false;
    // RestWinPos is not set in this test. The window values come back only because it is on by
    // default, since a load otherwise ignores these keys.
    s.WindowPosLeft = -20;
    s.WindowPosTop = 30;
    s.WindowWidth = 800;
    s.WindowHeight = 600;
    s.WindowState = 2;
    s.TabIndexCueList = 1;
    s.ColWidth = {1, 2, 3, 4, 5, 6, 7};
    s.CuePlayerAutoContinue = true;
    s.CuePlayerPlayCuePoints = 3;
    s.CuePlayerPrePostAudition = true;
    s.CuePlayerPreAuditionTime = "1,5";
    s.CuePlayerPostAuditionTime = "2";
    s.CuePlayerRollBackTime = "3";
    s.CuePlayerDisplayTotalTime = true;
    s.CuePlayerDisplayRemainingTime = true;
    s.CuePlayerRollBackOnReleasePause = true;
    s.CueTimesIncrement = 1000;
    s.CueTimesUnit = "Frames";
    s.Format.FormatPoints = "";  // empty stays empty
    // Quotes inside the value must survive too: written with a pair around it, the value loses
    // just that outer pair when read, and the blanks and the quotes around x remain.
    s.Format.FormatSeparator = " \"x\" ";
    s.Format.FormatHeaderEnabled = false;
    s.Format.FormatTimeFractionalDigitsSmp = 7;
    // The presets differ from one another in name, time template, digits and the summary switch,
    // so swapped or merged sections would show. The leading blank in the name needs quoting as
    // well.
    for (int i = 0; i < 3; ++i) {
        DISPLAYFORMAT f;
        f.FormatName = " Preset " + std::to_string(i);
        f.FormatTime = "%h" + std::to_string(i);
        f.FormatSummaryEnabled = i != 1;
        f.FormatTimeLeadingDigitsHrs = i;
        s.Presets.push_back(f);
    }
    s.CueSheetAbsolutePath = true;
    s.CueSheetIncludeCDText = false;
    s.CueSheetGapTime = "2.5";
    s.CueSheetIndex0 = false;
    s.BurnApplPath = "/opt/burn me/burn";
    s.BurnApplArguments = "-burn \"%s\" -eject";
    s.FontName = "DejaVu Sans";
    s.FontStyleBold = true;  // and the player font stays plain
    s.FontStyleStrikeOut = true;
    s.FontSize = 12;
    s.FontColor = 255;
    s.FontCharset = 0;
    s.BackgroundColor = 16777215;
    s.CuePlayerFontName = "Mono";
    s.CuePlayerFontStyleItalic = true;
    s.CuePlayerFontSize = 9;
    s.CuePlayerFontColor = 0;
    // The smallest 32-bit value checks that the whole signed range passes through the text form.
    s.CuePlayerBackgroundColor = INT32_MIN;
    for (int n = 0; n < 10; ++n) {
        s.ExternalApplicationPath[n] = "/bin/app" + std::to_string(n);
        s.ExternalApplicationArgs[n] = " %s ";
        s.ExternalApplicationName[n] = "App " + std::to_string(n);
    }
    // The last valid index, as the loop above fills the ten entries 0 to 9.
    s.ExternalApplicationDefault = 9;

    std::string error;
    ASSERT_TRUE(SaveSettings(t.Path("s.ini"), s, error)) << error;
    EXPECT_EQ(LoadSettings(t.Path("s.ini")), s);

    // A second save over the first changes nothing.
    const std::string first = ReadFile(t.Path("s.ini"));
    ASSERT_TRUE(SaveSettings(t.Path("s.ini"), s, error)) << error;
    EXPECT_EQ(ReadFile(t.Path("s.ini")), first);
}

// A missing key and the word INIT both give the built-in template, while a key with an empty value
// means an empty template. The word is compared after trimming and unquoting and in exact case, so
// "init" is an ordinary template.
TEST(Settings, TemplatesFollowTheInitRule)
{
    struct Case { std::string line, want; };
    const Case cases[] = {
        {"", DefaultFormatPoints},                 // missing key
        {"FormatPoints=INIT", DefaultFormatPoints},
        {"FormatPoints=\"INIT\"", DefaultFormatPoints},
        {"FormatPoints=  INIT ", DefaultFormatPoints},
        {"FormatPoints=", ""},
        {"FormatPoints=\"\"", ""},
        {"FormatPoints=init", "init"},
        {"FormatPoints=\"%label \"", "%label "},
    };
    for (const auto& c : cases) {
        // The same line goes into the main section and into a preset, as both must follow one
        // rule. The preset needs its FormatName, because a section without a name is not loaded as
        // a preset.
        Settings s = FromText("[SETTINGS]\n" + c.line + "\n[DISPLAYFORMAT0]\nFormatName=P\n" + c.line + "\n");
        EXPECT_EQ(s.Format.FormatPoints, c.want) << c.line;
        ASSERT_EQ(s.Presets.size(), 1u);
        EXPECT_EQ(s.Presets[0].FormatPoints, c.want) << c.line;
        EXPECT_EQ(s.Presets[0].FormatRanges, DefaultFormatRanges);
    }
}

TEST(Settings, PresetsArePackedAndRenumberedOnSave)
{
    TempFolder t;
    const std::string path = t.Path("p.ini");
    // Sections 0 and 5 carry names and become presets 0 and 1. Section 3 has an empty name,
    // section 7 has no name key and section 100 lies beyond the preset numbers, so these three are
    // skipped.
    WriteFile(path,
              "[SETTINGS]\nMaxCues=10\n"
              "[DISPLAYFORMAT0]\nFormatName=\"First\"\nFormatTime=%h\n"
              "[DISPLAYFORMAT3]\nFormatName=\nFormatTime=%m\n"
              "[DISPLAYFORMAT5]\nFormatName=Second\nFormatHeaderEnabled=0\n"
              "[DISPLAYFORMAT7]\nFormatTime=no name key\n"
              "[DISPLAYFORMAT100]\nFormatName=Beyond\n");
    Settings s = LoadSettings(path);
    ASSERT_EQ(s.Presets.size(), 2u);
    EXPECT_EQ(s.Presets[0].FormatName, "First");
    EXPECT_EQ(s.Presets[0].FormatTime, "%h");
    EXPECT_EQ(s.Presets[1].FormatName, "Second");
    EXPECT_FALSE(s.Presets[1].FormatHeaderEnabled);
    // A key absent from a preset's section takes the built-in default.
    EXPECT_EQ(s.Presets[1].FormatTime, DefaultFormatTime);

    std::string error;
    ASSERT_TRUE(SaveSettings(path, s, error)) << error;
    IniFile ini;
    ASSERT_TRUE(ini.Load(path));
    EXPECT_EQ(ini.GetString("DISPLAYFORMAT0", "FormatName", ""), "First");
    EXPECT_EQ(ini.GetString("DISPLAYFORMAT1", "FormatName", ""), "Second");
    // Section 3 goes although its name was empty: having the FormatName key is what marks a
    // section as a preset's, not the value of that key. Section 7 lacks the key and so survives
    // the save.
    EXPECT_FALSE(ini.HasSection("DISPLAYFORMAT3"));
    EXPECT_FALSE(ini.HasSection("DISPLAYFORMAT5"));
    EXPECT_TRUE(ini.HasSection("DISPLAYFORMAT7"));    // holds no FormatName, left alone
    EXPECT_TRUE(ini.HasSection("DISPLAYFORMAT100"));  // not a preset section
    EXPECT_EQ(LoadSettings(path).Presets, s.Presets);

    // Deleting every preset erases their sections.
    s.Presets.clear();
    ASSERT_TRUE(SaveSettings(path, s, error)) << error;
    // The same IniFile is loaded again, which replaces its earlier content, so the checks below
    // see the file as it is now.
    ASSERT_TRUE(ini.Load(path));
    EXPECT_FALSE(ini.HasSection("DISPLAYFORMAT0"));
    EXPECT_FALSE(ini.HasSection("DISPLAYFORMAT1"));
}

TEST(Settings, GarbageAndImpossibleValuesGiveTheDefaults)
{
    // The check is a function rather than an expected value because the fields under test have
    // different types.
    struct Case { std::string line; std::function<bool(const Settings&)> check; };
    // The pairs mark the edges of the accepted ranges: a buffer size of 1023 falls back to 65536
    // while 1024 is kept, and MaxCues takes 1 but not 0. Fields with a fixed choice refuse other
    // values, and the unit must match in case. For a switch, any integer but 0 means on, so -1
    // turns UsePrefix on, whereas "yes" is no number and leaves the default.
    const Case cases[] = {
        {"MaxCues=abc", [](const Settings& s) { return s.MaxCues == 1000; }},
        {"MaxCues=0", [](const Settings& s) { return s.MaxCues == 1000; }},
        {"MaxCues=-3", [](const Settings& s) { return s.MaxCues == 1000; }},
        {"MaxCues=4294968296", [](const Settings& s) { return s.MaxCues == 1000; }},
        {"MaxCues=1", [](const Settings& s) { return s.MaxCues == 1; }},
        {"WaveBuffers=1", [](const Settings& s) { return s.WaveBuffers == 2; }},
        {"WaveBufferSize=1023", [](const Settings& s) { return s.WaveBufferSize == 65536; }},
        {"WaveBufferSize=1024", [](const Settings& s) { return s.WaveBufferSize == 1024; }},
        {"WaveMapper=-1", [](const Settings& s) { return s.WaveMapper == -1; }},
        {"WaveMapper=17", [](const Settings& s) { return s.WaveMapper == 17; }},
        {"CuePlayerPlayCuePoints=7", [](const Settings& s) { return s.CuePlayerPlayCuePoints == 1; }},
        {"CuePlayerPlayCuePoints=0", [](const Settings& s) { return s.CuePlayerPlayCuePoints == 1; }},
        {"CuePlayerPlayCuePoints=2", [](const Settings& s) { return s.CuePlayerPlayCuePoints == 2; }},
        {"CueTimesIncrement=5", [](const Settings& s) { return s.CueTimesIncrement == 10; }},
        {"CueTimesIncrement=100", [](const Settings& s) { return s.CueTimesIncrement == 100; }},
        {"CueTimesUnit=frames", [](const Settings& s) { return s.CueTimesUnit == "Milliseconds"; }},
        {"CueTimesUnit=Samples", [](const Settings& s) { return s.CueTimesUnit == "Samples"; }},
        {"DeleteDuplicateCues=yes", [](const Settings& s) { return s.DeleteDuplicateCues; }},
        {"DeleteDuplicateCues=0", [](const Settings& s) { return !s.DeleteDuplicateCues; }},
        {"UsePrefix=-1", [](const Settings& s) { return s.UsePrefix; }},
        {"FontSize=1e3", [](const Settings& s) { return s.FontSize == 10; }},
        {"BackgroundColor=red", [](const Settings& s) { return s.BackgroundColor == SystemWindowColor; }},
        {"FormatTimeLeadingDigitsSec=", [](const Settings& s) { return s.Format.FormatTimeLeadingDigitsSec == 2; }},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(c.check(FromText("[SETTINGS]\n" + c.line + "\n"))) << c.line;
    // A section header without its closing bracket opens no section, and a line without an equals
    // sign sets no key, so nothing of this text reaches the settings.
    EXPECT_EQ(FromText("\x01\xff[[[\n=\n[SETTINGS\nMaxCues\n"), Settings{});
}

TEST(Settings, WindowKeysAreAppliedOnlyWithRestWinPosButAlwaysSaved)
{
    Settings current;  // the window as it stands
    current.WindowPosLeft = 111;
    current.WindowWidth = 640;
    IniFile ini;
    ini.Parse("[SETTINGS]\nRestWinPos=0\nWindowPosLeft=5\nWindowWidth=300\nWindowState=2\n");
    // The second argument supplies the window values when the file's are not to be used.
    // WindowState is therefore 0, as in current, and not the 2 from the file.
    Settings off = SettingsFromIni(ini, current);
    EXPECT_FALSE(off.RestWinPos);
    EXPECT_EQ(off.WindowPosLeft, 111);
    EXPECT_EQ(off.WindowWidth, 640);
    EXPECT_EQ(off.WindowState, 0);

    // Only the switch changes between the two loads, so the different window values can come from
    // nothing else.
    ini.SetString("SETTINGS", "RestWinPos", "1");
    Settings on = SettingsFromIni(ini, current);
    EXPECT_EQ(on.WindowPosLeft, 5);
    EXPECT_EQ(on.WindowWidth, 300);
    EXPECT_EQ(on.WindowState, 2);

    // Saving does not look at RestWinPos: the keys are written with the values of the current
    // window even while a load would ignore them.
    const std::string text = SavedText(off);
    EXPECT_NE(text.find("\nWindowPosLeft=111\n"), std::string::npos);
    EXPECT_NE(text.find("\nWindowWidth=640\n"), std::string::npos);
}

TEST(Settings, SaveKeepsForeignLinesAndFailsWithAMessage)
{
    TempFolder t;
    const std::string path = t.Path("k.ini");
    // The section and one key are in lower case on purpose. Names match without regard to case, so
    // the save must reuse this section and this line.
    WriteFile(path, "; mine\n[settings]\nFutureKey=1\nmaxcues=7\n[Elsewhere]\nA=b\n");
    std::string error;
    ASSERT_TRUE(SaveSettings(path, Settings{}, error)) << error;
    const std::string text = ReadFile(path);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test. The line maxcues=7 becomes MaxCues=1000 in its old place, and the foreign key
    // above it keeps its position.
    EXPECT_EQ(text.rfind("; mine\n[settings]\nFutureKey=1\nMaxCues=1000\n", 0), 0u) << text;
    EXPECT_EQ(text.find("[SETTINGS]"), std::string::npos);
    EXPECT_NE(text.find("[Elsewhere]\nA=b\n"), std::string::npos);

    // A missing per-user folder is created.
    ASSERT_TRUE(SaveSettings(t.Path("a/b/sonomark.ini"), Settings{}, error)) << error;
    EXPECT_EQ(LoadSettings(t.Path("a/b/sonomark.ini")), Settings{});

    // A folder standing at the file's name makes the save fail, and the message has to name the
    // path so that the user knows which file is meant.
    std::filesystem::create_directory(t.Path("dir.ini"));
    EXPECT_FALSE(SaveSettings(t.Path("dir.ini"), Settings{}, error));
    EXPECT_NE(error.find(t.Path("dir.ini")), std::string::npos) << error;
}

TEST(Settings, FilePathFollowsTheEnvironmentAndTheProgramFolder)
{
    TempFolder t;
    const std::string exeDir = t.Path("bin");
    std::filesystem::create_directories(exeDir);
    std::map<std::string, std::string> env;
    // The map is captured by reference, so each change to env below counts in the next call. A
    // name not in the map gives nullopt, which differs from a variable set to an empty text.
    auto lookup = [&env](const std::string& name) -> std::optional<std::string> {
        auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };

    env["SONOMARKRIX_INI"] = "/tmp/elsewhere.ini";
    EXPECT_EQ(SettingsFilePath(exeDir, lookup), "/tmp/elsewhere.ini");
    // An empty variable counts as not set, so the choice moves on to the program's folder.
    env["SONOMARKRIX_INI"] = "";
    EXPECT_EQ(SettingsFilePath(exeDir, lookup), exeDir + "/sonomark.ini");  // writable folder

    // A folder where nothing can be written (here: one that does not exist).
    const std::string noDir = t.Path("gone");
    env["HOME"] = "/home/u";
    EXPECT_EQ(SettingsFilePath(noDir, lookup), "/home/u/.config/sonomarkrix/sonomark.ini");
    // With both variables set, XDG_CONFIG_HOME goes before the .config folder under HOME.
    env["XDG_CONFIG_HOME"] = "/cfg";
    EXPECT_EQ(SettingsFilePath(noDir, lookup), "/cfg/sonomarkrix/sonomark.ini");
    // The XDG rules accept only absolute paths, so a relative value is ignored and HOME decides
    // again.
    env["XDG_CONFIG_HOME"] = "relative";
    EXPECT_EQ(SettingsFilePath(noDir, lookup), "/home/u/.config/sonomarkrix/sonomark.ini");
}

// An installed program keeps its settings in the configuration folder even where its own
// folder is writable (root in /usr/bin, a user's ~/.local/bin) or holds a stray file.
TEST(Settings, AnInstalledProgramNeverUsesItsOwnFolder)
{
    TempFolder t;
    const std::string bin = t.Path("prefix/bin");
    std::filesystem::create_directories(bin);
    // HOME is set from the start, so the first check shows that a writable program folder goes
    // before the configuration folder as long as nothing marks the program as installed.
    std::map<std::string, std::string> env{{"HOME", "/home/u"}};
    auto lookup = [&env](const std::string& name) -> std::optional<std::string> {
        auto it = env.find(name);
        return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    EXPECT_EQ(SettingsFilePath(bin, lookup), bin + "/sonomark.ini");  // a build or portable folder

    // The doc folder beside bin is the mark of an installation. It is enough by itself, even
    // without a manual in it.
    std::filesystem::create_directories(t.Path("prefix/share/doc/sonomarkrix"));
    EXPECT_EQ(SettingsFilePath(bin, lookup), "/home/u/.config/sonomarkrix/sonomark.ini");
    WriteFile(bin + "/sonomark.ini", "[SETTINGS]\n");
    EXPECT_EQ(SettingsFilePath(bin, lookup), "/home/u/.config/sonomarkrix/sonomark.ini");
    // The slash at the end is a case of its own: std::filesystem gives prefix/bin as the parent of
    // "prefix/bin/", so a plain step up would miss prefix/share.
    EXPECT_EQ(SettingsFilePath(bin + "/", lookup), "/home/u/.config/sonomarkrix/sonomark.ini");

    // Packages put programs in the system's folders; a stripped doc folder changes nothing.
    for (const char* system : {"/usr/bin", "/usr/local/bin", "/usr/bin/"})
        EXPECT_EQ(SettingsFilePath(system, lookup), "/home/u/.config/sonomarkrix/sonomark.ini") << system;
    // The named file goes before the rule for installed programs as well.
    env["SONOMARKRIX_INI"] = "/tmp/named.ini";
    EXPECT_EQ(SettingsFilePath("/usr/bin", lookup), "/tmp/named.ini");
}

namespace {

// A settings file that exists but cannot be read (here: every read fails with EIO) is
// never overwritten with the defaults: autosave is off for the run, and the user is told.
TEST(SettingsStore, AnUnreadableFileTurnsAutosaveOff)
{
    bool unreadable = false;
    // A missing file is not an unreadable one. On a first run there is nothing to lose, so saving
    // stays allowed.
    LoadSettings("/nonexistent/sonomark.ini", Settings{}, unreadable);
    EXPECT_FALSE(unreadable);
    if (!std::filesystem::exists("/proc/self/mem"))
        GTEST_SKIP() << "no /proc";
    // This file can be opened, but a read from its start fails because nothing is mapped at
    // address 0. That tells a failing read apart from a failing open.
    LoadSettings("/proc/self/mem", Settings{}, unreadable);
    EXPECT_TRUE(unreadable);

    // The fakes stand before app, so they are destroyed after it.
    FakeUi ui;
    FakeShell shell;
    FakeLoop loop;
    NullWaveOut noAudio;
    App app({ui, shell, loop, LocalFiles(), noAudio});
    app.Start("/proc/self/mem");
    // SaveOnExit is on by default, so finding it off shows that Start turned it off.
    EXPECT_FALSE(app.Config.SaveOnExit);
    EXPECT_EQ(ui.LastBox().Caption, "Warning");
    EXPECT_EQ(ui.LastBox().Text, "The settings file '/proc/self/mem' could not be read. The default settings are "
                                 "used, and they will not be saved over it when the program ends.");
}

}  // namespace

// The save at the end of every run: a file it would not change keeps its inode and bytes;
// one changed since it was read (by hand, by another instance) is read again, and a
// change of ours is written with the other's lines kept.
TEST(SettingsStore, ASaveThatChangesNothingLeavesTheFileAndOneChangedMeanwhileIsReadAgain)
{
    TempFolder t;
    const std::string path = t.Path("s.ini");
    std::string error;
    // The first file is written by the program itself, so saving the same settings again would
    // produce the same bytes.
    ASSERT_TRUE(SaveSettings(path, Settings{}, error)) << error;
    const std::string written = ReadFile(path);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    bool unreadable = false;
    // Filled by the load and handed to each later save, this lets a save tell whether the file on
    // disk is still the one that was read.
    SettingsFileAsRead asRead;
    Settings s = LoadSettings(path, Settings{}, unreadable, asRead);
    ASSERT_TRUE(asRead);
    ASSERT_TRUE(SaveSettings(path, s, error, asRead)) << error;
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    // Comparing bytes is not enough here: a file replaced by an identical copy has equal bytes but
    // usually another inode.
    EXPECT_EQ(after.st_ino, before.st_ino) << "an unchanged file was replaced";
    EXPECT_EQ(ReadFile(path), written);

    // Edited meanwhile: the edit is seen and kept, with or without a change of ours.
    WriteFile(path, written + "[Mine]\nKey=1\n");
    // The settings are the ones loaded before, yet the file has grown since. Writing back the
    // document as first read would drop the [Mine] section.
    ASSERT_TRUE(SaveSettings(path, s, error, asRead)) << error;
    EXPECT_EQ(ReadFile(path), written + "[Mine]\nKey=1\n");
    // Flipping one switch makes a real write necessary, so this save has to bring together our
    // change and the lines added by the other side.
    s.UsePrefix = !s.UsePrefix;
    ASSERT_TRUE(SaveSettings(path, s, error, asRead)) << error;
    EXPECT_EQ(LoadSettings(path).UsePrefix, s.UsePrefix);
    EXPECT_NE(ReadFile(path).find("[Mine]\nKey=1\n"), std::string::npos);
}

// The lookups of a document that was edited: keys added to the front of a section,
// keys differing only in case, a later duplicate that never wins, line breaks in names.
TEST(IniIndex, LookupsFollowEveryEdit)
{
    IniFile ini;
    ini.Parse("[A]\nkey=1\nKEY=2\nother=3\n\n[b]\nx=4\n");
    EXPECT_EQ(ini.GetString("a", "Key", ""), "1");
    // The new key goes after other=3 and before the blank line, which shifts the lines of [b]
    // down. Lookups that remember positions have to follow.
    ini.SetString("A", "new", "5");
    // Only the first of the two matching lines changes, and it takes the spelling given here:
    // key=1 becomes Key=6 while KEY=2 stays, still hidden behind it.
    ini.SetString("A", "Key", "6");
    EXPECT_EQ(ini.GetString("A", "key", ""), "6");
    EXPECT_EQ(ini.GetString("A", "NEW", ""), "5");
    EXPECT_EQ(ini.GetString("A", "other", ""), "3");
    // Line breaks become blanks in the section, the key and the value. The section "B " is then
    // another name than "b", so a new section is added at the end instead of a key in [b].
    ini.SetString("B\n", "y\r", "7\n8");
    // The key is found without its blank at the end because key names are trimmed when compared,
    // whereas the blank in the section name counts.
    EXPECT_EQ(ini.GetString("B ", "y", "-"), "7 8");
    EXPECT_EQ(ini.Serialize(), "[A]\nKey=6\nKEY=2\nother=3\nnew=5\n\n[b]\nx=4\n\n[B ]\ny =7 8\n");
    // Erasing the first section moves all later lines up, so the lookup in [b] after it checks
    // that no old position is used.
    ini.EraseSection("a");
    EXPECT_FALSE(ini.HasKey("A", "other"));
    EXPECT_EQ(ini.GetString("b", "X", ""), "4");
}
