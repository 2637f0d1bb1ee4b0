#pragma once
// What a repair's reading (WavReadOptions::Mend) makes of cue metadata that other
// writers got wrong: a cue chunk whose count and size disagree, and labels, notes and
// lengths whose identifier names no cue point. Shared by the reader and the check, so
// that the check calls repairable exactly what the repair's write can mend.
#include <cstdint>
#include <string>
#include <vector>

#include "cues/cue_list.h"

class FileHandle;
struct ChunkInfo;

// The cue points a "cue " chunk whose count and size disagree really holds, from its
// count, its size and the bytes behind the count (`held` of them, as far as the file
// has them): every whole record its size holds when the count claims more, or when
// those beyond the count are cue points too (a writer that did not count them); the
// counted ones when those beyond are zero fill. Bytes behind the last whole record
// must be zero. -1 when it cannot be told safely: the chunk stays as it is.
int64_t MendedCueCount(uint32_t count, uint64_t size, const unsigned char* records, size_t held);
// The same over the chunk in the file (-1 also when its bytes cannot be read).
int64_t MendedCueCount(FileHandle& file, const ChunkInfo& cue, uint32_t count);

// The kinds of adtl record the reader interprets.
namespace AdtlKind {
constexpr unsigned Ltxt = 1, Labl = 2, Note = 4;
}

// An adtl record whose identifier names no cue point, as a repair's reading met it.
struct OrphanRecord {
    unsigned Kind = 0;
    uint32_t Id = 0;
    std::string Bytes;  // the whole sub-chunk: header, data and pad
};

// Where an orphan goes: re-attached as the record of its kind of cue record `Record`
// (Attached), or kept whole beside that record's own one, written in front of it so
// that the cue's own text stays what it is; Record -1: nowhere it would be kept.
struct OrphanPlace {
    int32_t Record = -1;
    bool Attached = false;
};

// Re-attached when the identifiers say so unambiguously: the orphans of a kind are as
// many as the cues without a record of that kind, and ranked by identifier among the
// attached records they take exactly those cues' ranks, every attached record keeping
// its own (cue identifiers all distinct); where no record of the kind is attached, only
// when there are two or more and each is off its cue's identifier by the same amount.
// Otherwise kept with the cue of the nearest
// identifier below (else above) that a write gives a record of that kind: every cue
// gets a label and a length, a note only when its note is not empty. `seen[k]`: the
// kinds cue record `start + k` was given.
std::vector<OrphanPlace> PlaceOrphans(const std::vector<OrphanRecord>& orphans, const std::vector<CUEARRAY>& cues,
                                      int32_t start, int32_t count, const std::vector<uint8_t>& seen);
