#include "cues/cue_list.h"

#include <cstring>
#include <string_view>

#include "base/number_text.h"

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

bool SameCue(const CUEARRAY& a, const CUEARRAY& b)
{
    return a.SampleOffset == b.SampleOffset && a.NumberOfSamples == b.NumberOfSamples && a.Label == b.Label &&
           a.Description == b.Description && a.Type == b.Type;
}
