// The disc a cue sheet makes, its checks against the CD layout rules, and its IDs.
#include <gtest/gtest.h>

#include <sstream>

#include "formats/cd_checks.h"
#include "formats/cd_disc_id.h"

namespace {
// Checks the disc layout made from a cue list, the rules it is measured against and the IDs
// computed from it. Layout feeds cues through CueSheetDiscLayout, and the result goes to CheckDisc
// for a list of issues or to DiscTocOf and then DiscIdsOf for the IDs. SheetLines and LayoutLines
// bring the written cue sheet and the layout into the same text, so that the two can't drift apart
// unnoticed. Positions are samples at 44.1 kHz in the cues, seconds in the layout and frames of
// 1/75 s in the table of contents.
constexpr int32_t Rate = 44100;
constexpr int32_t Frame = 588;  // samples of a CD frame at 44.1 kHz

// A cue is a track unless another type is given. The position is narrowed to 32 bits, so it must
// stay below about 48695 s at this rate.
CUEARRAY Cue(int64_t samples, const std::string& type = "trak")
{
    return CUEARRAY{int32_t(samples), 0, 0, "", "", type};
}

// The fraction of a sample is cut off, not rounded, and the result need not lie on a CD frame.
int64_t Seconds(double s)
{
    return int64_t(s * Rate);
}

DiscLayout Layout(const std::vector<CUEARRAY>& cues, const Settings& o, long double audioSeconds)
{
    // The input only points to the cues, so the vector must live until the layout has been made. A
    // negative audioSeconds stands for an unknown length.
    CueSheetExportInput in;
    in.Cues = &cues;
    in.CueCount = int32_t(cues.size());
    in.SampleRate = Rate;
    in.AudioFileName = "a.wav";
    return CueSheetDiscLayout(in, o, audioSeconds);
}

// The track, index and gap lines the sheet writes, and the same made from the layout.
std::string SheetLines(const std::vector<CUEARRAY>& cues, const Settings& o)
{
    CueSheetExportInput in;
    in.Cues = &cues;
    in.CueCount = int32_t(cues.size());
    in.SampleRate = Rate;
    std::istringstream text(BuildCueSheet(in, o));
    std::string line, out;
    // The sheet's lines end in CR LF. getline removes the LF, and the shortened substr below
    // removes the CR, which the layout's text doesn't have.
    while (std::getline(text, line))
        if (line.find("TRACK") != std::string::npos || line.find("INDEX") != std::string::npos ||
            line.find("GAP") != std::string::npos)
            out += line.substr(0, line.size() - 1) + "\n";
    return out;
}

std::string LayoutLines(const DiscLayout& d)
{
    std::string out;
    char buf[64];
    // The lines come in the order a cue sheet requires within a track: PREGAP, the indexes from 00
    // upwards, then POSTGAP. Any other order would make the comparison fail even with equal times.
    for (const DiscTrack& t : d.Tracks) {
        std::snprintf(buf, sizeof buf, "  TRACK %02d AUDIO\n", t.Number);
        out += buf;
        if (t.PreGap > 0)
            out += "    PREGAP " + SecondsToMsf(t.PreGap) + "\n";
        if (t.Index0)
            out += "    INDEX 00 " + SecondsToMsf(*t.Index0) + "\n";
        // Indexes[0] is INDEX 01, the start of the track proper; INDEX 00 is held apart because a
        // track may lack it.
        for (size_t i = 0; i < t.Indexes.size(); ++i) {
            std::snprintf(buf, sizeof buf, "    INDEX %02zu ", i + 1);
            out += buf + SecondsToMsf(t.Indexes[i]) + "\n";
        }
        if (t.PostGap > 0)
            out += "    POSTGAP " + SecondsToMsf(t.PostGap) + "\n";
    }
    return out;
}

TEST(DiscLayout, IsWhatTheCueSheetWrites)
{
    // The list starts with index cues that have no track before them and holds a cue of type
    // "rgn". However the sheet treats these, the layout has to treat them the same way.
    const std::vector<CUEARRAY> cues{Cue(0, "indx"),         Cue(Seconds(5), "indx"), Cue(Seconds(12)),
                                     Cue(Seconds(20), "indx"), Cue(Seconds(29)),        Cue(Seconds(40), "rgn"),
                                     Cue(Seconds(61.5))};
    // The first entry keeps the defaults; the others vary gaps, their place, the offset and INDEX
    // 00.
    std::vector<Settings> options(6);
    options[1].CueSheetInsertGaps = true;
    options[2].CueSheetInsertGaps = true, options[2].CueSheetGapIsPreGap = false;
    options[3].CueSheetInsertGaps = true, options[3].CueSheetGapOnlyExceptForFirstLastTrack = true,
    options[3].CueSheetGapOnly = false, options[3].CueSheetGapFirst = false, options[3].CueSheetGapIsPreGap = false;
    options[4].CueSheetAddOffset = true, options[4].CueSheetOffsetTime = "2.5";
    options[5].CueSheetIndex0 = false;
    for (size_t i = 0; i < options.size(); ++i)
        EXPECT_EQ(LayoutLines(Layout(cues, options[i], 70)), SheetLines(cues, options[i])) << "options " << i;
}

// An issue is expected as its kind and the track number, with 0 for one that concerns the whole
// disc. Blank is the size of the blank in minutes.
struct CheckCase {
    const char* Name;
    std::vector<CUEARRAY> Cues;
    long double AudioSeconds;
    std::vector<std::pair<DiscIssueKind, int32_t>> Issues;
    int32_t Blank = 80;
};

TEST(DiscChecks, FindWhatBreaksTheLayout)
{
    using K = DiscIssueKind;
    std::vector<CUEARRAY> many;
    // The tracks are 5 s apart, which is long enough and a whole 375 frames, so their number is
    // the only thing wrong.
    for (int i = 0; i < 100; ++i)
        many.push_back(Cue(int64_t(i) * 5 * Rate));
    // In the "3.99 s track" case the third cue is rounded down to frame 1049, or 616812 samples.
    // That leaves 299 frames from 10 s on, one less than the 300 that make 4 s. The limit of a
    // blank is not simply its minutes: 80 stands for 79:57.74, but 74 for 74:00.00.
    const CheckCase cases[] = {
        {"a good disc", {Cue(0), Cue(Seconds(4)), Cue(Seconds(60))}, 120, {}},
        {"3.99 s track", {Cue(0), Cue(Seconds(10)), Cue(Seconds(13.99) / Frame * Frame)}, 60, {{K::TooShort, 2}}},
        {"the last track is short", {Cue(0), Cue(Seconds(58))}, 60, {{K::TooShort, 2}}},
        {"last track unknown without audio", {Cue(0), Cue(Seconds(58))}, -1, {}},
        {"off a frame", {Cue(0), Cue(Seconds(10) + 100)}, 60, {{K::OffFrame, 2}}},
        {"100 tracks", many, 600, {{K::TooManyTracks, 0}}},
        {"80 minutes and one frame", {Cue(0)}, 79 * 60 + 57 + 75 / 75.0L, {{K::TooLong, 0}}},
        {"79:57.74 fits", {Cue(0)}, (79 * 60 + 57) + 74 / 75.0L, {}},
        {"74:00 fits a 74-minute blank", {Cue(0)}, 74 * 60, {}, 74},
        {"74:00 and a frame does not", {Cue(0)}, 74 * 60 + 1 / 75.0L, {{K::TooLong, 0}}, 74},
        {"out of order", {Cue(0), Cue(Seconds(30)), Cue(Seconds(20))}, 60, {{K::TooShort, 2}, {K::Overlap, 3}}},
        {"index before its track", {Cue(Seconds(10)), Cue(Seconds(5), "indx")}, 60, {{K::Overlap, 1}}},
    };
    for (const CheckCase& c : cases) {
        std::vector<std::pair<DiscIssueKind, int32_t>> got;
        for (const DiscIssue& i : CheckDisc(Layout(c.Cues, Settings{}, c.AudioSeconds), c.Blank))
            got.emplace_back(i.Kind, i.Track);
        // The order of the issues is compared as well: out of order, track 2 is reported before
        // track 3.
        EXPECT_EQ(got, c.Issues) << c.Name;
    }
}

TEST(DiscChecks, GapsAndIndex0ThatOverlap)
{
    // An index cue 3 s before track 2 becomes its INDEX 00; a PREGAP as well gives it two pauses.
    Settings o;
    o.CueSheetInsertGaps = true;
    const std::vector<CUEARRAY> cues{Cue(0), Cue(Seconds(27), "indx"), Cue(Seconds(30))};
    const std::vector<DiscIssue> issues = CheckDisc(Layout(cues, o, 60), 80);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].Kind, DiscIssueKind::Overlap);
    EXPECT_EQ(issues[0].Track, 2);
    EXPECT_EQ(issues[0].Text,
              "Track 02 has both a PREGAP of 00:02:00 and an INDEX 00 at 00:27:00: its pause would be given twice.");
    // Gaps add to the length: 79:55 of audio and a 2 s pregap on each of two tracks.
    const std::vector<CUEARRAY> two{Cue(0), Cue(Seconds(600))};
    EXPECT_TRUE(CheckDisc(Layout(two, Settings{}, 79 * 60 + 55), 80).empty());
    // Each pregap adds 2 s: 79:55 + 4 s = 79:59 is too long, while a single one would give 79:57
    // and still fit. So this fails if only one of the gaps is counted.
    EXPECT_EQ(CheckDisc(Layout(two, o, 79 * 60 + 55), 80).at(0).Kind, DiscIssueKind::TooLong);
}

TEST(DiscChecks, TextsNameTheNearestFrameAndTheLimit)
{
    // 300 samples are 6.8 ms, shown as .007, and 300 / 588 = 0.51 of a frame, so the nearest frame
    // is the next one, 00:10:01.
    const auto issues = CheckDisc(Layout({Cue(0), Cue(Seconds(10) + 300)}, Settings{}, 60), 80);
    ASSERT_EQ(issues.size(), 1u);
    EXPECT_EQ(issues[0].Text, "Track 02 starts at 00:10.007, between two CD frames; a burner moves it to 00:10:01.");
    const auto longDisc = CheckDisc(Layout({Cue(0)}, Settings{}, 81 * 60), 80);
    EXPECT_EQ(longDisc.at(0).Text, "The disc would last 81:00.00; a 80-minute blank holds 79:57.74.");
}

TEST(DiscChecks, IsrcAndCatalogueForms)
{
    // The accepted form is 12 characters in capitals without hyphens. The refused ones differ from
    // a good code in one respect each: case, hyphens, length, a digit in the country part or a
    // letter at the end.
    const struct {
        const char* Text;
        bool Isrc;
    } isrcs[] = {{"USRC17607839", true}, {"GBAYE0000351", true}, {"usrc17607839", false}, {"US-RC1-76-07839", false},
                 {"USRC1760783", false}, {"U1RC17607839", false}, {"USRC1760783X", false}, {"", false}};
    for (const auto& c : isrcs)
        EXPECT_EQ(IsIsrc(c.Text), c.Isrc) << c.Text;
    EXPECT_TRUE(IsCatalogNumber("0602498628945"));
    EXPECT_FALSE(IsCatalogNumber("602498628945"));
    EXPECT_FALSE(IsCatalogNumber("060249862894A"));

    DiscLayout d = Layout({Cue(0)}, Settings{}, 60);
    // Both fields are set on the finished layout, as the cues here carry neither. The catalogue
    // number belongs to the disc and is reported before the issues of the tracks.
    d.Tracks[0].Isrc = "US-RC1-76-07839";
    d.Catalog = "12345";
    std::vector<DiscIssueKind> kinds;
    for (const DiscIssue& i : CheckDisc(d, 80))
        kinds.push_back(i.Kind);
    EXPECT_EQ(kinds, (std::vector<DiscIssueKind>{DiscIssueKind::BadCatalog, DiscIssueKind::BadIsrc}));
}

// The table of contents of the MusicBrainz documentation's example of the disc ID
// calculation (six tracks, lead-out 95462) and the ID it documents for it.
TEST(DiscId, OfTheDocumentedTableOfContents)
{
    DiscToc toc;
    toc.Known = true;
    toc.Last = 6;
    // The offsets are frames and include the 150 before track 1. In seconds they are 2, 204, 430,
    // 621, 845 and 1073, whose digit sums add up to 52, hex 34. From second 2 to the lead-out at
    // 1272 are 1270 s, hex 4f6. With six tracks this makes the FreeDB ID 3404f606.
    toc.Offsets = {150, 15363, 32314, 46592, 63414, 80489};
    toc.LeadOut = 95462;
    const DiscIds ids = DiscIdsOf(toc);
    ASSERT_TRUE(ids.Ok) << ids.Error;
    EXPECT_EQ(ids.MusicBrainz, "49HHV7Eb8UKF3aQiNmu1GR8vKTY-");
    // FreeDB: digit sums of the start seconds, the length in seconds, the track count.
    EXPECT_EQ(ids.FreeDb, "3404f606");
    EXPECT_NE(ids.SubmissionUrl.find("id=49HHV7Eb8UKF3aQiNmu1GR8vKTY-"), std::string::npos) << ids.SubmissionUrl;
    EXPECT_NE(ids.SubmissionUrl.find("toc=1+6+95462+150+15363+32314+46592+63414+80489"), std::string::npos)
        << ids.SubmissionUrl;
    // 50 characters are exactly the first line: 21 of caption, 28 of ID and the line break.
    EXPECT_EQ(DiscIdsText(ids).substr(0, 50), "MusicBrainz disc ID: 49HHV7Eb8UKF3aQiNmu1GR8vKTY-\n");
}

TEST(DiscId, TheCueListMakesThatTable)
{
    // The same disc as cues of one file: each track's frame address less the 2 s before track 1.
    std::vector<CUEARRAY> cues;
    // Track 2 gets (15363 - 150) * 588 = 8945244 samples, and DiscTocOf has to add the 150 frames
    // again.
    for (int32_t address : {150, 15363, 32314, 46592, 63414, 80489})
        cues.push_back(Cue(int64_t(address - 150) * Frame));
    // The lead-out comes from the length of the audio, here 95312 frames or about 1270.8 s.
    const DiscLayout d = Layout(cues, Settings{}, (95462 - 150) / 75.0L);
    const DiscToc toc = DiscTocOf(d);
    EXPECT_EQ(toc.Offsets, (std::vector<int32_t>{150, 15363, 32314, 46592, 63414, 80489}));
    EXPECT_EQ(toc.LeadOut, 95462);
    EXPECT_EQ(DiscIdsOf(toc).MusicBrainz, "49HHV7Eb8UKF3aQiNmu1GR8vKTY-");
    // Without the audio's length there is no lead-out, and so no ID.
    EXPECT_FALSE(DiscTocOf(Layout(cues, Settings{}, -1)).Known);
    EXPECT_FALSE(DiscIdsOf(DiscTocOf(Layout(cues, Settings{}, -1))).Ok);
}
}  // namespace
