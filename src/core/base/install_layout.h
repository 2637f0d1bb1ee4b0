#pragma once
// Where the program's own files lie, found from its folder alone: the same binaries work
// in the build folder, under any installation prefix, and in a copied tree.
#include <string>

// True for a program in an installed tree (its prefix holds our doc folder) or in one of
// the system's program folders. Such a program never keeps files in its own folder.
bool RunsInstalled(const std::string& executableDir);

// The HTML manual: the installed one when present, else the copy beside a program in its
// build folder (<executableDir>/manual/manual.html).
std::string ManualFile(const std::string& executableDir);

// The folder of the running program; empty where the system cannot tell.
std::string RunningProgramFolder();

// A module of the program's own: in the installed modules' folder when it is there, else
// beside the program (the build folder).
std::string ProgramModuleFile(const std::string& name);
