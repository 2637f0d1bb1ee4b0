#include "formats/recovery_file.h"

#include "formats/cue_list_file.h"
#include "settings/ini_file.h"

#include <algorithm>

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

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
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
    const size_t kept = std::min(list.Cues.size(), size_t(std::max(count, 0)));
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
    ini.SetInt(RecoverySection, "Cues", int32_t(cues.size()));
    DisplayFormatToIni(ini, FormatSection, list.Format);
    return DumpCueListFile(version, "", list.SampleRate, cues, int32_t(cues.size())) + ini.Serialize();
}

std::optional<RecoveredList> DecodeRecoveredList(const std::string& bytes)
{
    CueListFileContent content = ParseCueListFile(bytes);
    IniFile ini;
    ini.Parse(bytes);
    if (!content.Valid || !content.CurrentForm || !ini.HasSection(RecoverySection) ||
        ini.GetInt(RecoverySection, "Cues", -1) != int32_t(content.Records.size()))
        return std::nullopt;
    RecoveredList list;
    const std::pair<const char*, std::string*> names[] = {{"WavFileName", &list.WavFileName},
                                                          {"AudioFileName", &list.AudioFileName},
                                                          {"AlbumPerformer", &list.AlbumPerformer},
                                                          {"AlbumTitle", &list.AlbumTitle}};
    for (const auto& [key, value] : names)
        if (!Unescaped(ini.GetString(RecoverySection, key, ""), *value))
            return std::nullopt;
    list.Format = DisplayFormatFromIni(ini, FormatSection);
    list.SampleRate = content.Rate;
    list.Cues = std::move(content.Records);
    for (CUEARRAY& c : list.Cues) {
        std::string label, note, type;
        if (!Unescaped(c.Label, label) || !Unescaped(c.Description, note) || !Unescaped(c.Type, type))
            return std::nullopt;
        c.Label = std::move(label);
        c.Description = std::move(note);
        c.Type = std::move(type);
    }
    return list;
}
