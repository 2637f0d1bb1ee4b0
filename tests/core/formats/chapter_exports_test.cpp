// The chapter exports, one golden text each over the same small list.
#include <gtest/gtest.h>

#include "formats/chapter_list.h"
#include "formats/description_chapters.h"
#include "formats/ffmetadata.h"
#include "formats/mp4chaps.h"
#include "formats/ogm_chapters.h"
#include "formats/podcast_chapters.h"
#include "formats/podlove_chapters.h"
#include "formats/webvtt_chapters.h"

namespace {
// At this rate 48 samples make one millisecond, so 65.5 s is exactly 3144000 samples and the
// millisecond formats need no rounding for it.
constexpr int32_t Rate = 48000;

// A length of 0 makes a point, whose chapter end is derived from what follows; a positive length
// makes a range with an end of its own.
CUEARRAY Cue(int32_t begin, int32_t length, const std::string& label)
{
    return CUEARRAY{begin, length, 0, label, "", "rgn"};
}

// Points at 0 and 65.5 s, a range 70..80 s, a point at 3725 s; the audio lasts 3800 s.
ChapterSource Source(const std::string& firstLabel = "Intro")
{
    // The second label holds the single byte E9 to force a character conversion, and an ampersand
    // and angle brackets to show which formats escape markup.
    const std::vector<CUEARRAY> cues = {Cue(0, 0, firstLabel), Cue(Rate * 65 + Rate / 2, 0, "Caf\xE9 & <b>"),
                                        Cue(Rate * 70, Rate * 10, "Range"), Cue(Rate * 3725, 0, "Late")};
    // The 4 is the number of cues to take and has to follow the list when one is added. The equals
    // sign in the album name is there for the FFmetadata escaping.
    return MakeChapterSource(cues, 4, Rate, int64_t(Rate) * 3800, "Album = 1", "The Band");
}

TEST(ChapterList, PointsEndAtTheNextCueAndTheLastAtTheAudioEnd)
{
    const ChapterSource s = Source();
    ASSERT_EQ(s.Chapters.size(), 4u);
    EXPECT_EQ(s.Chapters[0].End, Rate * 65 + Rate / 2);
    EXPECT_EQ(s.Chapters[1].End, Rate * 70);
    // The range ends at 70 + 10 = 80 s by its own length although the next cue begins at 3725 s,
    // so a gap between chapters is allowed.
    EXPECT_EQ(s.Chapters[2].End, Rate * 80);
    EXPECT_EQ(s.Chapters[3].End, int64_t(Rate) * 3800);
    EXPECT_EQ(s.Chapters[1].Title, "Caf\xC3\xA9 & <b>");  // Windows-1252 bytes written as UTF-8
    // Two cues at one place: the first ends at the next later begin.
    const auto same = MakeChapterSource({Cue(0, 0, "a"), Cue(0, 0, "b"), Cue(100, 0, "c")}, 3, Rate, 0, "", "");
    EXPECT_EQ(same.Chapters[0].End, 100);
    EXPECT_EQ(same.Chapters[2].End, 100);  // audio length unknown
}

TEST(ChapterExports, FfmetadataIsSampleExactAndEscaped)
{
    // A time base of one sample lets START and END be plain sample numbers. The first label gets a
    // backslash before each of its four special characters, while the ampersand and brackets of
    // the second stay as they are.
    EXPECT_EQ(DumpFfmetadata(Source("a=b;c#d\\e")).Text,
              ";FFMETADATA1\ntitle=Album \\= 1\nalbum=Album \\= 1\nartist=The Band\n"
              "\n[CHAPTER]\nTIMEBASE=1/48000\nSTART=0\nEND=3144000\ntitle=a\\=b\\;c\\#d\\\\e\n"
              "\n[CHAPTER]\nTIMEBASE=1/48000\nSTART=3144000\nEND=3360000\ntitle=Caf\xC3\xA9 & <b>\n"
              "\n[CHAPTER]\nTIMEBASE=1/48000\nSTART=3360000\nEND=3840000\ntitle=Range\n"
              "\n[CHAPTER]\nTIMEBASE=1/48000\nSTART=178800000\nEND=182400000\ntitle=Late\n");
}

TEST(ChapterExports, WebVttEscapesTextAndLeavesOutChaptersWithoutLength)
{
    EXPECT_EQ(DumpWebVttChapters(Source()).Text,
              "WEBVTT\n\n1\n00:00:00.000 --> 00:01:05.500\nIntro\n"
              "\n2\n00:01:05.500 --> 00:01:10.000\nCaf\xC3\xA9 &amp; &lt;b&gt;\n"
              "\n3\n00:01:10.000 --> 00:01:20.000\nRange\n"
              "\n4\n01:02:05.000 --> 01:03:20.000\nLate\n");
    // Both chapters drop out: the first runs from sample 0 to 10, about 0.2 ms, so its start and
    // end are the same in milliseconds, and the second ends at its own begin because the audio
    // length is unknown.
    const ChapterText t = DumpWebVttChapters(MakeChapterSource({Cue(0, 0, "a --> b"), Cue(10, 0, "")}, 2, Rate, 0, "", ""));
    EXPECT_EQ(t.Text, "WEBVTT\n");
    EXPECT_TRUE(t.Warnings & ChapterWarningEmptyLeftOut);
    // 4800 samples are 0.1 s, just enough to be kept, and the empty label is replaced by the
    // chapter's number.
    EXPECT_EQ(DumpWebVttChapters(MakeChapterSource({Cue(0, 4800, "")}, 1, Rate, 0, "", "")).Text,
              "WEBVTT\n\n1\n00:00:00.000 --> 00:00:00.100\nChapter 1\n");
}

TEST(ChapterExports, PodcastJsonCarriesSecondsAndTheAlbum)
{
    EXPECT_EQ(DumpPodcastChapters(MakeChapterSource({Cue(0, 0, "A \"q\""), Cue(Rate * 12 + Rate / 2, 0, "B")}, 2, Rate,
                                                    Rate * 20, "Show", "Host"))
                  .Text,
              "{\n  \"version\": \"1.2.0\",\n  \"title\": \"Show\",\n  \"author\": \"Host\",\n  \"chapters\": [\n"
              "    {\n      \"startTime\": 0.0,\n      \"endTime\": 12.5,\n      \"title\": \"A \\\"q\\\"\"\n    },\n"
              "    {\n      \"startTime\": 12.5,\n      \"endTime\": 20.0,\n      \"title\": \"B\"\n    }\n  ]\n}\n");
}

TEST(ChapterExports, PodloveMp4chapsOgmAndDescription)
{
    EXPECT_EQ(DumpPodloveChapters(Source()).Text,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<psc:chapters version=\"1.2\" xmlns:psc=\"http://podlove.org/simple-chapters\">\n"
              "  <psc:chapter start=\"00:00:00.000\" title=\"Intro\"/>\n"
              "  <psc:chapter start=\"00:01:05.500\" title=\"Caf\xC3\xA9 &amp; &lt;b&gt;\"/>\n"
              "  <psc:chapter start=\"00:01:10.000\" title=\"Range\"/>\n"
              "  <psc:chapter start=\"01:02:05.000\" title=\"Late\"/>\n"
              "</psc:chapters>\n");
    EXPECT_EQ(DumpMp4Chaps(Source()).Text, "00:00:00.000 Intro\n00:01:05.500 Caf\xC3\xA9 & <b>\n00:01:10.000 Range\n"
                                           "01:02:05.000 Late\n");
    // The 69 characters are three whole lines, 24 + 21 + 24 with their line feeds.
    EXPECT_EQ(DumpOgmChapters(Source()).Text.substr(0, 69),
              "CHAPTER001=00:00:00.000\nCHAPTER001NAME=Intro\nCHAPTER002=00:01:05.500\n");
    const ChapterText d = DumpDescriptionChapters(Source());
    // Whole seconds are rounded, not cut: 65.5 s becomes 1:06. The hour appears only where it is
    // needed.
    EXPECT_EQ(d.Text, "0:00 Intro\n1:06 Caf\xC3\xA9 & <b>\n1:10 Range\n1:02:05 Late\n");
    EXPECT_EQ(d.Warnings, unsigned(ChapterWarningTooClose));  // 65.5 to 70 s
}

TEST(ChapterExports, WarnWhereTheFormatWantsAChapterAtZero)
{
    // The cues lie 19 and 20 s apart, so the description export has no reason to add the too-close
    // flag and the equality checks below can hold.
    const ChapterSource late = MakeChapterSource({Cue(Rate, 0, "a"), Cue(Rate * 20, 0, "b"), Cue(Rate * 40, 0, "c")},
                                                 3, Rate, Rate * 60, "", "");
    EXPECT_EQ(DumpMp4Chaps(late).Warnings, unsigned(ChapterWarningNotAtZero));
    EXPECT_EQ(DumpDescriptionChapters(late).Warnings, unsigned(ChapterWarningNotAtZero));
    EXPECT_EQ(DumpMp4Chaps(late).Text, "00:00:01.000 a\n00:00:20.000 b\n00:00:40.000 c\n");  // written all the same
    EXPECT_EQ(DumpFfmetadata(late).Warnings, 0u);
    EXPECT_NE(ChapterWarningText(ChapterWarningNotAtZero).find("0:00"), std::string::npos);
    EXPECT_EQ(ChapterWarningText(0), "");
}
}  // namespace
