#pragma once
// Labels and notes as people type them, the same for every benchmark: 5 to 60 bytes,
// most too long for a string's inline buffer, so their cost shows as it does in use.
#include <cstdint>
#include <string>

namespace bench_labels {
inline const char* const Words[] = {"Intro",  "Verse",    "Chorus", "Bridge",  "Guitar solo", "Outro",
                                    "Take",   "Applause", "Drums",  "Vocals",  "Room tone",   "Fade",
                                    "Speech", "Break",    "Reprise", "Ad break", "Interview",  "Count-in"};
inline constexpr uint32_t WordCount = sizeof Words / sizeof Words[0];

// The same sequence on every run and machine.
inline uint32_t Mix(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    return x ^ (x >> 16);
}

// Words of the list with the cue's number in them, cut to `length` bytes.
inline std::string Text(int32_t i, uint32_t seed, size_t length)
{
    uint32_t h = Mix(uint32_t(i) * 2u + seed);
    std::string s = Words[h % WordCount];
    s += ' ';
    s += std::to_string(i + 1);
    while (s.size() < length) {
        h = Mix(h);
        s += s.size() % 3 ? " - " : " ";
        s += Words[h % WordCount];
    }
    s.resize(length);
    while (s.back() == ' ' || s.back() == '-')
        s.back() = '.';
    return s;
}
}  // namespace bench_labels

// The label of cue i (0-based): 5 to 60 bytes.
inline std::string BenchLabel(int32_t i)
{
    return bench_labels::Text(i, 0, 5 + bench_labels::Mix(uint32_t(i) ^ 0x9e3779b9u) % 56);
}

// The note of cue i: every third cue has one, 10 to 60 bytes.
inline std::string BenchNote(int32_t i)
{
    if (i % 3 != 0)
        return {};
    return bench_labels::Text(i, 1, 10 + bench_labels::Mix(uint32_t(i) ^ 0x85ebca6bu) % 51);
}
