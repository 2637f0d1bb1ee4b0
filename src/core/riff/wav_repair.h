#pragma once
// Repairing what the check found fixable, through the cue writer's plan, journal and
// locks; never an audio byte.
#include <string>

#include "riff/wav_check.h"
#include "riff/wav_cue_writer.h"

struct WavRepairResult {
    WavCheckReport Before;
    WavCheckReport After;   // the check once more, after the repair (Before when nothing was written)
    bool Attempted = false;  // something was fixable and a write was made
    WavWriteResult Write;
    std::string NotRepaired;  // why fixable findings were left (a blocked rewrite), or empty
    bool Ok() const { return !Attempted || Write.Ok(); }
};

WavRepairResult RepairWavFile(FileSystemPort& files, const std::string& path);
