// Finding tracks through the document: the dialog's fields, the cues it adds as one step
// beside the list's, the switch with its values checked, and writing the result.
#include <gtest/gtest.h>

#include "commands/dispatch.h"
#include "commands/editing.h"
#include "edit/find_tracks.h"
#include "commands/find_tracks.h"
#include "fakes.h"
#include "commands/wav_cues.h"
#include "riff/riff_file.h"
#include "tracks_wav.h"

namespace {

// Checks the track search at three depths: the parsing of the dialog's fields and of the switch's
// value, the comparison of found places with a cue list, and the whole command run on a generated
// WAV. Recording writes and opens that WAV. A test then sets the callbacks of the fake Ui, which
// must be in place before FindTracksInWav asks for the dialog, and reads the outcome from the cue
// list, the status line, the message boxes and the undo history. The switch tests go through
// ProcessCommandLine instead, where the order of the arguments decides what happens.
constexpr int Rate = 8000;

// Three tracks of 25 s: sound from 3 s, 31 s and 59 s on.
struct Recording : TestApp {
    // Path() comes from the TestApp base, which is constructed before this member, so the
    // initializer may call it.
    std::string Wav = Path("side a.wav");
    Recording()
    {
        // A 3 s pause precedes each 25 s sound: 3, then 3 + 25 + 3 = 31, then 59. The last sound
        // ends at 84 s and the file at 87 s, which the range tests below rely on.
        EXPECT_TRUE(WriteTracksWav(Wav, Rate, 2, EvenTracks(3, 25, 3)));
        OpenAudioFile(A, Wav);
    }
};

TEST(FindTracksFields, NumbersWithEitherSeparatorAndTheirRanges)
{
    FindTracksFields f;
    auto s = ReadTrackFindSettings(f, ',');
    ASSERT_TRUE(s);
    // The untouched fields parse to the defaults: threshold, shortest silence, shortest track and
    // lead-in.
    EXPECT_EQ(*s, (TrackFindSettings{-50, 2, 20, 0.5}));
    f.LeadIn = "0,25";
    EXPECT_EQ(ReadTrackFindSettings(f, ',')->LeadIn, 0.25);
    EXPECT_FALSE(ReadTrackFindSettings(f, '.'));
    // Each case spoils one field of a fresh default set through a member pointer, so a refusal can
    // only come from that field. The texts lie outside the range, are empty, or have something
    // after the number.
    const std::pair<std::string FindTracksFields::*, const char*> bad[] = {
        {&FindTracksFields::Threshold, "-121"}, {&FindTracksFields::Threshold, "3"},
        {&FindTracksFields::ShortestSilence, "0"}, {&FindTracksFields::ShortestTrack, ""},
        {&FindTracksFields::LeadIn, "-1"}, {&FindTracksFields::Threshold, "-50 dB"},
    };
    for (const auto& [field, text] : bad) {
        FindTracksFields g;
        g.*field = text;
        EXPECT_FALSE(ReadTrackFindSettings(g, '.')) << text;
    }
}

TEST(FindTracksValue, ThreeNumbersOrTheReason)
{
    // The switch carries three numbers and no lead-in, so the lead-in must come from the base.
    // 0.25 differs from the default 0.5, which shows that it is the base's value and not a new
    // default.
    const TrackFindSettings base{-40, 1, 10, 0.25};
    const FindTracksValue ok = ParseFindTracksValue("-60.5,2.5,30", base);
    ASSERT_TRUE(ok.Settings);
    EXPECT_EQ(*ok.Settings, (TrackFindSettings{-60.5, 2.5, 30, 0.25}));
    struct Case {
        const char* Value;
        const char* Reason;
    };
    // The count of numbers is judged first, then each value in its order. "inf" and "1e999", which
    // is too large for a double, are refused like a value out of range.
    const Case cases[] = {
        {"-50,2", "expected three numbers"},       {"-50,2,20,1", "expected three numbers"},
        {"", "expected three numbers"},            {"-130,2,20", "threshold"},
        {"5,2,20", "threshold"},                   {"loud,2,20", "threshold"},
        {"-50,0,20", "shortest silence"},          {"-50,inf,20", "shortest silence"},
        {"-50,2,-20", "shortest track"},           {"-50,2,1e999", "shortest track"},
    };
    for (const Case& c : cases) {
        const FindTracksValue r = ParseFindTracksValue(c.Value, base);
        EXPECT_FALSE(r.Settings) << c.Value;
        EXPECT_NE(r.Error.find(c.Reason), std::string::npos) << c.Value << ": " << r.Error;
    }
}

TEST(FindTracksCommand, DialogAddsTheTracksBesideTheListAsOneStep)
{
    Recording t;
    t.A.Cues = {MakeCue(100, 0, "kept", "", "rgn")};
    // The count is kept apart from the array, so a test that fills Cues must set both.
    t.A.CueCount = 1;
    t.A.SampleRate = Rate;
    int shown = 0;
    t.Ui.OnFindTracksDialog = [&](FindTracksDialogData& d) {
        if (shown++ == 0) {
            EXPECT_TRUE(d.Fields == FindTracksFields{});  // the stored defaults
        }
        d.Fields.Ranges = true;
        d.Fields.CueLabels = "Side A %02d";
        d.Fields.CueType = "Index";
        return true;
    };
    FindTracksInWav(t.A);
    // The check on the defaults sits inside the callback and would pass unnoticed if the dialog
    // never ran.
    ASSERT_TRUE(shown);
    ASSERT_EQ(t.A.CueCount, 4);
    EXPECT_EQ(t.A.Cues[0].Label, "kept");
    // Lead-in 0.5 s; each range keeps 0.5 s after its sound (a fade-out under the threshold).
    EXPECT_EQ(t.A.Cues[1], MakeCue(int32_t(2.5 * Rate), 26 * Rate, "Side A 01", "", "indx"));
    // The sound lasts from 31 s to 56 s. With 0.5 s before and 0.5 s after it, the range starts at
    // 30.5 s and is 26 s long.
    EXPECT_EQ(t.A.Cues[2], MakeCue(int32_t(30.5 * Rate), 26 * Rate, "Side A 02", "", "indx"));
    EXPECT_EQ(t.A.Cues[3], MakeCue(int32_t(58.5 * Rate), 26 * Rate, "Side A 03", "", "indx"));
    EXPECT_TRUE(t.A.CueListEdited);
    EXPECT_EQ(t.Ui.LastStatus(), "3 tracks have been found, 3 Cues added");
    EXPECT_TRUE(t.A.Config.FindTracks.Ranges);  // stored for the settings file
    EXPECT_EQ(t.A.Config.FindTracks.CueLabels, "Side A %02d");

    // Found again, with other labels and after a rename: nothing twice.
    t.A.Cues[1].Label = "Renamed";
    // Only the labels change here. Places decide what is a duplicate, so neither the new template
    // nor the renamed cue lets a track in again.
    t.Ui.OnFindTracksDialog = [](FindTracksDialogData& d) {
        d.Fields.CueLabels = "Again %d";
        return true;
    };
    FindTracksInWav(t.A);
    EXPECT_EQ(t.A.CueCount, 4);
    EXPECT_EQ(t.Ui.LastStatus(), "3 tracks have been found, 0 Cues added");

    // One undo goes from four cues back to one. The second search added nothing and so left no
    // step of its own, otherwise this undo would have stopped at four. The list is also back in
    // its unedited state.
    UndoCueEdit(t.A);
    ASSERT_EQ(t.A.CueCount, 1);
    EXPECT_EQ(t.A.Cues[0].Label, "kept");
    EXPECT_FALSE(t.A.CueListEdited);
}

TEST(FindTracksCommand, RangesKeepTheFadeOutUpToTheNextTrackAndTheFirstMayStartAtZero)
{
    Recording t;
    t.Ui.OnFindTracksDialog = [](FindTracksDialogData& d) {
        d.Fields.Ranges = true;
        d.Fields.KeepAfter = "10";  // longer than the pauses
        d.Fields.FirstAtStart = true;
        return true;
    };
    FindTracksInWav(t.A);
    ASSERT_EQ(t.A.CueCount, 3);
    EXPECT_EQ(t.A.Cues[0].SampleOffset, 0);
    // The first sound ends at 28 s, and 10 s more would reach 38 s, past the second cue at 30.5 s.
    // The range is cut there, and as it starts at 0 its length equals that position.
    EXPECT_EQ(t.A.Cues[0].NumberOfSamples, int32_t(30.5 * Rate));  // to the next track's cue
    EXPECT_EQ(t.A.Cues[1].SampleOffset + t.A.Cues[1].NumberOfSamples, int32_t(58.5 * Rate));
    // Here 84 + 10 = 94 s would run past the end of the 87 s recording, so the end of the file is
    // the limit.
    EXPECT_EQ(t.A.Cues[2].SampleOffset + t.A.Cues[2].NumberOfSamples, 87 * Rate);  // the file's end
    EXPECT_EQ(t.A.Config.FindTracks.KeepAfter, "10");

    // What the dialog counts from the summary alone: every track is found again, none new.
    auto file = t.A.Files.OpenRead(t.Wav);
    ASSERT_TRUE(file);
    const ScanResult scan = ScanPeaks(*file);
    const TrackFindResult quick = FindTracks(scan.Summary, TrackFindSettings{});
    ASSERT_EQ(quick.Tracks.size(), size_t(3));
    // Places found from the summary are less exact than those of the full search, so the result
    // says how far they may be off, and the comparison with the list allows for that.
    EXPECT_GT(quick.Tolerance, 0);
    // The stored fields must be passed along: the first cue was put at 0 by FirstAtStart, and
    // without that option its track would be looked for at 2.5 s.
    EXPECT_EQ(CountNewTracks(t.A, quick, t.A.Config.FindTracks), 0);
    // Lowering the count leaves the old entries in the array, but entries beyond CueCount no
    // longer make a track known.
    t.A.CueCount = 1;
    EXPECT_EQ(CountNewTracks(t.A, quick, t.A.Config.FindTracks), 2);
}

TEST(FindTracksCues, AtPlacesOfTheListWithinTheTolerance)
{
    const std::vector<CUEARRAY> list = {MakeCue(1000, 0, "a"), MakeCue(5000, 300, "b"), MakeCue(9000, 0, "c")};
    struct Case {
        int32_t Begin, Tolerance;
        bool New;
    } cases[] = {{1000, 0, false}, {1001, 0, true}, {1010, 10, false}, {4989, 10, true},
                 {5000, 0, false}, {9000, 5, false}, {20000, 100, true}, {0, 0, true}};
    // The tolerance is inclusive: 1010 is 10 away from 1000 and is dropped at tolerance 10, while
    // 4989 is 11 away from 5000 and stays new.
    for (const Case& c : cases) {
        std::vector<CUEARRAY> found = {MakeCue(c.Begin, 0, "t")};
        // The return value is the number of cues that are still new, here 1 or 0.
        EXPECT_EQ(DropCuesAtPlaces(found, list, 3, c.Tolerance), c.New ? 1 : 0) << c.Begin << " +- " << c.Tolerance;
    }
    std::vector<CUEARRAY> found = {MakeCue(9000, 0, "t")};
    EXPECT_EQ(DropCuesAtPlaces(found, list, 2), 1);  // only the first two count
}

// Without a summary of the file the whole file is read, showing its progress; a cancel
// there adds nothing and says nothing.
TEST(FindTracksCommand, TheReadShowsProgressAndCanBeCancelled)
{
    Recording t;
    t.Ui.OnFindTracksDialog = [](FindTracksDialogData&) { return true; };
    std::vector<std::pair<int64_t, int64_t>> seen;
    // The callback's return value steers the read: true goes on, false cancels it.
    t.Ui.OnProgress = [&](const std::string& title, int64_t done, int64_t total) {
        EXPECT_EQ(title, "Finding the tracks of 'side a.wav'...");
        seen.emplace_back(done, total);
        return true;
    };
    FindTracksInWav(t.A);
    EXPECT_EQ(t.A.CueCount, 3);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), std::make_pair(int64_t(1), int64_t(1)));  // closes what shows it

    // Taking back the first search empties the list and the history, so the checks below see only
    // what the cancelled one leaves.
    UndoCueEdit(t.A);
    t.Ui.OnProgress = [](const std::string&, int64_t, int64_t) { return false; };
    FindTracksInWav(t.A);
    EXPECT_EQ(t.A.CueCount, 0);
    EXPECT_TRUE(t.Ui.Boxes.empty());
    EXPECT_FALSE(t.A.Editing.History.CanUndo());
}

TEST(FindTracksCommand, CancelBadNumbersAndNoFile)
{
    Recording t;
    // No dialog callback is set, and the fake then answers as if the user had cancelled.
    FindTracksInWav(t.A);  // cancelled
    EXPECT_EQ(t.A.CueCount, 0);
    EXPECT_TRUE(t.Ui.Boxes.empty());

    t.Ui.OnFindTracksDialog = [](FindTracksDialogData& d) {
        d.Fields.ShortestSilence = "two";
        return true;
    };
    FindTracksInWav(t.A);
    EXPECT_EQ(t.Ui.LastBox().Text, "Invalid number(s) entered in dialog.");
    EXPECT_EQ(t.A.CueCount, 0);
    EXPECT_FALSE(t.A.Editing.History.CanUndo());

    TestApp none;
    none.Ui.OnFindTracksDialog = [](FindTracksDialogData&) -> bool { ADD_FAILURE() << "no file, no dialog"; return true; };
    FindTracksInWav(none.A);
    EXPECT_FALSE(none.A.CurrentCommandStates().FindTracks);
    EXPECT_TRUE(t.A.CurrentCommandStates().FindTracks);
}

TEST(FindTracksSwitch, FindsInPlaceAndWritesWithW)
{
    Recording t;
    t.A.Config.FindTracks.CueLabels = "T%d";
    // The arguments work from left to right: the file must be named before the search, and the
    // search must stand before -w to have its cues written.
    ProcessCommandLine(t.A, {t.Wav, "--find-tracks=-50,2,20", "-w"});
    EXPECT_TRUE(t.Ui.Boxes.empty()) << t.Ui.LastBox().Text;
    ASSERT_EQ(t.A.CueCount, 3);
    EXPECT_FALSE(t.A.CueListEdited);  // written

    // A second application reads the file from disk, so these values prove what was written and
    // not what the first one still holds in memory.
    TestApp again;
    OpenAudioFile(again.A, t.Wav);
    ASSERT_EQ(ReadCueListFromWav(again.A, t.Wav), 3);
    EXPECT_EQ(again.A.Cues[1].SampleOffset, int32_t(30.5 * Rate));
    EXPECT_EQ(again.A.Cues[1].Label, "T2");
    EXPECT_EQ(again.A.Cues[1].Type, "trak");

    // Stored settings; a shortest track longer than every track keeps one.
    TestApp stored;
    stored.A.Config.FindTracks.ShortestTrack = "60";
    // The WAV already carries the three cues written above, yet the list holds just the one found.
    // The switch name is also accepted in capitals.
    ProcessCommandLine(stored.A, {t.Wav, "--FIND-TRACKS"});
    ASSERT_EQ(stored.A.CueCount, 1);
    EXPECT_EQ(stored.A.Cues[0].SampleOffset, int32_t(2.5 * Rate));
}

TEST(FindTracksSwitch, BadValueEndsTheCommandLine)
{
    Recording t;
    // The two switches after the bad value must have no effect: -x would ask the application to
    // close, and CloseRequested stays false.
    ProcessCommandLine(t.A, {t.Wav, "--find-tracks=-50,2", "-w", "-x"});
    EXPECT_EQ(t.Ui.LastBox().Caption, "Error");
    EXPECT_EQ(t.Ui.LastBox().Text,
              "--find-tracks: expected three numbers, THRESHOLD_DB,SILENCE_S,TRACK_S (for example -50,2,20), "
              "not '-50,2'.");
    EXPECT_TRUE(t.A.CommandLineAborted);
    EXPECT_FALSE(t.A.CloseRequested);
    EXPECT_EQ(t.A.CueCount, 0);

    // Without a file, and with a file that is no WAV, it is an error.
    TestApp none;
    ProcessCommandLine(none.A, {"--find-tracks"});
    EXPECT_EQ(none.Ui.LastBox().Text, "--find-tracks: no WAV file has been selected; name one before the switch.");
    EXPECT_TRUE(none.A.CommandLineAborted);
    // The name ends in .wav, but the content decides, and the message differs from the one for no
    // file at all.
    WriteFile(none.Path("x.wav"), "not audio");
    ProcessCommandLine(none.A, {none.Path("x.wav"), "--find-tracks"});
    EXPECT_NE(none.Ui.LastBox().Text.find("holds no PCM or float audio"), std::string::npos);
}

}  // namespace
