#pragma once
// What the marker list readers (the CSVs, the project file, JSON, MP3 chapters) share:
// the result with the first faulty line, the text decoding, the field splitting.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/line_walk.h"
#include "cues/cue_list.h"
#include "formats/exchange_format.h"

struct MarkerImport {
    std::vector<CUEARRAY> Cues;  // empty whenever ErrorLine or Error is set
    int ErrorLine = 0;           // 1-based line of the fault; 0 = none (or the whole file)
    std::string Error;           // what is wrong, "" = nothing
    bool CapacityReached = false;

    bool Failed() const { return ErrorLine > 0 || !Error.empty(); }
    // Records the fault and drops what was read: a file that fails imports nothing.
    MarkerImport& Fail(int line, std::string what);
    // False (and CapacityReached) when no further cue fits maxCues.
    bool Room(int32_t maxCues);
};

// The rate the formats in seconds place their cues at: the selected audio's, else 44100.
int32_t ImportRate(const ImportInput& in);

// A row's result: the cues, or "Error in line 3 of <what>: <what is wrong>." with the
// list left as it was.
ParsedCues ParsedFromMarkers(MarkerImport&& read, const std::string& what, int32_t rate);

// Without a UTF-8 byte order mark (UTF-16 with its mark as UTF-8); bytes that are not
// UTF-8 as a whole read as Windows-1252 when the format allows it, else left as they are.
std::string ImportedText(const std::string& bytes, bool windows1252Fallback);

// Fields of one delimited line. With quotes, a field in double quotes may hold the
// delimiter and "" for a quote; fields are trimmed of blanks outside quotes.
std::vector<std::string> SplitFields(std::string_view line, char delimiter, bool quotes);

// The field at a column index, "" when the line has none there (or the column is -1).
const std::string& FieldAt(const std::vector<std::string>& fields, int index);

// Lower-case ASCII copy with the blanks at both ends removed.
std::string HeaderName(std::string_view field);

// A list of one header line and one record a line (blank lines skipped): each reader
// returns "" or what is wrong with its line, which ends the read with nothing imported.
using HeaderLineReader = std::function<std::string(std::string_view line)>;
using RecordLineReader = std::function<std::string(std::string_view line, CUEARRAY& cue)>;
MarkerImport ReadRecordLines(const std::string& text, int32_t maxCues, const HeaderLineReader& header,
                             const RecordLineReader& record);

// The two CSV kinds told apart by their first line.
enum class CsvKind { Unknown, MarkerList, RegionList };
CsvKind DetectCsvKind(const std::string& bytes);

// Applies f(lineNumber, line) to every line (1-based numbers) until f returns false.
template <typename F>
void ForEachNumberedLine(std::string_view text, F&& f)
{
    int number = 0;
    bool going = true;
    ForEachLine(text, [&](std::string_view line) {
        if (going)
            going = f(++number, line);
    });
}
