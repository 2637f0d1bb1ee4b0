#pragma once
// The "LIST" "INFO" chunk: title, artist, album, comment and the other text entries.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct InfoEntry {
    uint32_t Id = 0;   // INAM, IART, IPRD, ICMT ...
    std::string Text;  // up to the first NUL
};

// The entries of a list's data behind "INFO", in file order; a cut-off entry ends it.
std::vector<InfoEntry> ParseInfoEntries(std::string_view data);
// "INFO" and the entries, each NUL-terminated and padded to an even size.
std::string EncodeInfoList(const std::vector<InfoEntry>& entries);
// The entries with the edit applied: a text replaces the entry of its identifier (the
// first of equal ones; later ones go), an empty text removes it, a new one is added.
std::vector<InfoEntry> ApplyInfoEdit(std::vector<InfoEntry> entries, const std::map<uint32_t, std::string>& edit);
// The first entry of an identifier, or empty.
std::string InfoText(const std::vector<InfoEntry>& entries, uint32_t id);
// "Title" for INAM and the other names of formats.md; the identifier itself for others.
std::string InfoName(uint32_t id);
