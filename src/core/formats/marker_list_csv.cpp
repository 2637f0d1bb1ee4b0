/*
 * Reads and writes a marker list of one header line and one marker a line, with times as clock
 * text. On reading, the header fixes the delimiter and the column numbers, which the record reader
 * then uses to pick fields, convert times to samples and map the type. The import entry point
 * first looks at the kind of CSV and passes region lists to their own parser. Writing uses tabs,
 * decimal times and a fixed set of columns.
 */
#include "formats/marker_list_csv.h"

#include <optional>

#include "base/text_encoding.h"
#include "formats/clock_text.h"
#include "formats/number_parsing.h"
#include "formats/region_csv.h"

namespace {
std::string Field(const std::string& text)
{
    std::string out = StoredTextAsUtf8(text);
    // Fields are written and read without quotes, so a tab or line break inside a text would split
    // the row; a blank takes its place.
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return out;
}

struct Columns {
    // Column positions in the header, counted from 0; -1 means the header does not name it, which
    // FieldAt turns into an empty field.
    int Name = -1, Start = -1, Duration = -1, Format = -1, Type = -1, Description = -1;
    size_t Count = 0;
};

Columns ReadHeader(const std::vector<std::string>& fields)
{
    Columns c;
    c.Count = fields.size();
    for (size_t i = 0; i < fields.size(); ++i) {
        const std::string name = HeaderName(fields[i]);
        int* slot = name == "name"          ? &c.Name
                    : name == "start"       ? &c.Start
                    : name == "duration"    ? &c.Duration
                    : name == "time format" ? &c.Format
                    : name == "type"        ? &c.Type
                    : name == "description" ? &c.Description
                                            : nullptr;
        // If a name appears twice, the first column counts. Unknown names are passed over but
        // still included in Count.
        if (slot && *slot < 0)
            *slot = static_cast<int>(i);
    }
    return c;
}

// The seconds of a time in the line's time format; an error text when it cannot be read.
std::optional<long double> ReadTime(const std::string& text, const std::string& format, std::string& error)
{
    const std::string f = HeaderName(format);
    std::optional<long double> seconds;
    if (f.empty() || f == "decimal") {
        seconds = ParseClock(text);
    } else if (f.ends_with(" fps")) {
        // Cuts off the four characters of " fps": "29.97 fps" leaves 29.97. Rates of 0 or less, or
        // above 1000, are refused before the time is read.
        const auto fps = TextToNumber(f.substr(0, f.size() - 4), '.');
        if (!fps || *fps <= 0 || *fps > 1000) {
            error = "unknown time format '" + format + "'";
            return std::nullopt;
        }
        seconds = ParseFrameClock(text, *fps);
    } else {
        error = "unknown time format '" + format + "'";
        return std::nullopt;
    }
    if (!seconds)
        error = "time '" + text + "' is not in the time format '" + (format.empty() ? "decimal" : format) + "'";
    return seconds;
}

// Our type for the list's, and whether the list's would be lost.
std::string TypeCode(const std::string& type, bool& keepInNote)
{
    const std::string t = HeaderName(type);
    keepInNote = false;
    if (t == "track" || t == "cd track" || t == "cdtrack")
        return "trak";
    // A type other than a track, "cue" or an empty field has no code here, so the caller is told
    // to save its name in the description.
    if (!t.empty() && t != "cue")
        keepInNote = true;
    return "rgn";
}

// One marker line into `cue`; "" or what is wrong with it.
std::string ReadMarker(const Columns& col, const std::vector<std::string>& f, int32_t rate, CUEARRAY& cue)
{
    auto at = [&f](int i) -> const std::string& { return FieldAt(f, i); };
    const std::string format = at(col.Format);
    std::string error;
    const auto start = ReadTime(at(col.Start), format, error);
    if (!start)
        return error;
    long double duration = 0;
    // An empty or missing duration is no fault and gives a cue of length 0.
    if (!at(col.Duration).empty()) {
        const auto d = ReadTime(at(col.Duration), format, error);
        if (!d)
            return error;
        duration = *d;
    }
    const auto begin = SecondsToSamples(*start, rate);
    // The end is converted as a position of its own and the length taken as the difference, so the
    // cue ends where its end time falls. At 44100, a start of 1 s and a duration of 0.5 s give
    // 44100 and 66150, hence a length of 22050.
    const auto end = SecondsToSamples(*start + duration, rate);
    if (!begin || !end)
        return "time '" + at(col.Start) + "' is out of range";
    cue.SampleOffset = *begin;
    cue.NumberOfSamples = *end - *begin;
    cue.Label = at(col.Name);
    cue.Description = at(col.Description);
    bool keep = false;
    cue.Type = TypeCode(at(col.Type), keep);
    // A type "Subclip" turns the note "Intro" into "Intro (Subclip)", and an empty note into
    // "Subclip".
    if (keep)
        cue.Description = cue.Description.empty() ? at(col.Type) : cue.Description + " (" + at(col.Type) + ")";
    return "";
}
}  // namespace

std::string DumpMarkerListCsv(const std::vector<CUEARRAY>& cues, int32_t count, int32_t rate)
{
    std::string out = "Name\tStart\tDuration\tTime Format\tType\tDescription\r\n";
    for (int32_t i = 0; i < count && static_cast<size_t>(i) < cues.size(); ++i) {
        const CUEARRAY& c = cues[size_t(i)];
        const int64_t begin = c.SampleOffset;
        // Added in 64 bits, as offset plus length may exceed int32_t.
        const int64_t end = begin + c.NumberOfSamples;
        out += Field(c.Label) + "\t" + MinutesClock(begin, rate) + "\t" + MinutesClockOfMs(RoundedSpan(begin, end, rate, 1000));
        // Only "trak" is told apart here. TypeCode reads "Track" back as "trak" and "Cue" as
        // "rgn", so any other type returns as "rgn".
        out += std::string("\tdecimal\t") + (c.Type == "trak" ? "Track" : "Cue") + "\t" + Field(c.Description) + "\r\n";
    }
    return out;
}

MarkerImport ParseMarkerListCsv(const std::string& bytes, int32_t rate, int32_t maxCues)
{
    Columns col;
    char delimiter = '\t';
    auto header = [&](std::string_view line) -> std::string {
        // Both lambdas share `delimiter` and `col` by reference, which works because
        // ReadRecordLines calls the header reader before any record. One tab in the header settles
        // on tabs for the whole file, so commas in its fields are then harmless.
        delimiter = line.find('\t') != std::string_view::npos ? '\t' : ',';
        col = ReadHeader(SplitFields(line, delimiter, false));
        return col.Name < 0 || col.Start < 0 ? "the first line names no Name and Start columns" : "";
    };
    auto record = [&](std::string_view line, CUEARRAY& cue) -> std::string {
        const std::vector<std::string> f = SplitFields(line, delimiter, false);
        // An unquoted comma inside a field adds a field and shifts those after it, so the line is
        // refused rather than read from the wrong columns. Fewer fields than the header are
        // accepted, the missing ones being empty.
        if (f.size() > col.Count)
            return delimiter == ',' ? "more fields than the header names (a comma inside a field?)"
                                    : "more fields than the header names";
        return ReadMarker(col, f, rate, cue);
    };
    return ReadRecordLines(ImportedText(bytes, true), maxCues, header, record);
}

MarkerImport ParseAnyCsv(const std::string& bytes, int32_t rate, int32_t maxCues)
{
    switch (DetectCsvKind(bytes)) {
    case CsvKind::MarkerList: return ParseMarkerListCsv(bytes, rate, maxCues);
    case CsvKind::RegionList: return ParseRegionCsv(bytes, rate, maxCues);
    case CsvKind::Unknown: break;
    }
    MarkerImport r;
    r.Fail(1, "the first line is neither a marker list's nor a region list's header");
    return r;
}

ParsedCues ParseCsvRow(const std::string& bytes, const ImportInput& in)
{
    // The same rate converts the times and goes into the result, so the sample positions and the
    // stated rate agree.
    const int32_t rate = ImportRate(in);
    return ParsedFromMarkers(ParseAnyCsv(bytes, rate, in.MaxCues), "the marker list", rate);
}

namespace {
std::string WriteRow(const ExportInput& in) { return DumpMarkerListCsv(*in.Cues, in.CueCount, in.SampleRate); }
}  // namespace

// Import goes through ParseCsvRow, so a region list opened with this row is recognised and read
// too, while export writes a marker list only.
const ExchangeFormat MarkerListCsvFormat{
    .Name = "Marker list",
    .Extensions = {".csv"},
    .Filter = "Marker lists (*.csv)|*.csv|All files (*.*)|*.*",
    .Direction = FormatDirection::Both,
    .ImportTitle = "Import Marker List...",
    .ExportTitle = "Export Marker List...",
    .ImportWhat = "Marker list",
    .ExportWhat = "Marker list",
    .MenuCaption = "&Marker List (.csv)...",
    .ImportAction = "MenuLoadMarkerList",
    .ExportAction = "MenuSaveMarkerList",
    .Parse = ParseCsvRow,
    .Write = WriteRow,
};
