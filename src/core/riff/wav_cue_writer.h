#pragma once
// Writing the cue list into a WAV file (merged with the cues already there) and
// deleting it, rewriting only what lies behind the sample data.
#include <cstdint>
#include <string>
#include <vector>

#include "riff/chunk_edits.h"
#include "riff/wav_cue_layout.h"
#include "riff/wav_cue_reader.h"
#include "riff/wav_journal.h"

// The kinds of chunk behind the audio that a write replaces (the rest it keeps, moved at
// most): an identifier, with the list type for lists (0: any type).
struct ReplacedChunks {
    std::vector<std::pair<uint32_t, uint32_t>> Kinds;
    bool Covers(uint32_t id, uint32_t listType) const
    {
        for (const auto& [kind, type] : Kinds)
            if (kind == id && (type == 0 || type == listType))
                return true;
        return false;
    }
};
// A cue write replaces the cue chunks and adtl lists (of either spelling of "LIST").
inline ReplacedChunks CueChunksReplaced()
{
    return {{{FourCC("cue "), 0}, {FourCC("LIST"), FourCC("adtl")}, {FourCC("list"), FourCC("adtl")}}};
}

struct WavWriteRequest {
    const std::vector<CUEARRAY>* Cues = nullptr;  // the list in records 0 .. ListCount-1 (left as it is:
                                                  // the file's cues are merged in the writer's own storage)
    int32_t ListCount = 0;
    int32_t ListRate = 0;                   // rate of the list's positions
    bool DeleteMode = false;                // write an empty list, after counting the file's cues
    bool ReplaceEdited = false;             // drop the file's cues that a list cue edited (edited_cues.h)
    // Prefix and DeleteDuplicates apply to the file's cues. MaxCues bounds the list in
    // memory, not the file: a write is limited only by what a WAV file can describe.
    WavReadOptions Read;
    ReplacedChunks Replaces = CueChunksReplaced();
    // Other chunks the write changes (bext, LIST/INFO), planned from the file it reads.
    ChunkEditPlanner OtherChunks;
    bool KeepCues = false;  // the cue chunks stay as they are: only OtherChunks is written
};

enum class WavWriteStatus {
    Ok,
    ReadFailed,            // Read.Status says why
    Locked,                // another program holds a lock on the file
    NotRegular,            // a folder, FIFO, device or socket
    CannotOpenForWriting,  // read-only, for example
    UnwritableCue,         // BadCue (from 1) cannot be stored: BadCueWhat
    TailReadFailed,        // what lies behind the audio could not be read
    UnknownData,           // bytes behind the audio that are not in chunks
    WouldLoseData,         // the write would drop what the reader could not keep: UnkeptWhat names it
    UnreplaceableChunk,    // a cue chunk or adtl list at ChunkAt that was read but would stay as it is
    RiffTooLarge,          // the RIFF size would pass 4 GiB
    TooManyCues,           // Cues (list and file together) exceed MaxCuePointsInChunk
    ListTooLarge,          // the adtl list of the Cues would pass 4 GiB
    NotBehindAudio,        // the chunks could not be placed behind the audio
    LayoutFailed,          // the new chunks' sizes disagree with their bytes
    ChangedByOther,        // replaced or resized by another program since it was read
    JournalFailed,         // what the write changes could not be saved first
    JournalInTheWay,       // the journal's name is taken (JournalPath): by a journal this program may not
                           // replace (JournalOwner's, when another user's)
    NoJournal,             // no journal can be made anywhere: JournalReason says why
    ReplacedWhileWriting,  // another program renamed a file over it while it was written
    WriteFailed,           // a write step failed; Restored says whether the file was put back
    TruncateFailed,        // the final cut failed; Restored likewise
};

struct WavWriteResult {
    WavWriteStatus Status = WavWriteStatus::Ok;
    WavReadResult Read;
    int64_t Cues = 0;  // now in the file (write) or deleted from it (delete); with
                       // TooManyCues or ListTooLarge those the write would have held
    int64_t Replaced = 0;  // the file's cues dropped for ReplaceEdited
    int32_t BadCue = -1;
    std::string BadCueWhat;
    std::string UnkeptWhat;
    int64_t ChunkAt = -1;
    bool Restored = true;
    std::string JournalPath;
    std::string JournalOwner;
    std::string JournalReason;
    // Written, but the removal of its journal could not be synced: after a power cut the
    // journal could come back and undo the write at the next open.
    bool NotDurable = false;
    bool Ok() const { return Status == WavWriteStatus::Ok; }
};

// Whether a result of `cues` cue points with an adtl list of `listSize` bytes and a RIFF
// size of `riffSize` can be described by the size fields of a WAV file (`is64`: an RF64
// or BW64 file, whose RIFF size has 64 bits; its cue chunk and list have 32 still).
WavWriteStatus CheckTailSizes(uint64_t cues, uint64_t listSize, int64_t riffSize, bool is64);

// What a write does to a file, worked out from its bytes alone (through `file`, which
// is only read): the new cue chunks and where they go, the chunks moved behind them,
// the fields changed in place, and the old bytes a journal must keep. `fileCues` is the
// writer's storage for the file's cues. A refusal is in result.Status.
struct WavWritePlan {
    int64_t WriteStart = 0;  // the new cue chunks go here: behind the audio, or behind a big chunk
    ByteBlock Head;
    std::vector<std::pair<int64_t, int64_t>> Moved;  // foreign chunks moved behind Head: old ranges
    std::vector<JournalField> MovedLoops;            // new loop identifiers, at their old offsets
    int64_t TrailingStart = 0;                       // bytes behind the RIFF chunk, kept behind it
    int64_t TrailingBytes = 0;
    std::vector<JournalField> Fields;                // new bytes at fixed offsets
    bool DataSizeFirst = false;                      // Fields[0] is the data size, written first
    int64_t NewLength = 0;
    bool Unchanged = false;                          // every byte would stay as it is
    JournalPlan Journal;                             // old bytes of what changes
};
WavWritePlan PlanWavCueWrite(FileHandle& file, const WavWriteRequest& req, std::vector<CUEARRAY>& fileCues,
                             WavWriteResult& result);

// A failure leaves the file as it was; a crash leaves a journal that the next open
// rolls back (RecoverInterruptedWrite, wav_journal.h).
WavWriteResult WriteWavCueChunks(FileSystemPort& files, const std::string& path, const WavWriteRequest& req);
