#include "base/loadable_module.h"

#if __has_include(<dlfcn.h>)
#include <dlfcn.h>

void* LoadModuleSymbol(const std::string& path, const char* symbol, std::string& reason)
{
    // A bare name would be searched for along the library path.
    if (path.find('/') == std::string::npos) {
        reason = "the program's folder is not known";
        return nullptr;
    }
    // Bound whole now, so that a missing library shows here and not in the middle of a command.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* error = ::dlerror();
        reason = error ? error : "it cannot be loaded";
        return nullptr;
    }
    void* address = ::dlsym(module, symbol);
    if (!address) {
        reason = "'" + path + "' has no " + symbol;
        ::dlclose(module);
    }
    return address;
}
#else
void* LoadModuleSymbol(const std::string&, const char*, std::string& reason)
{
    reason = "this system loads no modules";
    return nullptr;
}
#endif
