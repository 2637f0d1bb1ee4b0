/*
 * Encodes a stretch of PCM audio from a RIFF file as a FLAC stream into a ByteSink. WriteFlacTrack
 * turns away what FlacCanHold rejects, builds the metadata blocks, sets up the encoder, then
 * reads, unpacks and encodes block by block. The encoder reaches the sink through three callbacks;
 * it needs Seek and Tell because finish goes back to fill in the header and the seek table.
 * Nothing here commits the file, which is left to the caller.
 */
#include "split/track_writer.h"

#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/text_encoding.h"

namespace {
struct EncoderDeleter {
    void operator()(FLAC__StreamEncoder* e) const { FLAC__stream_encoder_delete(e); }
};
struct MetadataDeleter {
    void operator()(FLAC__StreamMetadata* m) const { FLAC__metadata_object_delete(m); }
};
using Metadata = std::unique_ptr<FLAC__StreamMetadata, MetadataDeleter>;

// client is the ByteSink pointer given to init_stream. A false from the sink becomes a fatal
// error, which makes the encoder call in progress fail.
FLAC__StreamEncoderWriteStatus WriteBytes(const FLAC__StreamEncoder*, const FLAC__byte buffer[], size_t bytes,
                                          uint32_t, uint32_t, void* client)
{
    return static_cast<ByteSink*>(client)->Write(buffer, bytes) ? FLAC__STREAM_ENCODER_WRITE_STATUS_OK
                                                                : FLAC__STREAM_ENCODER_WRITE_STATUS_FATAL_ERROR;
}
FLAC__StreamEncoderSeekStatus SeekTo(const FLAC__StreamEncoder*, FLAC__uint64 offset, void* client)
{
    return static_cast<ByteSink*>(client)->Seek(int64_t(offset)) ? FLAC__STREAM_ENCODER_SEEK_STATUS_OK
                                                                 : FLAC__STREAM_ENCODER_SEEK_STATUS_ERROR;
}
FLAC__StreamEncoderTellStatus TellWhere(const FLAC__StreamEncoder*, FLAC__uint64* offset, void* client)
{
    *offset = FLAC__uint64(static_cast<ByteSink*>(client)->Tell());
    return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}

// Vorbis comments are UTF-8; stored text that is not is read as Windows-1252.
void AddComment(FLAC__StreamMetadata* block, const char* name, const std::string& value)
{
    // An empty value leaves its field out, which is how Comments drops a number or total of 0.
    if (value.empty())
        return;
    const std::string text = EncodeUtf8(DecodeStoredText(value));
    FLAC__StreamMetadata_VorbisComment_Entry entry;
    // The first call allocates the entry; false for copy then hands that memory to the block,
    // which frees it with its other comments.
    if (FLAC__metadata_object_vorbiscomment_entry_from_name_value_pair(&entry, name, text.c_str()))
        FLAC__metadata_object_vorbiscomment_append_comment(block, entry, false);
}

Metadata Comments(const TrackTags& tags)
{
    Metadata block(FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT));
    if (!block)
        return block;
    AddComment(block.get(), "TITLE", tags.Title);
    AddComment(block.get(), "ARTIST", tags.Artist);
    AddComment(block.get(), "ALBUM", tags.Album);
    AddComment(block.get(), "TRACKNUMBER", tags.Number > 0 ? std::to_string(tags.Number) : "");
    AddComment(block.get(), "TRACKTOTAL", tags.Total > 0 ? std::to_string(tags.Total) : "");
    AddComment(block.get(), "DATE", tags.Date);
    AddComment(block.get(), "COMMENT", tags.Comment);
    return block;
}

// Samples of the stored width as the signed integers FLAC takes.
struct SampleUnpacker {
    int Bytes = 2;  // per sample as stored
    int Shift = 0;  // the unused low bits of a wider container
    void Unpack(const unsigned char* in, size_t samples, FLAC__int32* out) const
    {
        // Samples are little-endian and, beyond one byte, signed with the valid bits at the top of
        // the container. Those cases extend the sign to 32 bits and shift out the unused low bits.
        switch (Bytes) {
        case 1:
            // 8-bit WAV samples are unsigned with silence at 128, so 0 becomes -128 and 255
            // becomes 127.
            for (size_t i = 0; i < samples; ++i)
                out[i] = FLAC__int32(in[i]) - 128;
            return;
        case 2:
            for (size_t i = 0; i < samples; ++i, in += 2)
                out[i] = int16_t(uint16_t(in[0] | in[1] << 8)) >> Shift;
            return;
        case 3:
            // The three bytes go to the top of an int32_t so that the right shift copies the sign:
            // FF FF FF becomes 0xFFFFFF00 and then -1. With 20 valid bits Shift is 4 and the whole
            // shift 12.
            for (size_t i = 0; i < samples; ++i, in += 3)
                out[i] = int32_t(uint32_t(in[0]) << 8 | uint32_t(in[1]) << 16 | uint32_t(in[2]) << 24) >> (8 + Shift);
            return;
        default:
            for (size_t i = 0; i < samples; ++i, in += 4)
                out[i] = int32_t(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 |
                                 uint32_t(in[3]) << 24) >> Shift;
            return;
        }
    }
};
}  // namespace

bool FlacCanHold(const WavFormat& format)
{
    // max avoids a division by zero when there are no channels; the channel test below then
    // refuses the format. A stereo frame of 6 bytes gives 24 container bits.
    const int containerBits = format.FrameBytes() / std::max<int>(format.nChannels, 1) * 8;
    return format.EffectiveTag() == 1 && format.ValidBits() >= 4 && format.ValidBits() <= 24 &&
           containerBits >= 8 && containerBits <= 32 && format.nChannels >= 1 && format.nChannels <= 8;
}

TrackWriteResult WriteFlacTrack(RiffFile& source, const SourceAudio& audio, int64_t begin, int64_t frames,
                                const TrackTags& tags, int level, ByteSink& sink, const CopyControl& control)
{
    const WavFormat& f = audio.Format;
    if (!FlacCanHold(f))
        return {TrackWriteStatus::Refused, "FLAC holds integer samples of 4 to 24 bits and up to 8 channels"};
    std::unique_ptr<FLAC__StreamEncoder, EncoderDeleter> enc(FLAC__stream_encoder_new());
    Metadata comments = Comments(tags);
    Metadata seekTable(FLAC__metadata_object_new(FLAC__METADATA_TYPE_SEEKTABLE));
    Metadata padding(FLAC__metadata_object_new(FLAC__METADATA_TYPE_PADDING));
    if (!enc || !comments || !seekTable || !padding)
        return {TrackWriteStatus::WriteError, "out of memory"};
    padding->length = 4096;  // room to edit the tags later without rewriting the file
    // A seek point every ten seconds, so that players can jump in the track.
    FLAC__metadata_object_seektable_template_append_spaced_points_by_samples(seekTable.get(), f.nSamplesPerSec * 10,
                                                                            FLAC__uint64(frames));
    FLAC__metadata_object_seektable_template_sort(seekTable.get(), true);
    // The encoder works on these objects through the pointers until finish, so their owners must
    // stay alive until then.
    FLAC__StreamMetadata* blocks[3] = {comments.get(), seekTable.get(), padding.get()};
    FLAC__stream_encoder_set_channels(enc.get(), f.nChannels);
    FLAC__stream_encoder_set_bits_per_sample(enc.get(), f.ValidBits());
    FLAC__stream_encoder_set_sample_rate(enc.get(), f.nSamplesPerSec);
    FLAC__stream_encoder_set_compression_level(enc.get(), uint32_t(std::clamp(level, 0, 8)));
    FLAC__stream_encoder_set_total_samples_estimate(enc.get(), FLAC__uint64(frames));
    FLAC__stream_encoder_set_metadata(enc.get(), blocks, 3);
    const FLAC__StreamEncoderInitStatus init =
        FLAC__stream_encoder_init_stream(enc.get(), WriteBytes, SeekTo, TellWhere, nullptr, &sink);
    if (init != FLAC__STREAM_ENCODER_INIT_STATUS_OK)
        return {TrackWriteStatus::Refused, FLAC__StreamEncoderInitStatusString[init]};

    const int channels = f.nChannels;
    // For 20-bit stereo in 6-byte frames this gives 3 bytes a sample and a shift of 24 - 20 = 4.
    SampleUnpacker unpack{audio.FrameBytes / channels, audio.FrameBytes / channels * 8 - f.ValidBits()};
    if (unpack.Bytes == 1)
        unpack.Shift = 0;
    // Whole frames only, and at least one, so the loop moves on even if a frame is larger than the
    // copy block.
    const int64_t perBlock = std::max<int64_t>(int64_t(CopyBlockBytes) / audio.FrameBytes, 1);
    std::vector<unsigned char> raw(size_t(perBlock * audio.FrameBytes));
    std::vector<FLAC__int32> samples(size_t(perBlock * channels));
    if (!source.Seek(audio.DataOffset + begin * audio.FrameBytes))
        return {TrackWriteStatus::ReadError, {}};
    for (int64_t done = 0; done < frames;) {
        // Looked at once a block, so a cancel takes effect only after the block in hand.
        if (control.Cancel && control.Cancel->load(std::memory_order_relaxed))
            return {TrackWriteStatus::Cancelled, {}};
        const int64_t n = std::min(perBlock, frames - done);
        if (!ReadExactly(source, raw.data(), size_t(n * audio.FrameBytes)))
            return {TrackWriteStatus::ReadError, {}};
        unpack.Unpack(raw.data(), size_t(n * channels), samples.data());
        // The count is per channel, not the values in the array: n stereo frames hold 2n values.
        if (!FLAC__stream_encoder_process_interleaved(enc.get(), samples.data(), uint32_t(n)))
            return {TrackWriteStatus::WriteError,
                    FLAC__StreamEncoderStateString[FLAC__stream_encoder_get_state(enc.get())]};
        done += n;
        if (control.Progress)
            control.Progress(done);
    }
    // finish encodes the last partial block and rewrites the header with the true totals, so it
    // can still fail through the sink after every block was taken. With frames 0 it completes a
    // stream without audio.
    if (!FLAC__stream_encoder_finish(enc.get()))
        return {TrackWriteStatus::WriteError,
                FLAC__StreamEncoderStateString[FLAC__stream_encoder_get_state(enc.get())]};
    return {};
}
