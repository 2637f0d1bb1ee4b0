/*
 * Turns a journal header into bytes and back, and does the block-wise hashing, copying and
 * comparing around it. A journal is the header that Encode builds, then a tail of OldLength -
 * TailStart bytes, then a trailer with a checksum and an end mark. Decode walks these in that
 * order, feeds all before the trailer into one running checksum and answers Short, Damaged or
 * Complete. Encode and Decode must agree on field order and widths.
 */
#include "riff/journal_io.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "riff/riff_chunks.h"
#include "riff/wav_journal.h"

namespace journal_io {

// Covers up to GuardBytes from each end without counting a byte twice. For audio from 44 to 100044
// the head is 65536 bytes and the second part starts at max(65580, 34508) = 65580, so all 100000
// bytes are hashed once. On a failed read hash keeps its old value.
bool HashAudio(RiffFile& file, int64_t start, int64_t end, uint64_t& hash)
{
    Checksum sum;
    const int64_t size = std::max<int64_t>(end - start, 0);
    const int64_t head = std::min(size, GuardBytes);
    const int64_t tailStart = std::max(start + head, end - GuardBytes);
    std::string block(size_t(GuardBytes), '\0');
    for (auto [at, n] : {std::pair{start, head}, std::pair{tailStart, end - tailStart}}) {
        if (n <= 0)
            continue;
        if (!file.Seek(at) || !ReadExactly(file, block.data(), size_t(n)))
            return false;
        sum.Add(block.data(), size_t(n));
    }
    hash = sum.H;
    return true;
}

// Blocks go front to back, so overlapping ranges within one file come out right only when toOffset
// is not above fromOffset. A failure leaves the blocks already written in place. count must not be
// negative, since it sizes the buffer.
bool CopyBlocks(RiffFile& from, int64_t fromOffset, RiffFile& to, int64_t toOffset, int64_t count, Checksum* sum)
{
    std::string block(size_t(std::min<int64_t>(count, int64_t(BlockSize))), '\0');
    while (count > 0) {
        size_t n = size_t(std::min<int64_t>(count, int64_t(block.size())));
        if (!from.Seek(fromOffset) || !ReadExactly(from, block.data(), n) || !to.Seek(toOffset) ||
            !to.Write(block.data(), n))
            return false;
        if (sum)
            sum->Add(block.data(), n);
        fromOffset += int64_t(n);
        toOffset += int64_t(n);
        count -= int64_t(n);
    }
    return true;
}

// A short or failed read also gives false, so false does not prove that the bytes differ.
bool SameBytes(RiffFile& journal, int64_t from, RiffFile& file, int64_t at, int64_t count)
{
    std::string a(size_t(std::min<int64_t>(count, int64_t(BlockSize))), '\0'), b(a.size(), '\0');
    while (count > 0) {
        size_t n = size_t(std::min<int64_t>(count, int64_t(a.size())));
        if (!journal.Seek(from) || !ReadExactly(journal, a.data(), n) || !file.Seek(at) ||
            !ReadExactly(file, b.data(), n) || std::memcmp(a.data(), b.data(), n) != 0)
            return false;
        from += int64_t(n);
        at += int64_t(n);
        count -= int64_t(n);
    }
    return true;
}

}  // namespace journal_io

using namespace journal_io;

namespace {

// Reads a journal from its start, checksumming what it reads.
struct JournalReader {
    RiffFile& F;
    Checksum Sum;
    // Once false it stays false and later reads are skipped, so a caller can read several values
    // and test it once before using them.
    bool Ok = true;
    void Bytes(void* out, size_t n)
    {
        if (Ok && ReadExactly(F, out, n))
            Sum.Add(out, n);
        else
            Ok = false;
    }
    uint64_t Number(int n)
    {
        unsigned char b[8] = {};
        Bytes(b, size_t(n));
        return n == 8 ? LoadU64(b) : LoadU32(b);
    }
};

}  // namespace

// A 5-byte name and one 4-byte field give 8 + 64 + 4 + 5 + 4 + 12 + 4 = 101 bytes. The tail and
// the trailer are not part of the result.
std::string JournalHeader::Encode() const
{
    std::string out(Magic, 8);
    for (uint64_t v : {Plan.Identity.Device, Plan.Identity.Inode, uint64_t(Plan.OldLength), uint64_t(Plan.NewLength),
                       uint64_t(Plan.TailStart), uint64_t(Plan.AudioStart), uint64_t(Plan.AudioEnd), AudioHash})
        AppendLe(out, v, 8);
    AppendLe(out, Name.size(), 4);
    out += Name;
    AppendLe(out, Plan.Fields.size(), 4);
    for (const JournalField& f : Plan.Fields) {
        AppendLe(out, uint64_t(f.Offset), 8);
        AppendLe(out, f.Bytes.size(), 4);
        out += f.Bytes;
    }
    return out;
}

JournalHeader::Parse JournalHeader::Decode(RiffFile& file, int64_t length, JournalHeader& out, int64_t& bytesRead)
{
    // Cleared first, because the returns below can leave the plan half filled.
    out.HeaderRead = false;
    if (length < int64_t(FixedPart) || !file.Seek(0))
        return Parse::Short;
    JournalReader in{file, {}, true};
    char magic[8] = {};
    in.Bytes(magic, 8);
    uint64_t v[8] = {};
    for (uint64_t& x : v)
        x = in.Number(8);
    const bool named = std::memcmp(magic, Magic, 8) == 0;
    if (in.Ok && !named && std::memcmp(magic, OldMagic, 8) != 0)
        return Parse::Damaged;
    out.Name.clear();
    if (named) {
        const uint64_t nameBytes = in.Number(4);
        if (in.Ok && nameBytes > MaxNameBytes)
            return Parse::Damaged;
        // After a failed read the size is taken as 0, so no buffer is sized from an incomplete
        // number.
        out.Name.assign(size_t(in.Ok ? nameBytes : 0), '\0');
        in.Bytes(out.Name.data(), out.Name.size());
    }
    const uint64_t fields = in.Number(4);
    if (!in.Ok)
        return Parse::Short;
    // v[2] to v[6] are lengths and offsets, checked before the casts to int64_t; the identity and
    // the hash may use all 64 bits.
    if (std::any_of(v + 2, v + 7, [](uint64_t x) { return x > MaxOffset; }))
        return Parse::Damaged;
    JournalPlan& plan = out.Plan;
    plan.Identity = {v[0], v[1]};
    plan.OldLength = int64_t(v[2]);
    plan.NewLength = int64_t(v[3]);
    plan.TailStart = int64_t(v[4]);
    plan.AudioStart = int64_t(v[5]);
    plan.AudioEnd = int64_t(v[6]);
    out.AudioHash = v[7];
    // A field takes at least 12 bytes, so the journal's length caps the count before reserve: 100
    // bytes allow (100 - 76) / 12 = 2 fields. The first test keeps tailSize from going negative.
    if (plan.OldLength < plan.TailStart || plan.AudioStart > plan.AudioEnd || plan.AudioEnd > plan.TailStart ||
        fields > uint64_t(length - int64_t(FixedPart)) / FieldHead)
        return Parse::Damaged;
    plan.Fields.clear();
    plan.Fields.reserve(size_t(fields));
    for (uint64_t i = 0; i < fields; ++i) {
        JournalField f;
        const uint64_t offset = in.Number(8);
        const uint64_t size = in.Number(4);
        if (!in.Ok)
            return Parse::Short;
        if (offset > MaxOffset || size > MaxFieldBytes)
            return Parse::Damaged;
        f.Offset = int64_t(offset);
        f.Bytes.assign(size_t(size), '\0');
        in.Bytes(f.Bytes.data(), f.Bytes.size());
        if (!in.Ok)
            return Parse::Short;
        plan.Fields.push_back(std::move(f));
    }
    const int64_t tailOffset = file.Tell();
    // The header now counts as read even if the tail or trailer proves short or damaged.
    out.HeaderRead = tailOffset >= 0;
    bytesRead = tailOffset;
    const int64_t tailSize = plan.OldLength - plan.TailStart;
    if (tailOffset < 0 || length - tailOffset < tailSize + int64_t(Trailer))
        return Parse::Short;  // cut short while it was written: the WAV file was not touched yet
    if (length - tailOffset > tailSize + int64_t(Trailer))
        return Parse::Damaged;
    std::string block(size_t(std::min<int64_t>(tailSize, int64_t(BlockSize))), '\0');
    // The tail is read only to carry the checksum on to the trailer; its bytes are not kept.
    for (int64_t left = tailSize; in.Ok && left > 0;) {
        size_t n = size_t(std::min<int64_t>(left, int64_t(block.size())));
        in.Bytes(block.data(), n);
        left -= int64_t(n);
    }
    unsigned char trailer[Trailer] = {};
    // Read around the JournalReader, because the stored sum does not cover the trailer itself.
    if (!in.Ok || !ReadExactly(file, trailer, Trailer))
        return Parse::Short;
    if (std::memcmp(trailer + 8, EndMagic, 8) != 0 || LoadU64(trailer) != in.Sum.H)
        return Parse::Damaged;
    bytesRead = tailOffset;
    return Parse::Complete;
}
