/*
 * Each call builds a fresh formatter or render input from the app's current state and hands it on,
 * so nothing is kept here between calls.
 */
#include "app/view_texts.h"

#include "app/app.h"

TimeTextFormatter FormatterFor(const App& app)
{
    return TimeTextFormatter(app.Config.Format, app.TimeTextRate(), app.Timecode());
}

std::string TimeToText(const App& app, long double seconds) { return FormatterFor(app)(seconds); }

CueTimeTexts CueTimes(const App& app, const CUEARRAY& cue)
{
    return CueTimes(FormatterFor(app), app.SampleRate, cue, true);
}

RenderedView RenderView(const App& app) { return RenderView(RenderInputFor(app)); }
