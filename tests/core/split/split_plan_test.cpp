/*
 * Checks how cue points and ranges become a list of tracks, and how those tracks are named and
 * their cuts moved. The tests go through Plan, which wraps a cue list in a SplitSource and calls
 * PlanSplit; Spans reduces the result to begin, end and gap for comparison. A table gives exact
 * cases, and a random run checks that no sample is lost or doubled. No audio file is read: what
 * snapping looks at comes from a lambda.
 */
#include "split/split_plan.h"

#include <gtest/gtest.h>

#include <random>

namespace {
// A length of 0 makes the cue a point, a greater one a range from begin to begin + length.
CUEARRAY Cue(int32_t begin, int32_t length = 0, const std::string& label = "")
{
    CUEARRAY c;
    c.SampleOffset = begin;
    c.NumberOfSamples = length;
    c.Label = label;
    return c;
}

struct Span {
    int64_t Begin, End;
    bool Gap;
    bool operator==(const Span&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Span& s)
{
    return os << "[" << s.Begin << "," << s.End << (s.Gap ? " gap" : "") << ")";
}

// By default list and file have the same rate, so positions pass unchanged. The gaps argument
// overrides base.Gaps, so setting that in base has no effect.
SplitPlan Plan(const std::vector<CUEARRAY>& cues, int64_t frames, SplitGaps gaps = SplitGaps::Skip,
               int32_t listRate = 44100, const SplitOptions& base = {}, const SnapReader& reader = {})
{
    SplitSource s;
    s.Cues = &cues;
    s.CueCount = int32_t(cues.size());
    s.ListRate = listRate;
    s.FileRate = 44100;
    s.Frames = frames;
    s.AlbumTitle = "Album";
    s.AlbumPerformer = "Band";
    SplitOptions o = base;
    o.Gaps = gaps;
    return PlanSplit(s, o, reader, 1);
}

std::vector<Span> Spans(const SplitPlan& p)
{
    std::vector<Span> out;
    for (const SplitTrack& t : p.Tracks)
        out.push_back({t.Begin, t.End, t.Gap});
    return out;
}
}  // namespace

TEST(PlanSplit, TracksFromPointsAndRanges)
{
    struct Case {
        const char* Name;
        std::vector<CUEARRAY> Cues;
        SplitGaps Gaps;
        std::vector<Span> Want;
    };
    const std::vector<CUEARRAY> late = {Cue(50), Cue(100)};
    const std::vector<CUEARRAY> ranges = {Cue(10, 40), Cue(60, 40)};
    // The cases run over 400 frames. In 'ranges, gaps joined' the first track takes the lead-in
    // and the gap after it, giving 0 to 60, and the second runs on to 400. Of the twin points at
    // 100 one would give an empty track, and 500 lies past the end, so two tracks remain.
    const Case cases[] = {
        {"points from the start", {Cue(0), Cue(100), Cue(250)}, SplitGaps::Skip,
         {{0, 100, false}, {100, 250, false}, {250, 400, false}}},
        {"lead-in skipped", late, SplitGaps::Skip, {{50, 100, false}, {100, 400, false}}},
        {"lead-in of its own", late, SplitGaps::OwnFiles, {{0, 50, true}, {50, 100, false}, {100, 400, false}}},
        {"lead-in joins the first track", late, SplitGaps::JoinPrevious, {{0, 100, false}, {100, 400, false}}},
        {"twin points and one past the end", {Cue(0), Cue(100), Cue(100), Cue(500)}, SplitGaps::Skip,
         {{0, 100, false}, {100, 400, false}}},
        {"ranges, gaps skipped", ranges, SplitGaps::Skip, {{10, 50, false}, {60, 100, false}}},
        {"ranges, gaps kept", ranges, SplitGaps::OwnFiles,
         {{0, 10, true}, {10, 50, false}, {50, 60, true}, {60, 100, false}, {100, 400, true}}},
        {"ranges, gaps joined", ranges, SplitGaps::JoinPrevious, {{0, 60, false}, {60, 400, false}}},
        {"range cut at the end", {Cue(300, 500)}, SplitGaps::Skip, {{300, 400, false}}},
        {"points inside ranges are no tracks", {Cue(10, 40), Cue(20), Cue(60, 40)}, SplitGaps::Skip,
         {{10, 50, false}, {60, 100, false}}},
    };
    for (const Case& c : cases) {
        const SplitPlan p = Plan(c.Cues, 400, c.Gaps);
        EXPECT_TRUE(p.Ok()) << c.Name << ": " << p.Error;
        EXPECT_EQ(Spans(p), c.Want) << c.Name;
    }
}

TEST(PlanSplit, RefusesWhatCannotBeSplit)
{
    // The ranges cover 0 to 100 and 50 to 150, so frames 50 to 99 would belong to both.
    const SplitPlan overlap = Plan({Cue(0, 100, "One"), Cue(50, 100, "Two")}, 400);
    EXPECT_EQ(overlap.Error, "The ranges 'One' and 'Two' overlap; a sample can go into only one track file.");
    EXPECT_FALSE(Plan({Cue(500)}, 400).Ok());
    SplitOptions mp3;
    mp3.Template = "%n.mp3";
    EXPECT_EQ(Plan({Cue(0)}, 400, SplitGaps::Skip, 44100, mp3).Error,
              "The name template '%n.mp3' must end in .wav or .flac.");
}

TEST(PlanSplit, EverySampleInOneFileOrASkippedGap)
{
    // A fixed seed makes a failing round repeatable.
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        std::vector<CUEARRAY> cues;
        const bool ranges = round % 2;
        int32_t at = int32_t(random() % 50);
        for (int i = 0, n = 1 + int(random() % 6); i < n; ++i) {
            const int32_t length = ranges ? 1 + int32_t(random() % 80) : 0;
            cues.push_back(Cue(at, length));
            // The next cue starts 0 to 59 frames after this one's end, so ranges may touch but do
            // not overlap, and points can coincide. With ranges the sixth can start as late as
            // 744, past the 600 frames planned.
            at += length + int32_t(random() % 60);
        }
        for (SplitGaps gaps : {SplitGaps::Skip, SplitGaps::OwnFiles, SplitGaps::JoinPrevious}) {
            const SplitPlan p = Plan(cues, 600, gaps);
            if (!p.Ok())
                continue;  // every cue past the end
            // The first frame that no track has taken yet. Skipped gaps may leave holes, so there
            // a track need just begin at or after it; in the other two modes it must begin exactly
            // here.
            int64_t next = 0;
            for (const SplitTrack& t : p.Tracks) {
                ASSERT_GE(t.Begin, next) << "round " << round;  // no sample twice
                if (gaps != SplitGaps::Skip) {
                    ASSERT_EQ(t.Begin, next) << "round " << round;  // none lost
                }
                ASSERT_GT(t.End, t.Begin);
                next = t.End;
            }
            if (gaps != SplitGaps::Skip) {
                EXPECT_EQ(next, 600) << "round " << round;
            }
        }
    }
}

TEST(PlanSplit, CuesInsideATrackMoveToItsStart)
{
    // Cues at half the file's rate: the list's positions are converted first.
    const SplitPlan q =
        Plan({Cue(5, 20, "Song"), Cue(10, 0, "Solo"), Cue(30, 10, "Next")}, 400, SplitGaps::Skip, 22050);
    // Doubled, Song covers 10 to 50, Solo lies at 20 and Next begins at 60. Solo is inside a
    // range, so it makes no track but goes along as a cue, moved to 20 - 10 = 10.
    ASSERT_TRUE(q.Ok()) << q.Error;
    ASSERT_EQ(q.Tracks.size(), 2u);
    const auto& cues = q.Tracks[0].Cues;
    ASSERT_EQ(cues.size(), 2u);
    EXPECT_EQ(cues[0].Label, "Song");
    EXPECT_EQ(cues[0].SampleOffset, 0);
    EXPECT_EQ(cues[0].NumberOfSamples, 40);
    EXPECT_EQ(cues[1].Label, "Solo");
    EXPECT_EQ(cues[1].SampleOffset, 10);
    EXPECT_EQ(q.Tracks[0].Title, "Song");
    EXPECT_EQ(q.Tracks[1].Begin, 60);
}

TEST(PlanSplit, NamesFromTheTemplate)
{
    struct Case {
        const char* Template;
        const char* Title;
        const char* Want;
    };
    // An unknown code such as %q stays as written, and %% gives one percent sign. Characters unfit
    // for file names become underscores one for one, dots at the end of the stem go, and an empty
    // stem becomes an underscore.
    const Case cases[] = {
        {"%n - %t.wav", "Intro", "03 - Intro.wav"},
        {"%P - %A - %n %t.flac", "x", "Band - Album - 03 x.flac"},
        {"%n %% %q.wav", "x", "03 % %q.wav"},
        {"%n - %t.wav", "AC/DC: \"Live\"?*<>|", "03 - AC_DC_ _Live______.wav"},
        {"%t.wav", "Ends with dots...", "Ends with dots.wav"},
        {"%t.wav", "", "_.wav"},
        {"%t.wav", "tab\there", "tab_here.wav"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeFileName(TrackFileName(c.Template, 3, c.Title, "Album", "Band")), c.Want) << c.Template;
    // 300 + 4 + 5 = 309 bytes before shortening; the cut must come out of the stem, since the
    // extension tells the file type.
    const std::string longName = SafeFileName(std::string(300, 'a') + "\xc3\xa9\xc3\xa9" + ".flac");
    EXPECT_LE(longName.size(), 255u);
    EXPECT_TRUE(longName.ends_with(".flac"));

    // Names are compared without regard to case, so 'same' collides with 'Same'. The number goes
    // before the extension, and the title keeps its own case.
    SplitOptions byTitle;
    byTitle.Template = "%t.wav";
    const SplitPlan p =
        Plan({Cue(0, 0, "Same"), Cue(10, 0, "same"), Cue(20, 0, "Same")}, 400, SplitGaps::Skip, 44100, byTitle);
    ASSERT_EQ(p.Tracks.size(), 3u);
    EXPECT_EQ(p.Tracks[0].FileName, "Same.wav");
    EXPECT_EQ(p.Tracks[1].FileName, "same (2).wav");
    EXPECT_EQ(p.Tracks[2].FileName, "Same (3).wav");
    const SplitPlan unnamed = Plan({Cue(0), Cue(10)}, 400);
    EXPECT_EQ(unnamed.Tracks[1].Title, "Track 02");
    EXPECT_EQ(TrackFileTypeOf("x.FLAC"), TrackFileType::Flac);
    EXPECT_EQ(TrackFileTypeOf("x.wav"), TrackFileType::Wav);
    EXPECT_FALSE(TrackFileTypeOf("x"));
}

TEST(PlanSplit, CutsSnapToQuietFramesOrCdFrames)
{
    // Loud everywhere but at frames 1000 and 1300 (the snap window at 44.1 kHz is 220 frames).
    const SnapReader reader = [](int64_t first, int64_t count, std::vector<int16_t>& s) {
        s.assign(size_t(count), 20000);
        for (int64_t quiet : {1000, 1300})
            if (quiet >= first && quiet < first + count)
                s[size_t(quiet - first)] = -5;
        return true;
    };
    SplitOptions snap;
    snap.SnapToZero = true;
    const auto begins = [](const SplitPlan& p) {
        std::vector<int64_t> b;
        for (const SplitTrack& t : p.Tracks)
            b.push_back(t.Begin);
        return b;
    };
    // 1100 moves back to 1000, which is nearer than 1300. From 1250, frame 1000 is 250 away and
    // outside the window, so that cut goes to 1300. 5000 has nothing quiet near it and stays.
    EXPECT_EQ(begins(Plan({Cue(0), Cue(1100), Cue(1250), Cue(5000)}, 10000, SplitGaps::Skip, 44100, snap, reader)),
              (std::vector<int64_t>{0, 1000, 1300, 5000}));
    SplitOptions cd = snap;
    cd.CdFrames = true;  // wins over the snap
    // A CD frame is 44100 / 75 = 588 samples. 1100 / 588 is about 1.87, giving 2 * 588 = 1176;
    // 5000 / 588 is just over 8.5, giving 9 * 588 = 5292.
    EXPECT_EQ(begins(Plan({Cue(0), Cue(1100), Cue(5000)}, 10000, SplitGaps::Skip, 44100, cd, reader)),
              (std::vector<int64_t>{0, 1176, 5292}));
    // Half of 588 is 294, which rounds up, while 293 rounds down.
    EXPECT_EQ(RoundToFrame(293, 588, 10000), 0);
    EXPECT_EQ(RoundToFrame(294, 588, 10000), 588);
    EXPECT_EQ(RoundToFrame(9990, 588, 10000), 9996);
    EXPECT_EQ(RoundToFrame(9990, 588, 9992), 9992);  // never past the end of the audio
    EXPECT_EQ(SnapToQuiet(reader, 1, 3000, 220, 10000), 3000);  // nothing quiet near: exact
}
