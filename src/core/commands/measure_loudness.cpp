/*
 * Measures the loudness of the selected WAV file and of its cues, lays the values out as a text
 * table and writes those of the whole file into its bext data. The table and the bext write read
 * the results from app.Loudness, and take the file's values only if the name stored there is that
 * of the selected file. LoudnessTable measures nothing itself, so MeasureCueLoudness has to run
 * first for its columns to be filled.
 */
#include "commands/measure_loudness.h"

#include <cstdio>

#include "app/app.h"
#include "app/cue_loudness.h"
#include "commands/command_helpers.h"
#include "riff/riff_file.h"
#include "riff/wav_metadata.h"

namespace {
std::string Clock(int64_t frames, int32_t rate)
{
    // Rounded to whole milliseconds before the split, so that a carry reaches the seconds: 44099
    // frames at 44100 Hz are 999.98 ms, which gives 0:00:01.000. A rate of 0 gives zero time
    // instead of a division by zero.
    const long long ms = rate > 0 ? (long long)((long double)frames * 1000 / rate + 0.5L) : 0;
    char text[48];
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

std::string Row(const std::string& head, const LoudnessValues* v, const std::string& tail)
{
    char text[96];
    // Without values the three columns are filled with blanks, so the label behind them stays in
    // line.
    if (v)
        std::snprintf(text, sizeof text, "%-20s %6s %6s %6s", head.c_str(), LoudnessText(v->Integrated).c_str(),
                      LoudnessText(v->Range).c_str(), LoudnessText(v->TruePeak).c_str());
    else
        std::snprintf(text, sizeof text, "%-20s %6s %6s %6s", head.c_str(), "", "", "");
    // The tail is joined outside the fixed buffer, so a long label is not cut.
    return std::string(text) + (tail.empty() ? "" : "  " + tail) + "\n";
}
}  // namespace

bool MeasureCueLoudness(App& app) { return MeasureCueLoudness(app, app.Files); }

bool MeasureCueLoudness(App& app, FileSystemPort& files)
{
    if (!app.WavFileValid) {
        app.Ui.MessageBox("Select a WAV file with audio to measure its loudness.", "Error", MbIcon::Error, MbButtons::Ok);
        return false;
    }
    LoudnessReport report;
    if (!MeasureWavLoudness(app, files, CueListSpans(app), report))
        return false;
    app.SetStatusMessage("The loudness of " + std::to_string(app.CueCount) + " Cues and of '" +
                         FileNamePart(app.WavFileName) + "' has been measured");
    app.RenderCueList(true);
    return true;
}

std::string LoudnessTable(const App& app)
{
    std::string text = "Loudness of '" + FileNamePart(app.WavFileName) + "' (EBU R128)\n";
    char header[96];
    std::snprintf(header, sizeof header, "%-20s %6s %6s %6s  %s\n", "Cue  Start", "LUFS", "LU", "dBTP", "Label");
    text += header;
    // Spans, cues and loudness values share the index i; the span list must hold an entry for each
    // cue.
    const std::vector<LoudnessSpan> spans = CueListSpans(app);
    for (int32_t i = 0; i < app.CueCount; ++i) {
        char head[48];
        std::snprintf(head, sizeof head, "%3d  %s", static_cast<int>(i + 1),
                      Clock(spans[size_t(i)].Begin, app.WavFileSampleRate).c_str());
        text += Row(head, CueLoudness(app, i), app.Cues[size_t(i)].Label);
    }
    // Values measured for another file leave the row blank.
    const bool measured = app.Loudness.FileName == app.WavFileName && app.Loudness.File.Measured;
    text += Row("File", measured ? &app.Loudness.File : nullptr, "");
    return text;
}

void MeasureAndShowLoudness(App& app) { MeasureAndShowLoudness(app, app.Files); }

void MeasureAndShowLoudness(App& app, FileSystemPort& files)
{
    if (MeasureCueLoudness(app, files))
        app.Ui.ShowReport("Loudness", LoudnessTable(app));
}

bool WriteLoudnessToBext(App& app) { return WriteLoudnessToBext(app, app.Files); }

bool WriteLoudnessToBext(App& app, FileSystemPort& files)
{
    if (!app.WavFileValid) {
        app.Ui.MessageBox("Select a WAV file with audio to measure its loudness.", "Error", MbIcon::Error,
                          MbButtons::Ok);
        return false;
    }
    // An earlier measurement of this same file is used again; otherwise one is made now, and a
    // failure there ends the command before anything is written.
    const bool measured = app.Loudness.FileName == app.WavFileName && app.Loudness.File.Measured;
    if (!measured && !MeasureCueLoudness(app, files))
        return false;
    WavMetadataEdit edit;
    edit.Bext.Loudness = BextLoudnessOf(app.Loudness.File);
    const WavWriteResult r = WriteWavMetadata(files, app.WavFileName, edit);
    if (r.Ok()) {
        app.SetStatusMessage("The loudness has been written into '" + FileNamePart(app.WavFileName) + "'");
        return true;
    }
    std::string why;
    switch (r.Status) {
    case WavWriteStatus::Locked: why = " Another program is using it."; break;
    case WavWriteStatus::CannotOpenForWriting: why = " It cannot be opened for writing."; break;
    case WavWriteStatus::ChangedByOther: why = " Another program changed it since it was read."; break;
    case WavWriteStatus::RiffTooLarge: why = " It would pass 4 GiB."; break;
    // Other failures get no reason of their own; the message is still shown.
    default: break;
    }
    if (!r.Restored)
        why += " The journal '" + r.JournalPath + "' holds what is needed to put it back.";
    app.Ui.MessageBox("Can't write the loudness into WAV file '" + app.WavFileName + "'." + why, "Error",
                      MbIcon::Error, MbButtons::Ok);
    return false;
}
