#include "cues/cue_list.h"

#include "base/number_text.h"

std::ostream& operator<<(std::ostream& os, const CUEARRAY& c)
{
    return os << "{begin " << c.SampleOffset << ", length " << c.NumberOfSamples << ", id " << c.CueId
              << ", label \"" << c.Label << "\", note \"" << c.Description << "\", type \"" << c.Type << "\"}";
}

namespace {
struct TypePair {
    const char* Code;
    const char* Name;
};
constexpr TypePair CueTypes[] = {{"rgn", "Basic"}, {"beat", "Beat"}, {"trak", "Track"}, {"indx", "Index"}};
}

std::string CueTypeName(const std::string& code)
{
    for (const auto& t : CueTypes)
        if (code == t.Code)
            return t.Name;
    return {};
}

std::string CueTypeCode(const std::string& name)
{
    for (const auto& t : CueTypes)
        if (name == t.Name)
            return t.Code;
    return "rgn";
}

std::string CueSortKey(const CUEARRAY& c)
{
    std::string key;
    key.reserve(22 + c.Label.size() + c.Description.size() + c.Type.size());
    AppendZeroPadded(key, c.SampleOffset, 10);
    AppendZeroPadded(key, c.NumberOfSamples, 10);
    key += c.Label;
    key += c.Description;
    key += c.Type;
    return key;
}

bool SameCue(const CUEARRAY& a, const CUEARRAY& b)
{
    return a.SampleOffset == b.SampleOffset && a.NumberOfSamples == b.NumberOfSamples && a.Label == b.Label &&
           a.Description == b.Description && a.Type == b.Type;
}
