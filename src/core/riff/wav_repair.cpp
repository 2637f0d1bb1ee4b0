/*
 * Mends a WAV file by alternating checks and writes: a check yields the repair facts, RepairOnce
 * turns them into a write request, and the writer calls back into PlanRepair for the byte edits.
 * The facts given to RepairOnce only decide whether the cue chunks are rewritten, because the
 * edits come from a new check inside the write. A further check after each successful write
 * decides whether another pass is worthwhile.
 */
#include "riff/wav_repair.h"

#include <algorithm>

#include "riff/riff_chunks.h"
#include "riff/wav_check_parts.h"

namespace {

bool AnyFixable(const WavCheckReport& r)
{
    return std::any_of(r.Findings.begin(), r.Findings.end(), [](const CheckFinding& f) { return f.Fixable; });
}

// The repair as edits of the write, worked out again from the file the write has locked.
bool PlanRepair(FileHandle& file, ChunkEdits& edits)
{
    const WavCheckReport now = CheckWavFile(file);
    if (!now.Repair.WriteBlocked.empty())
        return false;
    edits.InPlace = now.Repair.InPlace;
    const RepairFacts& facts = now.Repair;
    if (facts.UnknownStart >= 0) {
        const std::string bytes =
            ReadBytesAt(file, facts.UnknownStart, size_t(facts.UnknownEnd - facts.UnknownStart));
        // A short read refuses the plan: the tail plan no longer keeps the original bytes, so any
        // missing here would be lost.
        if (int64_t(bytes.size()) != facts.UnknownEnd - facts.UnknownStart)
            return false;
        // Five unknown bytes become 14: the identifier, the size 5, the bytes and a NUL pad the
        // size leaves out.
        edits.Added += "JUNK" + LeBytes(bytes.size(), 4) + bytes;
        if (bytes.size() % 2)
            edits.Added.push_back('\0');
        // PlanTail refuses the write unless its own walk stops at this very offset.
        edits.UnknownFrom = facts.UnknownStart;
    }
    return true;
}

// One write of what the report calls fixable.
WavWriteResult RepairOnce(FileSystemPort& files, const std::string& path, const RepairFacts& facts)
{
    static const std::vector<CUEARRAY> none;
    WavWriteRequest req;
    req.Cues = &none;
    // A blocked cue rewrite keeps the cue chunks in place, while the other edits still go through.
    req.KeepCues = !facts.RewriteCues || !facts.CueRewriteBlocked.empty();
    req.Read.MaxCues = INT32_MAX;
    req.Read.DeleteDuplicates = false;
    req.Read.Mend = true;
    req.OtherChunks = [](FileHandle& file, const WavFileLayout&, ChunkEdits& edits) { return PlanRepair(file, edits); };
    return WriteWavCueChunks(files, path, req);
}

// A mend can bring to light what another finding hid: a few more passes while each
// still changes what the check finds.
constexpr int MostPasses = 3;

}  // namespace

WavRepairResult RepairWavFile(FileSystemPort& files, const std::string& path)
{
    WavRepairResult result;
    result.Before = CheckWavFile(files, path);
    result.After = result.Before;
    const RepairFacts& facts = result.Before.Repair;
    if (facts.RewriteCues && !facts.CueRewriteBlocked.empty())
        result.NotRepaired = facts.CueRewriteBlocked;
    // Comes second so that a blocked write, which stops every edit, outranks a blocked cue
    // rewrite.
    if (!facts.WriteBlocked.empty())
        result.NotRepaired = facts.WriteBlocked;
    if (!AnyFixable(result.Before))
        return result;
    result.Attempted = true;
    const auto same = [](const WavCheckReport& a, const WavCheckReport& b) {
        return std::equal(a.Findings.begin(), a.Findings.end(), b.Findings.begin(), b.Findings.end(),
                          [](const CheckFinding& f, const CheckFinding& g) {
                              return f.Code == g.Code && f.Offset == g.Offset && f.Text == g.Text;
                          });
    };
    for (int pass = 0; pass < MostPasses && AnyFixable(result.After); ++pass) {
        const WavCheckReport prior = result.After;
        WavWriteResult write = RepairOnce(files, path, prior.Repair);
        // A failed first pass is stored as the result; a later failure leaves Write and After from
        // the last successful pass, so Ok() stays true.
        if (pass > 0 && !write.Ok()) {
            // What the first pass mended stays; the rest is named.
            result.NotRepaired = "a further repair was refused";
            break;
        }
        result.Write = std::move(write);
        result.After = CheckWavFile(files, path);
        if (!result.Write.Ok() || same(prior, result.After))
            break;
    }
    return result;
}
