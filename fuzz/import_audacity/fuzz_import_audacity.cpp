// Any bytes as an Audacity label file: the reader must stay total and keep its promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/audacity_labels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const int32_t maxCues = size % 5 == 0 ? 2 : 1000;
    AudacityLabelsContent r = ParseAudacityLabels(bytes, maxCues);
    if ((r.ErrorLine > 0 && !r.Cues.empty()) || static_cast<int32_t>(r.Cues.size()) > maxCues)
        std::abort();
    for (const CUEARRAY& cue : r.Cues) {
        if (cue.SampleOffset < 0 || cue.NumberOfSamples < 0 || cue.Label.empty() || cue.Type != "trak")
            std::abort();
    }
    // What was read is written back at the same rate and reads the same positions,
    // as long as every written line fits the reader's line length.
    bool shortLines = true;
    for (const CUEARRAY& cue : r.Cues)
        shortLines = shortLines && cue.Label.size() <= 220;
    if (r.ErrorLine == 0 && !r.Cues.empty() && shortLines) {
        std::string text = DumpAudacityLabels(r.Cues, static_cast<int32_t>(r.Cues.size()), AudacityRate);
        AudacityLabelsContent again = ParseAudacityLabels(text, maxCues);
        if (again.ErrorLine != 0 || again.Cues.size() != r.Cues.size())
            std::abort();
        for (size_t i = 0; i < r.Cues.size(); ++i)
            if (again.Cues[i].SampleOffset != r.Cues[i].SampleOffset)
                std::abort();
    }
    return 0;
}
