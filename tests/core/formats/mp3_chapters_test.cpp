// Chapters written into and read from an MP3 file's ID3v2 tag.
#include <gtest/gtest.h>

#include "formats/mp3_chapters.h"

namespace {
// Silent MPEG-1 Layer III frames, 128 kbit/s at 44.1 kHz: 417 bytes, 1152 samples each.
std::string Frames(int count)
{
    // 144 * 128000 / 44100 is 417.96, cut to 417 for a frame without the padding byte. The zero
    // bytes after the header make it silent.
    std::string frame(417, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xFB';
    frame[2] = '\x90';
    frame[3] = '\x44';
    std::string out;
    for (int i = 0; i < count; ++i)
        out += frame;
    return out;
}

std::string Be32(uint32_t v)
{
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

// An ID3v2.3 tag holding TIT2 and a comment frame.
std::string Id3v23()
{
    // An ID3v2.3 frame is a four-letter id, a plain big-endian size, two flag bytes and the data.
    // The size leaves out this ten-byte header.
    auto frame = [](const std::string& id, const std::string& data) { return id + Be32(uint32_t(data.size())) + std::string(2, '\0') + data; };
    // The leading zero byte names the text encoding. COMM then has a language, an empty
    // description closed by a zero byte, and the text.
    const std::string body = frame("TIT2", std::string(1, '\0') + "Song") + frame("COMM", std::string(1, '\0') + "eng" + '\0' + "kept");
    const uint32_t n = uint32_t(body.size());
    // The tag size uses seven bits a byte, so that no size byte looks like audio sync. The length
    // 6 is needed because the literal contains zero bytes.
    return std::string("ID3\x03\x00\x00", 6) + char((n >> 21) & 0x7F) + char((n >> 14) & 0x7F) + char((n >> 7) & 0x7F) +
           char(n & 0x7F) + body;
}

std::string Id3v1()
{
    // An ID3v1 tag is 128 bytes at the end of the file; the replace below swaps five bytes for
    // five, which keeps that length.
    std::string tag = "TAG" + std::string(125, '\0');
    tag.replace(3, 5, "Title");
    return tag;
}

CUEARRAY Cue(int32_t begin, int32_t length, const std::string& label)
{
    return CUEARRAY{begin, length, 0, label, "", "rgn"};
}

TEST(Mp3Chapters, WritesChaptersKeepingTheOtherTagsAndEveryAudioByte)
{
    const std::string audio = Frames(400);  // about 10.4 s
    const std::string mp3 = Id3v23() + audio + Id3v1();
    // The middle label holds a byte that is not UTF-8; it is expected back as UTF-8.
    std::vector<CUEARRAY> cues = {Cue(0, 0, "Intro"), Cue(44100 * 2, 44100, "Caf\xE9"), Cue(44100 * 6, 0, "Last")};
    cues[2].Description = "the note";
    const Mp3ChaptersWrite w = WriteMp3Chapters(mp3, MakeChapterSource(cues, 3, 44100, int64_t(400) * 1152, "", ""));
    ASSERT_EQ(w.Error, "");
    ASSERT_GT(w.Bytes.size(), mp3.size());
    EXPECT_EQ(w.Bytes.substr(0, 4), std::string("ID3\x03", 4));  // the tag's version stays
    EXPECT_NE(w.Bytes.find("kept"), std::string::npos);
    EXPECT_NE(w.Bytes.find("Song"), std::string::npos);
    // Audio and closing tag must come out byte for byte, so the chapters may change just the
    // leading tag.
    EXPECT_TRUE(w.Bytes.ends_with(audio + Id3v1()));

    // With rate 0 the offsets come back at the MP3's own rate, checked below as 44100.
    const Mp3ChaptersRead r = ReadMp3Chapters(w.Bytes, 0, 1000);
    ASSERT_FALSE(r.Import.Failed()) << r.Import.Error;
    EXPECT_EQ(r.Rate, 44100);
    std::vector<CUEARRAY> want = {Cue(0, 0, "Intro"), Cue(88200, 44100, "Caf\xC3\xA9"), Cue(264600, 0, "Last")};
    want[2].Description = "the note";
    EXPECT_EQ(r.Import.Cues, want);

    // Written again, the old chapters are replaced, not added to.
    const Mp3ChaptersWrite again = WriteMp3Chapters(w.Bytes, MakeChapterSource({Cue(4410, 0, "Only")}, 1, 44100, 0, "", ""));
    ASSERT_EQ(again.Error, "");
    // 4410 samples at 44100 Hz are 100 ms, which is 4800 samples at the 48000 asked for here.
    const Mp3ChaptersRead one = ReadMp3Chapters(again.Bytes, 48000, 1000);
    EXPECT_EQ(one.Import.Cues, (std::vector<CUEARRAY>{Cue(4800, 0, "Only")}));
    // Without the audio's length the last point ends at the MP3's own end (400 frames).
    const size_t chap = again.Bytes.find("CHAP");
    ASSERT_NE(chap, std::string::npos);
    // Plain char may be signed, and a byte above 0x7F would then spoil the sum below.
    const auto at = [&](size_t i) { return static_cast<unsigned char>(again.Bytes[i]); };
    const size_t end = chap + 10 + 5 + 4;  // header, "chp0\0", start
    // 460800 samples last about 10449 ms. The 30 ms allowed are a little more than one frame, 26.1
    // ms.
    EXPECT_NEAR(double(at(end) << 24 | at(end + 1) << 16 | at(end + 2) << 8 | at(end + 3)), 400 * 1152 * 1000.0 / 44100, 30);
    EXPECT_TRUE(again.Bytes.ends_with(audio + Id3v1()));
}

TEST(Mp3Chapters, RefusesMoreThanOneTableHoldsAndFilesThatAreNoMp3)
{
    // The table of contents stores its entry count in one byte, so 256 chapters are one too many
    // and nothing is written; 255 of the same list pass.
    std::vector<CUEARRAY> many;
    for (int i = 0; i < 256; ++i)
        many.push_back(Cue(i * 100, 0, "c"));
    const std::string mp3 = Frames(50);
    const Mp3ChaptersWrite w = WriteMp3Chapters(mp3, MakeChapterSource(many, 256, 44100, 0, "", ""));
    EXPECT_NE(w.Error.find("at most 255"), std::string::npos);
    EXPECT_TRUE(w.Bytes.empty());
    EXPECT_EQ(WriteMp3Chapters(mp3, MakeChapterSource(many, 255, 44100, 0, "", "")).Error, "");
    EXPECT_NE(WriteMp3Chapters("not an mp3 at all", MakeChapterSource(many, 1, 44100, 0, "", "")).Error, "");
    EXPECT_TRUE(ReadMp3Chapters("plain text", 0, 10).Import.Failed());
    const Mp3ChaptersRead none = ReadMp3Chapters(mp3, 0, 10);
    // An MP3 without chapters is a good, empty import, while text that is no MP3 fails.
    EXPECT_FALSE(none.Import.Failed());
    EXPECT_TRUE(none.Import.Cues.empty());
}
}  // namespace
