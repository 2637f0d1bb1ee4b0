#pragma once
// The loudness figures of the document's cues: each cue's stretch of the selected WAV
// file and what was measured of it.
#include <array>
#include <string>
#include <vector>

#include "audio_scan/loudness.h"

class App;

// Each cue's stretch in the selected file's frames, in list order: a range its length,
// a point up to the next cue (or the end of the file).
std::vector<LoudnessSpan> CueListSpans(const App& app);
// The measured figures of the cue at index; nothing when not measured or since moved.
const LoudnessValues* CueLoudness(const App& app, int32_t index);
// Every cue's loudness texts (LUFS, LU, dBTP), blank where not measured; empty when
// nothing of the selected file was measured.
std::vector<std::array<std::string, 3>> CueLoudnessTexts(const App& app);
