/*
 * Checks the cue list against the CD rules, shows its disc IDs and measures the gains for a cue
 * sheet. The checks and the IDs start from the same layout, worked out anew from the list, the
 * settings and the WAV length on each call, so they can't disagree about the disc. The rule texts
 * then go to a question, a command-line switch or a report. The gains take a separate path: spans
 * of the WAV file are measured in one go and turned into text.
 */
#include "commands/cd_disc.h"

#include <algorithm>

#include "app/app.h"
#include "app/cue_loudness.h"
#include "commands/command_helpers.h"
#include "formats/cd_disc_id.h"

namespace {
CueSheetExportInput ListSheetInput(const App& app)
{
    CueSheetExportInput in;
    // The input points at the program's own cues instead of copying them, so it must not be kept
    // beyond the list it describes.
    in.Cues = &app.Cues;
    in.CueCount = app.CueCount;
    in.SampleRate = app.SampleRate;
    in.DecimalSeparator = app.DecimalSeparator;
    return in;
}

std::string Lines(const std::vector<std::string>& texts)
{
    std::string out;
    for (const std::string& t : texts)
        out += t + "\n";
    return out;
}
}  // namespace

DiscLayout ListDiscLayout(const App& app)
{
    // -1 stands for an unknown length when no valid WAV file is there. The cast keeps fractions of
    // a second: 66150 samples at 44100 are 1.5, not 1.
    const long double seconds =
        app.WavFileValid && app.WavFileSampleRate > 0 ? (long double)app.WavFileSamples / app.WavFileSampleRate : -1;
    return CueSheetDiscLayout(ListSheetInput(app), app.Config, seconds);
}

std::vector<std::string> DiscIssueTexts(const App& app)
{
    std::vector<std::string> texts;
    for (const DiscIssue& i : CheckDisc(ListDiscLayout(app), app.Config.CdBlankMinutes))
        texts.push_back(i.Text);
    return texts;
}

bool AcceptDiscIssues(App& app)
{
    const std::vector<std::string> issues = DiscIssueTexts(app);
    // With no issues the dialog isn't opened and the answer is yes.
    return issues.empty() || app.Ui.DiscIssuesDialog(issues);
}

std::string ListDiscIdsText(const App& app)
{
    return DiscIdsText(DiscIdsOf(DiscTocOf(ListDiscLayout(app))));
}

void CheckCdSwitch(App& app)
{
    if (app.CueCount <= 0) {
        app.Ui.MessageBox("--check-cd: the cue list is empty.", "Error", MbIcon::Error, MbButtons::Ok);
        app.CommandLineAborted = true;
        return;
    }
    const std::vector<std::string> issues = DiscIssueTexts(app);
    if (issues.empty()) {
        app.SetStatusMessage("The disc keeps the CD rules");
        return;
    }
    // Shown before the force switch is looked at, so the broken rules are listed even when the run
    // goes on.
    app.Ui.ShowReport("Disc check", Lines(issues));
    if (app.CommandLineForce) {
        app.SetStatusMessage(std::to_string(issues.size()) + " CD rules are broken; going on (--force)");
        return;
    }
    app.Ui.MessageBox(std::to_string(issues.size()) + " CD rules are broken; give --force to go on all the same.",
                      "Error", MbIcon::Error, MbButtons::Ok);
    // Only an empty list and unforced broken rules set this flag; with force the run continues.
    app.CommandLineAborted = true;
}

void ShowDiscCheck(App& app)
{
    const std::vector<std::string> issues = DiscIssueTexts(app);
    if (issues.empty())
        app.Ui.MessageBox("The disc keeps the CD rules.", "Check CD", MbIcon::Information, MbButtons::Ok);
    else
        app.Ui.ShowReport("Check CD", Lines(issues));
}

void ShowDiscIds(App& app)
{
    const DiscIds ids = DiscIdsOf(DiscTocOf(ListDiscLayout(app)));
    // A layout that yields no ID carries its reason in the result, which is shown in place of the
    // report.
    if (!ids.Ok) {
        app.Ui.MessageBox("No disc ID: " + ids.Error, "Error", MbIcon::Error, MbButtons::Ok);
        return;
    }
    app.Ui.ShowReport("Disc ID", DiscIdsText(ids));
}

bool MeasureCueSheetGains(App& app, FileSystemPort& files, CueSheetGains& gains)
{
    if (!app.WavFileValid) {
        app.Ui.MessageBox("ReplayGain lines need the WAV file selected; the cue sheet is written without them.",
                          "Warning", MbIcon::Warning, MbButtons::Ok);
        // True means "go on with the cue sheet", not "gains were filled": here they are left as
        // the caller passed them.
        return true;
    }
    // A track runs from its cue to the next track's (index cues lie inside it).
    std::vector<CueSpanInput> starts;
    // The first cue starts a track whatever its type. A list of track, index, track gives two
    // starts, at the first and third cues.
    for (int32_t n = 0; n < app.CueCount; ++n)
        if (n == 0 || app.Cues[size_t(n)].Type != "indx")
            starts.push_back({app.Cues[size_t(n)].SampleOffset, 0});
    // A list without a rate of its own is taken to count in the WAV file's samples.
    const int32_t listRate = app.SampleRate > 0 ? app.SampleRate : app.WavFileSampleRate;
    std::vector<LoudnessSpan> spans = CueLoudnessSpans(starts, listRate, app.WavFileSampleRate, app.WavFileSamples);
    // Taken before the cues' spans are appended: the first entries of the report are the tracks,
    // and the loop below must stop there.
    const size_t tracks = spans.size();
    // The cues' own stretches in the same read, so the grid keeps its figures.
    for (const LoudnessSpan& s : CueListSpans(app))
        spans.push_back(s);
    LoudnessReport report;
    if (!MeasureWavLoudness(app, files, spans, report, tracks))
        return false;
    double peak = 0;
    // Cleared only after the measuring succeeded, so a failed run leaves the caller's gains alone.
    gains.Tracks.clear();
    for (size_t i = 0; i < tracks; ++i) {
        const LoudnessValues& v = report.Spans[i];
        gains.Tracks.emplace_back(ReplayGainText(v.Integrated), ReplayPeakText(v.TruePeakLinear));
        // The album's peak is the highest of the tracks' peaks: 0.5 and 0.9 give 0.9.
        peak = std::max(peak, v.TruePeakLinear);
    }
    // The album gain comes from the report's joint loudness, not from an average of the track
    // gains.
    gains.AlbumGain = ReplayGainText(report.SpansIntegrated);
    gains.AlbumPeak = ReplayPeakText(peak);
    return true;
}
