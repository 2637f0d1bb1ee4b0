#include "riff/wav_tail_plan.h"

#include <algorithm>
#include <string>

namespace {

constexpr size_t CopyBlock = size_t(4) << 20;

bool ReadAt(FileHandle& file, int64_t position, void* bytes, size_t count)
{
    return file.Seek(position) && ReadExactly(file, bytes, count);
}

enum class TailVerdict { Ok, ReadFailed, UnknownData };

// Walks the chunks behind the audio while they fit in the file. Beyond the RIFF end
// only cue chunks and adtl lists count (a tag appended by a tagger is no chunk of
// ours). Zero fill inside the RIFF chunk is dropped; anything else the walk cannot
// place inside it is refused, for no write may remove bytes it does not understand
// (behind a RIFF chunk of unknown size they are kept; ReadsBackAsWritten refuses a write
// after which they would read as chunks they were not).
TailVerdict PlanTail(FileHandle& file, const WavFileLayout& layout, const WavWriteRequest& req,
                     const ChunkEdits& edits, TailPlan& plan)
{
    const int64_t length = layout.FileLength;
    int64_t walkEnd = layout.DataEnd;
    if (!file.Seek(walkEnd))
        return TailVerdict::ReadFailed;
    // Pads only where they belong: behind odd data or an odd chunk.
    ChunkWalk<FileHandle> walk(file, length - walkEnd, nullptr, PadRule::OddOffset, layout.DataStart);
    if (req.Read.Mend)
        walk.MendPads(plan.MendedPads, (layout.DataEnd - layout.DataStart) % 2 == 1, layout.RiffEnd);
    ChunkInfo ck;
    for (;;) {
        if (!walk.Next(ck)) {
            if (file.HadReadError())
                return TailVerdict::ReadFailed;
            walkEnd = std::max(walkEnd, walk.End());
            break;
        }
        const int64_t pos = ck.HeaderPosition();
        walkEnd = pos;  // a pad in front of it is walked
        if (!IsChunkId(ck.ckid))
            break;
        unsigned char type[4] = {};
        const bool isList = IsListId(ck.ckid) && pos + 12 <= length && ReadExactly(file, type, 4);
        const bool cues = req.Replaces.Covers(ck.ckid, isList ? LoadU32(type) : 0);
        const bool ours = (cues && !req.KeepCues) ||
                          std::find(edits.Dropped.begin(), edits.Dropped.end(), pos) != edits.Dropped.end();
        if (file.HadReadError())
            return TailVerdict::ReadFailed;
        if (pos >= layout.RiffEnd && !ours)
            break;
        const int64_t end = ck.DataEnd();
        if (end > length) {
            // A cue chunk or list cut off by the end of the file is replaced like a whole one.
            if (ours) {
                plan.Chunks.push_back({pos, length, true, cues, false, uint32_t(ck.cksize)});
                walkEnd = length;
            }
            break;
        }
        plan.Chunks.push_back({pos, end, ours, cues, ck.ckid == FourCC("smpl"), uint32_t(ck.cksize)});
        walkEnd = end;
        if (!walk.Skip(ck))
            break;
    }
    plan.ChunksEnd = walkEnd;
    plan.TrailingStart = walkEnd;
    plan.TrailingBytes = length - walkEnd;
    // Bytes the edits wrap anew must be the ones this walk could not place: else they
    // would be kept twice (or chunks this walk found would be wrapped over).
    if (edits.UnknownFrom >= 0 && edits.UnknownFrom != walkEnd)
        return TailVerdict::UnknownData;
    // A data chunk of size 0 with bytes behind it that are no chunk: a recording that was
    // never closed, whose audio those bytes are. Chunks put behind its header would land
    // in the audio of every reader that plays such a file to its end.
    if (layout.DataEnd == layout.DataStart && walkEnd == layout.DataEnd && walkEnd < length)
        return TailVerdict::UnknownData;
    if (walkEnd >= layout.RiffEnd || !layout.RiffSizeValid)
        return TailVerdict::Ok;
    if (edits.UnknownFrom == walkEnd) {  // the edits write them anew
        plan.TrailingStart = layout.RiffEnd;
        plan.TrailingBytes = length - layout.RiffEnd;
        return TailVerdict::Ok;
    }
    // Inside the RIFF chunk behind the last chunk: zero fill is dropped, anything else refused.
    std::string block(size_t(std::min<int64_t>(layout.RiffEnd - walkEnd, int64_t(CopyBlock))), '\0');
    for (int64_t at = walkEnd; at < layout.RiffEnd;) {
        size_t n = size_t(std::min<int64_t>(layout.RiffEnd - at, int64_t(block.size())));
        if (!ReadAt(file, at, block.data(), n))
            return TailVerdict::ReadFailed;
        if (std::any_of(block.begin(), block.begin() + std::ptrdiff_t(n), [](char c) { return c != 0; }))
            return TailVerdict::UnknownData;
        at += int64_t(n);
    }
    plan.TrailingStart = layout.RiffEnd;
    plan.TrailingBytes = length - layout.RiffEnd;
    return TailVerdict::Ok;
}

// The first chunk that is rewritten: every chunk from it on is dropped (ours) or moved
// behind the new cue chunks (foreign); those before it stay in place. The first chunk
// behind the audio unless the foreign chunks from there on pass MoveLimit.
size_t FirstRewrittenChunk(const TailPlan& tail)
{
    size_t first = tail.Chunks.size();
    int64_t foreign = 0;
    while (first > 0) {
        const TailChunk& ck = tail.Chunks[first - 1];
        const int64_t add = ck.Ours ? 0 : (ck.End - ck.Begin) + (ck.End - ck.Begin) % 2;
        if (foreign + add > MoveLimit)
            break;
        foreign += add;
        --first;
    }
    return first;
}

}  // namespace

WavWriteStatus PlanCheckedTail(FileHandle& file, const WavFileLayout& layout, const WavWriteRequest& req,
                               const ChunkEdits& edits, TailPlan& tail, WavWriteResult& result)
{
    switch (PlanTail(file, layout, req, edits, tail)) {
    case TailVerdict::Ok:
        break;
    case TailVerdict::ReadFailed:
        return WavWriteStatus::TailReadFailed;
    case TailVerdict::UnknownData:
        return WavWriteStatus::UnknownData;
    }
    const auto& read = layout.BehindCueChunks;
    if (req.KeepCues)
        return WavWriteStatus::Ok;  // the cue chunks stay where they are
    for (const TailChunk& ck : tail.Chunks)
        if (ck.Ours && ck.Cues && std::none_of(read.begin(), read.end(),
                                    [&](const ChunkInfo& r) { return r.HeaderPosition() == ck.Begin; })) {
            result.UnkeptWhat = "a chunk at byte " + std::to_string(ck.Begin) + " that could not be read";
            return WavWriteStatus::WouldLoseData;
        }
    for (const ChunkInfo& r : read)
        if (std::none_of(tail.Chunks.begin(), tail.Chunks.end(),
                         [&](const TailChunk& ck) { return ck.Ours && ck.Cues && ck.Begin == r.HeaderPosition(); })) {
            result.ChunkAt = r.HeaderPosition();
            return WavWriteStatus::UnreplaceableChunk;
        }
    return WavWriteStatus::Ok;
}


size_t FirstRewrittenOf(const TailPlan& tail, bool keepCues)
{
    size_t first = FirstRewrittenChunk(tail);
    if (keepCues) {
        size_t dropped = 0;
        while (dropped < tail.Chunks.size() && !tail.Chunks[dropped].Ours)
            ++dropped;
        first = std::max(first, dropped);
    }
    return first;
}

