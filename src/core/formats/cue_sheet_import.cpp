#include "formats/cue_sheet_import.h"

#include <limits>
#include <sstream>

#include "cues/cue_rules.h"
#include "formats/number_text.h"
#include "formats/text_lines.h"

int64_t MsfToFrames(const std::string& text)
{
    std::string spaced = text;
    for (char& c : spaced)
        if (c == ':')
            c = ' ';
    std::istringstream in(spaced);
    std::vector<int64_t> fields;
    std::string field;
    while (fields.size() < 3 && in >> field) {
        auto v = TextToInteger(field);
        if (!v || *v < 0 || field[0] == '-')
            return -1;
        fields.push_back(*v);
    }
    switch (fields.size()) {
    case 3: return fields[0] * 4500 + fields[1] * 75 + fields[2];
    case 2: return fields[0] * 75 + fields[1];
    case 1: return fields[0];
    default: return 0;
    }
}

namespace {
std::string Upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::string WithoutQuotes(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c != '"')
            out += c;
    return TrimControls(out);
}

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
    int32_t I = 0;
    bool FileSeen = false;
    WavProbeResult Current;
    int64_t FileOffset = 0;
    int32_t LastTrack = -1;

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
            --I;
            if (Limits.DeleteDuplicates)
                Duplicates.Forget(I);
            R.CapacityReached = true;
            return false;
        }
        return true;
    }
    // Frames of a time as a sample position, or -1 when it is no valid position.
    int64_t Position(const std::string& value) const
    {
        int64_t frames = MsfToFrames(value);
        if (frames < 0 || frames > std::numeric_limits<int64_t>::max() / R.Rate)
            return -1;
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
    Step Line(const std::string& line, int number);
};

SheetReader::Step SheetReader::Line(const std::string& line, int number)
{
    const std::string upper = Upper(line);
    auto startsWith = [&](const char* k) { return upper.compare(0, std::char_traits<char>::length(k), k) == 0; };
    if (startsWith("TRACK")) {
        if (R.TrackSeen) {
            if (!Advance())
                return Step::Stop;
        } else if (I >= Limits.MaxCues) {
            R.CapacityReached = true;
            I = -1;
            return Step::Stop;
        }
        char label[32];
        std::snprintf(label, sizeof label, "Track %02d", static_cast<int>(I + 1));
        Slot(I) = CUEARRAY{0, 0, 0, label, R.AlbumPerformer, "trak"};
        R.TrackSeen = true;
    } else if (startsWith("PERFORMER")) {
        std::string v = WithoutQuotes(line.substr(9));
        (R.TrackSeen ? Slot(I).Description : R.AlbumPerformer) = v;
    } else if (startsWith("TITLE")) {
        std::string v = WithoutQuotes(line.substr(5));
        (R.TrackSeen ? Slot(I).Label : R.AlbumTitle) = v;
    } else if (startsWith("FILE")) {
        size_t q1 = line.find('"');
        size_t q2 = q1 == std::string::npos ? std::string::npos : line.find('"', q1 + 1);
        if (q2 == std::string::npos) {
            R.SyntaxErrorLine = number;
            return Step::Stop;
        }
        std::string name = line.substr(q1 + 1, q2 - q1 - 1);
        if (!FileSeen) {
            FileSeen = true;
            R.FirstFileName = name;
            Current = Probe(name);
            if (Current.Valid)
                R.Rate = Current.SampleRate;
        } else {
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
        std::string value = TrimControls(line.size() > 8 ? line.substr(8) : std::string());
        int64_t pos = Position(value);
        if (pos < 0) {
            R.SyntaxErrorLine = number;
            return Step::Stop;
        }
        const auto begin = static_cast<int32_t>(pos);
        if (index01) {
            Slot(I).SampleOffset = begin;
            if (LastTrack >= 0) {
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
                Slot(I) = std::move(track);
                Slot(I - 1) = point;
                Touched(I - 1);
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
    std::vector<std::string> lines = SplitTextLines(Utf16WithBomToUtf8(bytes));
    if (!lines.empty())
        lines[0] = WithoutUtf8Bom(lines[0]);
    for (size_t n = 0; n < lines.size(); ++n)
        if (Line(TrimControls(lines[n]), static_cast<int>(n + 1)) == Step::Stop)
            break;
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
            for (int32_t j = 0; j <= I; ++j) {
                Slot(j).NumberOfSamples = 0;
                Touched(j);
            }
        }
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
