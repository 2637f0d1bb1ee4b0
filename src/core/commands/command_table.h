#pragma once
// The table of user commands: one row per command with what the window's menus and
// buttons and the command line say of it, its enabled state and the function that runs
// it. The window builds its menus and buttons from the rows, both programs their
// switches, the batch program its --help. The formats' import and export commands are
// made from the format table's rows.
#include <functional>
#include <string>
#include <vector>

#include "app/command_state.h"

class App;

enum class CommandMenu { None, File, Import, Export, Edit, View, Preferences, Help, Hidden };

enum class CommandKind {
    Action,     // a menu item (or a button alone when Menu is None)
    Checkable,  // a menu item that stays checked
    Submenu,    // opens Opens; the window fills one with Opens None itself
};

enum class ButtonIcon { None, Open, Import, Export };

// A switch of the command line. Its values: after "=" when Inline, the next Following
// arguments, or with Rest every argument after it up to the next switch.
struct CommandSwitch {
    const char* Name = nullptr;      // "-r", "--find-tracks"; matched without regard to case
    const char* Synopsis = nullptr;  // "-d NAME", "--find-tracks[=THRESHOLD_DB,SILENCE_S,TRACK_S]"
    const char* Usage = nullptr;     // the --help text after the synopsis; lines split at '\n'
    bool Inline = false;             // "--split[=TEMPLATE]"
    int Following = 0;               // "-d NAME": 1, "--jobs N": 1
    bool Rest = false;               // "--check FILE...": the files up to the next switch
    std::function<void(App&, const std::vector<std::string>& values)> Run{};
};

struct CommandRow {
    const char* ObjectName = "";       // "MenuRead"; a button alone: its button's name
    const char* Caption = "";          // "&Read Cue List from WAV file"
    CommandMenu Menu = CommandMenu::None;
    bool SeparatorBefore = false;
    CommandKind Kind = CommandKind::Action;
    CommandMenu Opens = CommandMenu::None;  // Submenu: the menu it opens
    std::vector<std::string> Shortcuts{};     // "Ctrl+R"; the first is the one the hint names

    const char* ButtonName = nullptr;  // "ButtonRead"
    const char* ButtonCaption = nullptr;
    std::string ButtonHint{};            // "Read Cue List from WAV file (Ctrl+R)"
    ButtonIcon Icon = ButtonIcon::None;
    int ButtonOrder = 0;               // the panel's order, top to bottom

    bool CommandStates::*Enabled = nullptr;  // nullptr: always enabled

    // Runs the command from its menu item or button; empty: the window runs it itself
    // (it needs the window: closing, the About box, the player, the current page).
    std::function<void(App&)> Run{};
    CommandSwitch Switch{};  // Switch.Name nullptr: none
};

// Every row: the menus' items in their order, buttons, switches.
const std::vector<CommandRow>& CommandTable();
// The row named so, or nullptr.
const CommandRow* FindCommand(const std::string& objectName);

// The menu bar's menus in order, with their captions ("&File"; "Import" for a submenu).
struct CommandMenuTitle {
    CommandMenu Menu;
    const char* Caption;
};
const std::vector<CommandMenuTitle>& CommandMenus();

// ---- the command line -------------------------------------------------------------
// The row whose switch `arg` is ("-R", "--find-tracks=-50,2,20"), or nullptr.
const CommandRow* FindSwitch(const std::string& arg);
// The values of the switch at args[i]: after "=", the next arguments, or the rest up
// to the next switch; i is left at the last argument taken.
std::vector<std::string> TakeSwitchValues(const CommandSwitch& sw, const std::vector<std::string>& args, size_t& i);
// The usage text of the switches and file arguments, as --help shows it.
std::string SwitchUsage();
