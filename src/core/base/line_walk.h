#pragma once
// Walking a text line by line without copying it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

// Calls f(line) for each line: LF, CR LF and a lone CR each end a line and are not part
// of it; a last line without an end still counts. A line longer than maxLineBytes goes
// on as the next line, and a line end right behind such a full piece ends that piece.
template <typename F>
void ForEachLine(std::string_view text, F&& f, size_t maxLineBytes = SIZE_MAX)
{
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p < end) {
        const char* const limit = static_cast<size_t>(end - p) > maxLineBytes ? p + maxLineBytes : end;
        const auto* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(limit - p)));
        const char* stop = lf ? lf : limit;
        const auto* cr = static_cast<const char*>(std::memchr(p, '\r', static_cast<size_t>(stop - p)));
        const char* next = cr ? cr : stop;
        f(std::string_view(p, static_cast<size_t>(next - p)));
        if (next < end && *next == '\r') {
            ++next;
            if (next < end && *next == '\n')
                ++next;
        } else if (next < end && *next == '\n') {
            ++next;
        }
        p = next;
    }
}
