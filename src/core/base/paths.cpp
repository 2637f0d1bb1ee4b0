/*
 * Cuts paths into parts, folds ASCII case, lengthens file names within the name limit and finds
 * the per-user folders. Folder, name and extension all come from one search for the last
 * separator, which counts the backslash on Windows only. Nothing here touches the file system: the
 * results come from the strings given and, for the user folders, from the environment.
 */
#include "base/paths.h"

#include <cstdlib>

#include "base/fnv.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsSeparator(char c)
{
#ifdef _WIN32
    return c == '/' || c == '\\';
#else
    return c == '/';
#endif
}

size_t LastSeparator(const std::string& path)
{
    // The index runs one ahead of the character looked at, so the unsigned counter stops at 0 and
    // an empty path needs no case of its own.
    for (size_t i = path.size(); i > 0; --i)
        if (IsSeparator(path[i - 1]))
            return i - 1;
    return std::string::npos;
}

}  // namespace

std::string FileNamePart(const std::string& path)
{
    size_t p = LastSeparator(path);
    return p == std::string::npos ? path : path.substr(p + 1);
}

std::string FolderPart(const std::string& path)
{
    size_t p = LastSeparator(path);
    return p == std::string::npos ? std::string() : path.substr(0, p);
}

std::string ExtensionOf(const std::string& path)
{
    // Only the name part is searched, so the dot of a folder never counts: "/a.b/c" has no
    // extension.
    std::string name = FileNamePart(path);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string AsciiLower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::string WithSuffix(const std::string& path, const std::string& suffix, size_t reserve)
{
    const std::string name = FileNamePart(path);
    if (name.size() + suffix.size() + reserve <= NameLimit)
        return path + suffix;
    const uint64_t hash = Fnv1a(name.data(), name.size());
    static const char digits[] = "0123456789abcdef";
    std::string tag = "~";
    // All 64 bits: with fewer, two long names in one folder share a name too often.
    for (int i = 0; i < 16; ++i)
        tag += digits[(hash >> (4 * i)) & 0xF];
    // The min keeps the unsigned subtraction from wrapping. A suffix of 4 bytes with no reserve
    // leaves 255 - (4 + 17) = 234 bytes of the name.
    size_t keep = NameLimit - std::min(NameLimit, suffix.size() + reserve + tag.size());
    // Not in the middle of a UTF-8 sequence.
    while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return path.substr(0, path.size() - name.size()) + name.substr(0, keep) + tag + suffix;
}

std::string UserFolder(const char* variable, const std::string& underHome)
{
    const char* xdg = std::getenv(variable);
    if (xdg && *xdg == '/')
        return std::string(xdg) + "/sonomarkrix";
    const char* home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/" + underHome + "/sonomarkrix";
    return {};
}
