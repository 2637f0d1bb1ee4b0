/*
 * Turns a stretch of the source's frames into a complete WAV stream. WriteWavTrack has LayOutWav
 * build in memory what stands before and after the samples, writes the header, lets CopyFrames
 * stream the audio in blocks and ends with the tail. The sizes come from the frame count
 * beforehand, so the sink is written strictly forward and no header is patched afterwards.
 * TrackWavMetadata prepares the bext, INFO and cues that such a layout takes.
 */
#include "split/track_writer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "riff/wav_cue_layout.h"

namespace {
bool CancelRequested(const CopyControl& c) { return c.Cancel && c.Cancel->load(std::memory_order_relaxed); }

// The size field holds the body's own length; the pad byte that keeps the next chunk on an even
// offset is not counted. A 5-byte body says 5 and takes 14 bytes.
void AppendChunk(std::string& out, const char* id, const std::string& body)
{
    out += id;
    AppendLe(out, body.size(), 4);
    out += body;
    if (body.size() % 2)
        out += '\0';
}

// Each text's size counts its terminating zero but not the pad: "abc" says 4 and needs no pad,
// "ab" says 3 and gets one.
std::string InfoBody(const std::vector<std::pair<uint32_t, std::string>>& info)
{
    std::string body = "INFO";
    for (const auto& [id, text] : info) {
        AppendLe(body, id, 4);
        AppendLe(body, text.size() + 1, 4);
        body += text;
        body += '\0';
        if ((text.size() + 1) % 2)
            body += '\0';
    }
    return body;
}

// An empty text changes nothing, so a value from the source survives it. Only the first entry with
// the id is looked at.
void SetInfo(std::vector<std::pair<uint32_t, std::string>>& info, uint32_t id, const std::string& text, bool replace)
{
    if (text.empty())
        return;
    for (auto& [key, value] : info)
        if (key == id) {
            if (replace)
                value = text;
            return;
        }
    info.emplace_back(id, text);
}

// The parts of a bext chunk a track changes (EBU Tech 3285).
constexpr size_t BextDescription = 256;
// 338: description, originator, originator reference, date and time stand in front.
constexpr size_t BextTimeReference = 256 + 32 + 32 + 10 + 8;
}  // namespace

TrackWriteResult CopyFrames(RiffFile& source, const SourceAudio& audio, int64_t first, int64_t count, ByteSink& sink,
                            const CopyControl& control, int64_t progressBase)
{
    // Whole frames only: 6-byte frames give 174762 a block, 1048572 bytes. A frame larger than a
    // block still goes through, one at a time.
    const int64_t perBlock = std::max<int64_t>(int64_t(CopyBlockBytes) / audio.FrameBytes, 1);
    std::vector<char> buffer(size_t(std::min(perBlock, std::max<int64_t>(count, 1)) * audio.FrameBytes));
    if (!source.Seek(audio.DataOffset + first * audio.FrameBytes))
        return {TrackWriteStatus::ReadError, {}};
    // Cancel is checked before each block, so blocks already written stay in the sink. A count of
    // 0 copies nothing and succeeds.
    for (int64_t done = 0; done < count;) {
        if (CancelRequested(control))
            return {TrackWriteStatus::Cancelled, {}};
        const int64_t frames = std::min(perBlock, count - done);
        const size_t bytes = size_t(frames * audio.FrameBytes);
        if (!ReadExactly(source, buffer.data(), bytes))
            return {TrackWriteStatus::ReadError, {}};
        if (!sink.Write(buffer.data(), bytes))
            return {TrackWriteStatus::WriteError, {}};
        done += frames;
        if (control.Progress)
            control.Progress(progressBase + done);
    }
    return {};
}

WavLayout LayOutWav(const std::string& fmtBody, const TrackFileMetadata& metadata, uint64_t dataBytes, uint32_t rate)
{
    WavLayout layout;
    std::string chunks;
    AppendChunk(chunks, "fmt ", fmtBody);
    if (!metadata.Bext.empty())
        AppendChunk(chunks, "bext", metadata.Bext);
    if (!metadata.Info.empty())
        AppendChunk(chunks, "LIST", InfoBody(metadata.Info));
    const bool odd = dataBytes % 2 == 1;
    if (!metadata.Cues.empty()) {
        CueTailRequest req;
        req.Cues = &metadata.Cues;
        req.Count = int32_t(metadata.Cues.size());
        req.ListCount = req.Count;
        req.ListRate = int32_t(rate);
        req.FileRate = rate;
        // After an odd number of data bytes the pad has to come before the cue chunk, so it is
        // part of the same block.
        req.PadFirst = odd;
        const ByteBlock block = BuildCueChunks(req);
        // Ok is still false here, which WriteWavTrack reports as Refused.
        if (!block.Data)
            return layout;
        layout.Tail.assign(block.View());
    } else if (odd) {
        layout.Tail.assign(1, '\0');
    }
    const uint64_t ds64 = 8 + 28;
    // Counts all that follows the size field: "WAVE", the chunks, the data header, the samples and
    // the tail. A 16-byte format body and 1000 data bytes give 4 + 24 + 8 + 1000 = 1036.
    const uint64_t riffSize = 4 + chunks.size() + 8 + dataBytes + layout.Tail.size();
    std::string& h = layout.Header;
    if (riffSize <= UINT32_MAX) {
        h = "RIFF" + LeBytes(riffSize, 4) + "WAVE";
    } else {
        // Sizes past 32 bits live in ds64; the fields that cannot hold them say 0xFFFFFFFF.
        h = "RF64" + LeBytes(0xFFFFFFFFu, 4) + "WAVE" + "ds64" + LeBytes(28, 4);
        // The ds64 chunk lies inside the file too, so its 36 bytes join the size.
        AppendLe(h, riffSize + ds64, 8);
        AppendLe(h, dataBytes, 8);
        const auto* fmt = reinterpret_cast<const unsigned char*>(fmtBody.data());
        // The block align is at offset 12 of the format body; without it the sample count is
        // written as 0.
        const uint32_t blockAlign = fmtBody.size() >= 14 ? LoadU16(fmt + 12) : 0;
        AppendLe(h, blockAlign ? dataBytes / blockAlign : 0, 8);
        AppendLe(h, 0, 4);
    }
    h += chunks;
    h += "data";
    // The form decides, not the data size alone: 4294967290 data bytes fit 32 bits, but the chunks
    // around them can push the file into RF64, whose real size is then in ds64.
    AppendLe(h, dataBytes <= UINT32_MAX && h.compare(0, 4, "RIFF") == 0 ? dataBytes : 0xFFFFFFFFu, 4);
    layout.Ok = true;
    return layout;
}

TrackFileMetadata TrackWavMetadata(const SourceAudio& audio, int64_t begin, const TrackTags& tags,
                                   std::vector<CUEARRAY> cues)
{
    TrackFileMetadata m;
    m.Bext = audio.Bext;
    // A bext under 346 bytes has no complete time reference and is passed on unchanged.
    if (m.Bext.size() >= BextTimeReference + 8) {
        std::memset(m.Bext.data(), 0, BextDescription);
        std::memcpy(m.Bext.data(), tags.Title.data(), std::min(tags.Title.size(), BextDescription));
        const auto* p = reinterpret_cast<const unsigned char*>(m.Bext.data()) + BextTimeReference;
        // The reference counts samples, so a source at 1000 and a track beginning at frame 44100
        // give 45100.
        const uint64_t moved = LoadU64(p) + uint64_t(begin);
        for (int i = 0; i < 8; ++i)
            m.Bext[BextTimeReference + size_t(i)] = char(moved >> (8 * i));
    }
    m.Info = audio.Info;
    SetInfo(m.Info, FourCC("INAM"), tags.Title, true);
    SetInfo(m.Info, FourCC("ITRK"), std::to_string(tags.Number), true);
    SetInfo(m.Info, FourCC("IPRD"), tags.Album, false);
    SetInfo(m.Info, FourCC("IART"), tags.Artist, false);
    m.Cues = std::move(cues);
    return m;
}

// A refusal comes before the first write. After a later failure or a cancel the sink already holds
// a header promising the full length, so its content is unusable.
TrackWriteResult WriteWavTrack(RiffFile& source, const SourceAudio& audio, int64_t begin, int64_t frames,
                               const TrackFileMetadata& metadata, ByteSink& sink, const CopyControl& control)
{
    const uint64_t dataBytes = uint64_t(frames) * uint64_t(audio.FrameBytes);
    const WavLayout layout = LayOutWav(audio.FmtBody, metadata, dataBytes, audio.Format.nSamplesPerSec);
    if (!layout.Ok)
        return {TrackWriteStatus::Refused, "its cues do not fit a cue chunk"};
    if (!sink.Write(layout.Header.data(), layout.Header.size()))
        return {TrackWriteStatus::WriteError, {}};
    TrackWriteResult r = CopyFrames(source, audio, begin, frames, sink, control);
    if (r.Status != TrackWriteStatus::Ok)
        return r;
    if (!layout.Tail.empty() && !sink.Write(layout.Tail.data(), layout.Tail.size()))
        return {TrackWriteStatus::WriteError, {}};
    return {};
}
