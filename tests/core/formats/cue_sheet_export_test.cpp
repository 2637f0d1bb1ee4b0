/*
 * Checks cue sheets line by line: which cues open tracks or add indexes, where gap, performer and
 * ReplayGain lines go, and how the export command names its files and reports failure. Most tests
 * build the text directly through Sheet, which drops the header, and change a few Settings fields
 * from their defaults. The command tests run ExportCueSheet in a TestApp and read the file back.
 * Times are minutes, seconds and frames, with 75 frames to a second, so at 44100 Hz one frame is
 * 588 samples.
 */
#include <gtest/gtest.h>

#include "commands/import_export.h"
#include "cue_fixtures.h"
#include "fakes.h"
#include "formats/cue_sheet_export.h"

namespace {
// The type comes before the label because many tests need only a position and a type. The length
// stays 0.
CUEARRAY Cue(int32_t begin, const std::string& type, const std::string& label = "", const std::string& note = "")
{
    return CUEARRAY{begin, 0, 0, label, note, type};
}

// Only the lines of the track blocks, without header, to keep the tables short.
std::string Sheet(const std::vector<CUEARRAY>& cues, const Settings& o, int32_t rate = 44100)
{
    CueSheetExportInput in;
    // The input only points at the caller's list, which has to outlive the call that builds the
    // sheet.
    in.Cues = &cues;
    in.CueCount = static_cast<int32_t>(cues.size());
    in.SampleRate = rate;
    in.AudioFileName = "a.wav";
    // A performer that no cue uses, so a P in the result can only come from the album.
    in.AlbumPerformer = "P";
    std::string s = BuildCueSheet(in, o);
    // Without any track line, find returns npos and substr throws, so such a sheet fails the test
    // instead of comparing as empty.
    return s.substr(s.find("  TRACK"));
}
}

TEST(CueSheetExport, ExampleByteForByte)
{
    TestApp t;
    // The index cue at 10 s lies 2 s before the track at 12 s, so it is written as INDEX 00 of
    // track 2 and not as INDEX 02 of track 1.
    SetCues(t.A, {Cue(0, "trak", "New Cue"), Cue(441000, "indx"), Cue(529200, "trak", "Title", "Band")});
    t.A.AudioFileName = "/music/Performer - Album.wav";
    t.A.AlbumPerformer = "Performer";
    t.A.AlbumTitle = "Album";
    t.A.SetCueListEdited(true);
    // The result counts cues, 3, not the 2 tracks they make. The given extension is replaced,
    // which is why the file is read back as out.cue.
    ASSERT_EQ(ExportCueSheet(t.A, t.Path("out.txt")), 3);
    EXPECT_EQ(ReadFile(t.Path("out.cue")),
              "REM Created by Sonomarkrix\r\n"
              "PERFORMER \"Performer\"\r\n"
              "TITLE \"Album\"\r\n"
              "FILE \"Performer - Album.wav\" WAVE\r\n"
              "  TRACK 01 AUDIO\r\n"
              "    TITLE \"New Cue\"\r\n"
              "    PERFORMER \"Performer\"\r\n"
              "    INDEX 01 00:00:00\r\n"
              "  TRACK 02 AUDIO\r\n"
              "    TITLE \"Title\"\r\n"
              "    PERFORMER \"Band\"\r\n"
              "    INDEX 00 00:10:00\r\n"
              "    INDEX 01 00:12:00\r\n");
    EXPECT_FALSE(t.A.CueListEdited);
    EXPECT_EQ(t.Ui.LastStatus(), "3 Cues have been written to 'out.cue'");
    EXPECT_TRUE(t.Ui.CueSheetShown.empty());
}

TEST(CueSheetExport, GivenNameAudioFileAndPath)
{
    // Two rules side by side: the audio name loses its folder and gets the extension wav unless it
    // is a wv file, and the sheet's own name ends in a lower-case cue extension whatever was
    // given.
    struct Case {
        std::string audio, path, fileLine, written;
    } cases[] = {
        {"/x/Live.mp3", "LIST.CUE", "FILE \"Live.wav\" WAVE", "LIST.cue"},
        {"/x/Set.smx", "o.txt", "FILE \"Set.wav\" WAVE", "o.cue"},
        {"/x/Song.wv", "noext", "FILE \"Song.wv\" WAVE", "noext.cue"},
        {"/x/Song.WAV", "s.cue", "FILE \"Song.wav\" WAVE", "s.cue"},
        {"", "e.cue", "FILE \".wav\" WAVE", "e.cue"},
    };
    for (const Case& c : cases) {
        TestApp t;
        SetCues(t.A, {Cue(0, "trak")});
        t.A.AudioFileName = c.audio;
        ASSERT_EQ(ExportCueSheet(t.A, t.Path(c.path)), 1) << c.path;
        // The line break is part of the search, so additional text after the expected line would
        // be noticed.
        EXPECT_NE(ReadFile(t.Path(c.written)).find(c.fileLine + "\r\n"), std::string::npos) << c.audio;
    }
}

TEST(CueSheetExport, UnwritablePathIsReportedAndEndsCommandLine)
{
    TestApp t;
    SetCues(t.A, {Cue(0, "trak")});
    t.A.SetCueListEdited(true);
    EXPECT_EQ(ExportCueSheet(t.A, t.Path("missing/dir/x.cue")), -1);
    EXPECT_EQ(t.Ui.LastBox().Caption, "Error");
    EXPECT_NE(t.Ui.LastBox().Text.find("missing/dir/x.cue"), std::string::npos);
    EXPECT_TRUE(t.A.CommandLineAborted);
    // The edited mark has to survive a failed export, or unsaved changes would look saved.
    EXPECT_TRUE(t.A.CueListEdited);
}

TEST(CueSheetExport, IndexCuesAndTrackStarts)
{
    Settings o;
    // Leaves out the title and performer lines, so the expected text shows only tracks and
    // indexes.
    o.CueSheetIncludeCDText = false;
    // The first cue opens a track even as an index cue; later index cues add indexes.
    EXPECT_EQ(Sheet({Cue(0, "indx"), Cue(44100, "indx"), Cue(88200, "indx")}, o),
              "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n    INDEX 02 00:01:00\r\n    INDEX 03 00:02:00\r\n");
    // Region and beat cues open tracks just like track cues; only the index type adds to the
    // current one.
    EXPECT_EQ(Sheet({Cue(0, "rgn"), Cue(44100, "beat")}, o),
              "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n    INDEX 01 00:01:00\r\n");
}

TEST(CueSheetExport, IndexZeroPromotionLimits)
{
    Settings o;
    o.CueSheetIncludeCDText = false;
    // 10.0 s before the track: promoted; 10.01 s: stays INDEX 02 of the previous track.
    EXPECT_EQ(Sheet({Cue(0, "trak"), Cue(44100, "indx"), Cue(44100 * 11, "trak")}, o),
              "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n  TRACK 02 AUDIO\r\n    INDEX 00 00:01:00\r\n"
              "    INDEX 01 00:11:00\r\n");
    // 441441 samples are 10.01 s, so the track begins at 11.01 s. The 0.01 s are 0.75 of a frame,
    // rounded to frame 01.
    EXPECT_EQ(Sheet({Cue(0, "trak"), Cue(44100, "indx"), Cue(44100 + 441441, "trak")}, o),
              "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n    INDEX 02 00:01:00\r\n  TRACK 02 AUDIO\r\n"
              "    INDEX 01 00:11:01\r\n");
    o.CueSheetIndex0 = false;
    EXPECT_NE(Sheet({Cue(0, "trak"), Cue(44100, "indx"), Cue(44100 * 2, "trak")}, o).find("INDEX 02"),
              std::string::npos);
    // An index cue at sample 0 is never promoted; an unreadable time means no promotion.
    o.CueSheetIndex0 = true;
    EXPECT_EQ(Sheet({Cue(0, "indx"), Cue(0, "indx"), Cue(44100, "trak")}, o).find("INDEX 00"), std::string::npos);
    o.CueSheetIndex0Time = "ten";
    EXPECT_EQ(Sheet({Cue(0, "trak"), Cue(44100, "indx"), Cue(88200, "trak")}, o).find("INDEX 00"),
              std::string::npos);
}

TEST(CueSheetExport, PromotedLineKeepsOffsetAndLandsAfterGapLine)
{
    Settings o;
    // The offset of 2 s is added to each index time, including the promoted one: 0, 1 and 2 s
    // become 2, 3 and 4 s. The gap lines are lengths and do not change.
    o.CueSheetAddOffset = true;
    o.CueSheetOffsetTime = "2";
    o.CueSheetInsertGaps = true;
    std::vector<CUEARRAY> cues{Cue(0, "trak", "A"), Cue(44100, "indx"), Cue(88200, "trak", "B", "N")};
    // The index line starts out in track 1 and has to move behind the PREGAP of track 2, because a
    // cue sheet wants the pregap before the first index of its track.
    EXPECT_EQ(Sheet(cues, o),
              "  TRACK 01 AUDIO\r\n    TITLE \"A\"\r\n    PERFORMER \"P\"\r\n    PREGAP 00:02:00\r\n"
              "    INDEX 01 00:02:00\r\n"
              "  TRACK 02 AUDIO\r\n    TITLE \"B\"\r\n    PERFORMER \"N\"\r\n    PREGAP 00:02:00\r\n"
              "    INDEX 00 00:03:00\r\n    INDEX 01 00:04:00\r\n");
}

TEST(CueSheetExport, GapTable)
{
    std::vector<CUEARRAY> four{Cue(0, "trak"), Cue(44100, "trak"), Cue(88200, "trak"), Cue(132300, "trak")};
    // The first flag chooses between only the named track and all but it; the second says whether
    // that is the first or the last track.
    struct Case {
        bool only, first;
        std::vector<int> tracks;  // tracks with a gap
    } cases[] = {{true, true, {1}}, {true, false, {4}}, {false, true, {2, 3, 4}}, {false, false, {1, 2, 3}}};
    for (const Case& c : cases) {
        Settings o;
        o.CueSheetIncludeCDText = false;
        o.CueSheetIndex0 = false;
        o.CueSheetInsertGaps = true;
        o.CueSheetGapOnlyExceptForFirstLastTrack = true;
        o.CueSheetGapOnly = c.only;
        o.CueSheetGapFirst = c.first;
        std::string s = Sheet(four, o);
        for (int track = 1; track <= 4; ++track) {
            char head[32];
            // The gap is looked for directly after its track line, which works only while CD text
            // is off. The text has 26 characters and fits the buffer.
            std::snprintf(head, sizeof head, "TRACK %02d AUDIO\r\n    PREGAP", track);
            bool want = std::find(c.tracks.begin(), c.tracks.end(), track) != c.tracks.end();
            EXPECT_EQ(s.find(head) != std::string::npos, want) << c.only << c.first << " track " << track;
        }
    }
}

TEST(CueSheetExport, PostGapsAndSingleTrack)
{
    Settings o;
    o.CueSheetIncludeCDText = false;
    o.CueSheetInsertGaps = true;
    o.CueSheetGapIsPreGap = false;
    o.CueSheetGapOnlyExceptForFirstLastTrack = true;
    o.CueSheetGapFirst = false;  // only the last track
    std::string s = Sheet({Cue(0, "trak"), Cue(44100, "trak"), Cue(88200, "trak"), Cue(132300, "trak")}, o);
    // Equal first and last positions mean there is no second POSTGAP. They would also be equal if
    // there were none, which the check of the tail rules out.
    EXPECT_EQ(s.find("POSTGAP"), s.rfind("POSTGAP"));
    const std::string tail = "INDEX 01 00:03:00\r\n    POSTGAP 00:02:00\r\n";
    // The last track has no following track line to trigger its gap, so its POSTGAP has to be
    // written at the end of the sheet.
    EXPECT_EQ(s.substr(s.size() - tail.size()), tail);
    // Post-gaps of all tracks are written before the next TRACK line.
    o.CueSheetGapOnlyExceptForFirstLastTrack = false;
    EXPECT_EQ(Sheet({Cue(0, "trak"), Cue(44100, "trak")}, o),
              "  TRACK 01 AUDIO\r\n    INDEX 01 00:00:00\r\n    POSTGAP 00:02:00\r\n  TRACK 02 AUDIO\r\n"
              "    INDEX 01 00:01:00\r\n    POSTGAP 00:02:00\r\n");
    // "except first": a sheet of one track is its first track and gets none.
    o.CueSheetGapOnlyExceptForFirstLastTrack = true;
    o.CueSheetGapOnly = false;
    o.CueSheetGapFirst = true;
    // Searching for GAP covers both PREGAP and POSTGAP.
    EXPECT_EQ(Sheet({Cue(0, "trak")}, o).find("GAP"), std::string::npos);
    o.CueSheetGapOnlyExceptForFirstLastTrack = false;
    // Every track would get a gap now, but a length of zero writes no line.
    o.CueSheetGapTime = "0";
    EXPECT_EQ(Sheet({Cue(0, "trak")}, o).find("GAP"), std::string::npos);
}

TEST(CueSheetExport, TrackPerformerChoices)
{
    // The note wins when notes are in use, and an empty one falls back to the album performer only
    // if allowed. With notes off the album performer is written even though the cue has a note,
    // and without CD text there is no performer at all.
    struct Case {
        bool cdText, useNotes, fallback;
        std::string note;
        const char* performerLine;  // nullptr = none
    } cases[] = {
        {true, true, true, "Band", "PERFORMER \"Band\""}, {true, true, true, "", "PERFORMER \"P\""},
        {true, true, false, "", nullptr},                 {true, false, false, "Band", "PERFORMER \"P\""},
        {false, true, true, "Band", nullptr},
    };
    for (const Case& c : cases) {
        Settings o;
        o.CueSheetIncludeCDText = c.cdText;
        o.CueSheetUseCueNotesAsTrackPerformer = c.useNotes;
        o.CueSheetIfCueNoteEmptyUseAlbumPerformer = c.fallback;
        std::string s = Sheet({Cue(0, "trak", "L", c.note)}, o);
        if (c.performerLine)
            EXPECT_NE(s.find(c.performerLine), std::string::npos) << s;
        else
            EXPECT_EQ(s.find("PERFORMER"), std::string::npos) << s;
        EXPECT_EQ(s.find("TITLE") != std::string::npos, c.cdText);
    }
}

// Measured ReplayGain: the album's lines at the top, each track's inside its block before
// its gap and index lines; a track without figures gets none.
TEST(CueSheetExport, ReplayGainLinesInPlace)
{
    const std::vector<CUEARRAY> cues{Cue(0, "trak", "One"), Cue(441000, "indx"), Cue(529200, "trak", "Two"),
                                     Cue(882000, "trak", "Three")};
    // The figures go by track, not by cue: the second pair belongs to track 2, which is the third
    // cue. There are two pairs for three tracks, so the last track has to do without.
    CueSheetGains gains{"-3.10 dB", "0.988000", {{"-2.00 dB", "0.900000"}, {"-4.25 dB", "0.988000"}}};
    CueSheetExportInput in;
    in.Cues = &cues;
    in.CueCount = 4;
    in.SampleRate = 44100;
    in.AudioFileName = "a.wav";
    in.Gains = &gains;
    Settings o;
    o.CueSheetIncludeCDText = false;
    o.CueSheetInsertGaps = true;
    EXPECT_EQ(BuildCueSheet(in, o),
              "REM Created by Sonomarkrix\r\n"
              "REM REPLAYGAIN_ALBUM_GAIN -3.10 dB\r\n"
              "REM REPLAYGAIN_ALBUM_PEAK 0.988000\r\n"
              "FILE \"a.wav\" WAVE\r\n"
              "  TRACK 01 AUDIO\r\n"
              "    REM REPLAYGAIN_TRACK_GAIN -2.00 dB\r\n"
              "    REM REPLAYGAIN_TRACK_PEAK 0.900000\r\n"
              "    PREGAP 00:02:00\r\n"
              "    INDEX 01 00:00:00\r\n"
              "  TRACK 02 AUDIO\r\n"
              "    REM REPLAYGAIN_TRACK_GAIN -4.25 dB\r\n"
              "    REM REPLAYGAIN_TRACK_PEAK 0.988000\r\n"
              "    PREGAP 00:02:00\r\n"
              "    INDEX 00 00:10:00\r\n"
              "    INDEX 01 00:12:00\r\n"
              "  TRACK 03 AUDIO\r\n"
              "    PREGAP 00:02:00\r\n"
              "    INDEX 01 00:20:00\r\n");
    // A null pointer means nothing was measured, and the album lines in the header disappear along
    // with those of the tracks.
    in.Gains = nullptr;
    EXPECT_EQ(BuildCueSheet(in, o).find("REPLAYGAIN"), std::string::npos);
}
