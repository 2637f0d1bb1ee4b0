#pragma once
#include <string>

// The folder of the running executable (argv0 is the fallback where the platform
// cannot tell).
std::string ExecutableDir(const std::string& argv0);
