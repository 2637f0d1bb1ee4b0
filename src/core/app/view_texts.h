#pragma once
// The view's services over the document: time texts in its current format and the
// rendering of its cue list.
#include <string>

#include "view/renderer.h"
#include "view/time_text.h"

class App;

// The document's current format; samples count at the audio file's own rate when a
// valid one is selected, else at the cue list's rate.
TimeTextFormatter FormatterFor(const App& app);
std::string TimeToText(const App& app, long double seconds);
CueTimeTexts CueTimes(const App& app, const CUEARRAY& cue);

RenderedView RenderView(const App& app);
