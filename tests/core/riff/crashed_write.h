#pragma once
// A write of two cues stopped dead after its tail was written, before it was synced:
// the journal is complete and the file half new.
#include "faulty_files.h"
#include "wav_test_util.h"

inline void CrashAfterTheTail(WavFixture& f)
{
    FaultyFiles files(f.Fs);
    files.FailStep = Step::Sync;
    files.FailAt = 2;
    files.Crash = true;
    f.SetList({Cue(10, 0, "a"), Cue(20, 30, "b", "note")});
    EXPECT_THROW(WriteCueListToWav(f.A, files, SongPath), FaultyFiles::Crashed);
    f.T.Ui.Boxes.clear();
    f.A.CueListEdited = false;
}
