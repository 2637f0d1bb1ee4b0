// sonomarkrix-batch: the window program's command line for scripts, without a display.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/program_path.h"
#include "base/quick_exit.h"
#include "batch/terminal_ui.h"
#include "commands/dispatch.h"
#include "riff/riff_file.h"

namespace {
const char* const Usage =
    "Usage: sonomarkrix-batch [--help | --version] [ARGUMENT]...\n"
    "Processes the arguments from left to right, as the window program sonomarkrix does:\n"
    "  FILE        a .wav/.wv file is selected; a .smx, .cue or .txt file is imported\n"
    "              (exported after -e)\n"
    "  -r          read the cue list from the selected WAV file\n"
    "  -w          write the cue list into the selected WAV file\n"
    "  -d NAME     select the display format preset NAME\n"
    "  -t FILE     save the text of the view to FILE (.txt: plain text, else rich text)\n"
    "  -i          import the next file (the default)\n"
    "  -e          export the cue list to the next file (when the list is not empty)\n"
    "  -q          export the cue sheet interactively (needs the window program)\n"
    "  --find-tracks[=THRESHOLD_DB,SILENCE_S,TRACK_S]\n"
    "              add a cue at the start of each track of the selected WAV file, found\n"
    "              at its pauses: silent under THRESHOLD_DB dBFS (-120..0) on every\n"
    "              channel for at least SILENCE_S seconds, tracks at least TRACK_S\n"
    "              seconds long (for example --find-tracks=-50,2,20); without values,\n"
    "              and for lead-in, labels and cue type, the Find tracks dialog's\n"
    "              stored settings. Add -w after it to write the cues into the file\n"
    "  --replace-edited\n"
    "              a later -w replaces the file's cues that sit where cues of the list\n"
    "              sit but have other labels, notes or types (else both are kept)\n"
    "  --open      each WAV file named after it is selected with its cues read (-r)\n"
    "  -x          end; the settings are saved when autosave is on\n"
    "Each file argument makes its folder the working directory. Messages go to standard\n"
    "error as 'Caption: text', status lines to standard output; questions are answered No.\n"
    "Exit status: 0 no error, 1 an error was reported, 2 usage error.\n"
    "The settings file is the window program's (SONOMARKRIX_INI names another).\n";
}

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    // These are switches of the command line, processed in their place.
    const auto inPlace = [](const std::string& a) {
        return a == "--find-tracks" || a.rfind("--find-tracks=", 0) == 0 || a == "--replace-edited" || a == "--open";
    };
    if (!args.empty() && args[0].rfind("--", 0) == 0 && !inPlace(args[0])) {
        if (args[0] == "--help") {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (args[0] == "--version") {
            std::printf("Sonomarkrix %s\n", ProgramVersionText().c_str());
            return 0;
        }
        std::fprintf(stderr, "sonomarkrix-batch: unknown option '%s'\n%s", args[0].c_str(), Usage);
        return 2;
    }

    // The composition root: the terminal's ports, the machine's files, no audio output.
    TerminalUi ui;
    TerminalShell shell(ui);
    TerminalLoop loop;
    NullWaveOut noAudio;
    App app({ui, shell, loop, LocalFiles(), noAudio});
    app.Start(SettingsFilePath(ExecutableDir(argc > 0 ? argv[0] : "")));
    ProcessCommandLine(app, args);
    loop.ProcessPendingEvents();
    if (app.CloseRequested && !app.CommandLineAborted && app.CloseQuery())
        app.Close();
    const int status = (ui.ErrorShown || app.CommandLineAborted) ? 1 : 0;
    // Settings are saved and every file written is closed by now.
    ExitWithoutCleanupInRelease(status);
    return status;
}
