#include "riff/wav_cue_layout.h"

#include <algorithm>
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
void PutText(Out& out, uint32_t id, uint32_t name, const char* text, size_t length)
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

ByteBlock BuildCueChunks(const CueTailRequest& req, std::string_view following)
{
    const auto& cues = *req.Cues;
    const uint32_t n = uint32_t(req.Count);
    // The list's own texts are cut as they always were; what another program stored in
    // the file is written back whole. An empty label is written as "Cue <number>".
    auto maxText = [&](uint32_t j) { return j < uint32_t(req.ListCount) ? size_t(255) : std::string::npos; };
    std::vector<std::string> madeLabels(n);
    size_t listSize = 4;
    for (uint32_t j = 0; j < n; ++j) {
        const CUEARRAY& c = cues[j];
        if (c.Label.empty())
            madeLabels[j] = "Cue " + std::to_string(j + 1);
        const std::string& label = c.Label.empty() ? madeLabels[j] : c.Label;
        listSize += 28 + 12 + TextSize(std::min(label.size(), maxText(j)));
        if (!c.Description.empty())
            listSize += 12 + TextSize(std::min(c.Description.size(), maxText(j)));
    }

    ByteBlock block;
    block.Size = (req.PadFirst ? 1 : 0) + 12 + size_t(n) * 24 + 8 + listSize + following.size();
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
    for (uint32_t j = 0; j < n; ++j) {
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
    out.Bytes(following.data(), following.size());
    return block;
}

std::string OtherTailChunks(std::string_view oldTail)
{
    std::string kept;
    ByteCursor cursor{reinterpret_cast<const unsigned char*>(oldTail.data()), int64_t(oldTail.size()), 0};
    ChunkWalk<ByteCursor> walk(cursor, cursor.Size);
    ChunkInfo ck;
    while (walk.Next(ck)) {
        if (!IsChunkId(ck.ckid) || ck.DataEnd() > cursor.Size)
            break;
        bool adtl = IsListId(ck.ckid) && ck.cksize >= 4 &&
                    LoadU32(cursor.Data + ck.dwDataOffset) == FourCC("adtl");
        if (ck.ckid != FourCC("cue ") && !adtl) {
            kept.append(oldTail.substr(size_t(ck.HeaderPosition()), size_t(ck.cksize) + 8));
            if (ck.cksize % 2)
                kept.push_back('\0');
        }
        if (!walk.Skip(ck))
            break;
    }
    return kept;
}
