#include "base/standard_stream.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "base/fd_io.h"

bool IsStandardStreamName(const std::string& path)
{
    // A name with a folder is a file of that folder, whatever it is called.
    return path == "-" || (path.size() > 2 && path.compare(0, 2, "-.") == 0 && path.find('/') == std::string::npos &&
                           path.find('\\') == std::string::npos);
}

std::string StandardStreamExtension(const std::string& path)
{
    return path == "-" ? std::string(".json") : path.substr(1);
}

std::optional<std::string> ReadStandardInput()
{
    // A terminal would wait for a person typing a file: "-e -" with an empty list
    // imports "-", and nothing may hang on that.
    if (::isatty(STDIN_FILENO))
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return bytes;
        bytes.append(buffer, size_t(n));
    }
}

WriteOutcome WriteStandardOutput(const ByteSource& next, std::string& reason)
{
    // What the C library holds for standard output goes first, in order.
    std::fflush(stdout);
    for (std::string_view piece = next(); !piece.empty(); piece = next()) {
        if (!WriteAll(STDOUT_FILENO, piece.data(), piece.size())) {
            reason = std::strerror(errno);
            return WriteOutcome::WriteFailed;
        }
    }
    return WriteOutcome::Written;
}
