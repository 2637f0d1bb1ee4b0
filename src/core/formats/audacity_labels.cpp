/*
 * Converts between cues and Audacity's label text in both directions, behind a format table row
 * that points at ParseRow and WriteRow. Those two only adapt the table's inputs and results;
 * ParseAudacityLabels and DumpAudacityLabels do the conversion. On import, seconds become sample
 * positions at AudacityRate; on export, the rate passed in turns positions back into seconds. An
 * import is all or nothing: one bad label line drops the cues read before it.
 */
#include "formats/audacity_labels.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "formats/number_parsing.h"
#include "formats/text_lines.h"

namespace {
std::string Seconds6(long double value)
{
    char text[64];
    // to_chars ignores the locale, so the decimal point is a full stop whatever the program has
    // set.
    auto [ptr, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    return ec == std::errc() ? std::string(text, ptr) : std::string("0.000000");
}

bool IsWhite(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

// Whole part of value + 0.5 when it fits a sample position.
bool RoundedSamples(long double value, int32_t& out)
{
    long double r = std::floor(value + 0.5L);
    // The negated test also rejects NaN. Both bounds must be checked before the cast, which is
    // undefined for a value that does not fit.
    if (!(r >= 0) || r > std::numeric_limits<int32_t>::max())
        return false;
    out = static_cast<int32_t>(r);
    return true;
}
}

std::string DumpAudacityLabels(const std::vector<CUEARRAY>& cues, int32_t count, int32_t sampleRate)
{
    const long double r = sampleRate > 0 ? static_cast<long double>(sampleRate) : 0;
    std::string out;
    for (int32_t i = 0; i < count && static_cast<size_t>(i) < cues.size(); ++i) {
        const CUEARRAY& c = cues[static_cast<size_t>(i)];
        long double begin = r > 0 ? c.SampleOffset / r : 0;
        // The sum is taken in long double because begin plus length can exceed int32_t. An end of
        // 66150 samples at 44100 is written as 1.500000; without a rate both times are 0.
        long double end = r > 0 ? (static_cast<long double>(c.SampleOffset) + c.NumberOfSamples) / r : 0;
        out += Seconds6(begin) + "\t" + Seconds6(end) + "\t" + OneLineText(c.Label) + "\r\n";
    }
    return out;
}

AudacityLabelsContent ParseAudacityLabels(const std::string& bytes, int32_t maxCues)
{
    AudacityLabelsContent r;
    std::vector<std::string> lines = SplitTextLines(bytes);
    for (size_t n = 0; n < lines.size(); ++n) {
        const std::string& line = lines[n];
        // Blank, comment and spectral-selection lines ("\" and a tab) start otherwise.
        if (line.empty() || line[0] < '0' || line[0] > '9')
            continue;
        // Tested before the line is parsed, so a label beyond the limit sets CapacityReached and
        // cannot cause an error.
        if (static_cast<int32_t>(r.Cues.size()) >= maxCues) {
            r.CapacityReached = true;
            break;
        }
        size_t i = 0;
        // Each call moves the shared i past one word, so begin must be taken before end. What then
        // remains is the label, with its inner blanks kept.
        auto word = [&]() {
            while (i < line.size() && IsWhite(line[i]))
                ++i;
            size_t start = i;
            while (i < line.size() && !IsWhite(line[i]))
                ++i;
            return line.substr(start, i - start);
        };
        std::string f1 = word(), f2 = word();
        while (i < line.size() && IsWhite(line[i]))
            ++i;
        std::string f3 = line.substr(i);
        // Set before the values are checked, so a rejected file still reports that numbers were
        // read.
        r.NumbersRead = true;
        // Text that is no number becomes -1, which the range test below refuses.
        const long double begin = TextToNumber(f1, '.').value_or(-1);
        const long double end = f2.empty() ? -1 : TextToNumber(f2, '.').value_or(-1);
        CUEARRAY cue;
        cue.Label = f3.empty() ? "Cue " + std::to_string(r.Cues.size() + 1) : f3;
        cue.Type = "trak";
        // Equal times are accepted and give a cue of length 0. The length is rounded by itself,
        // not as the difference of two rounded positions.
        bool ok = !f2.empty() && begin >= 0 && begin <= end && RoundedSamples(AudacityRate * begin, cue.SampleOffset) &&
                  RoundedSamples((end - begin) * AudacityRate, cue.NumberOfSamples);
        int32_t endPosition = 0;
        // The end is not stored, but it too must fit a sample position.
        if (ok)
            ok = RoundedSamples(AudacityRate * end, endPosition);
        if (!ok) {
            r.ErrorLine = static_cast<int>(n + 1);
            r.Cues.clear();
            break;
        }
        r.Cues.push_back(std::move(cue));
    }
    return r;
}

namespace {
ParsedCues ParseRow(const std::string& bytes, const ImportInput& in)
{
    AudacityLabelsContent content = ParseAudacityLabels(bytes, in.MaxCues);
    ParsedCues parsed;
    // Labels always use the full stop; from now on the whole program does.
    parsed.FullStopDecimals = content.NumbersRead;
    if (content.ErrorLine > 0) {
        parsed.Outcome = ParseOutcome::Rejected;
        parsed.ErrorLine = content.ErrorLine;
        parsed.Error = "Error in line " + std::to_string(content.ErrorLine) + " of Audacity Labels file.";
        return parsed;
    }
    parsed.CapacityReached = content.CapacityReached;
    parsed.SampleRate = AudacityRate;
    parsed.Cues = std::move(content.Cues);
    return parsed;
}

std::string WriteRow(const ExportInput& in) { return DumpAudacityLabels(*in.Cues, in.CueCount, in.SampleRate); }
}  // namespace

const ExchangeFormat AudacityLabelsFormat{
    .Name = "Audacity Labels",
    .Extensions = {".txt"},
    .Filter = "Audacity Label files (*.txt)|*.txt|All files (*.*)|*.*",
    .Direction = FormatDirection::Both,
    .ImportTitle = "Import Audacity Labels...",
    .ExportTitle = "Export Audacity Labels...",
    .ImportWhat = "Audacity Labels file",
    .ExportWhat = "Audacity Label file",
    .MenuCaption = "&Audacity Labels (.txt)...",
    .ImportAction = "MenuLoadAudacityLabels",
    .ImportKey = "Ctrl+I",
    .ExportAction = "MenuSaveAudacityLabels",
    .ExportKey = "Ctrl+E",
    .ButtonCaption = "TXT",
    .ImportButton = "ButtonLoadAudacityLabels",
    .ExportButton = "ButtonSaveAudacityLabels",
    .Parse = ParseRow,
    .Write = WriteRow,
    .WriteFailure = WriteFailureReport::RetryOpen,
};
