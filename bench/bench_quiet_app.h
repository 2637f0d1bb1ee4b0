#pragma once
// A document over ports that answer at once and show nothing, reading the real files.
#include "app/app.h"
#include "null_ports.h"
#include "ports/wave_out.h"
#include "riff/riff_file.h"

struct QuietApp {
    QuietUi ui;
    NoShell shell;
    NoLoop loop;
    NullWaveOut noAudio;
    App app;
    explicit QuietApp(int maxCues) : app({ui, shell, loop, LocalFiles(), noAudio}) { app.MaxCues = maxCues; }
};
