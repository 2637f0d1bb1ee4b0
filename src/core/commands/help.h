#pragma once
// The manual and the product web site, opened with the desktop's programs.
#include <string>

#include "base/build_info.h"

class App;


// The installed manual, or the one beside a program in its build folder.
std::string ManualPath(const std::string& executableDir);
// Neither reports anything: a missing manual or site is the desktop's to report.
void OpenManual(App& app, const std::string& executableDir);
void OpenWebSite(App& app);
