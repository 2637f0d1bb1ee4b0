/*
 * Finds the program's folder from the platform, else from argv0 made absolute, else gives "." when
 * that fails.
 */
#include "app/program_path.h"

#include <filesystem>

#include "base/install_layout.h"

std::string ExecutableDir(const std::string& argv0)
{
    namespace fs = std::filesystem;
    if (std::string dir = RunningProgramFolder(); !dir.empty())
        return dir;
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(argv0), ec);
    if (ec)
        return ".";
    return p.parent_path().string();
}
