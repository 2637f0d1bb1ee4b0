// Any bytes as a marker list, region list, project file or JSON cue list (the first byte
// chooses): the readers must stay total, import nothing from a file that fails, and what
// they read must come back the same once written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "formats/json_cues.h"
#include "formats/marker_list_csv.h"
#include "formats/region_csv.h"
#include "formats/rpp_project.h"

namespace {
void CheckPromises(const MarkerImport& r, int32_t maxCues)
{
    if ((r.Failed() && !r.Cues.empty()) || static_cast<int64_t>(r.Cues.size()) > maxCues)
        std::abort();
    for (const CUEARRAY& cue : r.Cues)
        if (cue.SampleOffset < 0 || cue.NumberOfSamples < 0 ||
            int64_t(cue.SampleOffset) + cue.NumberOfSamples > std::numeric_limits<int32_t>::max())
            std::abort();
}

// Positions written in milliseconds at 1000 samples a second read back unchanged.
void CheckPositions(const MarkerImport& r, const MarkerImport& again)
{
    if (again.Failed() || again.Cues.size() != r.Cues.size())
        std::abort();
    for (size_t i = 0; i < r.Cues.size(); ++i)
        if (again.Cues[i].SampleOffset != r.Cues[i].SampleOffset ||
            again.Cues[i].NumberOfSamples != r.Cues[i].NumberOfSamples)
            std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const int32_t maxCues = size % 5 == 0 ? 2 : 1000;
    const int32_t n = maxCues;
    switch (data[0] % 4) {
    case 0: {
        MarkerImport r = ParseAnyCsv(bytes, 1000, maxCues);
        CheckPromises(r, maxCues);
        if (!r.Failed())
            CheckPositions(r, ParseMarkerListCsv(DumpMarkerListCsv(r.Cues, n, 1000), 1000, maxCues));
        break;
    }
    case 1: {
        MarkerImport r = ParseRegionCsv(bytes, 1000, maxCues);
        CheckPromises(r, maxCues);
        if (!r.Failed())
            CheckPositions(r, ParseRegionCsv(DumpRegionCsv(r.Cues, n, 1000), 1000, maxCues));
        break;
    }
    case 2:
        CheckPromises(ParseRppProject(bytes, 48000, maxCues), maxCues);
        break;
    default: {
        JsonCuesContent r = ParseJsonCues(bytes, maxCues);
        CheckPromises(r.Import, maxCues);
        if (!r.Import.Failed()) {
            // Every byte of every text comes back.
            JsonCuesContent again = ParseJsonCues(DumpJsonCues(r.Import.Cues, n, r.List), maxCues);
            if (again.Import.Cues != r.Import.Cues || again.List.Rate != r.List.Rate ||
                again.List.AlbumTitle != r.List.AlbumTitle || again.List.AlbumPerformer != r.List.AlbumPerformer)
                std::abort();
        }
    }
    }
    return 0;
}
