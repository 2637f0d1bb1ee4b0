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
#include "commands/file_info.h"
#include "commands/wav_check_run.h"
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
    "  -x          end; the settings are saved when autosave is on\n"
    "Or, on their own:\n"
    "  --info [--set KEY=VALUE]... FILE...\n"
    "              show what WAV files hold beside their cues (bext, INFO, cart, chunks),\n"
    "              after setting KEY (description, originator, originator-reference,\n"
    "              date, time, title, artist, album, comment; an empty VALUE clears it)\n"
    "  --check [--json] [--jobs N] FILE_OR_FOLDER...\n"
    "              check the RIFF structure and cue metadata of WAV files (folders:\n"
    "              recursively, links not followed), N files at once (default: the\n"
    "              cores); exit status 1 when a warning or an error was found\n"
    "  --repair [--json] [--jobs N] FILE_OR_FOLDER...\n"
    "              the same, and rewrite what is repairable (never an audio byte)\n"
    "Each file argument makes its folder the working directory. Messages go to standard\n"
    "error as 'Caption: text', status lines to standard output; questions are answered No.\n"
    "Exit status: 0 no error, 1 an error was reported, 2 usage error.\n"
    "The settings file is the window program's (SONOMARKRIX_INI names another).\n";
}

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto print = [](const std::string& line) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
    };
    const auto printError = [](const std::string& line) {
        std::fputs(line.c_str(), stderr);
        std::fputc('\n', stderr);
    };
    if (!args.empty() && (args[0] == "--check" || args[0] == "--repair")) {
        CheckRunOptions options;
        std::string error;
        if (!ParseCheckArguments(args, options, error)) {
            std::fprintf(stderr, "sonomarkrix-batch: %s\n%s", error.c_str(), Usage);
            return 2;
        }
        const int status = RunWavChecks(LocalFiles(), options, print);
        std::fflush(stdout);
        return status;
    }
    if (!args.empty() && args[0] == "--info") {
        const int status = FileInfoBatch(LocalFiles(), args, print, printError);
        if (status == 2)
            std::fputs(Usage, stderr);
        return status;
    }
    // --find-tracks is a switch of the command line, processed in its place.
    if (!args.empty() && args[0].rfind("--", 0) == 0 && args[0] != "--find-tracks" && args[0].rfind("--find-tracks=", 0) != 0) {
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
