/*
 * Gives the line-based and marker readers their common steps: decoding the bytes, splitting a line
 * into fields, recording a fault, keeping to the cue limit and turning the outcome into
 * ParsedCues. ReadRecordLines drives a list with a header, calling the format's header reader once
 * and then its record reader for each further line that is not blank. Both share one MarkerImport,
 * which a fault empties and a full list only marks.
 */
#include "formats/marker_import.h"

#include "base/text_encoding.h"
#include "formats/text_lines.h"

MarkerImport& MarkerImport::Fail(int line, std::string what)
{
    ErrorLine = line;
    Error = std::move(what);
    Cues.clear();
    return *this;
}

bool MarkerImport::Room(int32_t maxCues)
{
    // Call this before each push, not after: the flag is meant for a cue that found no place, so a
    // list of exactly maxCues cues does not set it. The signed comparison makes a negative limit
    // leave no room.
    if (static_cast<int64_t>(Cues.size()) < maxCues)
        return true;
    CapacityReached = true;
    return false;
}

int32_t ImportRate(const ImportInput& in) { return in.AudioSampleRate > 0 ? in.AudioSampleRate : 44100; }

ParsedCues ParsedFromMarkers(MarkerImport&& read, const std::string& what, int32_t rate)
{
    ParsedCues parsed;
    if (read.Failed()) {
        parsed.Outcome = ParseOutcome::Rejected;
        parsed.ErrorLine = read.ErrorLine;
        parsed.Error = (read.ErrorLine > 0 ? "Error in line " + std::to_string(read.ErrorLine) + " of " : "Error in ") +
                       what + ": " + read.Error + ".";
        return parsed;
    }
    parsed.CapacityReached = read.CapacityReached;
    parsed.SampleRate = rate;
    parsed.Cues = std::move(read.Cues);
    return parsed;
}

std::string ImportedText(const std::string& bytes, bool windows1252Fallback)
{
    // Some Windows editors save their lists as UTF-16.
    if (StartsWithUtf16Bom(bytes))
        return Utf16WithBomToUtf8(bytes);
    std::string text = WithoutUtf8Bom(bytes);
    // The text is judged as a whole, so one invalid byte makes every character outside ASCII read
    // as Windows-1252.
    if (windows1252Fallback && !IsValidUtf8(text))
        return Windows1252ToUtf8(text);
    return text;
}

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view TrimBlanks(std::string_view s, char delimiter)
{
    // A tab that delimits is no blank to trim.
    auto blank = [delimiter](char c) { return IsBlank(c) && c != delimiter; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}
}  // namespace

std::vector<std::string> SplitFields(std::string_view line, char delimiter, bool quotes)
{
    std::vector<std::string> fields;
    size_t i = 0;
    for (;;) {
        std::string field;
        // Blanks before an opening quote are skipped so that the quote is still recognised. A
        // delimiting tab is not skipped, or empty fields would vanish and later ones move to the
        // wrong column.
        while (i < line.size() && IsBlank(line[i]) && line[i] != delimiter && quotes)
            ++i;
        if (quotes && i < line.size() && line[i] == '"') {
            for (++i; i < line.size(); ++i) {
                if (line[i] == '"') {
                    // Two quotes in a row stand for one, so "a ""b""" gives a "b". A single one
                    // closes the field; if none does, the field runs to the end of the line.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i];
            }
            // Whatever stands between the closing quote and the next delimiter is dropped.
            const size_t next = line.find(delimiter, i);
            i = next == std::string_view::npos ? line.size() : next;
        } else {
            const size_t next = line.find(delimiter, i);
            const size_t stop = next == std::string_view::npos ? line.size() : next;
            field = std::string(TrimBlanks(line.substr(i, stop - i), delimiter));
            i = stop;
        }
        fields.push_back(std::move(field));
        if (i >= line.size())
            break;
        ++i;  // the delimiter
        // A delimiter at the end of the line still opens a last, empty field: "a,b," has three. An
        // empty line has one.
        if (i == line.size()) {
            fields.emplace_back();
            break;
        }
    }
    return fields;
}

const std::string& FieldAt(const std::vector<std::string>& fields, int index)
{
    // The result is a reference, so the missing case needs a string that outlives the call.
    // Otherwise it refers into `fields` and lasts no longer than that.
    static const std::string none;
    return index >= 0 && static_cast<size_t>(index) < fields.size() ? fields[size_t(index)] : none;
}

std::string HeaderName(std::string_view field)
{
    std::string out(TrimmedControls(field));
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

CsvKind DetectCsvKind(const std::string& bytes)
{
    std::string_view text(bytes);
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::string header;
    ForEachLine(text, [&header](std::string_view line) {
        if (header.empty())
            header = HeaderName(line);
    });
    // This test must come first, as a marker list's header also has a "Start" column and would
    // pass the region test below.
    if (header.find("duration") != std::string::npos || header.find("time format") != std::string::npos ||
        header.find('\t') != std::string::npos)
        return CsvKind::MarkerList;
    if (header.starts_with("#") || header.find("start") != std::string::npos)
        return CsvKind::RegionList;
    return CsvKind::Unknown;
}

MarkerImport ReadRecordLines(const std::string& text, int32_t maxCues, const HeaderLineReader& header,
                             const RecordLineReader& record)
{
    MarkerImport r;
    bool headerRead = false;
    ForEachNumberedLine(text, [&](int number, std::string_view line) {
        if (TrimmedControls(line).empty())
            return true;
        if (!headerRead) {
            headerRead = true;
            std::string error = header(line);
            if (error.empty())
                return true;
            r.Fail(number, std::move(error));
            return false;
        }
        // Asked before the record is read, so a faulty line beyond the limit is not reported and
        // the cues so far are kept.
        if (!r.Room(maxCues))
            return false;
        CUEARRAY cue;
        if (std::string error = record(line, cue); !error.empty()) {
            r.Fail(number, std::move(error));
            return false;
        }
        r.Cues.push_back(std::move(cue));
        return true;
    });
    // Reached without a header only when the text has no line but blank ones. A header that was
    // refused has set headerRead, so its own error is not overwritten.
    if (!headerRead)
        r.Fail(0, "the file is empty");
    return r;
}
