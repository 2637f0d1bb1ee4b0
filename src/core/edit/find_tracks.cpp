/*
 * Turns the typed fields of a track search into checked numbers, and the tracks it found into
 * cues. ReadTrackFindSettings converts and checks the fields as a set, and FirstInvalidField calls
 * it once per field to name the one refused. ParseFindTracksValue reads a compact comma-separated
 * form instead. TrackCues rescales frames to the list's rate, and DropCuesAtPlaces compares begins
 * directly, so both lists it gets must be at the same rate.
 */
#include "edit/find_tracks.h"

#include <algorithm>
#include <cmath>

#include "edit/edit_ops.h"
#include "edit/generate_cues.h"
#include "formats/number_parsing.h"

namespace {
std::optional<double> Number(const std::string& text, char decimalSeparator)
{
    auto v = TextToNumber(text, decimalSeparator);
    // The full stop comes second, so a text that both readings accept follows the user's
    // separator.
    if (!v && decimalSeparator != '.')
        v = TextToNumber(text, '.');
    // A long double may hold what a double cannot.
    if (!v || !std::isfinite(double(*v)))
        return std::nullopt;
    return double(*v);
}
}  // namespace

std::optional<TrackFindSettings> ReadTrackFindSettings(const FindTracksFields& fields, char decimalSeparator)
{
    const auto threshold = Number(fields.Threshold, decimalSeparator);
    const auto silence = Number(fields.ShortestSilence, decimalSeparator);
    const auto track = Number(fields.ShortestTrack, decimalSeparator);
    const auto leadIn = Number(fields.LeadIn, decimalSeparator);
    const auto keepAfter = Number(fields.KeepAfter, decimalSeparator);
    if (!threshold || !silence || !track || !leadIn || !keepAfter)
        return std::nullopt;
    // The values go in by position, so this order has to match the member order of
    // TrackFindSettings.
    const TrackFindSettings s{*threshold, *silence, *track, *leadIn, *keepAfter};
    if (!TrackFindSettingsValid(s))
        return std::nullopt;
    return s;
}

// Relies on default-constructed fields being valid: only then does a refusal point to the one
// field copied over them.
std::string FirstInvalidField(const FindTracksFields& fields, char decimalSeparator)
{
    // Each field alone over valid others, in the dialog's order.
    FindTracksFields good;
    const std::pair<std::string FindTracksFields::*, const char*> order[] = {
        {&FindTracksFields::Threshold, "Silence threshold"},   {&FindTracksFields::ShortestSilence, "Shortest silence"},
        {&FindTracksFields::ShortestTrack, "Shortest track"}, {&FindTracksFields::LeadIn, "Start before the sound"},
        {&FindTracksFields::KeepAfter, "Keep after the sound"}};
    for (const auto& [member, name] : order) {
        FindTracksFields one = good;
        one.*member = fields.*member;
        if (!ReadTrackFindSettings(one, decimalSeparator))
            return name;
    }
    return {};
}

FindTracksValue ParseFindTracksValue(const std::string& value, TrackFindSettings base)
{
    FindTracksValue r;
    // Starting with one part makes the count commas plus one: an empty value has one part, and
    // "-50,2," has three, the last one empty.
    std::vector<std::string> parts(1);
    for (char c : value) {
        if (c == ',')
            parts.emplace_back();
        else
            parts.back().push_back(c);
    }
    if (parts.size() != 3) {
        r.Error = "expected three numbers, THRESHOLD_DB,SILENCE_S,TRACK_S (for example -50,2,20), not '" + value + "'";
        return r;
    }
    // Only a full stop can mark decimals here, since the comma separates the parts.
    const auto threshold = Number(parts[0], '.');
    if (!threshold || !(*threshold >= -120 && *threshold <= 0)) {
        r.Error = "the threshold must be a number of dBFS from -120 to 0, not '" + parts[0] + "'";
        return r;
    }
    const auto silence = Number(parts[1], '.');
    if (!silence || !(*silence > 0)) {
        r.Error = "the shortest silence must be a number of seconds above 0, not '" + parts[1] + "'";
        return r;
    }
    const auto track = Number(parts[2], '.');
    if (!track || !(*track > 0)) {
        r.Error = "the shortest track must be a number of seconds above 0, not '" + parts[2] + "'";
        return r;
    }
    // Replaces three values of base once all have passed; its other settings go through unchanged.
    // On an error Settings stays empty.
    base.ThresholdDb = *threshold;
    base.ShortestSilence = *silence;
    base.ShortestTrack = *track;
    r.Settings = base;
    return r;
}

std::vector<CUEARRAY> TrackCues(const std::vector<FoundTrack>& tracks, int32_t fileRate, int32_t listRate,
                                const FindTracksFields& fields, double keepAfter, int64_t fileFrames)
{
    std::vector<CUEARRAY> cues;
    cues.reserve(tracks.size());
    const std::string type = CueTypeCode(fields.CueType);
    // Seconds to file frames, rounded to the nearest: 1.5 s at 44100 is 66150. A negative time
    // counts as 0.
    const int64_t keep = std::llround(std::max(keepAfter, 0.0) * fileRate);
    for (size_t i = 0; i < tracks.size(); ++i) {
        CUEARRAY cue;
        const int64_t start = i == 0 && fields.FirstAtStart ? 0 : tracks[i].Start;
        cue.SampleOffset = PositionAtRate(start, fileRate, listRate);
        // A fade-out under the threshold is kept, up to the next track's cue.
        const int64_t limit = i + 1 < tracks.size() ? tracks[i + 1].Start : std::max(fileFrames, tracks[i].SoundEnd);
        // With the sound ending at 1000, keep 500 and the next start at 1200, the end is 1200. The
        // outer max stops the limit from cutting into the sound itself.
        const int64_t end = std::max(std::min(tracks[i].SoundEnd + keep, limit), tracks[i].SoundEnd);
        // Both ends are rescaled and then subtracted, so begin plus length meets the rescaled end.
        // Frames 100000 to 100006 at 44100 become 108843 to 108850 at 48000, a length of 7, where
        // rescaling the 6 frames alone would give 6.
        if (fields.Ranges)
            cue.NumberOfSamples = PositionAtRate(end, fileRate, listRate) - cue.SampleOffset;
        // Numbers follow the track's place in the result; DropCuesAtPlaces does not renumber the
        // cues it leaves.
        cue.Label = FormatCueLabel(fields.CueLabels, int64_t(i) + 1);
        cue.Type = type;
        cues.push_back(std::move(cue));
    }
    return cues;
}

int32_t DropCuesAtPlaces(std::vector<CUEARRAY>& trackCues, const std::vector<CUEARRAY>& cues, int32_t count,
                         int32_t tolerance)
{
    std::vector<int32_t> begins;
    begins.reserve(size_t(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i)
        begins.push_back(cues[size_t(i)].SampleOffset);
    // The binary search below needs sorted begins, and the list itself need not be in order.
    std::sort(begins.begin(), begins.end());
    std::erase_if(trackCues, [&](const CUEARRAY& c) {
        // Finds the first begin at or after the window's lower edge; the cue is dropped if that
        // begin is also within the upper edge. For a cue at 1000, tolerance 10 and begins 980 and
        // 1005, it finds 1005, which is within 1010. The sums are 64-bit so that they cannot wrap
        // near the largest position.
        auto it = std::lower_bound(begins.begin(), begins.end(), int64_t(c.SampleOffset) - tolerance);
        return it != begins.end() && *it <= int64_t(c.SampleOffset) + tolerance;
    });
    return int32_t(trackCues.size());
}
