/*
 * Reads the entries of an INFO list from its bytes, edits them by id and writes them back. Each
 * entry is an id, a size and a NUL-terminated text, padded to an even length. ParseInfoEntries and
 * EncodeInfoList must treat size and pad alike, or the entries behind an odd one would be misread.
 */
#include "riff/info_list.h"

#include <algorithm>

#include "riff/riff_chunks.h"

std::vector<InfoEntry> ParseInfoEntries(std::string_view data)
{
    std::vector<InfoEntry> out;
    // The data may begin with the list type or directly with the first entry.
    size_t at = data.substr(0, 4) == "INFO" ? 4 : 0;
    while (at + 8 <= data.size()) {
        const auto* p = reinterpret_cast<const unsigned char*>(data.data() + at);
        const uint32_t size = LoadU32(p + 4);
        // The loop condition keeps this subtraction from wrapping. An entry that claims more bytes
        // than are left ends the reading; those before it are kept.
        if (size > data.size() - at - 8)
            break;
        std::string_view text = data.substr(at + 8, size);
        out.push_back({LoadU32(p), std::string(text.substr(0, text.find('\0')))});
        // The pad byte is not part of the size: a size of 5 advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return out;
}

std::string EncodeInfoList(const std::vector<InfoEntry>& entries)
{
    std::string out = "INFO";
    for (const InfoEntry& e : entries) {
        const size_t size = e.Text.size() + 1;
        AppendLe(out, e.Id, 4);
        AppendLe(out, size, 4);
        out += e.Text;
        // Writes the closing NUL, which the size counts, and a pad byte when that size is odd:
        // "ab" has size 3 and gets two NULs, "abc" has size 4 and gets one.
        out.append(1 + (size & 1), '\0');
    }
    return out;
}

// Ids outside the edit keep their entries and order, duplicates included. An edited id ends up
// with one entry at the place of its first, or none if the new text is empty; a new id goes to the
// end.
std::vector<InfoEntry> ApplyInfoEdit(std::vector<InfoEntry> entries, const std::map<uint32_t, std::string>& edit)
{
    for (const auto& entry : edit) {
        const uint32_t id = entry.first;
        const std::string& text = entry.second;
        auto first = std::find_if(entries.begin(), entries.end(), [&](const InfoEntry& e) { return e.Id == id; });
        if (first == entries.end()) {
            if (!text.empty())
                entries.push_back({id, text});
            continue;
        }
        first->Text = text;
        // Kept as an index, so the place can still be found after the later duplicates are erased.
        const auto keep = first - entries.begin();
        entries.erase(std::remove_if(entries.begin() + keep + 1, entries.end(),
                                     [&](const InfoEntry& e) { return e.Id == id; }),
                      entries.end());
        if (text.empty())
            entries.erase(entries.begin() + keep);
    }
    return entries;
}

std::string InfoText(const std::vector<InfoEntry>& entries, uint32_t id)
{
    for (const InfoEntry& e : entries)
        if (e.Id == id)
            return e.Text;
    return {};
}

// An id outside the table is shown as its own four characters.
std::string InfoName(uint32_t id)
{
    static const std::pair<uint32_t, const char*> names[] = {
        {FourCC("INAM"), "Title"},     {FourCC("IART"), "Artist"},   {FourCC("IPRD"), "Album"},
        {FourCC("ICMT"), "Comment"},   {FourCC("ICRD"), "Date"},     {FourCC("IGNR"), "Genre"},
        {FourCC("ITRK"), "Track"},     {FourCC("ISFT"), "Software"}, {FourCC("ICOP"), "Copyright"},
        {FourCC("IARL"), "Archival location"}, {FourCC("CSET"), "Character set"}};
    for (const auto& [code, name] : names)
        if (code == id)
            return name;
    return FourCCToText(id);
}
