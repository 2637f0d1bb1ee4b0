#pragma once
// Long 16-bit recordings with pauses where a test wants them, written in portions so a
// ten-minute file costs no more memory than a second of it. Sound is a square wave at
// half scale: its first and last frames are exact.
#include <string>
#include <vector>

struct AudioSegment {
    bool Sound;
    double Seconds;
};

// False when the file cannot be written.
bool WriteTracksWav(const std::string& path, int rate, int channels, const std::vector<AudioSegment>& layout);

// `tracks` sounds of `trackSeconds` with `pauseSeconds` of silence between them and
// around them.
std::vector<AudioSegment> EvenTracks(int tracks, double trackSeconds, double pauseSeconds);
