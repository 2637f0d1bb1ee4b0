#include "cues/cue_list.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "base/number_writing.h"

std::ostream& operator<<(std::ostream& os, const CUEARRAY& c)
{
    return os << "{begin " << c.SampleOffset << ", length " << c.NumberOfSamples << ", id " << c.CueId
              << ", label \"" << c.Label << "\", note \"" << c.Description << "\", type \"" << c.Type << "\"}";
}

namespace {
struct TypePair {
    std::string_view Code;
    std::string_view Name;
};
constexpr TypePair CueTypes[] = {{"rgn", "Basic"}, {"beat", "Beat"}, {"trak", "Track"}, {"indx", "Index"}};
}

std::string_view KnownCueTypeName(const std::string& code)
{
    // Unrolled, each comparison has a fixed length and needs no call (the view renders
    // a type name per cue).
#pragma GCC unroll 4
    for (const auto& t : CueTypes)
        if (code.size() == t.Code.size() && std::memcmp(code.data(), t.Code.data(), t.Code.size()) == 0)
            return t.Name;
    return {};
}

std::string CueTypeName(const std::string& code) { return std::string(KnownCueTypeName(code)); }

std::string CueTypeCode(const std::string& name)
{
    for (const auto& t : CueTypes)
        if (name == t.Name)
            return std::string(t.Code);
    return "rgn";
}

void MakeCueSortKey(std::string& key, const CUEARRAY& c)
{
    // Written into the caller's string, whose room is kept from key to key (ten digits
    // or a sign and nine each, or more for the values beyond).
    key.clear();
    key.reserve(22 + c.Label.size() + c.Description.size() + c.Type.size());
    AppendZeroPadded(key, c.SampleOffset, 10);
    AppendZeroPadded(key, c.NumberOfSamples, 10);
    key += c.Label;
    key += c.Description;
    key += c.Type;
}

std::string CueSortKey(const CUEARRAY& c)
{
    std::string key;
    MakeCueSortKey(key, c);
    return key;
}

namespace {
// Compares the concatenations of three texts each as bytes, without joining them.
int CompareJoined(const std::string_view (&a)[3], const std::string_view (&b)[3])
{
    size_t ia = 0, oa = 0, ib = 0, ob = 0;
    for (;;) {
        while (ia < 3 && oa == a[ia].size()) { ++ia; oa = 0; }
        while (ib < 3 && ob == b[ib].size()) { ++ib; ob = 0; }
        if (ia == 3 || ib == 3)
            return ia == 3 ? (ib == 3 ? 0 : -1) : 1;
        const size_t n = std::min(a[ia].size() - oa, b[ib].size() - ob);
        if (const int r = std::memcmp(a[ia].data() + oa, b[ib].data() + ob, n))
            return r < 0 ? -1 : 1;
        oa += n;
        ob += n;
    }
}
}  // namespace

int CompareCueSortKeys(const CUEARRAY& a, const CUEARRAY& b)
{
    // Numbers that are not negative take ten digits each, so they compare as numbers.
    if (a.SampleOffset >= 0 && b.SampleOffset >= 0 && a.NumberOfSamples >= 0 && b.NumberOfSamples >= 0) {
        if (a.SampleOffset != b.SampleOffset)
            return a.SampleOffset < b.SampleOffset ? -1 : 1;
        if (a.NumberOfSamples != b.NumberOfSamples)
            return a.NumberOfSamples < b.NumberOfSamples ? -1 : 1;
        return CompareJoined({a.Label, a.Description, a.Type}, {b.Label, b.Description, b.Type});
    }
    const int r = CueSortKey(a).compare(CueSortKey(b));
    return r < 0 ? -1 : r > 0 ? 1 : 0;
}

bool SameCue(const CUEARRAY& a, const CUEARRAY& b)
{
    return a.SampleOffset == b.SampleOffset && a.NumberOfSamples == b.NumberOfSamples && a.Label == b.Label &&
           a.Description == b.Description && a.Type == b.Type;
}
