// Any bytes as a cue list file: the reader must stay total and keep its promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/cue_list_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CueListFileContent c = ParseCueListFile(bytes);
    if (!c.Valid && !c.Records.empty())
        std::abort();
    if (c.Valid && c.Rate <= 0)
        std::abort();
    for (const CUEARRAY& cue : c.Records) {
        if (cue.Type.empty())
            std::abort();
        (void)ApplyOwnerPrefix(cue.Label, c.Prefix);
    }
    // Whatever was read is written back so that it reads the same.
    if (c.Valid) {
        const auto count = static_cast<int32_t>(c.Records.size());
        CueListFileContent again = ParseCueListFile(DumpCueListFile("1.0.0", c.Prefix, c.Rate, c.Records, count));
        if (!again.Valid || again.Rate != c.Rate || again.Records.size() != c.Records.size())
            std::abort();
        for (size_t i = 0; i < c.Records.size(); ++i) {
            const CUEARRAY &a = c.Records[i], &b = again.Records[i];
            if (a.SampleOffset != b.SampleOffset || a.NumberOfSamples != b.NumberOfSamples || a.Label != b.Label ||
                a.Description != b.Description)
                std::abort();
        }
    }
    return 0;
}
