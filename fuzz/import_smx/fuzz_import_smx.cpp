// Any bytes as a cue list file: the reader must stay total and keep its promises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/cue_list_file.h"
#include "settings/ini_file.h"

// Checks one parse in three ways: its own invariants, agreement with IniFile over the same bytes,
// and a write and re-read that must give back the same records. A broken promise ends in
// std::abort, which the fuzzer records as a crash for that input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    CueListFileContent c = ParseCueListFile(bytes);
    if (!c.Valid && !c.Records.empty())
        std::abort();
    if (c.Valid && c.Rate <= 0)
        std::abort();
    // The one-pass reader reads what the settings file's profile rules read.
    IniFile ini;
    ini.Parse(bytes);
    // A non-empty Version in the Sonomarkrix section marks the current form. A missing and an
    // empty one look alike here, and both must leave CurrentForm false.
    if (!ini.GetString("Sonomarkrix", "Version", "").empty()) {
        if (!c.CurrentForm || c.Rate != ini.GetInt("Sonomarkrix", "SamplesPerSecond", 0) ||
            c.Prefix != ini.GetString("Sonomarkrix", "Prefix", ""))
            std::abort();
        // k walks the records in step with the sections whose name starts with "Cue ", space
        // included, so order counts as well as content: "Cue 7" takes the next record, "Cuesheet"
        // takes none. For an invalid file k stays 0, which matches the empty Records demanded
        // above.
        size_t k = 0;
        for (const std::string& name : ini.SectionNames()) {
            if (!c.Valid || name.compare(0, 4, "Cue ") != 0)
                continue;
            if (k >= c.Records.size())
                std::abort();
            const CUEARRAY& r = c.Records[k++];
            const std::string type = ini.GetString(name, "Type", "");
            if (r.SampleOffset != ini.GetInt(name, "SampleOffset", 0) ||
                r.NumberOfSamples != ini.GetInt(name, "NumberOfSamples", 0) ||
                r.Label != ini.GetString(name, "Label", "") || r.Description != ini.GetString(name, "Description", "") ||
                r.Type != (type.empty() ? "rgn" : type))
                std::abort();
        }
        if (k != c.Records.size())
            std::abort();
    } else if (c.CurrentForm) {
        std::abort();
    }
    for (const CUEARRAY& cue : c.Records) {
        if (cue.Type.empty())
            std::abort();
        (void)ApplyOwnerPrefix(cue.Label, c.Prefix);
    }
    // Whatever was read is written back so that it reads the same.
    if (c.Valid) {
        const auto count = static_cast<int32_t>(c.Records.size());
        CueListFileContent again = ParseCueListFile(DumpCueListFile("1.0.0", c.Prefix, c.Rate, c.Records, count));
        // The sizes are compared first, so the loop below can index both lists with one i.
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
