#pragma once
// Writing the cue list into a WAV file (merged with the cues already there) and
// deleting it, rewriting only what lies behind the sample data.
#include <cstdint>
#include <string>
#include <vector>

#include "riff/wav_cue_reader.h"

struct WavWriteRequest {
    std::vector<CUEARRAY>* Cues = nullptr;  // the list in records 0 .. ListCount-1; the file's
                                            // cues are read in behind them (scratch space)
    int32_t ListCount = 0;
    int32_t ListRate = 0;                   // rate of the list's positions
    bool DeleteMode = false;                // write an empty list, after counting the file's cues
    WavReadOptions Read;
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
    RiffTooLarge,          // the RIFF size would pass 4 GiB
    NotBehindAudio,        // the chunks could not be placed behind the audio
    ChangedByOther,        // replaced or resized by another program since it was read
    JournalFailed,         // what the write changes could not be saved first
    WriteFailed,           // a write step failed; Restored says whether the file was put back
    TruncateFailed,        // the final cut failed; Restored likewise
};

struct WavWriteResult {
    WavWriteStatus Status = WavWriteStatus::Ok;
    WavReadResult Read;
    int32_t Cues = 0;  // now in the file (write) or deleted from it (delete)
    int32_t BadCue = -1;
    std::string BadCueWhat;
    bool Restored = true;
    bool Ok() const { return Status == WavWriteStatus::Ok; }
};

// A failure leaves the file as it was; a crash leaves a journal that the next open
// rolls back (RecoverInterruptedWrite, wav_journal.h).
WavWriteResult WriteWavCues(FileSystemPort& files, const std::string& path, const WavWriteRequest& req);
