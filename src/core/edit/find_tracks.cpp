/*
 * Turns the text of the find-tracks fields or of a command value into settings, and the tracks
 * found with them into cues. Both readers convert through Number, but only the dialog fields use
 * the user's decimal separator. Nothing is returned half filled: one bad number means no settings
 * at all.
 */
#include "edit/find_tracks.h"

#include <cmath>

#include "edit/edit_ops.h"
#include "edit/generate_cues.h"
#include "formats/number_parsing.h"

namespace {
std::optional<double> Number(const std::string& text, char decimalSeparator)
{
    auto v = TextToNumber(text, decimalSeparator);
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
    if (!threshold || !silence || !track || !leadIn)
        return std::nullopt;
    const TrackFindSettings s{*threshold, *silence, *track, *leadIn};
    if (!TrackFindSettingsValid(s))
        return std::nullopt;
    return s;
}

FindTracksValue ParseFindTracksValue(const std::string& value, TrackFindSettings base)
{
    FindTracksValue r;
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
    base.ThresholdDb = *threshold;
    base.ShortestSilence = *silence;
    base.ShortestTrack = *track;
    r.Settings = base;
    return r;
}

std::vector<CUEARRAY> TrackCues(const std::vector<FoundTrack>& tracks, int32_t fileRate, int32_t listRate,
                                const FindTracksFields& fields)
{
    std::vector<CUEARRAY> cues;
    cues.reserve(tracks.size());
    const std::string type = CueTypeCode(fields.CueType);
    for (size_t i = 0; i < tracks.size(); ++i) {
        CUEARRAY cue;
        cue.SampleOffset = PositionAtRate(tracks[i].Start, fileRate, listRate);
        if (fields.Ranges)
            cue.NumberOfSamples = PositionAtRate(tracks[i].SoundEnd, fileRate, listRate) - cue.SampleOffset;
        cue.Label = FormatCueLabel(fields.CueLabels, int64_t(i) + 1);
        cue.Type = type;
        cues.push_back(std::move(cue));
    }
    return cues;
}
