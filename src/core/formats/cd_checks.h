#pragma once
// The disc a cue sheet would make, and what in it breaks the CD layout rules: what a
// burner would refuse or silently round. Pure: the issues are returned as texts.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/cue_sheet_export.h"

constexpr int32_t CdFramesPerSecond = 75;

struct DiscTrack {
    int32_t Number = 0;
    long double PreGap = 0;                 // seconds of silence the burner inserts before it
    long double PostGap = 0;                // and after it
    std::optional<long double> Index0;      // seconds in the audio file, as written
    std::vector<long double> Indexes;       // INDEX 01, 02, ... in seconds, as written
    std::string Isrc;
};

struct DiscLayout {
    std::vector<DiscTrack> Tracks;
    long double AudioSeconds = -1;  // the audio file's length; below 0: not known
    std::string Catalog;            // the disc's UPC/EAN, empty: none
};

// The tracks, indexes and gaps exactly as BuildCueSheet writes them.
DiscLayout CueSheetDiscLayout(const CueSheetExportInput& in, const Settings& options, long double audioSeconds);

enum class DiscIssueKind { TooManyTracks, TooManyIndexes, TooShort, TooLong, OffFrame, Overlap, BadIsrc, BadCatalog };

struct DiscIssue {
    DiscIssueKind Kind;
    int32_t Track = 0;  // 0: the disc
    std::string Text;
    bool operator==(const DiscIssue&) const = default;
};

// Every issue, by track, for a blank of `blankMinutes` (74 or 80).
std::vector<DiscIssue> CheckDisc(const DiscLayout& disc, int32_t blankMinutes);

// Longest audio on a blank in CD frames: 79:57.74 on 80 minutes, 74:00 on 74.
int64_t BlankFrames(int32_t blankMinutes);

// The table of contents the disc gets: frame addresses with the 2 seconds before track 1.
struct DiscToc {
    bool Known = false;  // false: no audio length, or no track, or more than 99
    int32_t First = 1, Last = 0;
    std::vector<int32_t> Offsets;  // of each track's INDEX 01
    int32_t LeadOut = 0;
};
DiscToc DiscTocOf(const DiscLayout& disc);

// "ISRC: two letters, three letters or digits, seven digits"; catalogue: 13 digits.
bool IsIsrc(const std::string& text);
bool IsCatalogNumber(const std::string& text);
