// sonomarkrix-batch: the window program's command line for scripts, without a display.
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/program_path.h"
#include "base/quick_exit.h"
#include "base/standard_stream.h"
#include "batch/terminal_ui.h"
#include "commands/command_table.h"
#include "commands/dispatch.h"
#include "commands/file_info.h"
#include "commands/wav_check_run.h"
#include "riff/riff_file.h"

namespace {
std::string Usage()
{
    return "Usage: sonomarkrix-batch [--help | --version] [ARGUMENT]...\n"
           "Processes the arguments from left to right, as the window program sonomarkrix does:\n" +
           SwitchUsage() +
           "Each file argument makes its folder the working directory. Messages go to standard\n"
           "error as 'Caption: text', status lines to standard output (to standard error when\n"
           "an argument is '-' or '-.EXT'); questions are answered No.\n"
           "Exit status: 0 no error, 1 an error was reported, 2 usage error.\n"
           "The settings file is the window program's (SONOMARKRIX_INI names another).\n";
}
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
    // On their own, as the first argument, --check, --repair and --info give their own exit
    // status (1: a warning or an error was found) without the window program's settings.
    if (!args.empty() && (args[0] == "--check" || args[0] == "--repair")) {
        CheckRunOptions options;
        std::string error;
        if (!ParseCheckArguments(args, options, error)) {
            std::fprintf(stderr, "sonomarkrix-batch: %s\n%s", error.c_str(), Usage().c_str());
            return 2;
        }
        const int status = RunWavChecks(LocalFiles(), options, print);
        std::fflush(stdout);
        return status;
    }
    if (!args.empty() && args[0] == "--info") {
        const int status = FileInfoBatch(LocalFiles(), args, print, printError);
        if (status == 2)
            std::fputs(Usage().c_str(), stderr);
        return status;
    }
    // The long switches of the command table are processed in their place.
    if (!args.empty() && args[0].rfind("--", 0) == 0 && !FindSwitch(args[0])) {
        if (args[0] == "--help") {
            std::fputs(Usage().c_str(), stdout);
            return 0;
        }
        if (args[0] == "--version") {
            std::printf("Sonomarkrix %s\n", ProgramVersionText().c_str());
            return 0;
        }
        std::fprintf(stderr, "sonomarkrix-batch: unknown option '%s'\n%s", args[0].c_str(), Usage().c_str());
        return 2;
    }

#ifdef SIGXFSZ
    // A file-size limit then fails the write with a message instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // The composition root: the terminal's ports, the machine's files, no audio output.
    TerminalUi ui;
    ui.StatusToStandardError = std::any_of(args.begin(), args.end(), IsStandardStreamName);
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
