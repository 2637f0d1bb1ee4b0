/*
 * Models the disc a cue sheet would produce and tests it against the CD rules. CueSheetDiscLayout
 * turns cues and options into tracks with times in the audio file; PlacesOf then converts those to
 * frames on the disc, adding the inserted silence. CheckDisc and DiscTocOf both build on these
 * places, so the warnings and the table of contents agree. Times in the layout stay unrounded
 * seconds until they are placed, which lets the checks tell an exact frame from a rounded one.
 */
#include "formats/cd_checks.h"

#include <cmath>
#include <cstdio>

namespace {
// Seconds as "mm:ss.mmm": the exact place, where SecondsToMsf gives the frame.
std::string ExactTime(long double seconds)
{
    // Negative times show as zero. 61.5 seconds are 61500 ms and give "01:01.500".
    const long long ms = std::llround(std::max<long double>(seconds, 0) * 1000);
    char text[48];
    std::snprintf(text, sizeof text, "%02lld:%02lld.%03lld", ms / 60000, ms / 1000 % 60, ms % 1000);
    return text;
}

std::string Seconds2(long double seconds)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.2Lf", seconds);
    return text;
}

std::string Msf(int64_t frames)
{
    char text[48];
    // A minute has 4500 frames, 60 times 75. 359849 frames give "79:57.74".
    std::snprintf(text, sizeof text, "%02lld:%02lld.%02lld", (long long)(frames / 4500), (long long)(frames / 75 % 60),
                  (long long)(frames % 75));
    return text;
}

// The frame a burner puts a time on: the nearest, as the sheet's time text rounds it.
int64_t NearestFrame(long double seconds)
{
    // Half a frame rounds up: 0.5 s is 37.5 frames and lands on 38.
    return seconds > 0 ? int64_t(std::floor(seconds * CdFramesPerSecond + 0.5L)) : 0;
}

bool OnFrame(long double seconds)
{
    const long double f = seconds * CdFramesPerSecond;
    // The tolerance, in frames, absorbs the error of dividing samples by the rate; an exact
    // comparison could report a start that does lie on a frame.
    return std::fabs(f - std::nearbyint(f)) < 1e-6L;
}

std::string TrackName(int32_t n)
{
    char text[32];
    std::snprintf(text, sizeof text, "Track %02d", static_cast<int>(n));
    return text;
}

// Frames of inserted silence and where each track's INDEX 01 lands on the disc (after
// the 2 seconds before track 1), with the silence every gap before it adds.
struct DiscPlaces {
    std::vector<int64_t> Starts;
    int64_t End = 0;  // frames of the whole program, gaps included
};

DiscPlaces PlacesOf(const DiscLayout& disc)
{
    DiscPlaces p;
    int64_t inserted = 0;
    for (const DiscTrack& t : disc.Tracks) {
        // The order matters: a pregap moves its own track and those after it, a postgap only the
        // later ones. Tracks at 0 and 10 s with a 2 s pregap each start at frames 150 and 1050.
        inserted += NearestFrame(t.PreGap);
        p.Starts.push_back(inserted + NearestFrame(t.Indexes.empty() ? 0 : t.Indexes.front()));
        inserted += NearestFrame(t.PostGap);
    }
    // The audio's last partial frame is padded to a whole one by the burner.
    const int64_t audio = disc.AudioSeconds >= 0 ? int64_t(std::ceil(disc.AudioSeconds * CdFramesPerSecond - 1e-6L)) : 0;
    p.End = audio + inserted;
    return p;
}

// Reports times that do not strictly increase. The caller keeps last and lastName across tracks,
// so a track's first index is also compared with the previous track's last one.
void CheckOrder(const DiscTrack& t, long double& last, std::string& lastName, std::vector<DiscIssue>& out)
{
    auto step = [&](long double at, const std::string& name) {
        // An empty lastName marks the first time on the disc, which has nothing before it. Equal
        // times count as an overlap too.
        if (!lastName.empty() && !(at > last))
            out.push_back({DiscIssueKind::Overlap, t.Number,
                           TrackName(t.Number) + ": " + name + " at " + SecondsToMsf(at) + " is not after " + lastName +
                               " at " + SecondsToMsf(last) + "."});
        // Updated even after an issue, so each time is compared with its direct predecessor.
        last = at;
        lastName = TrackName(t.Number) + " " + name;
    };
    if (t.Index0) {
        if (t.PreGap > 0)
            out.push_back({DiscIssueKind::Overlap, t.Number,
                           TrackName(t.Number) + " has both a PREGAP of " + SecondsToMsf(t.PreGap) +
                               " and an INDEX 00 at " + SecondsToMsf(*t.Index0) + ": its pause would be given twice."});
        step(*t.Index0, "INDEX 00");
    }
    char name[32];
    for (size_t i = 0; i < t.Indexes.size(); ++i) {
        std::snprintf(name, sizeof name, "INDEX %02zu", i + 1);
        step(t.Indexes[i], name);
    }
}

void CheckTrack(const DiscLayout& disc, const DiscPlaces& places, size_t i, std::vector<DiscIssue>& out)
{
    const DiscTrack& t = disc.Tracks[i];
    const std::string name = TrackName(t.Number);
    if (t.Indexes.size() > 99)
        out.push_back({DiscIssueKind::TooManyIndexes, t.Number,
                       name + " has " + std::to_string(t.Indexes.size()) + " indexes; a CD track has at most 99."});
    const long double start = t.Indexes.empty() ? 0 : t.Indexes.front();
    if (!OnFrame(start))
        out.push_back({DiscIssueKind::OffFrame, t.Number,
                       name + " starts at " + ExactTime(start) + ", between two CD frames; a burner moves it to " +
                           SecondsToMsf(start) + "."});
    const bool lastTrack = i + 1 == disc.Tracks.size();
    // The last track ends where the audio does, so without an audio length its duration cannot be
    // judged.
    if (!lastTrack || disc.AudioSeconds >= 0) {
        const int64_t end = lastTrack ? places.End : places.Starts[i + 1];
        const int64_t frames = end - places.Starts[i];
        // The length runs to the next track's INDEX 01, silence between included: a start at 3 s
        // after a 2 s pregap gives 375 frames, above the 300 needed.
        if (frames < 4 * CdFramesPerSecond)
            out.push_back({DiscIssueKind::TooShort, t.Number,
                           name + " lasts " + Seconds2((long double)frames / CdFramesPerSecond) +
                               " s; a CD track lasts at least 4 seconds."});
    }
    if (!t.Isrc.empty() && !IsIsrc(t.Isrc))
        out.push_back({DiscIssueKind::BadIsrc, t.Number,
                       name + ": ISRC '" + t.Isrc +
                           "' is not two letters, three letters or digits and seven digits (like USRC17607839)."});
}
}  // namespace

bool IsIsrc(const std::string& s)
{
    if (s.size() != 12)
        return false;
    for (size_t i = 0; i < 12; ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const bool letter = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
        // Positions 0 and 1 take letters, 2 to 4 letters or digits, 5 to 11 digits. Lower case and
        // hyphens fail.
        if (i < 2 ? !letter : i < 5 ? !(letter || digit) : !digit)
            return false;
    }
    return true;
}

bool IsCatalogNumber(const std::string& s)
{
    return s.size() == 13 && s.find_first_not_of("0123456789") == std::string::npos;
}

int64_t BlankFrames(int32_t blankMinutes)
{
    // 74 minutes are 74:00 exactly; on 80 the lead-in's two seconds leave 79:57.74.
    return blankMinutes == 74 ? int64_t(74) * 60 * CdFramesPerSecond : (int64_t(79) * 60 + 57) * 75 + 74;
}

// Isrc and Catalog are left empty here, and CheckDisc skips them while they are. in.Cues must not
// be null.
DiscLayout CueSheetDiscLayout(const CueSheetExportInput& in, const Settings& o, long double audioSeconds)
{
    DiscLayout disc;
    disc.AudioSeconds = audioSeconds;
    const std::vector<CUEARRAY>& cues = *in.Cues;
    const long double gap = CueSheetOptionSeconds(o.CueSheetGapTime, in.DecimalSeparator);
    const long double offset =
        o.CueSheetAddOffset ? CueSheetOptionSeconds(o.CueSheetOffsetTime, in.DecimalSeparator) : 0;
    const long double index0 = CueSheetOptionSeconds(o.CueSheetIndex0Time, in.DecimalSeparator);
    const long double rate = in.SampleRate > 0 ? static_cast<long double>(in.SampleRate) : 0;
    const int32_t count = std::min<int32_t>(in.CueCount, static_cast<int32_t>(cues.size()));
    // Counted ahead because GapForTrack needs the total while the tracks are still being built.
    // The first cue counts as a track even when its type is "indx".
    int32_t trackCount = 0;
    for (int32_t n = 0; n < count; ++n)
        if (n == 0 || cues[size_t(n)].Type != "indx")
            ++trackCount;
    // The last index cue since the last track start, as the sheet's INDEX 00 promotion sees it.
    int32_t lastIndexCue = -1;
    for (int32_t n = 0; n < count; ++n) {
        const CUEARRAY& cue = cues[size_t(n)];
        const long double t = (rate > 0 ? cue.SampleOffset / rate : 0) + offset;
        // The n > 0 test guarantees that a track exists before back() is used.
        if (n > 0 && cue.Type == "indx") {
            disc.Tracks.back().Indexes.push_back(t);
            lastIndexCue = n;
            continue;
        }
        DiscTrack track;
        track.Number = int32_t(disc.Tracks.size()) + 1;
        bool gapHere = o.CueSheetInsertGaps && gap != 0;
        if (gapHere && o.CueSheetGapOnlyExceptForFirstLastTrack)
            gapHere = GapForTrack(o, track.Number, trackCount);
        // The conditional selects which member receives the gap, so a track gets one or the other.
        if (gapHere)
            (o.CueSheetGapIsPreGap ? track.PreGap : track.PostGap) = gap;
        if (lastIndexCue >= 0 && o.CueSheetIndex0 && rate > 0) {
            const CUEARRAY& q = cues[size_t(lastIndexCue)];
            const long double d = (static_cast<long double>(cue.SampleOffset) - q.SampleOffset) / rate;
            // An index cue shortly before a track becomes that track's INDEX 00. With a limit of 3
            // s, an index at 58 s and a track at 60 s differ by 2 s, so the index moves.
            if (q.SampleOffset >= 1 && d > 0 && d <= index0) {
                // Taken from the stored index, so it already includes the offset. The previous
                // track keeps its INDEX 01, since lastIndexCue is set only after a further index
                // was added to it.
                track.Index0 = disc.Tracks.back().Indexes.back();
                disc.Tracks.back().Indexes.pop_back();
            }
        }
        lastIndexCue = -1;
        track.Indexes.push_back(t);
        disc.Tracks.push_back(std::move(track));
    }
    return disc;
}

std::vector<DiscIssue> CheckDisc(const DiscLayout& disc, int32_t blankMinutes)
{
    std::vector<DiscIssue> out;
    const size_t tracks = disc.Tracks.size();
    if (tracks > 99)
        out.push_back({DiscIssueKind::TooManyTracks, 0,
                       "The disc would have " + std::to_string(tracks) + " tracks; a CD has at most 99."});
    // Computed once for the whole disc, because a track's place depends on all the gaps before it.
    const DiscPlaces places = PlacesOf(disc);
    const int64_t limit = BlankFrames(blankMinutes);
    if (disc.AudioSeconds >= 0 && places.End > limit)
        out.push_back({DiscIssueKind::TooLong, 0,
                       "The disc would last " + Msf(places.End) + "; a " + std::to_string(blankMinutes == 74 ? 74 : 80) +
                           "-minute blank holds " + Msf(limit) + "."});
    if (!disc.Catalog.empty() && !IsCatalogNumber(disc.Catalog))
        out.push_back({DiscIssueKind::BadCatalog, 0,
                       "The catalogue number '" + disc.Catalog + "' is not 13 digits (UPC/EAN)."});
    long double last = 0;
    std::string lastName;
    for (size_t i = 0; i < tracks; ++i) {
        CheckOrder(disc.Tracks[i], last, lastName, out);
        CheckTrack(disc, places, i, out);
    }
    return out;
}

DiscToc DiscTocOf(const DiscLayout& disc)
{
    DiscToc toc;
    // An early return leaves Known false, which DiscIdsOf tests before using the table.
    if (disc.AudioSeconds < 0 || disc.Tracks.empty() || disc.Tracks.size() > 99)
        return toc;
    const DiscPlaces places = PlacesOf(disc);
    // Addresses count the 2 seconds (150 frames) before track 1.
    constexpr int64_t Lead = 2 * CdFramesPerSecond;
    for (int64_t s : places.Starts)
        toc.Offsets.push_back(int32_t(std::min<int64_t>(s + Lead, INT32_MAX)));
    toc.LeadOut = int32_t(std::min<int64_t>(places.End + Lead, INT32_MAX));
    toc.Last = int32_t(disc.Tracks.size());
    toc.Known = true;
    return toc;
}
