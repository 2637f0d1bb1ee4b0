#include "riff/wav_cue_layout.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "riff/riff_chunks.h"
#include "riff/wav_cue_reader.h"

namespace {

// Writes little-endian numbers and texts into a buffer sized beforehand; a write that
// would pass its end is dropped and remembered, in every build.
struct Out {
    char* P;
    char* End;
    bool Overflow = false;
    bool Room(size_t n)
    {
        if (size_t(End - P) >= n)
            return true;
        Overflow = true;
        return false;
    }
    void U32(uint32_t v)
    {
        if (!Room(4))
            return;
        StoreU32(P, v);
        P += 4;
    }
    void Bytes(const char* s, size_t n)
    {
        if (n == 0 || !Room(n))  // an empty view may have no data pointer
            return;
        std::memcpy(P, s, n);
        P += n;
    }
    void Zeros(size_t n)
    {
        if (!Room(n))
            return;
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

// The record written as cue j (from 0): the list's, then the file's.
inline const CUEARRAY& RecordOf(const CueTailRequest& req, uint32_t j)
{
    if (req.Existing && j >= uint32_t(req.ListCount))
        return (*req.Existing)[j - uint32_t(req.ListCount)];
    return (*req.Cues)[j];
}

// "Cue <number>", the label of a cue without one, in a buffer of the caller's.
struct MadeLabel {
    char Text[16];
    size_t Size;
    explicit MadeLabel(uint32_t number)
    {
        std::memcpy(Text, "Cue ", 4);
        Size = size_t(std::to_chars(Text + 4, Text + sizeof Text, number).ptr - Text);
    }
};

// What the file's lists kept for record j, and whether its texts are written whole.
const CueKeptData& KeptOf(const CueTailRequest& req, uint32_t j, const CUEARRAY& c, bool& whole)
{
    whole = j >= uint32_t(req.ListCount);
    if (whole || !req.Taken || req.Taken->empty())
        return c.Kept;
    const TakenFromFile& t = (*req.Taken)[j];
    whole = t.WholeTexts;
    return t.Kept.Empty() ? c.Kept : t.Kept;
}

// Sub-chunks kept whole, each with the identifier of its cue's new number.
template <class O>
void PutKeptChunks(O& out, const std::string& chunks, uint32_t id)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(chunks.data());
    for (size_t at = 0; at + 12 <= chunks.size();) {
        const uint32_t size = LoadU32(p + at + 4);
        const size_t whole = 8 + size_t(size) + (size & 1);
        if (size < 4 || whole > chunks.size() - at)
            break;  // the reader stores whole chunks only
        out.Bytes(chunks.data() + at, 8);
        out.U32(id);
        out.Bytes(chunks.data() + at + 12, whole - 12);
        at += whole;
    }
}

// The list's records: per cue what the file kept for it, "ltxt", "labl" and, with a
// note, "note".
template <class O>
void PutAdtlRecords(O& out, const CueTailRequest& req)
{
    // The list's own texts are cut as they always were; what another program stored in
    // the file is written back whole. An empty label is written as "Cue <number>".
    for (uint32_t j = 0; j < uint32_t(req.Count); ++j) {
        const CUEARRAY& c = RecordOf(req, j);
        bool whole = false;
        const CueKeptData& kept = KeptOf(req, j, c, whole);
        const size_t maxText = whole ? std::string::npos : size_t(255);
        uint32_t length = j < uint32_t(req.ListCount)
                              ? uint32_t(ToFileRate(c.NumberOfSamples, req.ListRate, req.FileRate))
                              : uint32_t(c.NumberOfSamples);
        // Kept records first: a later record of the same kind wins when the file is read.
        PutKeptChunks(out, kept.Chunks(), j + 1);
        const size_t rest = std::max<size_t>(kept.LtxtTail().size(), 8);
        out.U32(FourCC("ltxt"));
        out.U32(uint32_t(12 + rest));
        out.U32(j + 1);
        out.U32(length);
        out.U32(MakeFourCC(c.Type));
        out.Bytes(kept.LtxtTail().data(), kept.LtxtTail().size());
        out.Zeros(rest - kept.LtxtTail().size() + rest % 2);
        if (c.Label.empty()) {
            const MadeLabel made(j + 1);
            PutText(out, FourCC("labl"), j + 1, made.Text, made.Size);
        } else {
            PutText(out, FourCC("labl"), j + 1, c.Label.data(), std::min(c.Label.size(), maxText));
        }
        if (!c.Description.empty())
            PutText(out, FourCC("note"), j + 1, c.Description.data(), std::min(c.Description.size(), maxText));
    }
}

}  // namespace

CueTailSize MeasureCueChunks(const CueTailRequest& req)
{
    Count records;
    PutAdtlRecords(records, req);
    CueTailSize size;
    size.CueChunk = uint64_t(uint32_t(req.Count)) * 24 + 4;
    size.List = 4 + uint64_t(records.N);
    size.Bytes = (req.PadFirst ? 1 : 0) + 8 + size.CueChunk + 8 + size.List;
    return size;
}

ByteBlock BuildCueChunks(const CueTailRequest& req, const CueTailSize* measured)
{
    const uint32_t n = uint32_t(req.Count);
    const CueTailSize size = measured ? *measured : MeasureCueChunks(req);
    // Sizes that do not fit their fields, or records that do not fill the block exactly,
    // give no block: the write is refused rather than laid out wrong.
    if (size.CueChunk > UINT32_MAX || size.List > UINT32_MAX)
        return {};
    ByteBlock block;
    block.Size = size_t(size.Bytes);
    block.Data = std::make_unique_for_overwrite<char[]>(block.Size);
    Out out{block.Data.get(), block.Data.get() + block.Size};
    if (req.PadFirst)
        out.Zeros(1);
    out.U32(FourCC("cue "));
    out.U32(uint32_t(size.CueChunk));
    out.U32(n);
    for (uint32_t i = 0; i < n; ++i) {
        const CUEARRAY& c = RecordOf(req, i);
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
    out.U32(uint32_t(size.List));
    out.U32(FourCC("adtl"));
    PutAdtlRecords(out, req);
    if (out.Overflow || out.P != out.End)
        return {};
    return block;
}
