// The command table: names, letters and keys unique, every row runnable, every switch
// in the usage text and the man pages, every menu command in the window's man page.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "commands/command_table.h"
#include "commands/dispatch.h"
#include "fakes.h"

namespace {
// A file of the source tree.
std::string SourceFile(const std::string& relative) { return ReadFile(std::string(SMX_TESTS_DIR) + "/../" + relative); }

// Exact and case-sensitive; an empty part counts as found.
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// "Cue &List file (.smx)..." as the man page writes it: "Cue List file (.smx)".
std::string Plain(std::string caption)
{
    std::erase(caption, '&');
    // Only dots at the very end go, after the ampersands have been removed.
    if (caption.ends_with("..."))
        caption.resize(caption.size() - 3);
    return caption;
}

// Roff's escaped hyphens and the few escapes the pages use, as plain text.
std::string Unroffed(std::string text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // The literal is two characters, a backslash and a hyphen. At the last position compare
        // sees one character and finds no match, so it never reads past the end. Everything else
        // is copied unchanged.
        if (text.compare(i, 2, "\\-") == 0) {
            out += '-';
            // Together with the loop's own step this passes both characters: "\-\-check" becomes
            // "--check".
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Gives the letter after the ampersand in lower case, 'l' for "Cue &List", so that letters
// differing only in case collide. 0 means the caption has none.
char Mnemonic(const std::string& caption)
{
    // Written as i + 1 < size so that an empty caption does not wrap around and an ampersand at
    // the end is not read past.
    for (size_t i = 0; i + 1 < caption.size(); ++i)
        if (caption[i] == '&' && caption[i + 1] != '&')
            return char(std::tolower(static_cast<unsigned char>(caption[i + 1])));
    return 0;
}

// Rows the window runs itself: they need the window (closing it, its About box, its
// folder, the player's controls, the page shown).
const std::set<std::string> WindowRun{"MenuExit",       "MenuShowTips",     "MenuAbout",  "MenuShowWaveform", "MenuShowLoudness",
                                      "MenuStartStopPlaying", "MenuPlayNormal", "MenuPlayExtended", "MenuAddCue",
                                      "MenuSetBegin",   "MenuSetEnd",       "MenuDropCue", "MenuZoomToFit",
                                      "MenuZoomToCue"};
}  // namespace

TEST(CommandTable, NamesLettersAndKeysAreUnique)
{
    // insert().second is false when the value was already there, which is how the checks below
    // find duplicates.
    std::set<std::string> names, buttons, switches, keys;
    // One set for each menu: the same letter may appear in two menus, whereas shortcut keys must
    // be unique across the whole table.
    std::map<CommandMenu, std::set<char>> letters;
    for (const CommandRow& row : CommandTable()) {
        SCOPED_TRACE(row.ObjectName);
        EXPECT_TRUE(names.insert(row.ObjectName).second) << "object name twice";
        if (row.ButtonName) {
            EXPECT_TRUE(buttons.insert(row.ButtonName).second) << "button twice";
        }
        if (row.Switch.Name) {
            EXPECT_TRUE(switches.insert(row.Switch.Name).second) << "switch twice";
        }
        for (const std::string& key : row.Shortcuts)
            EXPECT_TRUE(keys.insert(key).second) << key << " twice";
        const char letter = Mnemonic(row.Caption);
        // Rows in no menu or in the hidden one are exempt from the letter check.
        if (letter && row.Menu != CommandMenu::None && row.Menu != CommandMenu::Hidden) {
            EXPECT_TRUE(letters[row.Menu].insert(letter).second) << "letter " << letter << " twice in its menu";
        }
    }
    // The external applications' slots take Alt+0 ... Alt+9.
    for (char digit = '0'; digit <= '9'; ++digit)
        EXPECT_FALSE(keys.count(std::string("Alt+") + digit));
}

TEST(CommandTable, EveryRowRunsAndSitsSomewhere)
{
    // Gathered in a pass of its own, before the check of the Import and Export menus at the end.
    std::set<CommandMenu> opened;
    for (const CommandRow& row : CommandTable())
        if (row.Kind == CommandKind::Submenu && row.Opens != CommandMenu::None)
            opened.insert(row.Opens);
    for (const CommandRow& row : CommandTable()) {
        SCOPED_TRACE(row.ObjectName);
        EXPECT_TRUE(row.Menu != CommandMenu::None || row.ButtonName || row.Switch.Name) << "reached from nowhere";
        // A submenu row only opens a menu, so it needs no Run.
        if (row.Kind == CommandKind::Submenu)
            continue;
        if (row.Menu != CommandMenu::None || row.ButtonName) {
            // Exactly one side may run a row. A row without Run has to be listed in WindowRun and
            // a listed row must have none, so moving a command between core and window means
            // changing that set too.
            EXPECT_EQ(bool(row.Run), !WindowRun.count(row.ObjectName)) << "runs neither in the core nor the window";
        }
        if (row.Switch.Name) {
            EXPECT_TRUE(bool(row.Switch.Run));
            EXPECT_TRUE(row.Switch.Synopsis && row.Switch.Usage);
            EXPECT_TRUE(std::string(row.Switch.Synopsis).starts_with(row.Switch.Name));
        }
        if (row.ButtonName) {
            EXPECT_TRUE(row.ButtonCaption);
            EXPECT_FALSE(row.ButtonHint.empty());
            // The hint names the key the item has.
            if (!row.Shortcuts.empty()) {
                // Only the first shortcut counts: with Ctrl+O in front, the hint must contain
                // "(Ctrl+O)".
                EXPECT_TRUE(Contains(row.ButtonHint, "(" + row.Shortcuts.front() + ")")) << row.ButtonHint;
            }
        }
    }
    // Every submenu that the table fills sits in a menu of the bar.
    for (const CommandMenuTitle& title : CommandMenus()) {
        if (title.Menu == CommandMenu::Import || title.Menu == CommandMenu::Export) {
            EXPECT_TRUE(opened.count(title.Menu));
        }
    }
    EXPECT_NE(FindCommand("MenuRead"), nullptr);
    EXPECT_EQ(FindCommand("NoSuchCommand"), nullptr);
}

TEST(CommandTable, SwitchesAreInTheUsageAndTheManPages)
{
    const std::string usage = SwitchUsage();
    // Read from the templates in the source tree. A new switch in the table therefore needs a line
    // in both pages before this test passes.
    const std::string window = Unroffed(SourceFile("docs/man/sonomarkrix.1.in"));
    const std::string batch = Unroffed(SourceFile("docs/man/sonomarkrix-batch.1.in"));
    // An empty page stops the test here instead of failing again for every switch.
    ASSERT_FALSE(window.empty());
    ASSERT_FALSE(batch.empty());
    for (const CommandRow& row : CommandTable()) {
        if (!row.Switch.Name)
            continue;
        SCOPED_TRACE(row.Switch.Name);
        // The two blanks are the indent of a usage line.
        EXPECT_TRUE(Contains(usage, "  " + std::string(row.Switch.Synopsis)));
        for (const std::string* page : {&window, &batch}) {
            // The switch may be set in bold alone or in bold alternating with roman or italic, so
            // three macros are accepted. The name is compared in plain form because Unroffed has
            // already turned the escaped hyphens back.
            EXPECT_TRUE(Contains(*page, std::string(".B ") + row.Switch.Name) ||
                        Contains(*page, std::string(".BR ") + row.Switch.Name) ||
                        Contains(*page, std::string(".BI ") + row.Switch.Name))
                << "no man page line";
        }
    }
}

TEST(CommandTable, EveryMenuCommandHasAManPageLine)
{
    const std::string window = Unroffed(SourceFile("docs/man/sonomarkrix.1.in"));
    for (const CommandRow& row : CommandTable()) {
        // Hidden rows are not skipped: their captions and keys must be in the page as well.
        if (row.Menu == CommandMenu::None || row.Kind == CommandKind::Submenu)
            continue;
        SCOPED_TRACE(row.ObjectName);
        EXPECT_TRUE(Contains(window, Plain(row.Caption))) << Plain(row.Caption);
        for (const std::string& key : row.Shortcuts)
            EXPECT_TRUE(Contains(window, key)) << key;
    }
}

TEST(CommandTable, SwitchValues)
{
    // The cases point into this one line by index: "-d" is at 1, "--check" at 3, "-r" at 6 and
    // "c.wav" at 7.
    const std::vector<std::string> args{"--x=1,2", "-d", "Preset", "--check", "a.wav", "b.wav", "-r", "c.wav"};
    struct Case {
        CommandSwitch Switch;
        size_t At;
        std::vector<std::string> Values;
        // Index of the last argument consumed, not of the next one. "-d" at 1 takes "Preset" at 2
        // and leaves 2, so a loop's own increment then lands on "--check". A switch that takes
        // nothing leaves the index where it was.
        size_t LeftAt;
    };
    // An inline value is all the text after the equals sign, in one piece: "1,2" is not split at
    // the comma.
    const Case cases[] = {
        {{.Name = "--x", .Inline = true}, 0, {"1,2"}, 0},
        {{.Name = "-d", .Following = 1}, 1, {"Preset"}, 2},
        // The rest stops at the next switch of the table.
        {{.Name = "--check", .Rest = true}, 3, {"a.wav", "b.wav"}, 5},
        {{.Name = "-r"}, 6, {}, 6},
        // Arguments the line lacks are not made up.
        {{.Name = "-t", .Following = 2}, 7, {}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Switch.Name);
        // A copy, because TakeSwitchValues advances the index it is given and the case is const.
        size_t i = c.At;
        EXPECT_EQ(TakeSwitchValues(c.Switch, args, i), c.Values);
        EXPECT_EQ(i, c.LeftAt);
    }
}

TEST(CommandTable, SwitchesMatchWithoutRegardToCase)
{
    // Both lookups must return the same row of the table, so the pointers themselves are compared.
    EXPECT_EQ(FindSwitch("-R"), FindCommand("MenuRead"));
    // Only the part before the equals sign is matched; the value plays no role in finding the row.
    EXPECT_EQ(FindSwitch("--Find-Tracks=-50,2,20"), FindCommand("MenuFindTracks"));
    EXPECT_EQ(FindSwitch("--find-tracks"), FindCommand("MenuFindTracks"));
    // A known switch with more letters behind it is no match, so a mistyped one is not taken for
    // its shorter neighbour.
    EXPECT_EQ(FindSwitch("--find-tracksX"), nullptr);
    EXPECT_EQ(FindSwitch("-rx"), nullptr);
    EXPECT_EQ(FindSwitch("song.wav"), nullptr);
}
