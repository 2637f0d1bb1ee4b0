/*
 * Builds in memory the tail a planned WAV write would leave, lays it over the file as it stands
 * and reads the cues back through that overlay. The tail is joined in file order: head, moved
 * ranges, trailing bytes. A failed read, or a cue count other than the expected one, rejects the
 * plan.
 */
#include "riff/wav_write_check.h"

#include <string>
#include <vector>

#include "riff/overlay_file.h"
#include "riff/read_once_file.h"

namespace {

bool ReadAt(RiffFile& file, int64_t position, void* bytes, size_t count)
{
    return file.Seek(position) && ReadExactly(file, bytes, count);
}

}  // namespace

bool ReadsBackAsWritten(RiffFile& file, const WavWritePlan& plan, int64_t cues, const WavReadOptions& options)
{
    const int64_t size = plan.NewLength - plan.WriteStart;
    if (size > TailInMemory)
        return true;
    std::string tail(plan.Head.View());
    for (auto [from, to] : plan.Moved) {
        const size_t at = tail.size();
        tail.resize(at + size_t(to - from));
        if (!ReadAt(file, from, tail.data() + at, size_t(to - from)))
            return false;
        for (const JournalField& f : plan.MovedLoops)
            if (f.Offset >= from && f.Offset < to)
                tail.replace(at + size_t(f.Offset - from), f.Bytes.size(), f.Bytes);
        // RIFF chunks are padded to even length, so a moved range of 7 bytes takes 8 here.
        if ((to - from) % 2)
            tail.push_back('\0');
    }
    const size_t at = tail.size();
    tail.resize(at + size_t(plan.TrailingBytes));
    if (plan.TrailingBytes > 0 && !ReadAt(file, plan.TrailingStart, tail.data() + at, size_t(plan.TrailingBytes)))
        return false;
    if (int64_t(tail.size()) != size)
        return false;
    BytesFile newTail(std::move(tail));
    OverlayFile planned(file, plan.WriteStart, newTail, 0, plan.NewLength, plan.Fields);
    std::vector<CUEARRAY> none;
    const WavReadResult read = ReadWavCues(planned, none, 0, true, options);
    return read.Ok() && read.Count == cues;
}

