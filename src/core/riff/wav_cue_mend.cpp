/*
 * Settles two doubts about damaged cue data: how many points a cue chunk holds when its count and
 * size disagree, and which cue should take a record that names none. The count comes from the
 * record bytes, or is refused with -1. Orphans are first matched by rank, one kind at a time, and
 * those left over go to a neighbouring cue.
 */
#include "riff/wav_cue_mend.h"

#include <algorithm>

#include "riff/riff_chunks.h"

int64_t MendedCueCount(uint32_t count, uint64_t size, const unsigned char* records, size_t held)
{
    if (size < 4 || held < size - 4)
        return -1;  // cut off by the end of the file: what it held is not known
    const uint64_t room = (size - 4) / 24;
    const auto zero = [&](uint64_t from, uint64_t to) {
        return std::all_of(records + from, records + to, [](unsigned char c) { return c == 0; });
    };
    // Bytes behind the last whole record must be zero: a size of 54 leaves 50, two records and 2
    // bytes of fill.
    if (!zero(room * 24, size - 4))
        return -1;
    if (count >= room)
        return int64_t(room);
    // With a count of 1 and room for 3, two zeroed records are fill and the count stands;
    // otherwise both must look like real points, which makes it 3.
    if (zero(uint64_t(count) * 24, room * 24))
        return count;
    // Records as writers lay out cue points in the audio: chunk "data", chunk and block start 0.
    for (uint64_t k = count; k < room; ++k) {
        const unsigned char* p = records + 24 * k;
        if (LoadU32(p + 8) != FourCC("data") || LoadU32(p + 12) != 0 || LoadU32(p + 16) != 0)
            return -1;
    }
    return int64_t(room);
}

int64_t MendedCueCount(FileHandle& file, const ChunkInfo& cue, uint32_t count)
{
    if (cue.cksize < 4)
        return -1;
    const int64_t inFile = std::max<int64_t>(file.Length() - cue.dwDataOffset - 4, 0);
    const size_t bytes = size_t(std::min<uint64_t>(cue.cksize - 4, uint64_t(inFile)));
    // The extra byte keeps data() a usable pointer when there are no records. A short read leaves
    // got below the chunk's size, which gives -1.
    std::vector<unsigned char> records(bytes + 1);
    const size_t got = file.Seek(cue.dwDataOffset + 4) ? file.Read(records.data(), bytes) : 0;
    return MendedCueCount(count, cue.cksize, records.data(), got);
}

namespace {

using ById = std::vector<std::pair<uint32_t, int32_t>>;  // cue identifier, record; sorted

// The orphans of `kind` re-attached by rank, when that is unambiguous (see PlaceOrphans).
void Reattach(unsigned kind, const std::vector<OrphanRecord>& orphans, const ById& byId, int32_t start,
              const std::vector<uint8_t>& seen, std::vector<OrphanPlace>& places)
{
    std::vector<std::pair<uint32_t, int64_t>> ranked;  // identifier, orphan (-1: an attached record)
    size_t mine = 0, lacking = 0;
    for (const auto& [id, record] : byId) {
        if (seen[size_t(record - start)] & kind)
            ranked.emplace_back(id, -1);
        else
            ++lacking;
    }
    for (size_t i = 0; i < orphans.size(); ++i)
        if (orphans[i].Kind == kind) {
            ranked.emplace_back(orphans[i].Id, int64_t(i));
            ++mine;
        }
    // Equal numbers make ranked as long as byId, so both can share the index r. With cues 10, 20,
    // 30, labels on 10 and 30 and an orphan 25, rank 1 gives the orphan to 20. An orphan 35 would
    // push 30 to rank 1, so nothing is attached.
    if (mine == 0 || mine != lacking)
        return;
    std::sort(ranked.begin(), ranked.end());
    for (size_t r = 0; r < ranked.size(); ++r)
        if ((r > 0 && ranked[r].first == ranked[r - 1].first) || (ranked[r].second < 0 && ranked[r].first != byId[r].first))
            return;
    // Without a record of the kind in place, only a numbering shifted throughout (a writer
    // counting from another base) says where they belong.
    if (mine == byId.size())
        for (size_t r = 0; r < ranked.size(); ++r)
            if (mine < 2 || ranked[r].first - byId[r].first != ranked[0].first - byId[0].first)
                return;
    for (size_t r = 0; r < ranked.size(); ++r)
        if (ranked[r].second >= 0)
            places[size_t(ranked[r].second)] = {byId[r].second, true};
}

}  // namespace

std::vector<OrphanPlace> PlaceOrphans(const std::vector<OrphanRecord>& orphans, const std::vector<CUEARRAY>& cues,
                                      int32_t start, int32_t count, const std::vector<uint8_t>& seen)
{
    std::vector<OrphanPlace> places(orphans.size());
    ById byId;
    byId.reserve(size_t(std::max(count, 0)));
    for (int32_t k = 0; k < count; ++k)
        byId.emplace_back(uint32_t(cues[size_t(start + k)].CueId), start + k);
    std::sort(byId.begin(), byId.end());
    const bool distinct = std::adjacent_find(byId.begin(), byId.end(), [](const auto& a, const auto& b) {
                              return a.first == b.first;
                          }) == byId.end();
    if (distinct)
        for (unsigned kind : {AdtlKind::Ltxt, AdtlKind::Labl, AdtlKind::Note})
            Reattach(kind, orphans, byId, start, seen, places);
    for (size_t i = 0; i < orphans.size(); ++i) {
        if (places[i].Attached)
            continue;
        const OrphanRecord& o = orphans[i];
        int32_t below = -1, above = -1;
        for (const auto& [id, record] : byId) {
            if (o.Kind == AdtlKind::Note && cues[size_t(record)].Description.empty())
                continue;
            // byId is ascending, so below ends as the nearest lower identifier and above stays the
            // first one not lower. For cues 10 and 20, orphan 25 goes to 20 and orphan 5 to 10;
            // with no candidate Record is -1.
            if (id < o.Id)
                below = record;
            else if (above < 0)
                above = record;
        }
        places[i].Record = below >= 0 ? below : above;
    }
    return places;
}
