/*
 * Builds the text of a cue sheet from the cue list and the settings. BuildCueSheet writes the
 * album lines, then goes through the cues once: a cue of type "indx" adds an index to the current
 * track, and other cues, or the very first one, start a track. Lines collect in a vector rather
 * than in the final text because an index line may later move to the following track. A postgap is
 * likewise held back until its track's indexes are written, so the order of the steps in the loop
 * matters.
 */
#include "formats/cue_sheet_export.h"

#include <cmath>
#include <cstdio>

#include "formats/number_parsing.h"
#include "formats/text_lines.h"

std::string SecondsToMsf(long double seconds)
{
    // Beyond this the minutes would not fit; nothing on a disc comes near it.
    constexpr long double Largest = 1e15L;
    long double t = seconds;
    // Negated so that NaN becomes 0 along with negative times.
    if (!(t > 0))
        t = 0;
    if (t > Largest)
        t = Largest;
    long long minutes = static_cast<long long>(t * (1.0L / 60));
    long long secs = static_cast<long long>(t - 60 * static_cast<long double>(minutes));
    // A second has 75 frames. 59.995 s gives 0.995 * 75 + 0.5 = 75.125, one frame too many, so the
    // carry below makes it 01:00:00. Minutes are not carried into hours: 4510 s is 75:10:00.
    long long frames = static_cast<long long>((t - std::trunc(t)) * 75 + 0.5L);
    if (frames > 74) {
        frames = 0;
        ++secs;
        if (secs > 59) {
            secs = 0;
            ++minutes;
        }
    }
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", minutes, secs, frames);
    return text;
}

// Unreadable text counts as 0, which BuildCueSheet takes as no gap, no offset and no INDEX 00.
long double CueSheetOptionSeconds(const std::string& text, char separator)
{
    auto v = TextToNumber(text, separator);
    return v ? *v : 0;
}

// A lone track counts as the first, not as the last: "only the last" gives it no gap, "all but the
// last" does.
bool GapForTrack(const Settings& o, int32_t track, int32_t trackCount)
{
    const bool first = track == 1;
    const bool last = track == trackCount;
    if (o.CueSheetGapOnly)
        return o.CueSheetGapFirst ? first : (last && !first);
    // "except": every track but the first or the last one.
    if (o.CueSheetGapFirst)
        return !first;
    return first || !last;
}

namespace {
std::string Number2(int32_t n)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(n));
    return text;
}

// A track's CD-Text lines and its ReplayGain lines.
void AddTrackTexts(std::vector<std::string>& lines, const CUEARRAY& cue, const CueSheetExportInput& in,
                   const Settings& o, int32_t trackNumber)
{
    if (o.CueSheetIncludeCDText) {
        if (!cue.Label.empty())
            lines.push_back("    TITLE \"" + cue.Label + "\"");
        std::string performer = in.AlbumPerformer;
        // With notes as performers, an empty note leaves the PERFORMER line out unless the album
        // performer may stand in.
        if (o.CueSheetUseCueNotesAsTrackPerformer) {
            performer = cue.Description;
            if (performer.empty() && o.CueSheetIfCueNoteEmptyUseAlbumPerformer)
                performer = in.AlbumPerformer;
        }
        if (!performer.empty())
            lines.push_back("    PERFORMER \"" + performer + "\"");
    }
    // Gains may be null or list fewer tracks than the sheet has; tracks beyond its end get no
    // ReplayGain lines.
    if (in.Gains && size_t(trackNumber) <= in.Gains->Tracks.size()) {
        const auto& [gain, peak] = in.Gains->Tracks[size_t(trackNumber - 1)];
        lines.push_back("    REM REPLAYGAIN_TRACK_GAIN " + gain);
        lines.push_back("    REM REPLAYGAIN_TRACK_PEAK " + peak);
    }
}
}

std::string BuildCueSheet(const CueSheetExportInput& in, const Settings& o)
{
    const std::vector<CUEARRAY>& cues = *in.Cues;
    const long double gap = CueSheetOptionSeconds(o.CueSheetGapTime, in.DecimalSeparator);
    const long double offset = CueSheetOptionSeconds(o.CueSheetOffsetTime, in.DecimalSeparator);
    const long double index0 = CueSheetOptionSeconds(o.CueSheetIndex0Time, in.DecimalSeparator);
    const bool cdText = o.CueSheetIncludeCDText;
    const long double rate = in.SampleRate > 0 ? static_cast<long double>(in.SampleRate) : 0;
    // Without a valid rate every position reads as 0 instead of dividing by zero.
    auto seconds = [&](int32_t samples) { return rate > 0 ? samples / rate : 0.0L; };

    std::vector<std::string> lines;
    lines.push_back("REM Created by Sonomarkrix");
    if (in.Gains && !in.Gains->AlbumGain.empty()) {
        lines.push_back("REM REPLAYGAIN_ALBUM_GAIN " + in.Gains->AlbumGain);
        lines.push_back("REM REPLAYGAIN_ALBUM_PEAK " + in.Gains->AlbumPeak);
    }
    if (cdText && !in.AlbumPerformer.empty())
        lines.push_back("PERFORMER \"" + in.AlbumPerformer + "\"");
    if (cdText && !in.AlbumTitle.empty())
        lines.push_back("TITLE \"" + in.AlbumTitle + "\"");
    lines.push_back("FILE \"" + in.AudioFileName + "\" " + in.FileTypeWord);

    const int32_t count = std::min<int32_t>(in.CueCount, static_cast<int32_t>(cues.size()));
    int32_t trackCount = 0;
    for (int32_t n = 0; n < count; ++n)
        if (cues[static_cast<size_t>(n)].Type != "indx")
            ++trackCount;
    // A leading "indx" cue has no track to belong to and starts one. The count must agree with
    // startsTrack below, or GapForTrack would miss the last track: indx, rgn, indx makes 2.
    if (count > 0 && cues[0].Type == "indx")
        ++trackCount;

    int32_t trackNumber = 0, indexNumber = 1;
    bool gapPending = false;
    size_t p = 0;
    int32_t q = 0;
    const std::string gapText = SecondsToMsf(gap);
    for (int32_t n = 0; n < count; ++n) {
        const CUEARRAY& cue = cues[static_cast<size_t>(n)];
        const bool startsTrack = !(cue.Type == "indx" && n > 0);
        if (!startsTrack) {
            ++indexNumber;
            // Taken before the push at the end of the loop, so p is where this cue's INDEX line
            // will land.
            p = lines.size();
            q = cue.SampleOffset;
        } else {
            indexNumber = 1;
            ++trackNumber;
            // This gap belongs to the previous track and must be written before the new TRACK
            // line.
            if (gapPending && !o.CueSheetGapIsPreGap) {
                lines.push_back("    POSTGAP " + gapText);
                gapPending = false;
            }
            lines.push_back("  TRACK " + Number2(trackNumber) + " AUDIO");
            AddTrackTexts(lines, cue, in, o, trackNumber);
            if (o.CueSheetInsertGaps && gap != 0) {
                gapPending = true;
                if (o.CueSheetGapOnlyExceptForFirstLastTrack)
                    gapPending = GapForTrack(o, trackNumber, trackCount);
            }
            // A cue sheet wants PREGAP after TRACK and before the track's first INDEX, so it
            // cannot wait like a postgap.
            if (gapPending && o.CueSheetGapIsPreGap) {
                lines.push_back("    PREGAP " + gapText);
                gapPending = false;
            }
            // The last index cue shortly before this track becomes its INDEX 00.
            if (o.CueSheetIndex0 && p >= 1 && q >= 1 && rate > 0) {
                // Measured between the cues themselves, before any offset. An index cue 2 s ahead
                // of the track moves when the option allows 3 s; one at the same position or
                // behind it stays.
                long double d = (static_cast<long double>(cue.SampleOffset) - q) / rate;
                if (d > 0 && d <= index0) {
                    std::string moved = lines[p];
                    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(p));
                    // The number stands at column 10, after four blanks and "INDEX "; a change to
                    // that line's layout must be made here too. The moved line keeps its time and
                    // lands just before this track's INDEX 01.
                    moved.replace(10, 2, "00");
                    lines.push_back(moved);
                }
            }
            // Erasing a line has made p stale, and an index cue may only move into the track
            // directly after it.
            p = 0;
            q = 0;
        }
        long double t = seconds(cue.SampleOffset);
        if (o.CueSheetAddOffset && offset != 0)
            t += offset;
        lines.push_back("    INDEX " + Number2(indexNumber) + " " + SecondsToMsf(t));
    }
    // The last track has no following TRACK line to release its postgap.
    if (gapPending && !o.CueSheetGapIsPreGap)
        lines.push_back("    POSTGAP " + gapText);

    std::string text;
    // Each finished line is passed through OneLineText, so labels, notes and titles are inserted
    // above as they are.
    for (const std::string& l : lines)
        text += OneLineText(l) + "\r\n";
    return text;
}
