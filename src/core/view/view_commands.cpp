/*
 * Lets callers format times and render the view from just the App by picking out the settings,
 * cues and rates needed. RenderInputFor passes addresses of the App's own cue array and format, so
 * its result is good only while the App lives and the cues stay in place.
 */
#include "view/view_commands.h"

#include "app/app.h"

namespace {
// An open WAV file's own rate takes precedence; the document's rate serves when WavFileValid is
// false.
int32_t TimeRate(const App& app) { return app.WavFileValid ? app.WavFileSampleRate : app.SampleRate; }
}  // namespace

TimeTextFormatter FormatterFor(const App& app) { return TimeTextFormatter(app.Config.Format, TimeRate(app)); }

std::string TimeToText(const App& app, long double seconds) { return FormatterFor(app)(seconds); }

CueTimeTexts CueTimes(const App& app, const CUEARRAY& cue)
{
    return CueTimes(FormatterFor(app), app.SampleRate, cue, true);
}

RenderInput RenderInputFor(const App& app)
{
    RenderInput in;
    in.Cues = app.Cues.data();
    in.CueCount = app.CueCount;
    in.SampleRate = app.SampleRate;
    in.TimeSampleRate = TimeRate(app);
    in.Format = &app.Config.Format;
    in.AudioFileName = app.AudioFileName;
    in.AlbumPerformer = app.AlbumPerformer;
    in.AlbumTitle = app.AlbumTitle;
    return in;
}

RenderedView RenderView(const App& app) { return RenderView(RenderInputFor(app)); }
