/*
 * Manages a list of named display formats held in a vector that the caller owns. Presets are
 * identified by name when stored and by their other fields when matched against the current
 * format, which has no name. Indices returned here are positions in that vector, so removing a
 * preset makes those of later ones stale.
 */
#include "view/display_format.h"

#include <algorithm>
#include <numeric>

bool SameFormatFields(const DISPLAYFORMAT& a, const DISPLAYFORMAT& b)
{
    // Clearing both names first lets the struct's own equality do the work, so a field added to it
    // is compared without a change here.
    return FormatOfPreset(a) == FormatOfPreset(b);
}

int FindPreset(const std::vector<DISPLAYFORMAT>& presets, const std::string& name)
{
    for (size_t i = 0; i < presets.size(); ++i)
        if (presets[i].FormatName == name)
            return static_cast<int>(i);
    return -1;
}

int MatchingPreset(const std::vector<DISPLAYFORMAT>& presets, const DISPLAYFORMAT& current)
{
    for (size_t i = 0; i < presets.size(); ++i)
        if (SameFormatFields(presets[i], current))
            return static_cast<int>(i);
    return -1;
}

void RemovePreset(std::vector<DISPLAYFORMAT>& presets, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= presets.size())
        return;
    presets.erase(presets.begin() + index);
}

PresetStored AddOrReplacePreset(std::vector<DISPLAYFORMAT>& presets, const DISPLAYFORMAT& format)
{
    const int existing = FindPreset(presets, format.FormatName);
    // The name is looked up before the limit is checked, so a full list of 100 still accepts a
    // replacement, which keeps its position.
    if (existing >= 0) {
        presets[static_cast<size_t>(existing)] = format;
        return PresetStored::Replaced;
    }
    if (presets.size() >= static_cast<size_t>(MaxPresets))
        return PresetStored::LimitReached;
    presets.push_back(format);
    return PresetStored::Added;
}

DISPLAYFORMAT FormatOfPreset(const DISPLAYFORMAT& preset)
{
    DISPLAYFORMAT f = preset;
    f.FormatName.clear();
    return f;
}

std::vector<int> PresetMenuOrder(const std::vector<DISPLAYFORMAT>& presets, const std::locale& locale)
{
    std::vector<int> order(presets.size());
    std::iota(order.begin(), order.end(), 0);
    const auto& collate = std::use_facet<std::collate<char>>(locale);
    // Sorting indices leaves the presets themselves in place. For the names "b", "a" the result is
    // 1, 0.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const std::string& x = presets[static_cast<size_t>(a)].FormatName;
        const std::string& y = presets[static_cast<size_t>(b)].FormatName;
        return collate.compare(x.data(), x.data() + x.size(), y.data(), y.data() + y.size()) < 0;
    });
    return order;
}

DISPLAYFORMAT WithDigitsInRange(DISPLAYFORMAT f)
{
    // Pointers are collected so that clamping changes the fields of f, the by-value copy: a
    // leading count of 0 becomes 1, and 12 becomes 10.
    for (int32_t* leading : {&f.FormatTimeLeadingDigitsHrs, &f.FormatTimeLeadingDigitsMin, &f.FormatTimeLeadingDigitsSec,
                             &f.FormatTimeLeadingDigitsFrm, &f.FormatTimeLeadingDigitsSmp})
        *leading = std::clamp(*leading, MinLeadingDigits, MaxLeadingDigits);
    for (int32_t* fractional :
         {&f.FormatTimeFractionalDigitsHrs, &f.FormatTimeFractionalDigitsMin, &f.FormatTimeFractionalDigitsSec,
          &f.FormatTimeFractionalDigitsFrm, &f.FormatTimeFractionalDigitsSmp})
        *fractional = std::clamp(*fractional, MinFractionalDigits, MaxFractionalDigits);
    return f;
}
