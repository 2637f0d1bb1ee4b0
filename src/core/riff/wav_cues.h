#pragma once
// WAV cue storage: the header probe and the Read, Write and Delete commands.
#include <cstdint>
#include <string>

class App;
class FileSystemPort;

struct WavProbeResult {
    bool Valid = false;      // RIFF, format tag 1 or 3, a data chunk, positive length and rate
    int32_t Samples = 0;     // length in sample frames
    int32_t SampleRate = 0;  // Hz
    int32_t FormatTag = 0;   // 1 PCM, 3 IEEE float
    int32_t BitsPerSample = 0;
    int32_t Channels = 0;
};
WavProbeResult ProbeWavFile(const std::string& path);
WavProbeResult ProbeWavFile(FileSystemPort& files, const std::string& path);

// Return the number of cues handled, or -1 after a failure already shown.
int ReadCueListFromWav(App& app, const std::string& path);
int WriteCueListToWav(App& app, const std::string& path);
int DeleteCueListFromWav(App& app, const std::string& path);

// Undoes a write of the file that a crash interrupted, telling the user; false when a
// journal was found that could not be applied (the file must not be used then).
bool RecoverBeforeUse(App& app, FileSystemPort& files, const std::string& path);
bool RecoverBeforeUse(App& app, const std::string& path);

// The same over another file system (memory, fault injection).
int ReadCueListFromWav(App& app, FileSystemPort& files, const std::string& path);
int WriteCueListToWav(App& app, FileSystemPort& files, const std::string& path);
int DeleteCueListFromWav(App& app, FileSystemPort& files, const std::string& path);
