// Reading, writing and deleting the cue list of arbitrary bytes taken for a WAV file.
// The first byte chooses the options; the rest is the file.
#include <cstdint>
#include <string>

#include "app/app.h"
#include "riff/memory_files.h"
#include "riff/wav_cue_reader.h"
#include "riff/wav_cue_writer.h"
#include "quiet_ports.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t options = data[0];
    // One App for the whole run: building one (locale, welcome view) costs far more
    // than an input.
    static QuietUi ui;
    static NoShell shell;
    static NoLoop loop;
    static App app(ui, shell, loop);
    app.MaxCues = (options & 3) == 0 ? 4 : 64;
    app.Cues.assign(size_t(app.MaxCues), CUEARRAY());
    app.Config.DeleteDuplicateCues = options & 4;
    app.Config.UsePrefix = options & 8;
    app.Config.Prefix.assign(1, 'P');

    MemoryFileSystem fs;
    const std::string original(reinterpret_cast<const char*>(data) + 1, size - 1);
    fs.Put("f.wav", original);
    int n = ReadWavCues(app, fs, "f.wav", 0, false);
    if (n < 0)
        return 0;
    app.CueCount = n;
    app.SampleRate = (options & 16) ? 0 : 48000;
    if (n == 0) {
        app.CueCount = 1;
        app.Cues[0] = CUEARRAY{5, 7, 0, "x", "y", "beat"};
    }
    int written = WriteWavCues(app, fs, "f.wav", false);
    if (written < 0) {
        // A refused or failed write leaves the file as it was.
        if (fs.Get("f.wav") != original)
            __builtin_trap();
        return 0;
    }
    // What was written is found again, whatever the header said before.
    if (ReadWavCues(app, fs, "f.wav", app.CueCount, true) != written)
        __builtin_trap();
    if (options & 32)
        WriteWavCues(app, fs, "f.wav", true);
    return 0;
}
