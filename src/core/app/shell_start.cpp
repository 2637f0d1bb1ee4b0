/*
 * Starts a program with a file name put into its argument template. ShellStartTemplate cleans the
 * program path, splits the template into arguments and hands both to the Shell as separate values,
 * so no command line has to be quoted again.
 */
#include "app/shell_start.h"

namespace {
std::string FillArgument(const std::string& arg, const std::string& file)
{
    std::string out;
    // One pass from left to right: inserted text is not scanned again, so a file named "a%s.wav"
    // stays as it is, and "%%s" gives a literal "%s". Any other "%" is copied.
    for (size_t i = 0; i < arg.size(); ++i) {
        if (arg[i] == '%' && i + 1 < arg.size() && arg[i + 1] == 's') {
            out += file;
            ++i;
        } else if (arg[i] == '%' && i + 1 < arg.size() && arg[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += arg[i];
        }
    }
    return out;
}
}

std::vector<std::string> SplitArgumentTemplate(const std::string& argumentTemplate, const std::string& file)
{
    std::vector<std::string> args;
    std::string current;
    bool inArg = false, quoted = false;
    for (char ch : argumentTemplate) {
        if (ch == '"') {
            quoted = !quoted;
            inArg = true;  // "" is an empty argument of its own
        } else if ((ch == ' ' || ch == '\t') && !quoted) {
            // inArg, not the length of current, decides here: a run of blanks adds nothing, while
            // a quoted empty part still counts.
            if (inArg)
                args.push_back(FillArgument(current, file));
            current.clear();
            inArg = false;
        } else {
            current += ch;
            inArg = true;
        }
    }
    if (inArg)
        args.push_back(FillArgument(current, file));
    return args;
}

std::string UnquoteProgramPath(const std::string& program)
{
    size_t b = program.find_first_not_of(" \t");
    size_t e = program.find_last_not_of(" \t");
    if (b == std::string::npos)
        return {};
    std::string p = program.substr(b, e - b + 1);
    if (p.size() >= 2 && p.front() == '"' && p.back() == '"')
        p = p.substr(1, p.size() - 2);
    return p;
}

bool ShellStartTemplate(Shell& shell, const std::string& program, const std::string& argumentTemplate,
                        const std::string& file, std::string* reason)
{
    std::string why;
    const bool started =
        shell.StartProgramChecked(UnquoteProgramPath(program), SplitArgumentTemplate(argumentTemplate, file), why);
    if (reason)
        *reason = why;
    return started;
}
