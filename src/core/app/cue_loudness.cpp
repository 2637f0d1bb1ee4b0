#include "app/cue_loudness.h"

#include "app/app.h"

std::vector<LoudnessSpan> CueListSpans(const App& app)
{
    std::vector<CueSpanInput> cues;
    for (int32_t i = 0; i < app.CueCount && size_t(i) < app.Cues.size(); ++i)
        cues.push_back({app.Cues[size_t(i)].SampleOffset, app.Cues[size_t(i)].NumberOfSamples});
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

