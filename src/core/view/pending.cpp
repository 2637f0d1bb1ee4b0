// Placeholders until the view lands (delete this file then).
#include "view/renderer.h"
#include "view/view_output.h"
#include "app/app.h"

RenderedView RenderView(const App& app)
{
    RenderedView v;
    v.StatusPanel = std::to_string(app.CueCount) + " Cues loaded";
    return v;
}
RenderedView WelcomeView()
{
    RenderedView v;
    v.Welcome = true;
    return v;
}
bool SaveText(App&, const std::string&) { return false; }
void CopyAllText(App&) {}
void CopySelectedText(App&) {}
void PrintText(App&) {}
