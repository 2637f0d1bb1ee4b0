#pragma once
// Modules of the program's own, loaded when a command first needs them (so that the
// libraries behind them cost nothing at start-up) and kept for the program's life.
#include <string>

// The address of `symbol` in the module at `path` (a full path: no search); nullptr, with
// the system's words, when it cannot be loaded or holds no such symbol, and on systems
// that load no modules.
void* LoadModuleSymbol(const std::string& path, const char* symbol, std::string& reason);
