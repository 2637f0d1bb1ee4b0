/*
 * Finds the program's folder through the Linux link to the running executable, or else by
 * resolving argv0 against the current directory.
 */
#include "app/program_path.h"

#include <filesystem>

std::string ExecutableDir(const std::string& argv0)
{
    namespace fs = std::filesystem;
    std::error_code ec;
#ifdef __linux__
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty())
        return self.parent_path().string();
#endif
    fs::path p = fs::absolute(fs::path(argv0), ec);
    if (ec)
        return ".";
    return p.parent_path().string();
}
