// Where the settings file lives.
#include <cstdlib>
#include <filesystem>

#include "base/install_layout.h"
#include "settings/settings_store.h"

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

static const char* const SettingsFileName = "sonomark.ini";
static const char* const ConfigFolderName = "sonomarkrix";

static bool FolderWritable(const std::string& dir)
{
#ifdef _WIN32
    return _access(dir.c_str(), 2) == 0;
#else
    return access(dir.c_str(), W_OK) == 0;
#endif
}

static std::string Join(const std::string& dir, const std::string& name)
{
    return (fs::path(dir) / name).string();
}

std::string SettingsFilePath(const std::string& executableDir, const EnvLookup& getEnv)
{
    if (auto named = getEnv("SONOMARKRIX_INI"); named && !named->empty())
        return *named;

    // Portable use: a file beside the program, or a folder where one can be made. An
    // installed program never writes there, not even when run by root.
    const std::string dir = executableDir.empty() ? "." : executableDir;
    const std::string beside = Join(dir, SettingsFileName);
    std::error_code ec;
    if (!RunsInstalled(dir) && (fs::is_regular_file(beside, ec) || FolderWritable(dir)))
        return beside;

    // Installed read-only: the per-user configuration folder.
    std::optional<std::string> base;
#if defined(_WIN32)
    base = getEnv("APPDATA");
#elif defined(__APPLE__)
    if (auto home = getEnv("HOME"); home && !home->empty())
        base = Join(*home, "Library/Preferences");
#else
    base = getEnv("XDG_CONFIG_HOME");
    // Relative values are to be ignored.
    if (base && !fs::path(*base).is_absolute())
        base.reset();
    if (!base)
        if (auto home = getEnv("HOME"); home && !home->empty())
            base = Join(*home, ".config");
#endif
    if (!base || base->empty())
        return beside;
    return Join(Join(*base, ConfigFolderName), SettingsFileName);
}

std::string SettingsFilePath(const std::string& executableDir)
{
    return SettingsFilePath(executableDir, [](const std::string& name) -> std::optional<std::string> {
        const char* v = std::getenv(name.c_str());
        return v ? std::optional<std::string>(v) : std::nullopt;
    });
}
