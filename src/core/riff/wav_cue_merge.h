#pragma once
// How a write merges the cues of the file behind those of the list.
#include <cstdint>
#include <utility>
#include <vector>

#include "riff/wav_cue_layout.h"
#include "riff/wav_cue_reader.h"

// The file's cues as the write keeps them, in its own storage behind the list: without
// those equal to a cue of the list or to an earlier one of the file (when duplicates are
// dropped), in file order. Numbers tells, per identifier the file used, the number (from
// 1) of the written cue that stands for it now, for the sample loops that name it.
class ListCuePlaces;

class MergedCues {
public:
    explicit MergedCues(std::vector<CUEARRAY>& existing) : Existing(existing) {}
    std::vector<CUEARRAY>& Existing;  // the first Kept records are written
    int32_t Kept = 0;
    int64_t Replaced = 0;  // the file's cues dropped for a list cue that edited them
    std::vector<std::pair<uint32_t, uint32_t>> Numbers;  // identifier, number; in file order
    // Per list cue, what it takes over from the file's equal cues dropped for it; empty
    // when none was.
    std::vector<TakenFromFile> Taken;

    // Whether a cue of the file had the identifier `id`, and the number of the written
    // cue that stands for the first of them now (0: gone). Sorted when first asked (only
    // sample loops ask).
    bool Lookup(uint32_t id, uint32_t& number);
    // The file's cues are all deleted: every identifier they had stands for nothing now.
    // Without their identifiers (a file whose cues cannot be read whole) every loop
    // is taken to have named one of them.
    void NoteDeleted(FileHandle& file, const WavReadOptions& options);
    bool AllIds = false;

private:
    bool sorted_ = false;
};

// Records 0 .. listCount-1 of `list` are the list's; the first `read` of m.Existing the
// file's. A file cue dropped as equal to a kept one hands what its lists held for it on.
// With `places`, a file cue the list holds as written (an empty type) is dropped as equal
// when duplicates are, and with replaceEdited one a list cue edited (edited_cues.h).
void MergeFileCues(const std::vector<CUEARRAY>& list, int32_t listCount, int32_t read, bool dropDuplicates,
                   const ListCuePlaces* places, bool replaceEdited, MergedCues& m);

// Adds to `into` what `from` (an equal cue) holds and it does not.
void MergeKeptData(CueKeptData& into, const CUEARRAY& from);
