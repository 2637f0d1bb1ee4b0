// Any bytes as a cue sheet: the reader must stay total and keep its promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/cue_sheet_import.h"

namespace {
// Audio files the sheet may name: a name's length decides whether it "exists",
// its first byte its length and rate, so every branch is reachable.
WavProbeResult Probe(const std::string& name)
{
    if (name.empty() || name.size() % 3 == 0)
        return {};
    const auto first = static_cast<unsigned char>(name[0]);
    const int32_t rates[] = {8000, 22050, 44100, 48000, 96000, 1};
    return {true, static_cast<int32_t>(first) * 100000 + 1, rates[first % 6]};
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const CueSheetReadLimits limits{static_cast<int32_t>(size % 7 == 0 ? 3 : 1000), size % 2 == 0};
    CueSheetContent r = ParseCueSheet(bytes, limits, Probe);
    if ((r.SyntaxErrorLine > 0 || r.MultipleFileError) && !r.Cues.empty())
        std::abort();
    if (static_cast<int32_t>(r.Cues.size()) > limits.MaxCues || r.Rate <= 0)
        std::abort();
    for (const CUEARRAY& cue : r.Cues)
        if (cue.SampleOffset < 0 || cue.NumberOfSamples < 0 || (cue.Type != "trak" && cue.Type != "indx"))
            std::abort();
    (void)MsfToFrames(bytes.substr(0, 64));
    return 0;
}
