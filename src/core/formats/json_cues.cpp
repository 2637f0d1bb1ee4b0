#include "formats/json_cues.h"

#include <nlohmann/json.hpp>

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
bool AllUtf8(std::initializer_list<const std::string*> texts)
{
    for (const std::string* t : texts)
        if (!IsValidUtf8(*t))
            return false;
    return true;
}

std::string AsWritten(const std::string& bytes, bool utf8) { return utf8 ? bytes : Windows1252ToUtf8(bytes); }
}  // namespace

std::string DumpJsonCues(const std::vector<CUEARRAY>& cues, int32_t count, const JsonCueList& list)
{
    std::string out = "{\n  \"format\": \"" + std::string(FormatName) + "\",\n  \"version\": 1,\n";
    const bool albumUtf8 = AllUtf8({&list.AlbumTitle, &list.AlbumPerformer});
    out += "  \"album\": {\"encoding\": \"" + std::string(albumUtf8 ? "utf-8" : "windows-1252") + "\", \"title\": ";
    AppendString(out, AsWritten(list.AlbumTitle, albumUtf8));
    out += ", \"performer\": ";
    AppendString(out, AsWritten(list.AlbumPerformer, albumUtf8));
    out += "},\n  \"sampleRate\": " + std::to_string(list.Rate) + ",\n  \"cues\": [";
    for (int32_t i = 0; i < count && static_cast<size_t>(i) < cues.size(); ++i) {
        const CUEARRAY& c = cues[size_t(i)];
        const bool utf8 = AllUtf8({&c.Label, &c.Description, &c.Type});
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
    position = std::min(position, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position), '\n'));
}

// The texts of an object in their stated encoding; false when it names another or a
// character has no Windows-1252 byte.
bool ReadTexts(const Json& owner, std::initializer_list<std::pair<const char*, std::string*>> fields, std::string& error)
{
    const std::string encoding = owner.contains("encoding") && owner["encoding"].is_string() ? owner["encoding"].get<std::string>() : "utf-8";
    if (encoding != "utf-8" && encoding != "windows-1252") {
        error = "unknown encoding '" + encoding + "'";
        return false;
    }
    for (auto [key, out] : fields) {
        if (!owner.contains(key))
            continue;
        if (!owner[key].is_string()) {
            error = std::string("\"") + key + "\" is not a string";
            return false;
        }
        const std::string& text = owner[key].get_ref<const std::string&>();
        if (encoding == "utf-8") {
            *out = text;
            continue;
        }
        auto bytes = Utf8ToWindows1252(text);
        if (!bytes) {
            error = std::string("\"") + key + "\" holds a character that Windows-1252 has not";
            return false;
        }
        *out = std::move(*bytes);
    }
    return true;
}

bool ReadPosition(const Json& cue, const char* key, int32_t& out, std::string& error)
{
    if (!cue.contains(key)) {
        if (std::string(key) == "begin") {
            error = "the cue has no \"begin\"";
            return false;
        }
        out = 0;
        return true;
    }
    const Json& v = cue[key];
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > std::numeric_limits<int32_t>::max()) {
        error = std::string("\"") + key + "\" is no whole number of samples from 0 to 2147483647";
        return false;
    }
    out = static_cast<int32_t>(v.get<int64_t>());
    return true;
}

std::string ReadCue(const Json& j, CUEARRAY& cue)
{
    std::string error;
    if (!j.is_object())
        return "a cue is no object";
    cue.Type = "rgn";
    if (!ReadPosition(j, "begin", cue.SampleOffset, error) || !ReadPosition(j, "length", cue.NumberOfSamples, error) ||
        !ReadTexts(j, {{"label", &cue.Label}, {"note", &cue.Description}, {"type", &cue.Type}}, error))
        return error;
    if (int64_t(cue.SampleOffset) + cue.NumberOfSamples > std::numeric_limits<int32_t>::max())
        return "the cue ends past the last sample position";
    return "";
}

std::string ReadHead(const Json& doc, JsonCueList& list)
{
    if (!doc.is_object())
        return "the file holds no JSON object";
    if (doc.contains("format") && doc["format"] != FormatName)
        return "the file is no cue list of this program";
    if (doc.contains("version") && (!doc["version"].is_number_integer() || doc["version"].get<int64_t>() != 1))
        return "version " + doc["version"].dump() + " is not known";
    if (!doc.contains("sampleRate") || !doc["sampleRate"].is_number_integer() || doc["sampleRate"].get<int64_t>() <= 0 ||
        doc["sampleRate"].get<int64_t>() > std::numeric_limits<int32_t>::max())
        return "\"sampleRate\" is missing or no positive whole number";
    list.Rate = static_cast<int32_t>(doc["sampleRate"].get<int64_t>());
    std::string error;
    if (doc.contains("album") &&
        (!doc["album"].is_object() ||
         !ReadTexts(doc["album"], {{"title", &list.AlbumTitle}, {"performer", &list.AlbumPerformer}}, error)))
        return error.empty() ? "\"album\" is no object" : "album: " + error;
    if (!doc.contains("cues") || !doc["cues"].is_array())
        return "\"cues\" is missing or no array";
    return "";
}
}  // namespace

JsonCuesContent ParseJsonCues(const std::string& bytes, int32_t maxCues)
{
    JsonCuesContent r;
    const std::string text = WithoutUtf8Bom(bytes);
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        r.Import.Fail(LineOf(text, e.byte > 0 ? e.byte - 1 : 0), "the file is no valid JSON");
        return r;
    }
    if (std::string error = ReadHead(doc, r.List); !error.empty()) {
        r.Import.Fail(0, error);
        return r;
    }
    const Json& cues = doc["cues"];
    r.Import.Cues.reserve(std::min<size_t>(cues.size(), static_cast<size_t>(std::max(maxCues, 0))));
    for (size_t i = 0; i < cues.size(); ++i) {
        if (!r.Import.Room(maxCues))
            break;
        CUEARRAY cue;
        if (std::string error = ReadCue(cues[i], cue); !error.empty()) {
            r.Import.Fail(0, "cue " + std::to_string(i + 1) + ": " + error);
            return r;
        }
        r.Import.Cues.push_back(std::move(cue));
    }
    return r;
}
