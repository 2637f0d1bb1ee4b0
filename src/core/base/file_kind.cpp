/*
 * Puts into words what a path leads to when that is no regular file, and builds the refusal from
 * them.
 */
#include "base/file_kind.h"

#include <sys/stat.h>

std::string NotRegularFileKind(const std::string& path)
{
    struct stat st;
    // stat follows links, so a link to a folder counts as a folder; any failed stat gives "" too.
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return "";
    if (S_ISDIR(st.st_mode))
        return "a folder";
    if (S_ISFIFO(st.st_mode))
        return "a FIFO";
    if (S_ISSOCK(st.st_mode))
        return "a socket";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "a device";
    return "not a regular file";
}

std::string NotRegularFileMessage(const std::string& path)
{
    std::string kind = NotRegularFileKind(path);
    return "'" + path + "' is " + (kind.empty() ? std::string("not a regular file") : kind) +
           ", not a file that can be opened.";
}
