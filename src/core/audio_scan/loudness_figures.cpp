// What is done with the figures once measured: the spans of a cue list, the figures kept
// by place, their texts and their bext form.
#include "audio_scan/loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Gives one span per cue in the cues' own order, empty ones included, so an index into the result
// is also an index into `cues`.
std::vector<LoudnessSpan> CueLoudnessSpans(const std::vector<CueSpanInput>& cues, int64_t listRate, int64_t fileRate,
                                           int64_t fileFrames)
{
    auto frame = [&](int64_t samples) {
        if (listRate <= 0 || fileRate <= 0)
            return std::clamp<int64_t>(samples, 0, fileFrames);
        // 128-bit free: cue positions fit 31 bits, rates 32.
        const long double f = (long double)samples * fileRate / listRate;
        return std::clamp<int64_t>(int64_t(std::llround(f)), 0, fileFrames);
    };
    std::vector<int64_t> starts;
    for (const CueSpanInput& c : cues)
        starts.push_back(frame(c.Offset));
    std::vector<int64_t> sorted = starts;
    std::sort(sorted.begin(), sorted.end());
    std::vector<LoudnessSpan> spans;
    for (size_t i = 0; i < cues.size(); ++i) {
        const int64_t begin = starts[i];
        int64_t end = fileFrames;
        if (cues[i].Length > 0) {
            // The end position is converted as a whole, not the length alone: a range that stops
            // where another cue starts then rounds to that same frame, without a gap or overlap.
            end = frame(cues[i].Offset + cues[i].Length);
        } else {
            // Searches by position, as the list needn't be sorted, and skips equal starts. With
            // starts 500, 100, 500 in a file of 900 frames, the cue at 100 ends at 500 and both
            // others run to 900.
            auto next = std::upper_bound(sorted.begin(), sorted.end(), begin);
            if (next != sorted.end())
                end = *next;
        }
        spans.push_back({begin, std::max(begin, end)});
    }
    return spans;
}

// Spans and figures are paired by index, so `spans` must be the list the report was made from, in
// the same order; a surplus on either side is dropped.
void MeasuredLoudness::Set(const std::string& fileName, int64_t frames, int32_t rate,
                           const std::vector<LoudnessSpan>& spans, const LoudnessReport& report)
{
    FileName = fileName;
    FileFrames = frames;
    FileRate = rate;
    File = report.File;
    Spans.clear();
    for (size_t i = 0; i < spans.size() && i < report.Spans.size(); ++i)
        Spans.emplace_back(spans[i], report.Spans[i]);
    // Find's binary search relies on this same order, so the two comparisons must change together.
    auto less = [](const auto& a, const auto& b) {
        return a.first.Begin != b.first.Begin ? a.first.Begin < b.first.Begin : a.first.End < b.first.End;
    };
    std::sort(Spans.begin(), Spans.end(), less);
    // Works only after the sort, which puts equal stretches side by side; one entry then serves
    // every cue with that stretch.
    Spans.erase(std::unique(Spans.begin(), Spans.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                Spans.end());
}

// The result points into Spans, so the next Set makes it invalid.
const LoudnessValues* MeasuredLoudness::Find(const std::string& fileName, LoudnessSpan span) const
{
    if (FileName.empty() || fileName != FileName)
        return nullptr;
    auto at = std::lower_bound(Spans.begin(), Spans.end(), span, [](const auto& a, const LoudnessSpan& s) {
        return a.first.Begin != s.Begin ? a.first.Begin < s.Begin : a.first.End < s.End;
    });
    // lower_bound may stop at a later stretch, hence the test for an exact match.
    return at != Spans.end() && at->first == span && at->second.Measured ? &at->second : nullptr;
}

BextLoudness BextLoudnessOf(const LoudnessValues& v)
{
    // Rounds to hundredths and limits before narrowing: -23.04 becomes -2304, while 400 would give
    // 40000 and is held at 32766.
    auto field = [](double x) -> int16_t {
        if (!std::isfinite(x))
            return 0x7FFF;
        // 0x7FFF itself means "not given": a real figure stays below it.
        return int16_t(std::clamp<long>(std::lround(x * 100), -32768, 32766));
    };
    return {field(v.Integrated), field(v.Range), field(v.TruePeak), field(v.MaxMomentary), field(v.MaxShortTerm)};
}

std::string LoudnessText(double value)
{
    if (!std::isfinite(value))
        return value < 0 ? "-inf" : "inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    // "-0.0" reads oddly on a meter.
    return std::string(text) == "-0.0" ? "0.0" : text;
}

std::string ReplayGainText(double integrated)
{
    // Silence has no finite loudness to correct, so it gets no gain.
    if (!std::isfinite(integrated))
        return "0.00 dB";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f dB", ReplayGainReference - integrated);
    // Compared as text because the zero comes from rounding: -17.996 gives -0.004, printed as
    // "-0.00 dB".
    return std::string(text) == "-0.00 dB" ? "0.00 dB" : text;
}

std::string ReplayPeakText(double linearPeak)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", std::isfinite(linearPeak) && linearPeak > 0 ? linearPeak : 0.0);
    return text;
}
