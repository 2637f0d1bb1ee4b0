#pragma once
// The display format commands of the main window.
class App;

// "Define...": the dialog over the current format and the presets; OK renders anew.
void DefineDisplayFormat(App& app);
