/*
 * Takes from a WAV file what splitting and joining need, and tells whether two files share a
 * format. ReadSourceAudio locates the header, works out how many whole frames are really present,
 * then walks the chunks and keeps the format and metadata bytes; ReadChunkBody loads them and
 * ParseInfo picks the INFO texts apart. Trouble is told through Ok and Error in the result.
 */
#include "split/source_audio.h"

#include <algorithm>

#include "riff/riff_file.h"
#include "riff/wav_header.h"

namespace {
constexpr int64_t MaxMetadataChunk = 16 << 20;  // bext and INFO larger than this are not copied

bool ReadChunkBody(RiffFile& file, const ChunkInfo& ck, std::string& out)
{
    // The size comes from the file, so it is checked before memory is taken for it; exactly 16 MiB
    // still passes.
    if (int64_t(ck.cksize) > MaxMetadataChunk)
        return false;
    out.resize(size_t(ck.cksize));
    return file.Seek(ck.dwDataOffset) && ReadExactly(file, out.data(), out.size());
}

// The sub-chunks of a LIST/INFO body; texts end at their first zero byte.
void ParseInfo(const std::string& body, std::vector<std::pair<uint32_t, std::string>>& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(body.data());
    size_t at = 4;  // behind "INFO"
    // Eight bytes hold a sub-chunk's identifier and size; having them here also keeps the
    // subtraction below from wrapping around.
    while (at + 8 <= body.size()) {
        const uint32_t id = LoadU32(p + at);
        const size_t size = LoadU32(p + at + 4);
        if (!IsChunkId(id) || size > body.size() - at - 8)
            break;
        std::string text = body.substr(at + 8, size);
        // Without a zero byte find gives npos, and the minimum keeps the whole text.
        text.resize(std::min(text.find('\0'), text.size()));
        out.emplace_back(id, std::move(text));
        // An odd body is followed by a pad byte its size does not count: size 5 moves on by 8 + 5
        // + 1 = 14.
        at += 8 + size + (size & 1);
    }
}
}  // namespace

std::string SourceAudio::InfoText(uint32_t id) const
{
    for (const auto& [key, text] : Info)
        if (key == id)
            return text;
    return {};
}

SourceAudio ReadSourceAudio(RiffFile& file)
{
    SourceAudio s;
    const int64_t length = file.Length();
    const WavHeader h = LocateWavHeader(file, length);
    if (!h.Ok() || !h.Format.IsPcmOrFloat() || h.Format.FrameBytes() <= 0) {
        s.Error = h.Ok() || h.Status == WavHeaderStatus::NotPcmOrFloat ? "it holds no PCM or float audio"
                                                                        : "it is not a WAV file";
        return s;
    }
    s.Format = h.Format;
    s.FrameBytes = h.Format.FrameBytes();
    s.DataOffset = h.Data.dwDataOffset;
    // The chunk may promise more than the file holds: with cksize 1000, data at 44 and a length of
    // 444, only 400 bytes count, or 100 frames of 4 bytes. The division drops an incomplete last
    // frame.
    const int64_t bytes = std::min<int64_t>(int64_t(h.Data.cksize), std::max<int64_t>(length - s.DataOffset, 0));
    s.Frames = bytes / s.FrameBytes;
    // The chunks of the form, for the format's bytes and the metadata to copy.
    if (!file.Seek(h.Riff.dwDataOffset + 4)) {
        s.Error = "it cannot be read";
        return s;
    }
    ChunkWalk<RiffFile> walk(file, std::max<int64_t>(int64_t(h.Riff.cksize) - 4, 0), h.SizeTable());
    ChunkInfo ck;
    while (walk.Next(ck)) {
        std::string body;
        // The first usable chunk of each kind wins; the emptiness tests keep later ones from
        // replacing it.
        if (ck.ckid == FourCC("fmt ") && s.FmtBody.empty() && ReadChunkBody(file, ck, body))
            s.FmtBody = std::move(body);
        else if (ck.ckid == FourCC("bext") && s.Bext.empty() && ReadChunkBody(file, ck, body))
            s.Bext = std::move(body);
        else if (ck.ckid == FourCC("LIST") && s.Info.empty() && ck.cksize >= 4 && ReadChunkBody(file, ck, body) &&
                 body.compare(0, 4, "INFO") == 0)
            ParseInfo(body, s.Info);
        if (ck.ckid == FourCC("data") || !walk.Skip(ck))
            break;
    }
    if (s.FmtBody.empty()) {
        s.Error = "its format chunk cannot be read";
        return s;
    }
    s.Ok = true;
    return s;
}

std::string DescribeFormat(const WavFormat& f)
{
    std::string text = std::to_string(f.nSamplesPerSec) + " Hz, " + std::to_string(f.ValidBits()) + " bits, " +
                       std::to_string(f.nChannels) + (f.nChannels == 1 ? " channel" : " channels");
    if (f.EffectiveTag() == 3)
        text += ", float";
    return text;
}

bool SameAudioFormat(const WavFormat& a, const WavFormat& b)
{
    return a.EffectiveTag() == b.EffectiveTag() && a.nSamplesPerSec == b.nSamplesPerSec &&
           a.nChannels == b.nChannels && a.wBitsPerSample == b.wBitsPerSample && a.FrameBytes() == b.FrameBytes() &&
           a.ValidBits() == b.ValidBits();
}
