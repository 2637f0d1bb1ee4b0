/*
 * Supplies the default argument template and converts program paths between the quoted text of the
 * edit and a plain file name.
 */
#include "formats/burn_dialog.h"

const char* const DefaultBurnArguments = "\"%s\"";

std::string BurnBrowseFileName(const std::string& editPath)
{
    size_t b = editPath.find_first_not_of(' ');
    if (b == std::string::npos)
        return {};
    std::string p = editPath.substr(b, editPath.find_last_not_of(' ') - b + 1);
    if (!p.empty() && p.front() == '"')
        p.erase(0, 1);
    // The erase above may have emptied a lone quote, so emptiness is tested again.
    if (!p.empty() && p.back() == '"')
        p.pop_back();
    return p;
}

std::string QuotedProgramPath(const std::string& chosen) { return "\"" + chosen + "\""; }
