/*
 * Computes the disc IDs from a table of contents through libdiscid and formats them as text;
 * failures come back in Error with Ok left false.
 */
#include "formats/cd_disc_id.h"

#include <discid/discid.h>

#include <memory>

DiscIds DiscIdsOf(const DiscToc& toc)
{
    DiscIds ids;
    if (!toc.Known || toc.Offsets.size() != size_t(toc.Last - toc.First + 1)) {
        ids.Error = "The disc's length is not known (no audio file) or it has no track or more than 99.";
        return ids;
    }
    // offsets[0] is the lead-out, then each track's address.
    int offsets[100] = {};
    offsets[0] = toc.LeadOut;
    for (size_t i = 0; i < toc.Offsets.size(); ++i)
        offsets[i + 1] = toc.Offsets[i];
    // Frees the handle on every return. The library's strings belong to it, so they are copied
    // into ids before it goes.
    std::unique_ptr<DiscId, void (*)(DiscId*)> disc(discid_new(), discid_free);
    if (!disc) {
        ids.Error = "Out of memory.";
        return ids;
    }
    DiscId* d = disc.get();
    if (!discid_put(d, toc.First, toc.Last, offsets)) {
        ids.Error = discid_get_error_msg(d);
        return ids;
    }
    ids.MusicBrainz = discid_get_id(d);
    ids.FreeDb = discid_get_freedb_id(d);
    ids.SubmissionUrl = discid_get_submission_url(d);
    ids.Ok = true;
    return ids;
}

std::string DiscIdsText(const DiscIds& ids)
{
    if (!ids.Ok)
        return "No disc ID: " + ids.Error + "\n";
    return "MusicBrainz disc ID: " + ids.MusicBrainz + "\nFreeDB ID: " + ids.FreeDb +
           "\nSubmission address: " + ids.SubmissionUrl + "\n";
}
