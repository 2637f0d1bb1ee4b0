/*
 * Ties the document's cues to the loudness measured of the selected WAV file. CueListSpans turns
 * the cue list into stretches of that file, and the two lookups hand such stretches to
 * Loudness.Find. Both first compare the measured file's name with the selected one, so figures of
 * a file selected earlier are not shown.
 */
#include "app/cue_loudness.h"

#include "app/app.h"

std::vector<LoudnessSpan> CueListSpans(const App& app)
{
    std::vector<CueSpanInput> cues;
    for (int32_t i = 0; i < app.CueCount && size_t(i) < app.Cues.size(); ++i)
        cues.push_back({app.Cues[size_t(i)].SampleOffset, app.Cues[size_t(i)].NumberOfSamples});
    // Cue offsets count samples at the list's rate; a list without a rate is taken to be in the
    // file's own samples.
    const int32_t listRate = app.SampleRate > 0 ? app.SampleRate : app.WavFileSampleRate;
    return CueLoudnessSpans(cues, listRate, app.WavFileSampleRate, app.WavFileSamples);
}

const LoudnessValues* CueLoudness(const App& app, int32_t index)
{
    if (!app.WavFileValid || index < 0 || index >= app.CueCount || app.Loudness.FileName != app.WavFileName)
        return nullptr;
    const CUEARRAY& cue = app.Cues[size_t(index)];
    const int32_t listRate = app.SampleRate > 0 ? app.SampleRate : app.WavFileSampleRate;
    // Only a point needs its neighbour: the whole list's spans are made for it alone.
    if (cue.NumberOfSamples > 0) {
        const auto spans = CueLoudnessSpans({{cue.SampleOffset, cue.NumberOfSamples}}, listRate,
                                            app.WavFileSampleRate, app.WavFileSamples);
        return app.Loudness.Find(app.WavFileName, spans.front());
    }
    const std::vector<LoudnessSpan> spans = CueListSpans(app);
    return app.Loudness.Find(app.WavFileName, spans[size_t(index)]);
}


std::vector<std::array<std::string, 3>> CueLoudnessTexts(const App& app)
{
    std::vector<std::array<std::string, 3>> texts;
    if (!app.WavFileValid || app.Loudness.FileName.empty() || app.Loudness.FileName != app.WavFileName)
        return texts;
    const std::vector<LoudnessSpan> spans = CueListSpans(app);
    // Sized before filling, so row i stays cue i and an unmeasured cue keeps three empty texts.
    texts.resize(spans.size());
    for (size_t i = 0; i < spans.size(); ++i)
        if (const LoudnessValues* v = app.Loudness.Find(app.WavFileName, spans[i]))
            texts[i] = {LoudnessText(v->Integrated), LoudnessText(v->Range), LoudnessText(v->TruePeak)};
    return texts;
}
