/*
 * Sorts byte changes by where they lie against the audio and the write's start, and joins added
 * chunks to the block in front of them.
 */
#include "riff/chunk_edits.h"

#include <algorithm>
#include <cstring>

bool PlaceInPlaceEdits(std::vector<JournalField>& inPlace, const EditBounds& b,
                       const std::vector<std::pair<int64_t, int64_t>>& moved, std::vector<JournalField>& fields,
                       std::vector<JournalField>& movedFields)
{
    // Moved ranges are tested first: such a chunk may lie behind WriteStart, where its change
    // would otherwise be dropped. After a false return the output lists may be partly filled and
    // `inPlace` partly moved from.
    for (JournalField& f : inPlace) {
        const int64_t end = f.Offset + int64_t(f.Bytes.size());
        const bool inMoved = std::any_of(moved.begin(), moved.end(),
                                         [&](const auto& r) { return f.Offset >= r.first && end <= r.second; });
        if (inMoved)
            movedFields.push_back(std::move(f));
        else if (f.Offset >= 0 && (end <= b.AudioStart || (f.Offset >= b.AudioEnd && end <= b.WriteStart)))
            fields.push_back(std::move(f));
        else if (f.Offset < b.WriteStart || f.Offset < b.AudioEnd)
            return false;
    }
    return true;
}

ByteBlock WithAddedChunks(ByteBlock head, const std::string& added)
{
    if (added.empty())
        return head;
    ByteBlock joined;
    joined.Size = head.Size + added.size();
    // Left uninitialized, since the two copies below fill every byte.
    joined.Data = std::make_unique_for_overwrite<char[]>(joined.Size);
    std::memcpy(joined.Data.get(), head.Data.get(), head.Size);
    std::memcpy(joined.Data.get() + head.Size, added.data(), added.size());
    return joined;
}
