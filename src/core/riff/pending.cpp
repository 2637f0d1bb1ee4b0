// Placeholders until WAV cue storage lands (delete this file then).
#include "riff/wav_cues.h"
#include "app/app.h"

WavProbeResult ProbeWavFile(const std::string&) { return {}; }
int ReadCueListFromWav(App&, const std::string&) { return -1; }
int WriteCueListToWav(App&, const std::string&) { return -1; }
int DeleteCueListFromWav(App&, const std::string&) { return -1; }
