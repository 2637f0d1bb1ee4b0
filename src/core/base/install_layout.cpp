/*
 * Finds the program's own files from its folder, looking first in the installed tree and falling
 * back to the build folder's layout, with file system errors taken as "not there".
 */
#include "base/install_layout.h"

#include <filesystem>

#include "base/build_info.h"

namespace fs = std::filesystem;

static fs::path InstalledDocFolder(const std::string& executableDir)
{
    return (fs::path(executableDir) / DocFolderFromProgramFolder).lexically_normal();
}

bool RunsInstalled(const std::string& executableDir)
{
    std::error_code ec;
    if (fs::is_directory(InstalledDocFolder(executableDir), ec))
        return true;
    // Where packages put programs; also when a system strips its doc folders.
    fs::path dir = fs::path(executableDir).lexically_normal();
    // "/usr/bin/" ends in an empty name and would not equal "/usr/bin"; its parent path drops the
    // separator.
    if (!dir.has_filename())
        dir = dir.parent_path();  // a trailing separator
    for (const char* system : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (dir == fs::path(system))
            return true;
    return false;
}

std::string ManualFile(const std::string& executableDir)
{
    const fs::path installed = InstalledDocFolder(executableDir) / "manual.html";
    std::error_code ec;
    if (fs::is_regular_file(installed, ec))
        return installed.string();
    // Returned without a check, so the caller may get the name of a manual that does not exist.
    return (fs::path(executableDir) / "manual" / "manual.html").string();
}

std::string RunningProgramFolder()
{
#ifdef __linux__
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec && !self.empty())
        return self.parent_path().string();
#endif
    return {};
}

std::string ProgramModuleFile(const std::string& name)
{
    const fs::path dir = RunningProgramFolder();
    // Without a known folder the result would be a bare or relative name, so it is empty instead.
    if (dir.empty())
        return {};
    const fs::path installed = (dir / ModuleFolderFromProgramFolder / name).lexically_normal();
    std::error_code ec;
    if (fs::is_regular_file(installed, ec))
        return installed.string();
    return (dir / name).string();
}
