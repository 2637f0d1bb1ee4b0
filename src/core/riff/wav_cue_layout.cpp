#include "riff/wav_cue_layout.h"

#include "riff/riff_chunks.h"
#include "riff/wav_cue_reader.h"

namespace {

void PutU32(std::string& out, uint32_t v)
{
    char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.append(b, 4);
}

void PutId(std::string& out, uint32_t fourcc) { PutU32(out, fourcc); }

void SetU32(std::string& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = char(v >> (8 * i));
}

// "labl" or "note": identifier, text, zero byte, zero fill to an even size.
void PutText(std::string& out, uint32_t id, uint32_t name, const std::string& text, size_t maxLength)
{
    size_t length = std::min(text.size(), maxLength);
    size_t t = (length + 2) & ~size_t(1);
    PutId(out, id);
    PutU32(out, uint32_t(t + 4));
    PutU32(out, name);
    out.append(text, 0, length);
    out.append(t - length, '\0');
}

bool IsChunkId(uint32_t id)
{
    for (int i = 0; i < 4; ++i) {
        unsigned char c = (id >> (8 * i)) & 0xFF;
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}

}  // namespace

int64_t ToFileRate(int64_t value, int32_t listRate, uint32_t fileRate)
{
    if (listRate <= 0 || fileRate == 0 || uint32_t(listRate) == fileRate)
        return value;
    return value * int64_t(fileRate) / listRate;
}

std::string BuildCueChunks(const CueTailRequest& req)
{
    const auto& cues = *req.Cues;
    const uint32_t n = uint32_t(req.Count);
    std::string out;
    out.reserve(size_t(n) * 80 + 32);
    if (req.PadFirst)
        out.push_back('\0');

    PutId(out, FourCC("cue "));
    PutU32(out, n * 24 + 4);
    PutU32(out, n);
    for (uint32_t i = 0; i < n; ++i) {
        const CUEARRAY& c = cues[i];
        uint32_t pos = i < uint32_t(req.ListCount) ? uint32_t(ToFileRate(c.SampleOffset, req.ListRate, req.FileRate))
                                                   : uint32_t(c.SampleOffset);
        PutU32(out, i + 1);
        PutU32(out, pos);
        PutId(out, FourCC("data"));
        PutU32(out, 0);
        PutU32(out, 0);
        PutU32(out, pos);
    }

    const size_t list = out.size();
    PutId(out, FourCC("LIST"));
    PutU32(out, 0);  // set below, from what was written
    PutId(out, FourCC("adtl"));
    for (uint32_t j = 0; j < n; ++j) {
        const CUEARRAY& c = cues[j];
        const bool own = j < uint32_t(req.ListCount);
        uint32_t length = own ? uint32_t(ToFileRate(c.NumberOfSamples, req.ListRate, req.FileRate))
                              : uint32_t(c.NumberOfSamples);
        PutId(out, FourCC("ltxt"));
        PutU32(out, 20);
        PutU32(out, j + 1);
        PutU32(out, length);
        PutU32(out, MakeFourCC(c.Type));
        PutU32(out, 0);
        PutU32(out, 0);
        // The list's own texts are cut as they always were; what another program stored
        // in the file is written back whole.
        const size_t maxText = own ? 255 : std::string::npos;
        PutText(out, FourCC("labl"), j + 1, c.Label.empty() ? "Cue " + std::to_string(j + 1) : c.Label, maxText);
        if (!c.Description.empty())
            PutText(out, FourCC("note"), j + 1, c.Description, maxText);
    }
    SetU32(out, list + 4, uint32_t(out.size() - list - 8));
    return out;
}

std::string OtherTailChunks(const std::string& oldTail)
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
            kept.append(oldTail, size_t(ck.HeaderPosition()), size_t(ck.cksize) + 8);
            if (ck.cksize % 2)
                kept.push_back('\0');
        }
        if (!walk.Skip(ck))
            break;
    }
    return kept;
}
