#pragma once
// When the document's view is rendered and shown: put off while nothing reads it, and
// while a command line or a drop of files runs the window is shown it once, at the end.
struct ViewDeferral {
    bool Stale = false;             // the rendering waits until something reads the view
    int Depth = 0;                  // command lines and drops running, one inside another
    bool Behind = false;            // the window does not show the latest rendering yet
    bool KeepGridPosition = false;  // any rendering put off asked the grid to keep its row
};
