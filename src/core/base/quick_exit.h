#pragma once
// Ending a process without freeing what it holds.
#include <cstdio>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define SMX_KEEP_CLEANUP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SMX_KEEP_CLEANUP 1
#endif
#endif

// Release builds end the process here, once the caller has saved and closed everything:
// a long cue list is handed back to the system whole instead of freed string by string.
// Debug and sanitizer builds return, so that the caller ends normally and leak checks
// still see every allocation.
inline void ExitWithoutCleanupInRelease(int status)
{
#if defined(NDEBUG) && !defined(SMX_KEEP_CLEANUP)
    std::fflush(nullptr);
    std::_Exit(status);
#else
    (void)status;
#endif
}
