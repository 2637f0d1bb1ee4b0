/*
 * Turns a file's probe result and metadata into report lines, and its editable fields into an
 * edit. FieldsOf fills the plain field set, ApplyFieldSetting changes one field of such a set by
 * its key, and EditBetween compares two sets and records only the differences. Nothing here reads
 * or writes a file.
 */
#include "riff/file_info.h"

#include <cstdio>

#include "riff/riff_chunks.h"

namespace {

// FieldsOf and EditBetween must pair these ids with the same fields; otherwise a changed title,
// say, would be stored under another id.
const uint32_t Inam = FourCC("INAM"), Iart = FourCC("IART"), Iprd = FourCC("IPRD"), Icmt = FourCC("ICMT");

// Members of FileInfoFields by their batch key.
struct Key {
    const char* Name;
    std::string FileInfoFields::*Field;
};
// The names are repeated by hand in FileInfoKeys, so a key added here must be added there too.
const Key Keys[] = {{"description", &FileInfoFields::Description},
                    {"originator", &FileInfoFields::Originator},
                    {"originator-reference", &FileInfoFields::OriginatorReference},
                    {"date", &FileInfoFields::Date},
                    {"time", &FileInfoFields::Time},
                    {"title", &FileInfoFields::Title},
                    {"artist", &FileInfoFields::Artist},
                    {"album", &FileInfoFields::Album},
                    {"comment", &FileInfoFields::Comment}};

// Dividing by 100.0 and not 100 keeps the fraction: -2350 with "LUFS" gives "-23.50 LUFS".
std::string Hundredths(int16_t v, const char* unit)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f %s", v / 100.0, unit);
    return buf;
}

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned, because a signed char of 0x80 or more would shift to a negative index into
    // `digits`.
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

void BextLines(const BextFields& b, std::vector<std::string>& out)
{
    out.push_back("Broadcast extension (bext), version " + std::to_string(b.Version) + ":");
    out.push_back("  Description: " + b.Description);
    out.push_back("  Originator: " + b.Originator);
    out.push_back("  OriginatorReference: " + b.OriginatorReference);
    out.push_back("  OriginationDate: " + b.OriginationDate);
    out.push_back("  OriginationTime: " + b.OriginationTime);
    out.push_back("  TimeReference: " + std::to_string(b.TimeReference) + " samples");
    // An empty UMID and one of NULs alone both show as (none), since the search finds no other
    // byte in either.
    if (b.Version >= 1)
        out.push_back("  UMID: " + (b.Umid.find_first_not_of('\0') == std::string::npos ? std::string("(none)") : Hex(b.Umid)));
    if (b.Version >= 2) {
        const BextLoudness& l = b.Loudness;
        out.push_back("  LoudnessValue: " + Hundredths(l.LoudnessValue, "LUFS"));
        out.push_back("  LoudnessRange: " + Hundredths(l.LoudnessRange, "LU"));
        out.push_back("  MaxTruePeakLevel: " + Hundredths(l.MaxTruePeakLevel, "dBTP"));
        out.push_back("  MaxMomentaryLoudness: " + Hundredths(l.MaxMomentaryLoudness, "LUFS"));
        out.push_back("  MaxShortTermLoudness: " + Hundredths(l.MaxShortTermLoudness, "LUFS"));
    }
    if (!b.CodingHistory.empty()) {
        out.push_back("  CodingHistory:");
        size_t at = 0;
        // Splits at each CR or LF and skips empty pieces, so CRLF makes one break and blank lines
        // vanish. For "A\r\nB" the pieces end at 1, 2 and 4; the second is empty, which leaves "A"
        // and "B".
        while (at < b.CodingHistory.size()) {
            size_t end = b.CodingHistory.find_first_of("\r\n", at);
            if (end == std::string::npos)
                end = b.CodingHistory.size();
            if (end > at)
                out.push_back("    " + b.CodingHistory.substr(at, end - at));
            at = end + 1;
        }
    }
}

}  // namespace

// A file without a bext chunk gives the same empty fields as one whose texts are blank, so the
// caller cannot tell the two apart from the result.
FileInfoFields FieldsOf(const WavMetadata& meta)
{
    FileInfoFields f;
    if (meta.Bext) {
        f.Description = meta.Bext->Description;
        f.Originator = meta.Bext->Originator;
        f.OriginatorReference = meta.Bext->OriginatorReference;
        f.Date = meta.Bext->OriginationDate;
        f.Time = meta.Bext->OriginationTime;
    }
    f.Title = InfoText(meta.Info, Inam);
    f.Artist = InfoText(meta.Info, Iart);
    f.Album = InfoText(meta.Info, Iprd);
    f.Comment = InfoText(meta.Info, Icmt);
    return f;
}

std::vector<std::string> FileInfoReport(const WavProbeResult& probe, const WavMetadata& meta)
{
    std::vector<std::string> out;
    if (probe.Valid) {
        char seconds[32];
        // The cast makes this a floating-point division: 72000 samples at 48000 Hz give 1.500. It
        // is reached only for a valid probe, whose SampleRate has to be above 0.
        std::snprintf(seconds, sizeof seconds, "%.3f", double(probe.Samples) / probe.SampleRate);
        out.push_back("Audio: " + std::to_string(probe.SampleRate) + " Hz, " + std::to_string(probe.Channels) +
                      (probe.Channels == 1 ? " channel, " : " channels, ") + std::to_string(probe.BitsPerSample) +
                      (probe.FormatTag == 3 ? "-bit float, " : "-bit PCM, ") + std::to_string(probe.Samples) +
                      " samples (" + seconds + " s)");
    } else {
        out.push_back("Audio: not a PCM or float WAV file this program can read");
    }
    if (meta.Bext)
        BextLines(*meta.Bext, out);
    else
        out.push_back("Broadcast extension (bext): none");
    if (meta.HasInfo) {
        out.push_back("INFO list:");
        for (const InfoEntry& e : meta.Info)
            out.push_back("  " + InfoName(e.Id) + " (" + FourCCToText(e.Id) + "): " + e.Text);
    } else {
        out.push_back("INFO list: none");
    }
    // Unlike bext and INFO, a missing cart chunk gets no line at all; "none" means the chunk is
    // there but holds no timers.
    if (meta.HasCart) {
        out.push_back("cart timers:" + std::string(meta.CartTimers.empty() ? " none" : ""));
        for (const CartTimer& t : meta.CartTimers)
            out.push_back("  " + FourCCToText(t.Usage) + ": sample " + std::to_string(t.Value));
    }
    out.push_back("Chunks:");
    // The list type is shown only for ids that IsListId accepts.
    for (const WavChunkEntry& c : meta.Chunks)
        out.push_back("  " + std::string("'") + FourCCToText(c.Id) + "'" +
                      (IsListId(c.Id) ? " '" + FourCCToText(c.ListType) + "'" : std::string()) + " at " +
                      std::to_string(c.Offset) + ", " + std::to_string(c.Size) + " bytes" +
                      (c.CutOff ? " (cut off by the end of the file)" : ""));
    return out;
}

WavMetadataEdit EditBetween(const FileInfoFields& a, const FileInfoFields& b)
{
    WavMetadataEdit e;
    // Equal texts leave the optional unset, which ApplyBextEdit reads as "keep". A text the user
    // emptied differs from the old one and is set to "", which clears the stored field.
    auto bext = [](const std::string& x, const std::string& y, std::optional<std::string>& to) {
        if (x != y)
            to = y;
    };
    bext(a.Description, b.Description, e.Bext.Description);
    bext(a.Originator, b.Originator, e.Bext.Originator);
    bext(a.OriginatorReference, b.OriginatorReference, e.Bext.OriginatorReference);
    bext(a.Date, b.Date, e.Bext.OriginationDate);
    bext(a.Time, b.Time, e.Bext.OriginationTime);
    const std::pair<uint32_t, std::string FileInfoFields::*> info[] = {
        {Inam, &FileInfoFields::Title}, {Iart, &FileInfoFields::Artist}, {Iprd, &FileInfoFields::Album},
        {Icmt, &FileInfoFields::Comment}};
    // An emptied field enters the map with an empty text, which ApplyInfoEdit takes as removal of
    // the entry; an unchanged one must stay out of the map.
    for (const auto& [id, field] : info)
        if (a.*field != b.*field)
            e.Info[id] = b.*field;
    return e;
}

bool ApplyFieldSetting(const std::string& setting, FileInfoFields& fields, std::string& error)
{
    // Only the first '=' separates, so "comment=a=b" sets the comment to "a=b", and "title="
    // empties the title.
    const size_t eq = setting.find('=');
    const std::string key = setting.substr(0, eq);
    // Without an '=' the key is the whole setting, so a bare "title" would match by name; the npos
    // test turns it down. When nothing matches, `fields` stays as it was and only `error` is set.
    for (const Key& k : Keys)
        if (eq != std::string::npos && key == k.Name) {
            fields.*k.Field = setting.substr(eq + 1);
            return true;
        }
    error = "'" + setting + "' is not KEY=VALUE with KEY one of " + FileInfoKeys();
    return false;
}

const char* FileInfoKeys()
{
    return "description, originator, originator-reference, date, time, title, artist, album, comment";
}
