/*
 * Turns cues into comma-separated region rows and reads such rows back into cues. On import the
 * header line fixes the delimiter and the column positions, and each record is then split and
 * looked up by them, so the header must be handled before the first record. Times pass through
 * ReadTime, which yields samples or an error text. Points and ranges differ only in length: a cue
 * without samples is written as a marker, and a row without an end comes back with length zero.
 */
#include "formats/region_csv.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "base/text_encoding.h"
#include "formats/clock_text.h"
#include "formats/marker_list_csv.h"

namespace {
// Bare text is kept where possible. Otherwise the field is wrapped and its quotes are doubled, so
// 5" disc becomes "5"" disc".
std::string Quoted(const std::string& text)
{
    std::string name = StoredTextAsUtf8(text);
    // Done before the blank test below: a name ending in a line break then ends in a blank and
    // gets quoted.
    for (char& c : name)
        if (c == '\r' || c == '\n')
            c = ' ';
    // The empty test must precede front() and back(), which are undefined on an empty string.
    const bool plain = name.find_first_of(",;\"") == std::string::npos && (name.empty() || (name.front() != ' ' && name.back() != ' '));
    if (plain)
        return name;
    std::string out = "\"";
    for (char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Zero-based column positions; -1 marks a column the header does not name.
struct Columns {
    int Id = -1, Name = -1, Start = -1, End = -1, Length = -1;
    size_t Count = 0;
};

Columns ReadHeader(const std::vector<std::string>& fields)
{
    Columns c;
    c.Count = fields.size();
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string n = HeaderName(fields[i]);
        int* slot = n == "#" ? &c.Id : n == "name" ? &c.Name : n == "start" ? &c.Start : n == "end" ? &c.End
                  : n == "length" ? &c.Length : nullptr;
        // A repeated heading keeps its first position, and unknown headings are passed over.
        if (slot && *slot < 0)
            *slot = static_cast<int>(i);
    }
    return c;
}

// True for digits with at least two dots: 12.3.00 matches, while 12.5 has one dot and 1:02.500 has
// a colon.
bool IsMeasuresBeats(const std::string& t)
{
    size_t dots = 0;
    for (char c : t) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots >= 2;
}

// Samples of one ruler time; an error text when it cannot be read.
std::optional<int32_t> ReadTime(const std::string& text, int32_t rate, std::string& error)
{
    if (IsMeasuresBeats(text)) {
        error = "the time '" + text + "' is in measures and beats, which need the project's tempo map; "
                "export the list with a time ruler in minutes and seconds";
        return std::nullopt;
    }
    // Three colons select the frame form: 0:01:02:15 at 30 frames a second is 62.5 seconds.
    const size_t colons = static_cast<size_t>(std::count(text.begin(), text.end(), ':'));
    const auto seconds = colons == 3 ? ParseFrameClock(text, RegionListFps) : ParseClock(text);
    std::optional<int32_t> samples;
    if (seconds)
        samples = SecondsToSamples(*seconds, rate);
    if (!samples)
        error = "the time '" + text + "' is not understood";
    return samples;
}

// Returns an empty text on success. The cue is filled only after all checks, so a refused row
// leaves it untouched. End takes precedence over Length when both are given.
std::string ReadRow(const Columns& col, const std::vector<std::string>& f, int32_t rate, CUEARRAY& cue)
{
    auto at = [&f](int i) -> const std::string& { return FieldAt(f, i); };
    std::string error;
    const auto start = ReadTime(at(col.Start), rate, error);
    if (!start)
        return error;
    const std::string id = HeaderName(at(col.Id));
    // Without End and Length the row stays a point, unless its id marks it as a region.
    std::optional<int32_t> end = start;
    if (!at(col.End).empty()) {
        end = ReadTime(at(col.End), rate, error);
    } else if (!at(col.Length).empty()) {
        const auto length = ReadTime(at(col.Length), rate, error);
        if (!length)
            return error;
        // Added in 64 bits, because two valid 32-bit values can overflow when summed.
        if (int64_t(*start) + *length > INT32_MAX)
            return "the region ends past the last sample position";
        end = *start + *length;
    } else if (id.starts_with("r")) {
        return "the region has no end";
    }
    if (!end)
        return error;
    if (*end < *start)
        return "the region ends before it starts";
    cue.SampleOffset = *start;
    // At 44100 Hz, 1:00.000 to 1:02.500 is 2646000 to 2756250, a length of 110250.
    cue.NumberOfSamples = *end - *start;
    cue.Label = at(col.Name);
    cue.Type = "rgn";
    return "";
}
}  // namespace

// Stops at the smaller of count and the vector's size. Markers and regions are numbered
// separately: point, range, point gives M1, R1, M2.
std::string DumpRegionCsv(const std::vector<CUEARRAY>& cues, int32_t count, int32_t rate)
{
    std::string out = "#,Name,Start,End,Length,Color\r\n";
    int markers = 0, regions = 0;
    for (int32_t i = 0; i < count && static_cast<size_t>(i) < cues.size(); ++i) {
        const CUEARRAY& c = cues[size_t(i)];
        const std::string name = Quoted(c.Label), start = MinutesClock(c.SampleOffset, rate);
        if (c.NumberOfSamples <= 0) {
            out += "M" + std::to_string(++markers) + "," + name + "," + start + ",,,\r\n";
            continue;
        }
        const int64_t end = int64_t(c.SampleOffset) + c.NumberOfSamples;
        out += "R" + std::to_string(++regions) + "," + name + "," + start + "," + MinutesClock(end, rate) + "," +
               MinutesClockOfMs(RoundedSpan(c.SampleOffset, end, rate, 1000)) + ",\r\n";
    }
    return out;
}

MarkerImport ParseRegionCsv(const std::string& bytes, int32_t rate, int32_t maxCues)
{
    Columns col;
    char delimiter = ',';
    auto header = [&](std::string_view line) -> std::string {
        // A comma wins over a semicolon, and tab is the fallback. The choice made here holds for
        // the records too.
        delimiter = line.find(',') != std::string_view::npos ? ','
                  : line.find(';') != std::string_view::npos ? ';' : '\t';
        col = ReadHeader(SplitFields(line, delimiter, true));
        // Start is the one required column; the others may be absent.
        return col.Start < 0 ? "the first line names no Start column" : "";
    };
    auto record = [&](std::string_view line, CUEARRAY& cue) {
        return ReadRow(col, SplitFields(line, delimiter, true), rate, cue);
    };
    return ReadRecordLines(ImportedText(bytes, true), maxCues, header, record);
}

namespace {
std::string WriteRow(const ExportInput& in) { return DumpRegionCsv(*in.Cues, in.CueCount, in.SampleRate); }
}  // namespace

const ExchangeFormat RegionCsvFormat{
    .Name = "DAW region/marker list",
    .Extensions = {".regions.csv"},
    .Filter = "Region lists (*.regions.csv)|*.regions.csv|CSV files (*.csv)|*.csv|All files (*.*)|*.*",
    .Direction = FormatDirection::Both,
    .ImportTitle = "Import Region List...",
    .ExportTitle = "Export Region List...",
    .ImportWhat = "Region list",
    .ExportWhat = "Region list",
    .MenuCaption = "&Region List (.regions.csv)...",
    .ExportAction = "MenuSaveRegionList",
    .Parse = ParseCsvRow,
    .Write = WriteRow,
};
