#pragma once
// A document of n cues over ports that do nothing, for the view benchmarks.
#include <string>

#include "app/app.h"
#include "bench_labels.h"
#include "riff/riff_file.h"

struct NullUi : UiPort {
    MbResult MessageBox(const std::string&, const std::string&, MbIcon, MbButtons) override { return MbResult::Ok; }
    void StatusMessage(const std::string&) override {}
};
struct NullShell : Shell {
    void StartProgram(const std::string&, const std::vector<std::string>&) override {}
    void OpenDocument(const std::string&) override {}
};
struct NullLoop : EventLoop {
    void Post(std::function<void()>) override {}
    void ProcessPendingEvents() override {}
};

// Ranges and points alternating, with labels and every third a note.
struct BenchDocument {
    NullUi ui;
    NullShell shell;
    NullLoop loop;
    NullWaveOut noAudio;
    App app;
    // events: where posted work goes (a window's loop for scans); none: nowhere.
    explicit BenchDocument(int n, EventLoop* events = nullptr)
        : app({ui, shell, events ? *events : loop, LocalFiles(), noAudio})
    {
        app.SampleRate = 44100;
        app.AudioFileName = "/music/Band - Album.wav";
        app.AlbumPerformer = "Band";
        app.AlbumTitle = "Album";
        app.Cues.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            CUEARRAY& c = app.Cues[static_cast<size_t>(i)];
            // One a second, wrapped before 2^31 samples (about 13.5 hours) so that no sum overflows.
            c.SampleOffset = static_cast<int32_t>(int64_t{i} * 44100 % (int64_t{1} << 31));
            c.NumberOfSamples = i % 2 ? 22050 + i : 0;
            c.Label = BenchLabel(i);
            c.Description = BenchNote(i);
            c.Type = i % 2 ? "trak" : "rgn";
        }
        app.CueCount = n;
    }
};
