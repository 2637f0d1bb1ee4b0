#pragma once
// Carrying out a split or a join: each file written beside its final name through the
// file door and put in place only when complete, with progress and cancel between blocks.
// Runs on any thread: it touches nothing but the files and what it is given.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "split/split_plan.h"

class FileSystemPort;

struct SplitProgress {
    int File = 0;   // from 0
    int Files = 0;
    int64_t FileDone = 0, FileFrames = 0;  // of the file being written
    int64_t Done = 0, Total = 0;           // of all of them
};

struct SplitControl {
    const std::atomic<bool>* Cancel = nullptr;
    std::function<void(const SplitProgress&)> Progress;
};

enum class SplitStatus {
    Ok,
    Cancelled,
    CannotOpenSource,  // Path names it, Reason says why
    ReadError,         // of the source named by Path
    CannotCreate,      // the file Path: Reason ("it exists", the system's words)
    WriteError,        // the file Path: Reason
    Refused,           // the file Path cannot take this audio: Reason
};

struct SplitResult {
    SplitStatus Status = SplitStatus::Ok;
    int Written = 0;  // files complete and in place
    std::string Path;
    std::string Reason;
    std::vector<std::string> WrittenPaths;
    std::vector<CUEARRAY> StartCues;  // a join's: the point at each input's start
};

struct SplitJob {
    std::string Source;
    std::string Folder;
    SplitPlan Plan;
    int FlacLevel = 5;
    bool Replace = false;  // existing files may be replaced
    std::string Album, Performer;
};

// The path of each track's file.
std::string TrackPath(const SplitJob& job, const SplitTrack& track);
// The track file that would be the source itself (a name the template gave it), or "".
std::string TrackFileOverSource(FileSystemPort& files, const SplitJob& job);
// Those of the plan's files that exist already.
std::vector<std::string> ExistingTrackFiles(FileSystemPort& files, const SplitJob& job);

SplitResult RunSplit(FileSystemPort& files, const SplitJob& job, const SplitControl& control = {});

struct JoinJob {
    std::string Output;
    std::vector<std::string> Inputs;
    bool Replace = false;
};

// The inputs' audio, in order, into one WAV file (the first one's format chunk), with
// a cue point at each input's start labelled with its INFO title or its name, and each
// input's own cues moved along.
SplitResult RunJoin(FileSystemPort& files, const JoinJob& job, const SplitControl& control = {});
