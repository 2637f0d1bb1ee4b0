/*
 * Works out which files a split makes, in frames of the source; the only audio it sees comes
 * through the optional reader. PlanSplit drives it all: cues are brought to the file's rate and
 * sorted, turned into segments that are tracks or gaps, and the cuts between them moved. Then gaps
 * are dropped, kept or joined, and each stretch left gets its number, title, cues and name. Cuts
 * move before gaps are applied, while a track and the gap beside it still share their cut. A
 * failure is told through the plan's Error.
 */
#include "split/split_plan.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "base/paths.h"
#include "riff/wav_cue_layout.h"

namespace {

// A stretch of the source before the options are applied.
struct Segment {
    int64_t Begin = 0;
    int64_t End = 0;
    bool Gap = false;
    int Defining = -1;  // the cue that makes it a track
};

// Positions at the file's rate. Cue points into the source's list, which must stay unchanged as
// long as these are in use.
struct FileCue {
    int64_t Begin = 0;
    int64_t Length = 0;
    const CUEARRAY* Cue = nullptr;
};

std::vector<FileCue> CuesAtFileRate(const SplitSource& source)
{
    std::vector<FileCue> cues;
    // CueCount says how many entries are used; the vector's size only bounds it.
    for (int32_t i = 0; i < source.CueCount && size_t(i) < source.Cues->size(); ++i) {
        const CUEARRAY& c = (*source.Cues)[size_t(i)];
        cues.push_back({ToFileRate(c.SampleOffset, source.ListRate, source.FileRate),
                        ToFileRate(c.NumberOfSamples, source.ListRate, source.FileRate), &c});
    }
    // The segment builders need ascending starts. The stable sort keeps list order among equal
    // starts, so the cue listed first is the one that makes the track.
    std::stable_sort(cues.begin(), cues.end(), [](const FileCue& a, const FileCue& b) { return a.Begin < b.Begin; });
    return cues;
}

void AddGap(std::vector<Segment>& out, int64_t begin, int64_t end)
{
    if (end > begin)
        out.push_back({begin, end, true, -1});
}

// Points: each runs to the next point; audio in front of the first is a gap.
std::vector<Segment> PointSegments(const std::vector<FileCue>& cues, int64_t frames)
{
    std::vector<Segment> out;
    for (size_t i = 0; i < cues.size(); ++i) {
        // Points behind the end or at the start of the track before make no track. Points at 100,
        // 100 and 300 in 1000 frames give a gap 0-100 and tracks 100-300 and 300-1000; the second
        // 100 stays a cue of the first track.
        if (cues[i].Begin >= frames || (!out.empty() && cues[i].Begin == out.back().Begin))
            continue;
        if (out.empty())
            AddGap(out, 0, cues[i].Begin);
        else
            out.back().End = cues[i].Begin;
        // The end is provisional: the next point that makes a track pulls it in, and the last
        // track keeps it.
        out.push_back({cues[i].Begin, frames, false, int(i)});
    }
    return out;
}

std::string QuotedLabel(const FileCue& c) { return "'" + c.Cue->Label + "'"; }

// Ranges: each is a track, the audio between them gaps; overlapping ranges are refused
// since a sample can go into only one file.
std::vector<Segment> RangeSegments(const std::vector<FileCue>& cues, int64_t frames, std::string& error)
{
    std::vector<Segment> out;
    int64_t end = 0;
    int last = -1;
    for (size_t i = 0; i < cues.size(); ++i) {
        const FileCue& c = cues[i];
        // Points make no track here, but CuesInside still puts them into the file they fall in.
        if (c.Length <= 0 || c.Begin >= frames)
            continue;
        // With the starts sorted, comparing with the end of the last range taken is enough. Ranges
        // that merely touch are accepted.
        if (c.Begin < end) {
            error = "The ranges " + QuotedLabel(cues[size_t(last)]) + " and " + QuotedLabel(c) +
                    " overlap; a sample can go into only one track file.";
            return {};
        }
        AddGap(out, end, c.Begin);
        end = std::min(frames, c.Begin + c.Length);
        out.push_back({c.Begin, end, false, int(i)});
        last = int(i);
    }
    if (!out.empty())
        AddGap(out, end, frames);
    return out;
}

// Every cut moved once, so that neighbours sharing it stay neighbours; order is kept.
void MoveCuts(std::vector<Segment>& segments, const SplitSource& source, const SplitOptions& options,
              const SnapReader& reader, int channels)
{
    // A CD frame is 1/75 second, 588 frames at 44100 Hz. A rate that 75 does not divide, such as
    // 32000, gives 0: rounding is then off and the snap may apply instead.
    const int64_t cdFrame = source.FileRate % 75 == 0 ? int64_t(source.FileRate / 75) : 0;
    const bool round = options.CdFrames && cdFrame > 0;
    const bool snap = !round && options.SnapToZero && reader;
    if (!round && !snap)
        return;
    // Keyed by the old position, so a cut shared by two segments has one entry and moves once. The
    // map runs in ascending order, which the floor below depends on.
    std::map<int64_t, int64_t> moved;
    for (const Segment& s : segments)
        moved[s.Begin] = s.Begin, moved[s.End] = s.End;
    // At 44100 Hz this is 44100 * 5 / 1000 = 220 frames to either side.
    const int64_t window = int64_t(source.FileRate) * SnapWindowMs / 1000;
    int64_t floor = 0;
    for (auto& [cut, to] : moved) {
        // The very start and end of the audio are no cuts and stay where they are.
        if (cut > 0 && cut < source.Frames)
            to = round ? RoundToFrame(cut, cdFrame, source.Frames)
                       : SnapToQuiet(reader, channels, cut, window, source.Frames);
        // Close cuts have overlapping windows, so a later one could land in front of an earlier
        // one; the floor stops it there. The stretch between them may end up empty, and ApplyGaps
        // drops it.
        to = std::max(to, floor);
        floor = to;
    }
    // Both lookups go by the old positions, so each segment may pass through here only once.
    for (Segment& s : segments)
        s.Begin = moved[s.Begin], s.End = moved[s.End];
}

// Skipped gaps go, joined ones widen the track before them (the first track when the
// gap leads), empty stretches left by moved cuts go.
std::vector<Segment> ApplyGaps(const std::vector<Segment>& segments, SplitGaps gaps)
{
    std::vector<Segment> out;
    int64_t leading = -1;
    for (const Segment& s : segments) {
        if (s.End <= s.Begin)
            continue;
        if (s.Gap && gaps == SplitGaps::Skip)
            continue;
        if (s.Gap && gaps == SplitGaps::JoinPrevious) {
            if (!out.empty())
                out.back().End = s.End;
            else
                leading = s.Begin;
            continue;
        }
        out.push_back(s);
        // A leading gap waits for the first track: gap 0-100 and track 100-500 become one track
        // 0-500.
        if (leading >= 0 && !s.Gap) {
            out.back().Begin = leading;
            leading = -1;
        }
    }
    return out;
}

std::string TwoDigits(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// The file's cues: every cue that begins inside the track, shifted to its start (a
// range cut at its end); the cue that makes the track stands at its start.
std::vector<CUEARRAY> CuesInside(const std::vector<FileCue>& cues, const SplitTrack& t, int defining,
                                 const Segment& own)
{
    std::vector<CUEARRAY> out;
    for (size_t i = 0; i < cues.size(); ++i) {
        const FileCue& c = cues[i];
        const bool makesIt = int(i) == defining;
        if (!makesIt && (c.Begin < t.Begin || c.Begin >= t.End))
            continue;
        CUEARRAY cue = *c.Cue;
        // The defining cue is placed by its own stretch, not by the widened track. If 100-500 was
        // widened to 0-500, the cue stands at 100 and, when it is a range, keeps the length 400.
        const int64_t begin = makesIt ? own.Begin - t.Begin : c.Begin - t.Begin;
        const int64_t length = makesIt ? (c.Length > 0 ? own.End - own.Begin : 0) : std::min(c.Length, t.End - c.Begin);
        // Cue positions and lengths are 32-bit; a cue beyond that is left out, as the cast would
        // change its value.
        if (begin > INT32_MAX || length > INT32_MAX)
            continue;
        cue.SampleOffset = int32_t(begin);
        cue.NumberOfSamples = int32_t(std::max<int64_t>(length, 0));
        cue.CueId = 0;
        out.push_back(std::move(cue));
    }
    std::stable_sort(out.begin(), out.end(), [](const CUEARRAY& a, const CUEARRAY& b) {
        return a.SampleOffset < b.SampleOffset;
    });
    return out;
}

}  // namespace

SplitPlan PlanSplit(const SplitSource& source, const SplitOptions& options, const SnapReader& reader, int channels)
{
    SplitPlan plan;
    const auto type = TrackFileTypeOf(options.Template);
    if (!type) {
        plan.Error = "The name template '" + options.Template + "' must end in .wav or .flac.";
        return plan;
    }
    plan.Type = *type;
    const std::vector<FileCue> cues = CuesAtFileRate(source);
    // A single range is enough to make the ranges the tracks; only a list made of points alone is
    // cut at its points.
    const bool ranges = std::any_of(cues.begin(), cues.end(), [](const FileCue& c) { return c.Length > 0; });
    std::vector<Segment> segments = ranges ? RangeSegments(cues, source.Frames, plan.Error)
                                           : PointSegments(cues, source.Frames);
    if (!plan.Ok())
        return plan;
    MoveCuts(segments, source, options, reader, channels);
    std::map<int, Segment> own;  // each defining cue's own stretch, after the cuts moved
    for (const Segment& s : segments)
        if (s.Defining >= 0)
            own[s.Defining] = s;
    for (const Segment& s : ApplyGaps(segments, options.Gaps)) {
        SplitTrack t;
        t.Begin = s.Begin;
        t.End = s.End;
        t.Gap = s.Gap;
        // Gaps kept as files of their own take numbers too, so numbers follow the files and not
        // the cues.
        t.Number = int(plan.Tracks.size()) + 1;
        if (s.Defining >= 0) {
            const CUEARRAY& c = *cues[size_t(s.Defining)].Cue;
            t.Title = c.Label.empty() ? "Track " + TwoDigits(t.Number) : c.Label.str();
            t.Note = c.Description;
        } else {
            t.Title = "Gap";
        }
        t.Cues = CuesInside(cues, t, s.Defining, s.Defining >= 0 ? own[s.Defining] : s);
        // Cleaned after the template is filled in, since a title or album may bring in a slash or
        // other characters no file name may hold.
        t.FileName = SafeFileName(
            TrackFileName(options.Template, t.Number, t.Title, source.AlbumTitle, source.AlbumPerformer));
        plan.Tracks.push_back(std::move(t));
    }
    // Gaps alone do not make a split; an empty list of files ends here too.
    if (std::none_of(plan.Tracks.begin(), plan.Tracks.end(), [](const SplitTrack& t) { return !t.Gap; })) {
        plan.Tracks.clear();
        plan.Error = "The cue list holds no track inside the audio.";
        return plan;
    }
    NumberDuplicateNames(plan.Tracks);
    return plan;
}

std::optional<TrackFileType> TrackFileTypeOf(const std::string& templateText)
{
    const std::string ext = AsciiLower(ExtensionOf(templateText));
    if (ext == ".wav")
        return TrackFileType::Wav;
    if (ext == ".flac")
        return TrackFileType::Flac;
    return std::nullopt;
}

std::string TrackFileName(const std::string& templateText, int number, const std::string& title,
                          const std::string& album, const std::string& performer)
{
    std::string out;
    for (size_t i = 0; i < templateText.size(); ++i) {
        const char c = templateText[i];
        const char next = i + 1 < templateText.size() ? templateText[i + 1] : '\0';
        // Only the template is scanned, never the text put in, so a title holding "%n" stays as it
        // is. A "%" at the very end is copied.
        if (c != '%' || !next) {
            out += c;
            continue;
        }
        ++i;
        switch (next) {
        case 'n': out += TwoDigits(number); break;
        case 't': out += title; break;
        case 'A': out += album; break;
        case 'P': out += performer; break;
        case '%': out += '%'; break;
        default: out += c, out += next; break;  // kept as typed
        }
    }
    return out;
}

namespace {
// Bytes of a UTF-8 text cut to at most `limit` without splitting a character.
size_t CutAtCharacter(const std::string& s, size_t limit)
{
    if (s.size() <= limit)
        return s.size();
    size_t n = limit;
    // Bytes of the form 10xxxxxx continue a character. With limit 5 and a two-byte character at
    // bytes 4 and 5, byte 5 is such a one, so the cut steps back to 4 and the character goes as a
    // whole.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return n;
}
}  // namespace

std::string SafeFileName(std::string name)
{
    for (char& c : name) {
        // Unsigned, so that the bytes of UTF-8 characters above 0x7F do not compare as negative
        // and pass for control characters.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos)
            c = '_';
    }
    // The extension is set aside first, so that trimming and shortening touch the stem alone.
    std::string ext = ExtensionOf(name);
    std::string stem = name.substr(0, name.size() - ext.size());
    while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.'))
        stem.pop_back();
    if (stem.empty())
        stem = "_";
    // Room for " (NN)" of a duplicate within the name limit.
    const size_t room = NameLimit - ext.size() - 8;
    stem.resize(CutAtCharacter(stem, room));
    return stem + ext;
}

void NumberDuplicateNames(std::vector<SplitTrack>& tracks)
{
    std::set<std::string> taken;
    for (SplitTrack& t : tracks) {
        std::string name = t.FileName;
        const std::string ext = ExtensionOf(name);
        const std::string stem = name.substr(0, name.size() - ext.size());
        // The insert both tests a name and claims it, so numbered names count as taken as well:
        // "a.wav", "A.wav", "a (2).wav" become "a.wav", "A (2).wav", "a (2) (2).wav".
        for (int k = 2; !taken.insert(AsciiLower(name)).second; ++k)
            name = stem + " (" + std::to_string(k) + ")" + ext;
        t.FileName = name;
    }
}

int64_t SnapToQuiet(const SnapReader& reader, int channels, int64_t cut, int64_t window, int64_t limit)
{
    const int64_t first = std::max<int64_t>(0, cut - window);
    const int64_t last = std::min(limit - 1, cut + window);
    if (!reader || channels <= 0 || last < first)
        return cut;
    std::vector<int16_t> samples;
    // The whole window is read in one call; a failed or short read leaves the cut unmoved.
    if (!reader(first, last - first + 1, samples) || samples.size() < size_t((last - first + 1) * channels))
        return cut;
    int64_t best = -1;
    for (int64_t f = first; f <= last; ++f) {
        const int16_t* frame = samples.data() + (f - first) * channels;
        bool quiet = true;
        for (int ch = 0; ch < channels && quiet; ++ch)
            quiet = std::abs(int(frame[ch])) <= SnapThreshold;
        // Strictly nearer is required, so of two quiet frames equally far away the earlier wins:
        // for a cut at 1000, 997 is taken before 1003.
        if (quiet && (best < 0 || std::llabs(f - cut) < std::llabs(best - cut)))
            best = f;
    }
    return best < 0 ? cut : best;
}

int64_t RoundToFrame(int64_t cut, int64_t frameLength, int64_t limit)
{
    if (frameLength <= 0)
        return cut;
    // Adding half a frame makes the division round to the nearest: 1000 with 588 gives 1294 / 588
    // = 2, thus 1176. If the audio ends at 1100, the clamp makes it 1100.
    const int64_t rounded = (cut + frameLength / 2) / frameLength * frameLength;
    return std::clamp<int64_t>(rounded, 0, limit);
}
