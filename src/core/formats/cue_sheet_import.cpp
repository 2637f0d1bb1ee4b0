#include "formats/cue_sheet_import.h"

#include <limits>

#include "cues/cue_rules.h"
#include "formats/number_parsing.h"
#include "formats/text_lines.h"
#include "settings/ini_file.h"

// Takes at most three fields and ignores what follows; the last field read is the frames.
// "01:02:03" gives 4500 + 150 + 3 = 4653.
int64_t MsfToFrames(std::string_view text)
{
    // Fields are separated by white space and colons, as a stream reads words.
    auto separates = [](char c) {
        return c == ':' || c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    };
    int64_t fields[3];
    size_t count = 0, i = 0;
    while (count < 3) {
        while (i < text.size() && separates(text[i]))
            ++i;
        if (i == text.size())
            break;
        const size_t start = i;
        while (i < text.size() && !separates(text[i]))
            ++i;
        const std::string_view field = text.substr(start, i - start);
        int32_t v = 0;
        // The sign is tested on its own because "-0" parses as 0 and would pass the range test.
        if (!ParseInt32(field, v) || v < 0 || field[0] == '-')
            return -1;
        fields[count++] = v;
    }
    switch (count) {
    case 3: return fields[0] * 4500 + fields[1] * 75 + fields[2];
    case 2: return fields[0] * 75 + fields[1];
    case 1: return fields[0];
    default: return 0;
    }
}

namespace {
// The line starts with the keyword, letters compared as capitals.
bool Starts(std::string_view line, std::string_view keyword)
{
    if (line.size() < keyword.size())
        return false;
    for (size_t i = 0; i < keyword.size(); ++i) {
        char c = line[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != keyword[i])
            return false;
    }
    return true;
}

// Removes every quote, inner ones too, then trims; the result is copied because the trimmed view
// points into the local string.
std::string WithoutQuotes(std::string_view s)
{
    std::string out;
    for (size_t q; (q = s.find('"')) != std::string_view::npos; s.remove_prefix(q + 1))
        out.append(s.substr(0, q));
    out.append(s);
    return std::string(TrimmedControls(out));
}

// "Track 01" ... "Track 99", "Track 100" ...
std::string TrackLabel(int32_t number)
{
    std::string label = "Track ";
    if (number >= 0 && number < 10)
        label += '0';
    label += std::to_string(number);
    return label;
}

// Serves one Read, as nothing resets its state. Slots and Duplicates refer to R.Cues, so R has to
// be declared before them.
class SheetReader {
public:
    SheetReader(const CueSheetReadLimits& limits, const std::function<WavProbeResult(const std::string&)>& probe)
        : Limits(limits), Probe(probe)
    {
    }

    CueSheetContent Read(const std::string& bytes);

private:
    enum class Step { Go, Stop };

    const CueSheetReadLimits& Limits;
    const std::function<WavProbeResult(const std::string&)>& Probe;
    CueSheetContent R;
    std::vector<CUEARRAY>& Slots = R.Cues;
    // The records below I, as they are now, for the duplicate test.
    CueDuplicateIndex Duplicates{Slots};
    // Slot of the record being filled; it joins the duplicate index when Advance moves past it.
    int32_t I = 0;
    bool FileSeen = false;
    WavProbeResult Current;
    // Length of the files before the current one, in samples at R.Rate.
    int64_t FileOffset = 0;
    // Slot of the latest track with an INDEX 01, whose length is still open; -1 before the first.
    int32_t LastTrack = -1;

    // Grows the list on demand, which can invalidate references from earlier calls.
    CUEARRAY& Slot(int32_t i)
    {
        if (Slots.size() <= static_cast<size_t>(i))
            Slots.resize(static_cast<size_t>(i) + 1);
        return Slots[static_cast<size_t>(i)];
    }
    // Record I equals one below it.
    bool IsDuplicate(int32_t i)
    {
        if (!Limits.DeleteDuplicates)
            return false;
        Slot(i);
        return Duplicates.IsDuplicate(i);
    }
    // A record below I has changed.
    void Touched(int32_t j)
    {
        if (Limits.DeleteDuplicates && j >= 0 && j < I)
            Duplicates.Changed(j);
    }
    // Makes room for a further cue; false at capacity (the last cue stays counted).
    bool Advance(bool dropDuplicate = true)
    {
        if (!dropDuplicate || !IsDuplicate(I)) {
            if (Limits.DeleteDuplicates)
                Duplicates.Keep(I);
            ++I;
        }
        if (I >= Limits.MaxCues) {
            // With MaxCues 1000, keeping slot 999 makes I 1000; it steps back to 999, and the slot
            // leaves the index so that the last test in Read does not match it with itself.
            --I;
            if (Limits.DeleteDuplicates)
                Duplicates.Forget(I);
            R.CapacityReached = true;
            return false;
        }
        return true;
    }
    // Frames of a time as a sample position, or -1 when it is no valid position.
    int64_t Position(std::string_view value) const
    {
        int64_t frames = MsfToFrames(value);
        // Tested first, as the product below could overflow.
        if (frames < 0 || frames > std::numeric_limits<int64_t>::max() / R.Rate)
            return -1;
        // Multiplying before dividing keeps fractions of a second: "00:00:01" at 44100 Hz is 1 *
        // 44100 / 75 = 588 samples.
        int64_t pos = frames * R.Rate / 75 + FileOffset;
        return pos > std::numeric_limits<int32_t>::max() ? -1 : pos;
    }
    int64_t ConvertedLength(const WavProbeResult& f) const
    {
        return f.SampleRate > 0 ? int64_t{f.Samples} * R.Rate / f.SampleRate : 0;
    }
    static int32_t LengthBetween(int64_t from, int64_t to)
    {
        // Times out of order give a point, not a negative range.
        int64_t len = to - from;
        if (len < 0)
            return 0;
        return len > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                          : static_cast<int32_t>(len);
    }
    Step Line(std::string_view line, int number);
};

SheetReader::Step SheetReader::Line(std::string_view line, int number)
{
    auto startsWith = [&](std::string_view k) { return Starts(line, k); };
    if (startsWith("TRACK")) {
        if (R.TrackSeen) {
            if (!Advance())
                return Step::Stop;
        } else if (I >= Limits.MaxCues) {
            R.CapacityReached = true;
            I = -1;
            return Step::Stop;
        }
        // The default label counts slots, index points included. It and the album performer stand
        // until a TITLE or PERFORMER line of the track replaces them.
        Slot(I) = CUEARRAY{0, 0, 0, TrackLabel(I + 1), R.AlbumPerformer, "trak"};
        R.TrackSeen = true;
    } else if (startsWith("PERFORMER")) {
        std::string v = WithoutQuotes(line.substr(9));
        if (R.TrackSeen)
            Slot(I).Description = v;
        else
            R.AlbumPerformer = v;
    } else if (startsWith("TITLE")) {
        std::string v = WithoutQuotes(line.substr(5));
        if (R.TrackSeen)
            Slot(I).Label = v;
        else
            R.AlbumTitle = v;
    } else if (startsWith("FILE")) {
        size_t q1 = line.find('"');
        size_t q2 = q1 == std::string::npos ? std::string::npos : line.find('"', q1 + 1);
        if (q2 == std::string::npos) {
            R.SyntaxErrorLine = number;
            return Step::Stop;
        }
        std::string name(line.substr(q1 + 1, q2 - q1 - 1));
        if (!FileSeen) {
            FileSeen = true;
            R.FirstFileName = name;
            // The first file sets the rate for all positions. If it is not valid the default rate
            // stays, which is accepted as long as no second FILE line follows.
            Current = Probe(name);
            if (Current.Valid)
                R.Rate = Current.SampleRate;
        } else {
            // Positions in a further file need the length of the one before: after 441000 samples
            // at the common rate, its 00:00:00 lands on 441000.
            bool currentValid = Current.Valid;
            if (currentValid)
                FileOffset += ConvertedLength(Current);
            WavProbeResult next = currentValid ? Probe(name) : WavProbeResult{};
            if (!currentValid || !next.Valid) {
                R.MultipleFileError = true;
                return Step::Stop;
            }
            Current = next;
        }
    } else if (startsWith("INDEX")) {
        if (!R.TrackSeen)
            return Step::Go;  // an index belongs to a track; before the first it has none
        const bool index01 = startsWith("INDEX 01"), index00 = startsWith("INDEX 00");
        const std::string_view value = TrimmedControls(line.size() > 8 ? line.substr(8) : std::string_view());
        int64_t pos = Position(value);
        if (pos < 0) {
            R.SyntaxErrorLine = number;
            return Step::Stop;
        }
        const auto begin = static_cast<int32_t>(pos);
        if (index01) {
            Slot(I).SampleOffset = begin;
            if (LastTrack >= 0) {
                // The previous track ends where this one begins: from 0 to 00:03:00 is 225 frames,
                // or 132300 samples at 44100 Hz.
                Slot(LastTrack).NumberOfSamples = LengthBetween(Slot(LastTrack).SampleOffset, begin);
                Touched(LastTrack);
            }
            LastTrack = I;
        } else {
            // Before INDEX 00 the track cue has no begin yet, so it cannot be judged a
            // duplicate: it always moves up.
            if (!Advance(!index00))
                return Step::Stop;
            CUEARRAY point{begin, 0, 0, "Track index", "", "indx"};
            if (index00) {
                // The track cue moves up one slot and stays the track it was.
                CUEARRAY track = Slot(I - 1);
                // The track was copied out first because Slot(I) may grow the list and move its
                // records.
                Slot(I) = std::move(track);
                Slot(I - 1) = point;
                Touched(I - 1);
                // If INDEX 01 came before INDEX 00, the open length has to follow the track to its
                // new slot.
                if (LastTrack == I - 1)
                    LastTrack = I;
            } else {
                Slot(I) = point;
            }
        }
    }
    return Step::Go;
}

CueSheetContent SheetReader::Read(const std::string& bytes)
{
    std::string converted;
    std::string_view text = bytes;
    if (StartsWithUtf16Bom(bytes)) {
        converted = Utf16WithBomToUtf8(bytes);
        text = converted;
    }
    int number = 0;
    bool stopped = false;
    // The callback cannot end the walk, so after a stop it skips the remaining lines.
    ForEachTextLine(text, [&](std::string_view line) {
        if (stopped)
            return;
        if (++number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF")
            line.remove_prefix(3);
        stopped = Line(TrimmedControls(line), number) == Step::Stop;
    });
    if (R.SyntaxErrorLine || R.MultipleFileError) {
        R.Cues.clear();
        return R;
    }
    int32_t count = 0;
    if (R.TrackSeen) {
        if (Current.Valid) {
            FileOffset += ConvertedLength(Current);
            if (LastTrack >= 0) {
                Slot(LastTrack).NumberOfSamples = LengthBetween(Slot(LastTrack).SampleOffset, FileOffset);
                Touched(LastTrack);
            }
        } else {
            // Without valid audio all lengths become 0, including those already set between
            // tracks.
            for (int32_t j = 0; j <= I; ++j) {
                Slot(j).NumberOfSamples = 0;
                Touched(j);
            }
        }
        // No Advance follows the last record, so its duplicate test is made here.
        count = IsDuplicate(I) ? I : I + 1;
    }
    R.Cues.resize(static_cast<size_t>(count < 0 ? 0 : count));
    return R;
}
}

CueSheetContent ParseCueSheet(const std::string& bytes, const CueSheetReadLimits& limits,
                              const std::function<WavProbeResult(const std::string&)>& probe)
{
    SheetReader reader(limits, probe);
    return reader.Read(bytes);
}
