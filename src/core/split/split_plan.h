#pragma once
// Which track files a split makes: the tracks a cue list gives, their names from a
// template, and where each cut falls. Pure: positions in, a list of files out.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cues/cue_list.h"

// What happens to the audio between cue ranges (and in front of the first point).
enum class SplitGaps { Skip, OwnFiles, JoinPrevious };
enum class TrackFileType { Wav, Flac };

struct SplitOptions {
    std::string Template = "%n - %t.wav";  // the extension chooses the file type
    std::string Folder;                    // empty: the WAV file's folder
    SplitGaps Gaps = SplitGaps::Skip;
    bool SnapToZero = false;  // each cut to the nearest quiet frame within SnapWindowMs
    bool CdFrames = false;    // each cut to a CD frame (rate / 75 frames); wins over the snap
    int FlacLevel = 5;        // 0..8
    bool Overwrite = false;   // replace existing files without asking
};

// Farthest a cut moves to find a quiet frame, and how quiet (16-bit scale, about -60 dBFS).
constexpr int SnapWindowMs = 5;
constexpr int SnapThreshold = 32;

// One file to be made. Frames of the source file; Cues relative to Begin, at its rate.
struct SplitTrack {
    int64_t Begin = 0;
    int64_t End = 0;
    int Number = 0;       // 1 .. count of files, in order
    bool Gap = false;     // audio between tracks, kept as a file of its own
    std::string Title;    // the label (or "Track NN", "Gap")
    std::string Note;
    std::vector<CUEARRAY> Cues;
    std::string FileName;  // the name only, from the template
    int64_t Frames() const { return End - Begin; }
};

struct SplitSource {
    const std::vector<CUEARRAY>* Cues = nullptr;
    int32_t CueCount = 0;
    int32_t ListRate = 0;   // the list's positions; 0 = the file's
    uint32_t FileRate = 0;
    int64_t Frames = 0;
    std::string AlbumTitle;
    std::string AlbumPerformer;
};

struct SplitPlan {
    std::vector<SplitTrack> Tracks;
    TrackFileType Type = TrackFileType::Wav;
    std::string Error;  // why no plan could be made (empty: the plan is good)
    bool Ok() const { return Error.empty(); }
};

// Reads `count` frames from `first` on as interleaved 16-bit-scale samples.
using SnapReader = std::function<bool(int64_t first, int64_t count, std::vector<int16_t>& samples)>;

// The tracks of the list with their cuts moved as the options say (the reader is used
// only for the snap), named by the template. Cue points start tracks that run to the
// next point (the last to the end); where the list holds ranges, the ranges are the
// tracks and points inside them are only cues of their files.
SplitPlan PlanSplit(const SplitSource& source, const SplitOptions& options, const SnapReader& reader = {},
                    int channels = 1);

// The file type a template's extension names; nothing for another extension.
std::optional<TrackFileType> TrackFileTypeOf(const std::string& templateText);
// The template with its placeholders filled in, as a file name the file systems take:
// %n (two digits), %t, %A, %P, %% (a percent sign).
std::string TrackFileName(const std::string& templateText, int number, const std::string& title,
                          const std::string& album, const std::string& performer);
// Characters no file name may hold (separators, control characters, those Windows
// refuses) as "_", no trailing dots or blanks, at most NameLimit bytes with the extension kept.
std::string SafeFileName(std::string name);
// Names made unique within the list (letter case ignored): "name (2).ext" ...
void NumberDuplicateNames(std::vector<SplitTrack>& tracks);

// The nearest frame to `cut` within `window` frames where every channel is within the
// threshold; the cut itself when there is none or the audio cannot be read.
int64_t SnapToQuiet(const SnapReader& reader, int channels, int64_t cut, int64_t window, int64_t limit);
// `cut` rounded to the nearest multiple of `frameLength`, within 0..limit.
int64_t RoundToFrame(int64_t cut, int64_t frameLength, int64_t limit);
