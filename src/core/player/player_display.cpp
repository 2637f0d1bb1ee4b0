/*
 * Works out the player's time display in two pure steps and then applies it. IdleDisplayValues
 * derives offset, length, rate and totals from the selected cue and the file; DrawPlayerPanel
 * turns such values into a text and, where needed, a track bar move. PlayerDisplay::Render stores
 * the position and rate for editing, then passes the drawing to the panel. An unknown quantity
 * travels as -1 and ends as dashes, and DisplayIdle stays false while the program itself moves the
 * controls.
 */
#include "player/player_display.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>

PanelValues IdleDisplayValues(const IdleDisplayInput& in)
{
    PanelValues v;
    const int32_t p = in.Stepper;
    const int32_t k = p - 1;
    const bool wholeFile = p == 0 && in.WavFileValid;
    const bool knownCue = in.List.CueCount > 0 && p > 0 && k < in.List.CueCount;
    // A list without a rate of its own counts in the file's rate.
    const int32_t listRate = in.List.SampleRate > 0 ? in.List.SampleRate : in.WavFileSampleRate;

    int64_t begin = -1;
    if (wholeFile) {
        v.Length = in.WavFileSamples;
        v.Rate = in.WavFileSampleRate;
        begin = 0;
    } else if (knownCue) {
        const CUEARRAY& cue = in.List.Cues[k];
        begin = CueFrames(cue.SampleOffset);
        const int64_t length = CueFrames(cue.NumberOfSamples);
        int64_t toNext = -1;
        // Being below CueCount also keeps Cues[k + 1] inside the array.
        if (in.PlayCuePoints == 1 && p < in.List.CueCount) {
            // A next cue that begins earlier counts as none: the point plays to the end.
            const int64_t next = CueFrames(in.List.Cues[k + 1].SampleOffset);
            if (next > begin)
                toNext = next - begin;
        }
        // A stored length wins over the distance to the next cue; in mode 3 even a zero length
        // stands.
        if (length != 0 || in.PlayCuePoints == 3) {
            v.Length = length;
            v.Rate = listRate;
        } else if (toNext >= 0) {
            v.Length = toNext;
            v.Rate = listRate;
        } else if (!in.WavFileValid) {
            v.Length = 0;
            v.Rate = listRate;
        } else {
            int64_t b = begin;
            // The subtraction needs a start at the file's rate: 88200 in a 44100 list becomes
            // 96000 in a 48000 file.
            if (listRate != in.WavFileSampleRate && listRate > 0)
                b = b * in.WavFileSampleRate / listRate;
            v.Length = in.WavFileSamples - b;
            v.Rate = in.WavFileSampleRate;
        }
    }
    const int track = std::clamp(in.TrackPosition, 0, TrackBarMaximum);
    if (v.Length != -1) {
        v.Offset = v.Length * track / TrackBarMaximum;
        if (begin != -1)
            v.Absolute = begin + v.Offset;
    }
    if (in.WavFileValid) {
        if (p <= 0 || in.List.CueCount <= 0 || listRate == in.WavFileSampleRate || in.WavFileSampleRate <= 0)
            v.Total = in.WavFileSamples;
        else
            v.Total = in.WavFileSamples * listRate / in.WavFileSampleRate;
    }
    return v;
}

namespace {
// "%04.1f" without the C library's locale: tenths rounded as printf rounds them.
void AppendSeconds(char*& out, char* end, double r, char separator)
{
    char digits[32];
    auto res = std::to_chars(digits, digits + sizeof digits, r, std::chars_format::fixed, 1);
    *res.ptr = 0;
    size_t len = size_t(res.ptr - digits);
    // Pads to four characters, so 7.3 becomes "07.3".
    for (size_t i = len; i < 4 && out < end; ++i)
        *out++ = '0';
    for (size_t i = 0; i < len && out < end; ++i)
        *out++ = digits[i] == '.' ? separator : digits[i];
}
}

namespace {

// Where the track bar goes: home without a length, with the playing position once it follows.
void FollowTrack(PanelDrawing& d, const PanelValues& v, const PanelContext& c)
{
    // Catches the unknown -1 too, and keeps zero out of the division below.
    if (v.Length <= 0) {
        d.MoveTrack = true;
        d.TrackPosition = 0;
    } else if (c.Playing && c.TrackFollows) {
        // The added 67 undoes the truncation of Length * track / 68: with length 10000, track 1
        // gives offset 147, and (147 + 67) * 68 / 10000 is 1 again, not 0. On short lengths the
        // sum can pass 68, hence the clamp.
        const int64_t pos = (v.Offset + TrackBarMaximum - 1) * TrackBarMaximum / v.Length;
        d.MoveTrack = true;
        d.TrackPosition = int(std::clamp<int64_t>(pos, 0, TrackBarMaximum));
    }
}

}  // namespace

PanelDrawing DrawPlayerPanel(const PanelValues& v, const PanelContext& c)
{
    PanelDrawing d;
    char prefix[24];
    if (c.Stepper > 0)
        std::snprintf(prefix, sizeof prefix, "%02d  ", int(c.Stepper));
    else
        std::snprintf(prefix, sizeof prefix, "File:");

    if (v.Offset == -1) {
        std::snprintf(d.Text, sizeof d.Text, "----   ----:----.--");
        // TrackPosition is still 0 here, so the bar goes home.
        d.MoveTrack = true;
        return d;
    }
    // A time without a rate cannot be shown either.
    if ((c.DisplayTotalTime && (v.Absolute == -1 || v.Total == -1)) || v.Rate <= 0) {
        std::snprintf(d.Text, sizeof d.Text, "%s ----:----.--", prefix);
        d.MoveTrack = true;
        return d;
    }

    // Timecode returns before the sign and range marker are worked out, so it has to call
    // FollowTrack itself.
    if (c.Timecode && !c.DisplayRemainingTime && v.Absolute >= 0) {
        const std::string tc = SampleToTimecode(v.Absolute, v.Rate, c.Timecode->TimeReference, c.Timecode->Rate);
        std::snprintf(d.Text, sizeof d.Text, "  %s %s", prefix, tc.c_str());
        FollowTrack(d, v, c);
        return d;
    }
    int64_t value = c.DisplayTotalTime ? v.Absolute : v.Offset;
    if (c.DisplayRemainingTime)
        value = (c.DisplayTotalTime ? v.Total : v.Length) - value;
    // Elapsed time counts from RangeBegin: offset 200 with PlayBegin 1000 and RangeBegin 1500
    // gives -300.
    if (c.Playing && !c.DisplayTotalTime)
        value -= c.RangeBegin - c.PlayBegin;
    const char* marker = "  ";
    if (c.Playing) {
        if (v.Absolute < c.RangeBegin)
            marker = "<";
        else if (v.Absolute > c.RangeBegin + c.RangeLength)
            marker = ">";
    }
    // Taken before the value is negated; -0.5 seconds has zero minutes, which could not carry the
    // minus.
    const char* sign = value < 0 ? "-" : " ";
    if (value < 0)
        value = -value;
    const double seconds = double(value) / v.Rate;
    // The cast applies before the division: 75.5 gives 75 / 60 = 1 minute, leaving 15.5.
    const long long minutes = (long long)seconds / 60;
    const double rest = seconds - 60.0 * double(minutes);

    char* out = d.Text;
    // One byte is held back for the final zero.
    char* end = d.Text + sizeof d.Text - 1;
    int n = std::snprintf(out, size_t(end - out), "  %s%s%02lld:", prefix, sign, minutes);
    // snprintf returns the length it wanted, which may exceed the room.
    out += std::clamp(n, 0, int(end - out));
    AppendSeconds(out, end, rest, c.DecimalSeparator);
    for (const char* m = marker; *m && out < end; ++m)
        *out++ = *m;
    *out = 0;

    FollowTrack(d, v, c);
    return d;
}

void PlayerDisplay::Render(const PanelValues& v, const PanelContext& c)
{
    DisplayIdle = false;
    PositionForEdit = v.Absolute;
    RateForEdit = v.Rate;
    const PanelDrawing d = DrawPlayerPanel(v, c);
    if (d.MoveTrack)
        SetTrackPosition(d.TrackPosition);
    if (Panel)
        Panel->ShowPanelText(d.Text);
    DisplayIdle = true;
}

void PlayerDisplay::SetTrackPosition(int position)
{
    TrackPosition = std::clamp(position, 0, TrackBarMaximum);
    // Moved by the program, not by the user: no seek, no redraw from the change.
    const bool idle = DisplayIdle;
    DisplayIdle = false;
    if (Panel)
        Panel->ShowTrackPosition(TrackPosition);
    // Restored, not set to true: under Render it must stay false until the text is shown as well.
    DisplayIdle = idle;
}

void PlayerDisplay::SetStepper(int position, int maximum)
{
    // The maximum is settled first, since std::clamp needs an upper bound not below 0.
    StepperMaximum = std::max(maximum, 0);
    StepperPosition = std::clamp(position, 0, StepperMaximum);
    if (Panel)
        Panel->ShowStepper(StepperPosition, StepperMaximum);
}
