#pragma once
#include "view/rendered_view.h"

class App;

// Builds the view lines, grid rows and status panel text from the document.
RenderedView RenderView(const App& app);
// The text the view shows before the first rendering.
RenderedView WelcomeView();
