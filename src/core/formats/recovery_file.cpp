/*
 * Turns a list of cues with its names, display format and kept WAV data into one text and back.
 * The text is a cue list file followed by INI sections, and decoding runs both parsers over the
 * same bytes. Texts are escaped before they are written and unescaped after parsing, so the two
 * steps must stay a matching pair. Decoding is all or nothing: a missing section, a wrong count or
 * a text that does not convert gives no list.
 */
#include "formats/recovery_file.h"

#include "formats/cue_list_file.h"
#include "settings/ini_file.h"

#include <algorithm>
#include <charconv>
#include <string_view>

namespace {
const char* const RecoverySection = "Recovery";
const char* const FormatSection = "RecoveryFormat";

// The cue list file writes every text on one line; line breaks, NULs and the escape
// itself are written as %XX so that none is lost.
std::string Escaped(const std::string& s)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        // The percent sign must be escaped too, or a text that holds "%0A" would come back as a
        // line break. "50%" followed by a line feed becomes "50%25%0A".
        if (c == '%' || c == '\r' || c == '\n' || c == '\0') {
            out += '%';
            out += digits[(static_cast<unsigned char>(c) >> 4) & 0xF];
            out += digits[static_cast<unsigned char>(c) & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}

// Takes upper-case digits alone, the form that Escaped and AppendHex write; -1 marks anything
// else.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void AppendHex(std::string& out, const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
}

bool FromHex(std::string_view hex, std::string& out)
{
    out.clear();
    // Each byte takes two digits, so an odd length means damaged text. Empty text is valid and
    // gives no bytes.
    if (hex.size() % 2)
        return false;
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int high = HexDigit(hex[i]), low = HexDigit(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
    }
    return true;
}

// What a cue read from a WAV file carries beyond the cue list file's fields (its
// identifier, the ltxt tail and sub-chunks its lists kept), so that a restored list
// written into the file loses none of it: "<record>:<id>:<tail>:<chunks>" for each cue
// that has any, blank-separated, bytes in hex. A reader that does not know the key
// ignores it.
std::string KeptText(const std::vector<CUEARRAY>& cues)
{
    std::string out;
    for (size_t i = 0; i < cues.size(); ++i) {
        const CUEARRAY& c = cues[i];
        if (c.CueId == 0 && c.Kept.Empty())
            continue;
        if (!out.empty())
            out += ' ';
        // Records count from 1. The second cue with id 5 and nothing else kept gives "2:5::". A
        // negative id is written as its unsigned 32-bit value, -1 as 4294967295, and the cast in
        // ApplyKeptText turns it back.
        out += std::to_string(i + 1) + ':' + std::to_string(uint32_t(c.CueId)) + ':';
        AppendHex(out, c.Kept.LtxtTail());
        out += ':';
        AppendHex(out, c.Kept.Chunks());
    }
    return out;
}

// A whole decimal number of at most 32 bits.
bool ParseU32(std::string_view text, uint32_t& value)
{
    // Signs, blanks and values past 32 bits fail, and the end test refuses trailing characters.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

bool ApplyKeptText(std::string_view text, std::vector<CUEARRAY>& cues)
{
    // Record numbers must rise from entry to entry, so 0, a repeat or a step back is refused.
    uint32_t last = 0;
    while (!text.empty()) {
        const size_t end = std::min(text.find(' '), text.size());
        const std::string_view entry = text.substr(0, end);
        // Takes the entry and its blank; the limit covers the final entry, which has no blank
        // after it.
        text.remove_prefix(std::min(end + 1, text.size()));
        const size_t a = entry.find(':'), b = entry.find(':', a + 1), c = entry.find(':', b + 1);
        uint32_t record = 0, id = 0;
        if (c == std::string_view::npos || entry.find(':', c + 1) != std::string_view::npos ||
            !ParseU32(entry.substr(0, a), record) || record <= last || record > cues.size() ||
            !ParseU32(entry.substr(a + 1, b - a - 1), id))
            return false;
        // Cues are changed in place, so after a failure some may already carry new data; the
        // caller has to discard the list.
        CUEARRAY& cue = cues[record - 1];
        if (!FromHex(entry.substr(b + 1, c - b - 1), cue.Kept.ChangeLtxtTail()) || !FromHex(entry.substr(c + 1), cue.Kept.ChangeChunks()))
            return false;
        cue.CueId = int32_t(id);
        last = record;
    }
    return true;
}

bool Unescaped(const std::string& s, std::string& out)
{
    out.clear();
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') {
            out += s[i];
            continue;
        }
        // Both digits must lie inside the text. A percent sign with fewer than two characters
        // after it makes the whole text fail, as Escaped would not have written it.
        const int high = i + 2 < s.size() ? HexDigit(s[i + 1]) : -1;
        const int low = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
        if (high < 0 || low < 0)
            return false;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}
}  // namespace

std::string EncodeRecoveredList(const std::string& version, const RecoveredList& list, int32_t count)
{
    // Limits count to the cues there are: with 4 cues, 10 gives 4 and -1 gives 0.
    const size_t kept = std::min(list.Cues.size(), size_t(std::max(count, 0)));
    // A copy, so that the escaping leaves the caller's list as it was.
    std::vector<CUEARRAY> cues(list.Cues.begin(), list.Cues.begin() + std::ptrdiff_t(kept));
    for (CUEARRAY& c : cues) {
        c.Label = Escaped(c.Label);
        c.Description = Escaped(c.Description);
        c.Type = Escaped(c.Type);
    }
    IniFile ini;
    ini.LineEnding = "\r\n";
    ini.SetQuotedString(RecoverySection, "WavFileName", Escaped(list.WavFileName));
    ini.SetQuotedString(RecoverySection, "AudioFileName", Escaped(list.AudioFileName));
    ini.SetQuotedString(RecoverySection, "AlbumPerformer", Escaped(list.AlbumPerformer));
    ini.SetQuotedString(RecoverySection, "AlbumTitle", Escaped(list.AlbumTitle));
    // Lets the decoder notice a copy whose cue records are incomplete.
    ini.SetInt(RecoverySection, "Cues", int32_t(cues.size()));
    // Built from the same shortened list as the records, so that its record numbers fit the cues
    // that are written.
    ini.SetString(RecoverySection, "Kept", KeptText(cues));
    DisplayFormatToIni(ini, FormatSection, list.Format);
    return DumpCueListFile(version, "", list.SampleRate, cues, int32_t(cues.size())) + ini.Serialize();
}

std::optional<RecoveredList> DecodeRecoveredList(const std::string& bytes)
{
    CueListFileContent content = ParseCueListFile(bytes);
    IniFile ini;
    ini.Parse(bytes);
    // The default of -1 cannot equal a number of records, so a missing count fails as well. A copy
    // that says 12 but yields 9 records is refused.
    if (!content.Valid || !content.CurrentForm || !ini.HasSection(RecoverySection) ||
        ini.GetInt(RecoverySection, "Cues", -1) != int32_t(content.Records.size()))
        return std::nullopt;
    RecoveredList list;
    const std::pair<const char*, std::string*> names[] = {{"WavFileName", &list.WavFileName},
                                                          {"AudioFileName", &list.AudioFileName},
                                                          {"AlbumPerformer", &list.AlbumPerformer},
                                                          {"AlbumTitle", &list.AlbumTitle}};
    // A missing key reads as empty text, which unescapes to an empty name and is no failure.
    for (const auto& [key, value] : names)
        if (!Unescaped(ini.GetString(RecoverySection, key, ""), *value))
            return std::nullopt;
    list.Format = DisplayFormatFromIni(ini, FormatSection);
    list.SampleRate = content.Rate;
    list.Cues = std::move(content.Records);
    // A copy of an older version has no key: its cues come back without what it did not keep.
    if (!ApplyKeptText(ini.GetString(RecoverySection, "Kept", ""), list.Cues))
        return std::nullopt;
    for (CUEARRAY& c : list.Cues) {
        // Separate strings are needed because Unescaped clears its output first; given the same
        // string for both, it would wipe its own input.
        std::string label, note, type;
        if (!Unescaped(c.Label, label) || !Unescaped(c.Description, note) || !Unescaped(c.Type, type))
            return std::nullopt;
        c.Label = std::move(label);
        c.Description = std::move(note);
        c.Type = std::move(type);
    }
    return list;
}
