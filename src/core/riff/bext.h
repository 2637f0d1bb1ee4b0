#pragma once
// The broadcast extension chunk ("bext"): its fields, read from and written into the
// chunk's bytes at their fixed offsets.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Loudness of version 2, in hundredths (LUFS, LU, dBTP).
struct BextLoudness {
    int16_t LoudnessValue = 0;
    int16_t LoudnessRange = 0;
    int16_t MaxTruePeakLevel = 0;
    int16_t MaxMomentaryLoudness = 0;
    int16_t MaxShortTermLoudness = 0;
    bool operator==(const BextLoudness&) const = default;
};

struct BextFields {
    std::string Description;          // up to 256 bytes
    std::string Originator;           // 32
    std::string OriginatorReference;  // 32
    std::string OriginationDate;      // 10, YYYY-MM-DD
    std::string OriginationTime;      // 8, HH-MM-SS or HH:MM:SS
    uint64_t TimeReference = 0;       // samples since midnight
    uint16_t Version = 0;
    std::string Umid;                 // 64 raw bytes (version 1 on)
    BextLoudness Loudness;            // version 2 on
    std::string CodingHistory;        // the rest of the chunk, up to its first NUL
};

// Byte offsets inside the chunk's data.
namespace BextLayout {
constexpr int64_t Description = 0, Originator = 256, OriginatorReference = 288, OriginationDate = 320,
                  OriginationTime = 330, TimeReference = 338, Version = 346, Umid = 348, Loudness = 412,
                  CodingHistory = 602;
}

// The fields of a chunk's data; shorter data gives what it holds (the rest empty or 0).
BextFields ParseBext(std::string_view data);
// A whole chunk of data holding these fields (CodingHistory behind the fixed part).
std::string EncodeBext(const BextFields& fields);
// A text field as stored: the text, NUL-filled to `width` bytes; nullopt when it does not fit.
std::optional<std::string> BextText(std::string_view text, size_t width);

// What an edit of a file's bext changes; fields left empty stay as they are.
struct BextEdit {
    std::optional<std::string> Description;
    std::optional<std::string> Originator;
    std::optional<std::string> OriginatorReference;
    std::optional<std::string> OriginationDate;
    std::optional<std::string> OriginationTime;
    std::optional<uint64_t> TimeReference;
    std::optional<BextLoudness> Loudness;  // makes the chunk version 2 at least
    bool Empty() const
    {
        return !Description && !Originator && !OriginatorReference && !OriginationDate && !OriginationTime &&
               !TimeReference && !Loudness;
    }
};
// The fields after the edit.
BextFields ApplyBextEdit(BextFields fields, const BextEdit& edit);
// Why an edit cannot be stored ("Description is longer than 256 bytes."), or empty.
std::string BextEditProblem(const BextEdit& edit);

// YYYY-MM-DD with a real month and day; HH-MM-SS or HH:MM:SS.
bool IsBextDate(std::string_view text);
bool IsBextTime(std::string_view text);
