#pragma once
// The bytes of a journal: its format, checksums and the block copies that fill and apply it.
#include <cstddef>
#include <cstdint>

#include "base/fnv.h"
#include "riff/riff_file.h"

namespace journal_io {

constexpr char Magic[9] = "SMXJRNL3";     // with the name of the file it belongs to
constexpr char OldMagic[9] = "SMXJRNL2";  // without it (earlier versions)
constexpr char EndMagic[9] = "SMXJEND2";
// Copies go through blocks of this size, so a large chunk behind the audio costs no memory.
constexpr size_t BlockSize = size_t(4) << 20;
// The audio at each end that a rollback checks before it writes.
constexpr int64_t GuardBytes = 65536;
// No offset or length a journal holds may pass this: sums of two stay far from overflow.
constexpr uint64_t MaxOffset = uint64_t(1) << 62;
constexpr size_t FixedPart = 8 + 8 * 8 + 4;
constexpr size_t FieldHead = 8 + 4;
constexpr uint32_t MaxFieldBytes = 16;
constexpr size_t Trailer = 16;
constexpr uint32_t MaxNameBytes = 4096;

struct Checksum {
    uint64_t H = FnvBasis;
    void Add(const void* data, size_t n) { H = Fnv1a(data, n, H); }
};

// The guard: the first and the last GuardBytes of the audio (all of it when shorter).
bool HashAudio(RiffFile& file, int64_t start, int64_t end, uint64_t& hash);
bool CopyBlocks(RiffFile& from, int64_t fromOffset, RiffFile& to, int64_t toOffset, int64_t count, Checksum* sum);
// Whether the file holds `count` bytes at `at` equal to the journal's at `from`.
bool SameBytes(RiffFile& journal, int64_t from, RiffFile& file, int64_t at, int64_t count);

}  // namespace journal_io
