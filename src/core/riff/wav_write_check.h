#pragma once
// What a planned write would leave, checked before it is done.
#include <cstdint>

#include "riff/wav_cue_writer.h"

// Read back, the written file holds exactly the `cues` written: bytes the write keeps
// without understanding them (a tag, bytes moved behind the new chunks) do not read as
// cue chunks of their own. Checked on the new tail in memory, where it is not too large.
bool ReadsBackAsWritten(RiffFile& file, const WavWritePlan& plan, int64_t cues, const WavReadOptions& options);
