// make_tracks_wav FILE RATE CHANNELS TRACKS TRACK_SECONDS PAUSE_SECONDS: a 16-bit
// recording of square-wave tracks with pauses between and around them.
#include <cstdio>
#include <cstdlib>

#include "tracks_wav.h"

int main(int argc, char** argv)
{
    if (argc != 7) {
        std::fputs("usage: make_tracks_wav FILE RATE CHANNELS TRACKS TRACK_SECONDS PAUSE_SECONDS\n", stderr);
        return 2;
    }
    const auto layout = EvenTracks(std::atoi(argv[4]), std::atof(argv[5]), std::atof(argv[6]));
    return WriteTracksWav(argv[1], std::atoi(argv[2]), std::atoi(argv[3]), layout) ? 0 : 1;
}
