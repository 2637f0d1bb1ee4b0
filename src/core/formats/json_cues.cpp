/*
 * Writes the cue list as JSON text and reads it back. Writing builds the string by hand, choosing
 * one encoding for the album and one for each cue. Reading is event driven: the parser calls
 * CueListReader, which keeps a stack of the places it is in, collects the members of the current
 * object and turns each cue into a CUEARRAY as its object closes. The top-level and album members
 * stay in the reader until ReadHead checks them after the parse, since members may come in any
 * order. A fault at either stage drops the cues already gathered.
 */
#include "formats/json_cues.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>

#include "base/text_encoding.h"
#include "formats/text_lines.h"

namespace {
constexpr const char* FormatName = "sonomarkrix-cues";

void AppendString(std::string& out, const std::string& utf8)
{
    out += '"';
    for (char c : utf8) {
        // The unsigned value keeps the bytes of multi-byte UTF-8 characters, negative where char
        // is signed, from passing for control characters below 0x20.
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", u);
            out += esc;
        } else {
            out += c;
        }
    }
    out += '"';
}

// The texts of one owner (the album, a cue) share one encoding: all UTF-8 or all read
// as Windows-1252.
bool AllUtf8(std::initializer_list<std::string_view> texts)
{
    for (const std::string_view t : texts)
        if (!IsValidUtf8(t))
            return false;
    return true;
}

// `utf8` must be the owner's common verdict, not that of this text alone. If a label holds the
// lone byte E9, a note holding C3 A9 is read as Windows-1252 too and written as two characters;
// the reader turns both back into the same bytes.
std::string AsWritten(const std::string& bytes, bool utf8) { return utf8 ? bytes : Windows1252ToUtf8(bytes); }
}  // namespace

std::string DumpJsonCues(const std::vector<CUEARRAY>& cues, int32_t count, const JsonCueList& list)
{
    std::string out = "{\n  \"format\": \"" + std::string(FormatName) + "\",\n  \"version\": 1,\n";
    const bool albumUtf8 = AllUtf8({list.AlbumTitle, list.AlbumPerformer});
    out += "  \"album\": {\"encoding\": \"" + std::string(albumUtf8 ? "utf-8" : "windows-1252") + "\", \"title\": ";
    AppendString(out, AsWritten(list.AlbumTitle, albumUtf8));
    out += ", \"performer\": ";
    AppendString(out, AsWritten(list.AlbumPerformer, albumUtf8));
    out += "},\n  \"sampleRate\": " + std::to_string(list.Rate) + ",\n  \"cues\": [";
    // The loop stops at the smaller of count and the vector's size, so a count that is too large
    // reads nothing past the end.
    for (int32_t i = 0; i < count && static_cast<size_t>(i) < cues.size(); ++i) {
        const CUEARRAY& c = cues[size_t(i)];
        const bool utf8 = AllUtf8({c.Label, c.Description, c.Type});
        out += i == 0 ? "\n    " : ",\n    ";
        out += "{\"begin\": " + std::to_string(c.SampleOffset) + ", \"length\": " + std::to_string(c.NumberOfSamples);
        out += ", \"type\": ";
        AppendString(out, AsWritten(c.Type, utf8));
        out += ", \"encoding\": \"" + std::string(utf8 ? "utf-8" : "windows-1252") + "\", \"label\": ";
        AppendString(out, AsWritten(c.Label, utf8));
        out += ", \"note\": ";
        AppendString(out, AsWritten(c.Description, utf8));
        out += "}";
    }
    out += count > 0 ? "\n  ]\n}\n" : "]\n}\n";
    return out;
}

namespace {
using Json = nlohmann::json;

// 1-based line of a byte position of the text.
int LineOf(const std::string& text, size_t position)
{
    // Clamped because the count below runs up to this position and must not pass the end of the
    // text.
    position = std::min(position, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

// One member's value as far as this schema cares.
struct Value {
    // Says which of the other fields counts: Number for Integer, Text for String. Other stands for
    // null, booleans, fractions such as 1.0 and whole numbers too large for int64_t.
    enum Kind { Absent, Integer, String, Other } Is = Absent;
    int64_t Number = 0;
    std::string Text{};
};

// The members of one object the schema names, by their index in its key list.
template <size_t N>
struct Members {
    const std::array<const char*, N>& Keys;
    std::array<Value, N> Values{};
    int Find(const std::string& key) const
    {
        for (size_t i = 0; i < N; ++i)
            if (key == Keys[i])
                return static_cast<int>(i);
        return -1;
    }
};

// The enums below index these arrays and the Values beside them, so a key and its enumerator must
// keep the same place in both lists.
constexpr std::array<const char*, 6> CueKeys = {"begin", "length", "type", "encoding", "label", "note"};
constexpr std::array<const char*, 3> AlbumKeys = {"encoding", "title", "performer"};
constexpr std::array<const char*, 5> TopKeys = {"format", "version", "sampleRate", "album", "cues"};
enum CueKey { Begin, Length, Type, CueEncoding, Label, Note };
enum AlbumKey { AlbumEncoding, Title, Performer };
enum TopKey { FormatKey, Version, SampleRate, Album, CuesKey };

// Texts in their stated encoding; "" or what is wrong.
std::string ReadTexts(const Value& encoding, std::initializer_list<std::pair<Value*, std::string*>> texts)
{
    // Without a stated encoding the texts count as UTF-8.
    const std::string name = encoding.Is == Value::String ? encoding.Text : "utf-8";
    if (encoding.Is == Value::Other || (name != "utf-8" && name != "windows-1252"))
        return "unknown encoding '" + name + "'";
    for (auto [value, out] : texts) {
        // An absent member leaves its target as it was, which is how the default type set in
        // ReadCue survives.
        if (value->Is == Value::Absent)
            continue;
        if (value->Is != Value::String)
            return "a text is not a string";
        if (name == "utf-8") {
            *out = std::move(value->Text);
            continue;
        }
        // The JSON text is UTF-8 in either case; this brings back the single bytes that were
        // stored before the export.
        auto bytes = Utf8ToWindows1252(value->Text);
        if (!bytes)
            return "a text holds a character that Windows-1252 has not";
        *out = std::move(*bytes);
    }
    return "";
}

std::string ReadPosition(const Value& v, const char* key, int32_t& out)
{
    // Only "begin" is required. A missing length leaves `out` untouched and is no error.
    if (v.Is == Value::Absent)
        return std::string(key) == "begin" ? "the cue has no \"begin\"" : "";
    if (v.Is != Value::Integer || v.Number < 0 || v.Number > std::numeric_limits<int32_t>::max())
        return std::string("\"") + key + "\" is no whole number of samples from 0 to 2147483647";
    out = static_cast<int32_t>(v.Number);
    return "";
}

std::string ReadCue(std::array<Value, 6>& v, CUEARRAY& cue)
{
    // The default must be set before ReadTexts, which overwrites it only when the cue has a
    // "type".
    cue.Type = "rgn";
    std::string error = ReadPosition(v[Begin], "begin", cue.SampleOffset);
    if (error.empty())
        error = ReadPosition(v[Length], "length", cue.NumberOfSamples);
    std::string label, note;
    if (error.empty())
        error = ReadTexts(v[CueEncoding], {{&v[Label], &label}, {&v[Note], &note}, {&v[Type], &cue.Type}});
    cue.Label = label;
    cue.Description = note;
    // Each number fits int32_t by itself, but their sum may not: 2147483000 + 1000 is past
    // 2147483647. The sum is therefore taken in 64 bits.
    if (error.empty() && int64_t(cue.SampleOffset) + cue.NumberOfSamples > std::numeric_limits<int32_t>::max())
        error = "the cue ends past the last sample position";
    return error;
}

// Reads the document as it streams by: a list of 100 000 cues builds no tree.
class CueListReader final : public nlohmann::json_sax<Json> {
public:
    CueListReader(JsonCuesContent& out, int32_t maxCues) : Out(out), MaxCues(maxCues) {}

    bool null() override { return Scalar({Value::Other}); }
    bool boolean(bool) override { return Scalar({Value::Other}); }
    bool number_integer(number_integer_t v) override { return Scalar({Value::Integer, v}); }
    bool number_unsigned(number_unsigned_t v) override
    {
        // The library reports non-negative whole numbers here. One above the int64_t range becomes
        // Other, as a cast could turn it into a different number.
        return Scalar(v <= uint64_t(std::numeric_limits<int64_t>::max()) ? Value{Value::Integer, int64_t(v)} : Value{Value::Other});
    }
    bool number_float(number_float_t, const string_t&) override { return Scalar({Value::Other}); }
    bool string(string_t& v) override { return Scalar({Value::String, 0, std::move(v)}); }
    bool binary(binary_t&) override { return Scalar({Value::Other}); }
    bool key(string_t& k) override
    {
        // Remembers which slot the next value belongs to. A name the schema lacks gives -1, as
        // does any name inside a skipped container, and Scalar then drops the value.
        Key = Where.empty() ? -1 : Where.back() == In::Top ? Top.Find(k) : Where.back() == In::Album ? AlbumMembers.Find(k)
                                   : Where.back() == In::Cue ? Cue.Find(k) : -1;
        return true;
    }
    bool start_object(std::size_t) override
    {
        if (Where.empty())
            return Enter(In::Top);
        if (Where.back() == In::Cues) {
            // The slots are reused from cue to cue, so without this a missing member would take
            // the previous cue's value. Resetting Is is enough, because Number and Text are read
            // only after Is has been checked.
            for (Value& v : Cue.Values)
                v.Is = Value::Absent;
            return Enter(In::Cue);
        }
        if (Where.back() == In::Top && Key == Album) {
            Top.Values[Album].Is = Value::Integer;  // present, and an object
            return Enter(In::Album);
        }
        return Container();
    }
    bool end_object() override { return Leave(); }
    bool start_array(std::size_t) override
    {
        if (Where.empty())
            return Fault("the file holds no JSON object");
        if (Where.back() == In::Top && Key == CuesKey) {
            Top.Values[CuesKey].Is = Value::Integer;  // present, and an array
            return Enter(In::Cues);
        }
        return Container();
    }
    bool end_array() override { return Leave(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override
    {
        // Returning false ends the parse. Error stays empty, which is how ParseJsonCues tells a
        // syntax error from a fault in the content.
        ErrorPosition = position;
        return false;
    }

    Members<5> Top{TopKeys};
    Members<3> AlbumMembers{AlbumKeys};
    std::string Error;
    size_t ErrorPosition = 0;  // 0 = no parse error

private:
    enum class In { Top, Album, Cues, Cue, Skipped };

    bool Enter(In where)
    {
        // Each Enter is matched by one Leave when the object or array closes, including the
        // skipped ones, so the stack always names the innermost open container.
        Where.push_back(where);
        Key = -1;
        return true;
    }
    // An object or array the schema has no place for: a member of that name is no
    // value of its kind, anything else is skipped.
    bool Container()
    {
        if (Where.back() == In::Cues)
            return Fault("cue " + std::to_string(CueNumber + 1) + ": a cue is no object");
        // Puts Other in the slot of the member's name, if it has one, so that a label given as an
        // array is later reported as no string. This must come before Enter, which forgets the key
        // and changes the place.
        Scalar({Value::Other});
        return Enter(In::Skipped);
    }
    bool Leave()
    {
        const In left = Where.back();
        Where.pop_back();
        Key = -1;
        if (left != In::Cue)
            return true;
        // Counts the cue that has just closed, so messages from here on use CueNumber itself,
        // while those about an element that is no object use CueNumber + 1.
        ++CueNumber;
        // A cue beyond the limit is dropped without its members being checked, but the parse goes
        // on: "sampleRate" or "album" may still follow the cues, and the syntax of the rest is
        // still tested.
        if (!Out.Import.Room(MaxCues))
            return true;
        CUEARRAY cue;
        if (std::string error = ReadCue(Cue.Values, cue); !error.empty())
            return Fault("cue " + std::to_string(CueNumber) + ": " + error);
        Out.Import.Cues.push_back(std::move(cue));
        return true;
    }
    bool Scalar(Value v)
    {
        // A lone value as the whole document is let through here; ReadHead then rejects the file
        // for its missing sample rate.
        if (Where.empty() || Where.back() == In::Skipped)
            return true;
        if (Where.back() == In::Cues)
            return Fault("cue " + std::to_string(CueNumber + 1) + ": a cue is no object");
        Value* slot = Key < 0 ? nullptr : Where.back() == In::Top ? &Top.Values[size_t(Key)]
                                     : Where.back() == In::Album ? &AlbumMembers.Values[size_t(Key)] : &Cue.Values[size_t(Key)];
        // A name given twice keeps its last value.
        if (slot)
            *slot = std::move(v);
        Key = -1;
        return true;
    }
    bool Fault(std::string what)
    {
        Error = std::move(what);
        return false;
    }

    JsonCuesContent& Out;
    int32_t MaxCues;
    std::vector<In> Where;
    int Key = -1;
    Members<6> Cue{CueKeys};
    int CueNumber = 0;
};

std::string ReadHead(CueListReader& reader, JsonCueList& list)
{
    const auto& top = reader.Top.Values;
    // "format" and "version" may be missing, but if present they must match. The sample rate is
    // required, since begin and length are counted in samples.
    if (top[FormatKey].Is != Value::Absent && (top[FormatKey].Is != Value::String || top[FormatKey].Text != FormatName))
        return "the file is no cue list of this program";
    if (top[Version].Is != Value::Absent && (top[Version].Is != Value::Integer || top[Version].Number != 1))
        return "version " + (top[Version].Is == Value::Integer ? std::to_string(top[Version].Number) : "?") + " is not known";
    if (top[SampleRate].Is != Value::Integer || top[SampleRate].Number <= 0 ||
        top[SampleRate].Number > std::numeric_limits<int32_t>::max())
        return "\"sampleRate\" is missing or no positive whole number";
    list.Rate = static_cast<int32_t>(top[SampleRate].Number);
    if (top[Album].Is == Value::Other)
        return "\"album\" is no object";
    auto& album = reader.AlbumMembers.Values;
    if (std::string error = ReadTexts(album[AlbumEncoding], {{&album[Title], &list.AlbumTitle}, {&album[Performer], &list.AlbumPerformer}});
        !error.empty())
        return "album: " + error;
    if (top[CuesKey].Is != Value::Integer)
        return "\"cues\" is missing or no array";
    return "";
}
}  // namespace

JsonCuesContent ParseJsonCues(const std::string& bytes, int32_t maxCues)
{
    JsonCuesContent r;
    const std::string text = WithoutUtf8Bom(bytes);
    CueListReader reader(r, maxCues);
    // False either for broken JSON or because one of the reader's own handlers refused the
    // content.
    const bool read = Json::sax_parse(text, &reader);
    if (!read) {
        if (reader.Error.empty())
            r.Import.Fail(LineOf(text, reader.ErrorPosition > 0 ? reader.ErrorPosition - 1 : 0), "the file is no valid JSON");
        else
            r.Import.Fail(0, reader.Error);
        return r;
    }
    // The cues are already in r by now; Fail clears them if the head turns out to be wrong.
    if (std::string error = ReadHead(reader, r.List); !error.empty())
        r.Import.Fail(0, error);
    return r;
}

namespace {
ParsedCues ParseRow(const std::string& bytes, const ImportInput& in)
{
    JsonCuesContent content = ParseJsonCues(bytes, in.MaxCues);
    ParsedCues parsed = ParsedFromMarkers(std::move(content.Import), "the JSON file", content.List.Rate);
    parsed.AlbumTitle = std::move(content.List.AlbumTitle);
    parsed.AlbumPerformer = std::move(content.List.AlbumPerformer);
    return parsed;
}

std::string WriteRow(const ExportInput& in)
{
    return DumpJsonCues(*in.Cues, in.CueCount, {in.SampleRate, in.AlbumTitle, in.AlbumPerformer});
}
}  // namespace

// With no Sniff, this row is taken by ChooseByContent only when no sniffing row in the list
// accepts the content.
const ExchangeFormat JsonCuesFormat{
    .Name = "JSON",
    .Extensions = {".json"},
    .Filter = "JSON cue lists (*.json)|*.json|All files (*.*)|*.*",
    .Direction = FormatDirection::Both,
    .ImportTitle = "Import JSON...",
    .ExportTitle = "Export JSON...",
    .ImportWhat = "JSON file",
    .ExportWhat = "JSON file",
    .MenuCaption = "&JSON for Scripts (.json)...",
    .ImportAction = "MenuLoadJson",
    .ExportAction = "MenuSaveJson",
    .Parse = ParseRow,
    .Write = WriteRow,
};
