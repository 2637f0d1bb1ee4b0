#include "riff/wav_cue_merge.h"

#include "riff/edited_cues.h"

#include <algorithm>

#include "cues/cue_rules.h"
#include "riff/riff_chunks.h"

bool MergedCues::Lookup(uint32_t id, uint32_t& number)
{
    if (AllIds)
        return true;
    if (!sorted_) {
        std::stable_sort(Numbers.begin(), Numbers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        sorted_ = true;
    }
    auto it = std::lower_bound(Numbers.begin(), Numbers.end(), id,
                               [](const auto& e, uint32_t v) { return e.first < v; });
    if (it == Numbers.end() || it->first != id)
        return false;
    number = it->second;
    return true;
}

void MergedCues::NoteDeleted(FileHandle& file, const WavReadOptions& options)
{
    std::vector<CUEARRAY> cues;
    const WavReadResult read = ReadWavCueChunks(file, cues, 0, false, options);
    AllIds = !read.Ok();
    for (int32_t i = 0; !AllIds && i < read.Count; ++i)
        if (cues[size_t(i)].CueId != 0)
            Numbers.emplace_back(uint32_t(cues[size_t(i)].CueId), 0);
}

void MergeKeptData(CueKeptData& into, const CUEARRAY& from)
{
    const CueKeptData& add = from.Kept;
    if (into.LtxtTail().empty()) {
        if (!add.LtxtTail().empty())
            into.ChangeLtxtTail() = add.LtxtTail();
    } else if (!add.LtxtTail().empty() && add.LtxtTail() != into.LtxtTail()) {
        // Two texts for one cue: the other one goes with it as a record of its own.
        std::string tail = add.LtxtTail();
        tail.resize(std::max<size_t>(tail.size(), 8), '\0');
        std::string ltxt = "ltxt" + LeBytes(12 + tail.size(), 4) + LeBytes(0, 4) +
                           LeBytes(uint32_t(from.NumberOfSamples), 4) + LeBytes(MakeFourCC(from.Type), 4) + tail;
        if (tail.size() % 2)
            ltxt.push_back('\0');
        if (into.Chunks().find(ltxt) == std::string::npos)
            into.ChangeChunks() += ltxt;
    }
    if (!add.Chunks().empty() && into.Chunks().find(add.Chunks()) == std::string::npos)
        into.ChangeChunks() += add.Chunks();
}

namespace {

// The list cue `k` stands for the file's equal cue: it takes over what the file kept for
// it, and its texts are written whole as the file had them.
void TakeOver(const std::vector<CUEARRAY>& list, int32_t listCount, int32_t k, const CUEARRAY& fileCue,
              MergedCues& m)
{
    if (fileCue.Kept.Empty() && fileCue.Label.size() <= 255 && fileCue.Description.size() <= 255)
        return;
    if (m.Taken.empty())
        m.Taken.resize(size_t(listCount));
    TakenFromFile& t = m.Taken[size_t(k)];
    if (t.Kept.Empty())
        t.Kept = list[size_t(k)].Kept;
    MergeKeptData(t.Kept, fileCue);
    t.WholeTexts = true;
}

}  // namespace

void MergeFileCues(const std::vector<CUEARRAY>& list, int32_t listCount, int32_t read, bool dropDuplicates,
                   const ListCuePlaces* places, bool replaceEdited, MergedCues& m)
{
    std::vector<CUEARRAY>& existing = m.Existing;
    // Records 0 .. listCount-1 are the list's, the later ones the file's as they are moved up.
    CueDuplicateIndex index(list, listCount, existing);
    if (dropDuplicates && read > 0) {
        index.Reserve(listCount + read);
        for (int32_t k = 0; k < listCount; ++k)
            index.IsDuplicateElseKeep(k);  // the first of equal list cues stands for them
    }
    m.Numbers.reserve(size_t(read));
    int32_t kept = 0;
    for (int32_t r = 0; r < read; ++r) {
        const uint32_t id = uint32_t(existing[size_t(r)].CueId);
        int32_t same = dropDuplicates ? index.KeptEqualTo(listCount + r) : -1;
        // A list cue read without a type is the file's cue as written, not another one.
        if (same < 0 && dropDuplicates && places)
            same = places->WrittenAs(existing[size_t(r)]);
        if (same < 0 && replaceEdited && places && (same = places->EditedAt(existing[size_t(r)])) >= 0)
            ++m.Replaced;
        uint32_t number = 0;
        if (same >= 0) {
            number = uint32_t(same) + 1;
            if (same < listCount)
                TakeOver(list, listCount, same, existing[size_t(r)], m);
            else
                MergeKeptData(existing[size_t(same - listCount)].Kept, existing[size_t(r)]);
        } else {
            if (kept != r)
                std::swap(existing[size_t(kept)], existing[size_t(r)]);  // keeps the texts' buffers
            if (dropDuplicates)
                index.Keep(listCount + kept);
            number = uint32_t(listCount + kept) + 1;
            ++kept;
        }
        if (id != 0)
            m.Numbers.emplace_back(id, number);
    }
    m.Kept = kept;
}
