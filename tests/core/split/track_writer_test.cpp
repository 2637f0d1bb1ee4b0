/*
 * Writes single tracks as WAV and FLAC into memory and reads them back to see that samples, cues
 * and tags arrive. Source builds and parses a WAV file, WriteWavTrack or WriteFlacTrack copies a
 * stretch of it into a MemorySink, and the bytes then go to the program's own reader or to
 * libFLAC's decoder. Begin and length are given to the writers in frames, so offsets into the raw
 * samples are those times the frame size.
 */
#include "split/track_writer.h"

#include <FLAC/stream_decoder.h>
#include <gtest/gtest.h>

#include "riff/memory_files.h"
#include "riff/wav_cue_reader.h"
#include "riff/wav_header.h"
#include "wav_builder.h"

namespace {
// Overwrites at Pos and grows as needed, so a writer may seek back and fill in earlier bytes. A
// gap left by seeking past the end reads as zeros.
class MemorySink : public ByteSink {
public:
    std::string Bytes;
    int64_t Pos = 0;
    int64_t FailAfter = -1;  // bytes taken before writes fail (a full disk)
    bool Write(const void* b, size_t n) override
    {
        // The limit applies to the end position of the write; a failing write stores nothing, not
        // even the part that would fit.
        if (FailAfter >= 0 && Pos + int64_t(n) > FailAfter)
            return false;
        if (Bytes.size() < size_t(Pos) + n)
            Bytes.resize(size_t(Pos) + n);
        Bytes.replace(size_t(Pos), n, static_cast<const char*>(b), n);
        Pos += int64_t(n);
        return true;
    }
    bool Seek(int64_t p) override { return (Pos = p), true; }
    int64_t Tell() const override { return Pos; }
};

std::string Bext(uint64_t timeReference)
{
    // 602 bytes is the fixed part of a Broadcast Wave bext chunk: the description is at 0, the
    // date at 320 and the 64-bit time reference, a sample count, at 338.
    std::string b(602, '\0');
    b.replace(0, 8, "Old desc");
    b.replace(320, 10, "2024-05-06");
    b.replace(338, 8, U64(timeReference));
    return b;
}

// File is opened from Files, so Files is declared first and destroyed last. Samples keeps the raw
// data for comparison.
struct Source {
    MemoryFileSystem Files;
    std::unique_ptr<RiffFile> File;
    SourceAudio Audio;
    std::string Samples;
    explicit Source(const std::string& fmt, size_t dataBytes, const std::string& front = "")
    {
        Samples = SampleBytes(dataBytes);
        Files.Put("src.wav", Riff(fmt + front + Chunk("data", Samples)));
        File = Files.OpenRead("src.wav");
        Audio = ReadSourceAudio(*File);
    }
};

// The file a sink holds, read back by the program's own reader.
WavReadResult ReadBack(const std::string& bytes, std::vector<CUEARRAY>& cues)
{
    MemoryFileSystem files;
    files.Put("t.wav", bytes);
    return ReadWavCues(files, "t.wav", cues, 0, false, WavReadOptions{});
}
}  // namespace

TEST(WavTrack, SamplesCuesAndMetadataOfTheTrack)
{
    const std::string info = ListChunk("INFO", Chunk("INAM", std::string("Side A\0", 7)) + Chunk("ICMT", "kept"));
    Source src(FmtChunk(1, 2, 44100, 16), 4 * 1000, Chunk("bext", Bext(1000000)) + info);
    ASSERT_TRUE(src.Audio.Ok) << src.Audio.Error;
    EXPECT_EQ(src.Audio.InfoText(FourCC("ICMT")), "kept");
    CUEARRAY solo;
    // Cue positions handed to the writer count from the track's start, so this is frame 350 of the
    // source.
    solo.SampleOffset = 50;
    solo.Label = "Solo";
    solo.Type = "rgn";
    const TrackTags tags{"Song", "Band", "Album", "", "", 2, 5};
    MemorySink sink;
    const TrackWriteResult r = WriteWavTrack(*src.File, src.Audio, 300, 200,
                                             TrackWavMetadata(src.Audio, 300, tags, {solo}), sink, {});
    ASSERT_EQ(r.Status, TrackWriteStatus::Ok);

    std::vector<CUEARRAY> cues;
    const WavReadResult read = ReadBack(sink.Bytes, cues);
    ASSERT_TRUE(read.Ok());
    ASSERT_EQ(read.Count, 1);
    EXPECT_EQ(cues[0].SampleOffset, 50);
    EXPECT_EQ(cues[0].Label, "Solo");
    // 300 frames of 4 bytes give offset 1200, and 200 frames give 800 bytes.
    EXPECT_EQ(sink.Bytes.substr(size_t(read.Layout.DataStart), 800), src.Samples.substr(1200, 800));

    MemoryFileSystem files;
    files.Put("t.wav", sink.Bytes);
    auto t = files.OpenRead("t.wav");
    const SourceAudio out = ReadSourceAudio(*t);
    EXPECT_EQ(out.FmtBody, src.Audio.FmtBody);
    EXPECT_EQ(out.Frames, 200);
    // The track's title replaces 'Side A', while ICMT keeps the source's text because the tags
    // bring no comment of their own.
    EXPECT_EQ(out.InfoText(FourCC("INAM")), "Song");
    EXPECT_EQ(out.InfoText(FourCC("ITRK")), "2");
    EXPECT_EQ(out.InfoText(FourCC("ICMT")), "kept");
    EXPECT_EQ(out.InfoText(FourCC("IART")), "Band");
    ASSERT_EQ(out.Bext.size(), 602u);
    // The zero after Song matters: without it the rest of the longer 'Old desc' would show behind
    // the new title.
    EXPECT_EQ(out.Bext.substr(0, 5), std::string("Song\0", 5));
    // The time reference moves on by the track's begin: 1000000 + 300.
    EXPECT_EQ(LoadU64(reinterpret_cast<const unsigned char*>(out.Bext.data()) + 338), 1000300u);
}

TEST(WavTrack, OddDataGetsItsPadBeforeTheCues)
{
    Source src(FmtChunk(1, 1, 8000, 8), 101);
    CUEARRAY c;
    c.SampleOffset = 3;
    MemorySink sink;
    // 51 frames of one byte make an odd data chunk. RIFF chunks start at even offsets, so without
    // a pad byte the reader would look for the cues in the wrong place.
    ASSERT_EQ(WriteWavTrack(*src.File, src.Audio, 10, 51, TrackWavMetadata(src.Audio, 10, {}, {c}), sink, {}).Status,
              TrackWriteStatus::Ok);
    std::vector<CUEARRAY> cues;
    ASSERT_TRUE(ReadBack(sink.Bytes, cues).Ok());
    ASSERT_EQ(cues.size() >= 1, true);
    EXPECT_EQ(cues[0].SampleOffset, 3);
    EXPECT_EQ(sink.Bytes.size() % 2, 0u);
}

TEST(WavTrack, Rf64PastFourGibibytes)
{
    const std::string fmt = FmtChunk(1, 2, 48000, 24).substr(8);
    // Rounded down to whole frames of 6 bytes: 4999999998, more than a 32-bit size can hold.
    const uint64_t data = 5'000'000'000ull / 6 * 6;
    const WavLayout big = LayOutWav(fmt, {}, data, 48000);
    ASSERT_TRUE(big.Ok);
    EXPECT_EQ(big.Header.substr(0, 4), "RF64");
    EXPECT_EQ(big.Header.substr(12, 4), "ds64");
    const auto* h = reinterpret_cast<const unsigned char*>(big.Header.data());
    // The ds64 chunk holds the RIFF size at 20, the data size at 28 and the frame count at 36. The
    // data chunk's own 32-bit size, the header's last four bytes, is all ones to send readers
    // there.
    EXPECT_EQ(LoadU64(h + 28), data);
    EXPECT_EQ(LoadU64(h + 36), data / 6);
    EXPECT_EQ(LoadU32(h + big.Header.size() - 4), 0xFFFFFFFFu);
    EXPECT_EQ(LoadU64(h + 20), big.Header.size() - 8 + data);
    const WavLayout small = LayOutWav(fmt, {}, 1000, 48000);
    EXPECT_EQ(small.Header.substr(0, 4), "RIFF");
    // The program's own header reader takes the 64-bit sizes from the ds64 chunk.
    MemoryFileSystem files;
    // With 600 bytes of audio behind it the header still announces almost 5 GB, so the size read
    // back must come from ds64 and not from the file's length.
    files.Put("big.wav", big.Header + SampleBytes(600));
    auto file = files.OpenRead("big.wav");
    const WavHeader read = LocateWavHeader(*file, file->Length());
    ASSERT_TRUE(read.Ok());
    EXPECT_TRUE(read.Is64);
    EXPECT_EQ(read.Data.cksize, data);
    EXPECT_EQ(read.Data.dwDataOffset, int64_t(big.Header.size()));
}

TEST(WavTrack, CancelAndFullDiskStopTheCopy)
{
    Source src(FmtChunk(1, 2, 44100, 16), 4 * 600000);
    std::atomic<bool> cancel{false};
    MemorySink sink;
    int blocks = 0;
    // The flag goes up in the first report and would go down again in a second, so the copy has to
    // look at it before the next block.
    CopyControl control{&cancel, [&](int64_t) { cancel = ++blocks == 1; }};
    EXPECT_EQ(WriteWavTrack(*src.File, src.Audio, 0, 600000, {}, sink, control).Status, TrackWriteStatus::Cancelled);
    EXPECT_EQ(blocks, 1);
    MemorySink full;
    // Room for the header and some of the 2400000 data bytes, so the failure comes in the middle
    // of the samples.
    full.FailAfter = 100000;
    EXPECT_EQ(WriteWavTrack(*src.File, src.Audio, 0, 600000, {}, full, {}).Status, TrackWriteStatus::WriteError);
}

namespace {
// Handed to the callbacks below as client data: Bytes and Pos are the input and its read position,
// the other fields collect what was decoded.
struct Decoded {
    std::vector<int32_t> Samples;
    std::vector<std::string> Comments;
    unsigned Bits = 0;
    bool Md5Set = false;
    size_t Pos = 0;
    const std::string* Bytes = nullptr;
};

FLAC__StreamDecoderReadStatus DecRead(const FLAC__StreamDecoder*, FLAC__byte buffer[], size_t* bytes, void* c)
{
    auto* d = static_cast<Decoded*>(c);
    const size_t n = std::min(*bytes, d->Bytes->size() - d->Pos);
    std::memcpy(buffer, d->Bytes->data() + d->Pos, n);
    d->Pos += n;
    *bytes = n;
    return n ? FLAC__STREAM_DECODER_READ_STATUS_CONTINUE : FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
}
FLAC__StreamDecoderWriteStatus DecWrite(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                        const FLAC__int32* const buffer[], void* c)
{
    auto* d = static_cast<Decoded*>(c);
    // libFLAC gives one buffer for each channel; the samples are interleaved again to match their
    // order in a WAV file.
    for (unsigned i = 0; i < frame->header.blocksize; ++i)
        for (unsigned ch = 0; ch < frame->header.channels; ++ch)
            d->Samples.push_back(buffer[ch][i]);
    return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}
void DecMeta(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* m, void* c)
{
    auto* d = static_cast<Decoded*>(c);
    if (m->type == FLAC__METADATA_TYPE_STREAMINFO) {
        d->Bits = m->data.stream_info.bits_per_sample;
        // An MD5 of all zeros means that none was stored, so one nonzero byte is enough.
        for (FLAC__byte b : m->data.stream_info.md5sum)
            d->Md5Set = d->Md5Set || b != 0;
    }
    if (m->type == FLAC__METADATA_TYPE_VORBIS_COMMENT)
        for (unsigned i = 0; i < m->data.vorbis_comment.num_comments; ++i)
            d->Comments.emplace_back(reinterpret_cast<const char*>(m->data.vorbis_comment.comments[i].entry),
                                     m->data.vorbis_comment.comments[i].length);
}
// libFLAC refuses to start without an error callback. Damage still shows in the decoded samples or
// the MD5 check.
void DecError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void*) {}

Decoded DecodeFlac(const std::string& bytes)
{
    Decoded d;
    d.Bytes = &bytes;
    FLAC__StreamDecoder* dec = FLAC__stream_decoder_new();
    // By default the decoder reports just STREAMINFO, and the tags would be missed. This and the
    // MD5 setting have to be made before the init call.
    FLAC__stream_decoder_set_metadata_respond_all(dec);
    FLAC__stream_decoder_set_md5_checking(dec, true);
    FLAC__stream_decoder_init_stream(dec, DecRead, nullptr, nullptr, nullptr, nullptr, DecWrite, DecMeta, DecError, &d);
    EXPECT_TRUE(FLAC__stream_decoder_process_until_end_of_stream(dec));
    EXPECT_TRUE(FLAC__stream_decoder_finish(dec));  // false when the MD5 differs
    FLAC__stream_decoder_delete(dec);
    return d;
}

// The source's samples as signed integers, as FLAC holds them.
std::vector<int32_t> SamplesOf(const std::string& bytes, int width, size_t first, size_t count)
{
    std::vector<int32_t> out;
    for (size_t i = first; i < first + count; ++i) {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + i * size_t(width);
        // 8-bit WAV samples are unsigned around 128, so byte 0 becomes -128. The 24-bit bytes go
        // to the top of a 32-bit word, and the shift back by 8 carries the sign down: FF FF FF
        // gives -1.
        if (width == 1)
            out.push_back(int32_t(p[0]) - 128);
        else if (width == 2)
            out.push_back(int16_t(LoadU16(p)));
        else
            out.push_back(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8);
    }
    return out;
}
}  // namespace

TEST(FlacTrack, SampleExactWithTagsAndMd5)
{
    for (int bits : {8, 16, 24}) {
        const int width = bits / 8;
        Source src(FmtChunk(1, 2, 44100, uint16_t(bits)), size_t(width) * 2 * 30000);
        const TrackTags tags{"Caf\xe9", "Band", "Album", "2024", "a note", 3, 9};  // Windows-1252 title
        MemorySink sink;
        const TrackWriteResult r = WriteFlacTrack(*src.File, src.Audio, 1000, 25000, tags, 5, sink, {});
        ASSERT_EQ(r.Status, TrackWriteStatus::Ok) << bits << ": " << r.Detail;
        const Decoded d = DecodeFlac(sink.Bytes);
        EXPECT_EQ(d.Bits, unsigned(bits));
        EXPECT_TRUE(d.Md5Set);
        // In two channels, 25000 frames from frame 1000 are 50000 samples from sample 2000.
        EXPECT_EQ(d.Samples, SamplesOf(src.Samples, width, 2000, 50000)) << bits << " bits";
        EXPECT_EQ(d.Comments, (std::vector<std::string>{"TITLE=Caf\xc3\xa9", "ARTIST=Band", "ALBUM=Album",
                                                        "TRACKNUMBER=3", "TRACKTOTAL=9", "DATE=2024",
                                                        "COMMENT=a note"}));
    }
}

TEST(FlacTrack, FloatIsRefused)
{
    Source src(FmtChunk(3, 2, 44100, 32), 8 * 100);
    ASSERT_TRUE(src.Audio.Ok);
    EXPECT_FALSE(FlacCanHold(src.Audio.Format));
    MemorySink sink;
    EXPECT_EQ(WriteFlacTrack(*src.File, src.Audio, 0, 100, {}, 5, sink, {}).Status, TrackWriteStatus::Refused);
    // The refusal must come before any output, even a stream header.
    EXPECT_TRUE(sink.Bytes.empty());
}
