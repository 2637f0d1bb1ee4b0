/*
 * Turns the dialogs' choices into split options, and a plan into the rows and messages to show.
 * Nothing is stored between calls, and an empty message means that no problem was found.
 */
#include "split/split_dialog.h"

#include "base/paths.h"

SplitOptions SplitOptionsFrom(const SplitFields& fields, const std::string& folder)
{
    SplitOptions o;
    o.Template = fields.Template;
    o.Folder = folder;
    // A value other than 1 or 2 falls back to skipping the gaps.
    o.Gaps = fields.Gaps == 1 ? SplitGaps::OwnFiles : fields.Gaps == 2 ? SplitGaps::JoinPrevious : SplitGaps::Skip;
    o.SnapToZero = fields.SnapToZero;
    o.CdFrames = fields.CdFrames;
    // Held to 0..8, so 12 becomes 8 and -1 becomes 0.
    o.FlacLevel = fields.FlacLevel < 0 ? 0 : fields.FlacLevel > 8 ? 8 : fields.FlacLevel;
    return o;
}

std::string FlacRefusal(const std::string& wavName, bool floatSource)
{
    return "FLAC files hold integer samples of up to 24 bits only; '" + wavName + "' holds " +
           (floatSource ? "floating-point" : "wider") + " samples. Choose a .wav name template.";
}

SplitPreview PreviewOf(const SplitPlan& plan, bool floatSource,
                       const std::function<std::string(int64_t frames)>& timeText)
{
    SplitPreview p;
    if (!plan.Ok()) {
        p.Problem = plan.Error;
        return p;
    }
    // The rows are filled all the same, so the list stays visible beside the problem.
    if (plan.Type == TrackFileType::Flac && floatSource)
        p.Problem = "FLAC files hold integer samples only; this WAV file holds floating-point samples.";
    for (const SplitTrack& t : plan.Tracks)
        p.Rows.push_back({t.FileName, timeText(t.Begin), timeText(t.Frames())});
    return p;
}

std::string JoinProblem(const JoinDialogData& data)
{
    // The checks run in order and only the first problem is told.
    if (data.Inputs.size() < 2)
        return "Choose at least two WAV files to join.";
    if (data.Output.empty())
        return "Choose the name of the joined file.";
    if (AsciiLower(ExtensionOf(data.Output)) != ".wav")
        return "The joined file's name must end in .wav.";
    return {};
}
