#include "riff/wav_cue_layout.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "riff/riff_chunks.h"
#include "riff/wav_cue_reader.h"

namespace {

// Writes little-endian numbers and texts into a buffer sized beforehand.
struct Out {
    char* P;
    void U32(uint32_t v)
    {
        const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
        std::memcpy(P, b, 4);
        P += 4;
    }
    void Bytes(const char* s, size_t n)
    {
        if (n == 0)  // an empty view may have no data pointer
            return;
        std::memcpy(P, s, n);
        P += n;
    }
    void Zeros(size_t n)
    {
        std::memset(P, 0, n);
        P += n;
    }
};

// Size of the text in a "labl" or "note": the text, its zero byte, even.
size_t TextSize(size_t length) { return (length + 2) & ~size_t(1); }

// "labl" or "note": identifier, text, zero byte, zero fill to an even size.
template <class O>
void PutText(O& out, uint32_t id, uint32_t name, const char* text, size_t length)
{
    size_t t = TextSize(length);
    out.U32(id);
    out.U32(uint32_t(t + 4));
    out.U32(name);
    out.Bytes(text, length);
    out.Zeros(t - length);
}

}  // namespace

int64_t ToFileRate(int64_t value, int32_t listRate, uint32_t fileRate)
{
    if (listRate <= 0 || fileRate == 0 || uint32_t(listRate) == fileRate)
        return value;
    return value * int64_t(fileRate) / listRate;
}

namespace {

// Counts what an Out would write, so that sizes come from the code that writes.
struct Count {
    size_t N = 0;
    void U32(uint32_t) { N += 4; }
    void Bytes(const char*, size_t n) { N += n; }
    void Zeros(size_t n) { N += n; }
};

// The list's records: per cue "ltxt", "labl" and, with a note, "note".
template <class O>
void PutAdtlRecords(O& out, const CueTailRequest& req, const std::vector<std::string>& madeLabels)
{
    const auto& cues = *req.Cues;
    // The list's own texts are cut as they always were; what another program stored in
    // the file is written back whole. An empty label is written as "Cue <number>".
    auto maxText = [&](uint32_t j) { return j < uint32_t(req.ListCount) ? size_t(255) : std::string::npos; };
    for (uint32_t j = 0; j < uint32_t(req.Count); ++j) {
        const CUEARRAY& c = cues[j];
        uint32_t length = j < uint32_t(req.ListCount)
                              ? uint32_t(ToFileRate(c.NumberOfSamples, req.ListRate, req.FileRate))
                              : uint32_t(c.NumberOfSamples);
        out.U32(FourCC("ltxt"));
        out.U32(20);
        out.U32(j + 1);
        out.U32(length);
        out.U32(MakeFourCC(c.Type));
        out.U32(0);
        out.U32(0);
        const std::string& label = c.Label.empty() ? madeLabels[j] : c.Label;
        PutText(out, FourCC("labl"), j + 1, label.data(), std::min(label.size(), maxText(j)));
        if (!c.Description.empty())
            PutText(out, FourCC("note"), j + 1, c.Description.data(), std::min(c.Description.size(), maxText(j)));
    }
}

}  // namespace

ByteBlock BuildCueChunks(const CueTailRequest& req)
{
    const auto& cues = *req.Cues;
    const uint32_t n = uint32_t(req.Count);
    std::vector<std::string> madeLabels(n);
    for (uint32_t j = 0; j < n; ++j)
        if (cues[j].Label.empty())
            madeLabels[j] = "Cue " + std::to_string(j + 1);
    Count records;
    PutAdtlRecords(records, req, madeLabels);
    const size_t listSize = 4 + records.N;

    ByteBlock block;
    block.Size = (req.PadFirst ? 1 : 0) + 12 + size_t(n) * 24 + 8 + listSize;
    block.Data = std::make_unique_for_overwrite<char[]>(block.Size);
    Out out{block.Data.get()};
    if (req.PadFirst)
        out.Zeros(1);
    out.U32(FourCC("cue "));
    out.U32(n * 24 + 4);
    out.U32(n);
    for (uint32_t i = 0; i < n; ++i) {
        const CUEARRAY& c = cues[i];
        uint32_t pos = i < uint32_t(req.ListCount) ? uint32_t(ToFileRate(c.SampleOffset, req.ListRate, req.FileRate))
                                                   : uint32_t(c.SampleOffset);
        out.U32(i + 1);
        out.U32(pos);
        out.U32(FourCC("data"));
        out.U32(0);
        out.U32(0);
        out.U32(pos);
    }
    out.U32(FourCC("LIST"));
    out.U32(uint32_t(listSize));
    out.U32(FourCC("adtl"));
    PutAdtlRecords(out, req, madeLabels);
    assert(out.P == block.Data.get() + block.Size && "the tail's sizes disagree with its bytes");
    return block;
}
