// The MP3 calls from the program's own module, loaded on first use.
#include "formats/mp3_tags.h"

#include "base/install_layout.h"
#include "base/loadable_module.h"

namespace {
struct Loaded {
    const SmxMp3Tags* Table = nullptr;
    std::string Reason;
};

Loaded Load()
{
    Loaded l;
    const std::string path = ProgramModuleFile(Mp3TagsModuleName);
    void* entry = LoadModuleSymbol(path, "SmxMp3TagsTable", l.Reason);
    if (!entry)
        return l;
    const auto table = reinterpret_cast<const SmxMp3Tags* (*)()>(entry)();
    // The version is compared before any call is made, since a table of another version may lay
    // out its calls differently.
    if (!table || table->Version != SmxMp3TagsVersion)
        l.Reason = "'" + path + "' is of another version";
    else
        l.Table = table;
    return l;
}
}  // namespace

const SmxMp3Tags* Mp3Tags(std::string& reason)
{
    // Loaded once: a failure is kept as well, so later calls return the same nullptr and reason
    // without a new attempt.
    static const Loaded loaded = Load();
    reason = loaded.Reason;
    return loaded.Table;
}
