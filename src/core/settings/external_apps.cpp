/*
 * Maps the external application slots to their settings, digits and texts. The digit is the link
 * between them: the menu caption shows it and the settings arrays are indexed by it, so reading
 * and writing both go through KeyIndex. A slot without a name of its own is shown by the title of
 * its program file.
 */
#include "settings/external_apps.h"

#include "base/paths.h"

const char* const DefaultExtAppArguments = "\"%s\"";

// Slot 0 gives '1', slot 8 gives '9', and slot 9 wraps to '0' as (9 + 1) % 10 is 0.
char ExtAppLabelDigit(int index) { return static_cast<char>('0' + (index + 1) % 10); }

std::string FileTitle(const std::string& path)
{
    std::string name = FileNamePart(path);
    const size_t dot = name.rfind('.');
    // Only the last extension goes: "a.tar.gz" becomes "a.tar".
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

std::string ExtAppDisplayName(const std::string& path, const std::string& name)
{
    return name.empty() ? FileTitle(path) : name;
}

namespace {
// Slot 0 is stored at array index 1 and slot 9 at index 0.
size_t KeyIndex(int index) { return static_cast<size_t>(ExtAppLabelDigit(index) - '0'); }
}

ExtAppSlot GetExtAppSlot(const Settings& s, int index)
{
    const size_t k = KeyIndex(index);
    return {s.ExternalApplicationPath[k], s.ExternalApplicationArgs[k], s.ExternalApplicationName[k]};
}

void SetExtAppSlot(Settings& s, int index, const ExtAppSlot& slot)
{
    const size_t k = KeyIndex(index);
    s.ExternalApplicationPath[k] = slot.Path;
    s.ExternalApplicationArgs[k] = slot.Args;
    s.ExternalApplicationName[k] = slot.Name;
}

int DefaultExtAppSlot(const Settings& s)
{
    const int i = s.ExternalApplicationDefault;
    return i >= 0 && i < ExternalApplicationSlots ? i : 0;
}

std::string ExtAppCaption(const Settings& s, int index)
{
    const ExtAppSlot slot = GetExtAppSlot(s, index);
    return std::string("&") + ExtAppLabelDigit(index) + " " + ExtAppDisplayName(slot.Path, slot.Name);
}

std::string ExtAppNotConfiguredText(int index)
{
    return std::string("External application no. ") + ExtAppLabelDigit(index) +
           " is not yet configured.\nWould you like to select an application now?";
}

ExtAppSlot ExtAppFromChosenProgram(const std::string& program)
{
    return {program, DefaultExtAppArguments, FileTitle(program)};
}
