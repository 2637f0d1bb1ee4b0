#pragma once
// Writing one track file (WAV or FLAC) from the source's samples into a sink: the door's
// streaming writer in the program, memory in tests.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "cues/cue_list.h"
#include "riff/riff_file.h"
#include "split/source_audio.h"

class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual bool Write(const void* bytes, size_t count) = 0;
    virtual bool Seek(int64_t position) = 0;
    virtual int64_t Tell() const = 0;
};

struct TrackTags {
    std::string Title, Artist, Album, Date, Comment;
    int Number = 0;
    int Total = 0;
};

struct CopyControl {
    const std::atomic<bool>* Cancel = nullptr;        // checked between blocks
    std::function<void(int64_t framesDone)> Progress;  // of the file being written
};

enum class TrackWriteStatus { Ok, ReadError, WriteError, Cancelled, Refused };
struct TrackWriteResult {
    TrackWriteStatus Status = TrackWriteStatus::Ok;
    std::string Detail;  // the encoder's words, or why a file was refused
};

// Frames of the source read in blocks of this many bytes at most.
constexpr size_t CopyBlockBytes = 1 << 20;

// Copies frames first .. first+count-1 of the source into the sink as stored.
TrackWriteResult CopyFrames(RiffFile& source, const SourceAudio& audio, int64_t first, int64_t count, ByteSink& sink,
                            const CopyControl& control, int64_t progressBase = 0);

// What stands in front of a WAV file's samples and behind them.
struct TrackFileMetadata {
    std::string Bext;  // copied as given (empty: none)
    std::vector<std::pair<uint32_t, std::string>> Info;  // LIST/INFO texts (none: no list)
    std::vector<CUEARRAY> Cues;  // at the file's rate
};
struct WavLayout {
    std::string Header;  // up to and with the data chunk's header
    std::string Tail;    // pad byte, cue chunk and adtl list
    bool Ok = false;     // false: the cues do not fit a cue chunk
};
// RIFF, or RF64 with a ds64 chunk when the file would pass 4 GiB.
WavLayout LayOutWav(const std::string& fmtBody, const TrackFileMetadata& metadata, uint64_t dataBytes, uint32_t rate);

// The track's bext (its title as the description, the time reference moved to the
// track's start) and INFO (title, track number, album and performer where missing).
TrackFileMetadata TrackWavMetadata(const SourceAudio& audio, int64_t begin, const TrackTags& tags,
                             std::vector<CUEARRAY> cues);

TrackWriteResult WriteWavTrack(RiffFile& source, const SourceAudio& audio, int64_t begin, int64_t frames,
                               const TrackFileMetadata& metadata, ByteSink& sink, const CopyControl& control);

// Integer audio of 8 to 24 bits; false for float and wider samples.
bool FlacCanHold(const WavFormat& format);
// Levels 0..8, Vorbis comments from the tags, the audio's MD5 in the stream info.
TrackWriteResult WriteFlacTrack(RiffFile& source, const SourceAudio& audio, int64_t begin, int64_t frames,
                                const TrackTags& tags, int level, ByteSink& sink, const CopyControl& control);
