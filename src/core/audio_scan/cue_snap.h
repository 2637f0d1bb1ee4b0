#pragma once
// Where a dragged or marked cue lands: on the nearest quiet zero crossing, or on a CD
// frame for cue sheets. Positions are frames of the file at its rate.
#include <cstdint>
#include <vector>

#include "audio_scan/track_finder.h"

enum class CueSnap { None = 0, ZeroCrossings = 1, CdFrames = 2 };
// A stored value: anything unknown snaps nowhere.
CueSnap CueSnapOf(int32_t stored);

constexpr double ZeroCrossingReachSeconds = 0.005;
// Under this (of 32768) in every channel at once; a crossing in loud, high sound is
// left alone rather than trading a click for a jump.
constexpr int16_t ZeroCrossingThreshold = 1024;

// In `samples` (interleaved, `channels` a frame, from file frame `first` on): the frame
// nearest `frame`, at most `reach` frames away, where one channel's sign changes from the
// frame before (or it is exactly zero) while every channel is under the threshold. The
// earlier of two equally near; -1 when there is none.
int64_t NearestZeroCrossing(const std::vector<int16_t>& samples, int32_t channels, int64_t first, int64_t frame,
                            int64_t reach, int16_t threshold = ZeroCrossingThreshold);

// The same read through `reader` from a file of `frames` frames at `rate`, within 5 ms;
// -1 when there is none or the audio cannot be read.
int64_t ZeroCrossingNear(const FrameReader& reader, int64_t frames, int32_t channels, int32_t rate, int64_t frame);

// The nearest start of a CD frame (1/75 s: 588 frames at 44 100 Hz), within the file.
int64_t NearestCdFrame(int64_t frame, int32_t rate, int64_t frames);
