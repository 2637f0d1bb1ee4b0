// The editing commands over the document, and their undo and redo.
#include <gtest/gtest.h>

#include <functional>

#include "commands/dispatch.h"
#include "commands/editing.h"
#include "commands/import_export.h"
#include "fakes.h"

namespace {
// Puts a list into the document directly, without a history step and without touching the edited
// mark, so a test starts from a known state.
void Fill(App& app, const std::vector<CUEARRAY>& cues, int32_t rate = 44100)
{
    // The copy below writes through begin() and does not grow the vector, so the slots must exist
    // first.
    app.EnsureCueSlots(static_cast<int32_t>(cues.size()));
    std::copy(cues.begin(), cues.end(), app.Cues.begin());
    app.CueCount = static_cast<int32_t>(cues.size());
    app.SampleRate = rate;
}

// Cues can hold more slots than there are cues; the first CueCount are the list.
std::vector<CUEARRAY> List(const App& app) { return CopyCues(app.Cues, app.CueCount); }

// Sets the position and rate that the commands read. The position counts in samples of the
// player's rate, which can differ from the list's.
void PlayerAt(App& app, int64_t position, int32_t rate)
{
    app.PlayerReadout.PositionForEdit = position;
    app.PlayerReadout.RateForEdit = rate;
}

std::vector<CUEARRAY> Three()
{
    // A point, a range from 200 to 250 and another point, in order of their begins.
    return {MakeCue(100, 0, "A", "", "rgn"), MakeCue(200, 50, "B", "n", "trak"), MakeCue(300, 0, "Intro", "", "rgn")};
}

TEST(EditCommands, AddOnAnEmptyListWithoutAudio)
{
    TestApp t;
    // With no player position set, the new cue is a point at 0. The status text counts cues from
    // 1, the list from 0.
    AddCueAtPosition(t.A);
    ASSERT_EQ(t.A.CueCount, 1);
    EXPECT_EQ(t.A.Cues[0], MakeCue(0, 0, "New Cue", "", "rgn"));
    EXPECT_EQ(t.A.SampleRate, 44100);
    EXPECT_TRUE(t.A.CueListEdited);
    EXPECT_EQ(t.Ui.LastStatus(), "Cue 1 has been added.");
}

TEST(EditCommands, AddConvertsThePlayersRateAndGoesBeforeAnEqualBegin)
{
    TestApp t;
    // A list rate of 0 means none is set yet; adding takes 44100 Hz, so 96000 / 48000 * 44100
    // gives 88200.
    t.A.SampleRate = 0;
    PlayerAt(t.A, 96000, 48000);  // 2.0 s of a 48000 Hz file
    AddCueAtPosition(t.A);
    EXPECT_EQ(t.A.Cues[0].SampleOffset, 88200);

    Fill(t.A, Three());
    // This is exactly where B begins. The new cue takes index 1 and pushes B to 2; the grid
    // selects row 1 and the status says Cue 2.
    PlayerAt(t.A, 200, 44100);
    AddCueAtPosition(t.A);
    ASSERT_EQ(t.A.CueCount, 4);
    EXPECT_EQ(t.A.Cues[1].Label, "New Cue");
    EXPECT_EQ(t.A.Cues[2].Label, "B");
    EXPECT_EQ(t.Ui.GridRow, 1);
    EXPECT_EQ(t.Ui.LastStatus(), "Cue 2 has been added.");
}

TEST(EditCommands, AddAndDuplicateRespectTheCapacity)
{
    // The argument is the capacity, and the list below fills it. Each of the two commands must
    // show its own message, change nothing and leave no step.
    TestApp t(2);
    Fill(t.A, {MakeCue(1, 0, "a"), MakeCue(2, 0, "b")});
    AddCueAtPosition(t.A);
    DuplicateCue(t.A, 0);
    EXPECT_EQ(t.A.CueCount, 2);
    ASSERT_EQ(t.Ui.Boxes.size(), 2u);
    EXPECT_EQ(t.Ui.Boxes[0].Text, "Maximum number of Cues (2) reached - can't proceed!");
    EXPECT_FALSE(t.A.Editing.History.CanUndo());
}

TEST(EditCommands, DuplicateNamesTheUpperCopy)
{
    TestApp t;
    Fill(t.A, Three());
    // The copy takes the original's row and the original moves down one. The row selected
    // afterwards is the copy's.
    DuplicateCue(t.A, 2);
    ASSERT_EQ(t.A.CueCount, 4);
    EXPECT_EQ(t.A.Cues[2], MakeCue(300, 0, "Copy of Intro", "", "rgn"));
    EXPECT_EQ(t.A.Cues[3], MakeCue(300, 0, "Intro", "", "rgn"));
    EXPECT_EQ(t.Ui.LastStatus(), "Cue 3 has been added.");
    EXPECT_EQ(t.Ui.GridRow, 2);

    TestApp empty;  // the blank row of an empty list
    empty.A.SampleRate = 0;
    // On an empty list, duplicating row 0 works like adding a cue, including the rate it gives the
    // list.
    DuplicateCue(empty.A, 0);
    ASSERT_EQ(empty.A.CueCount, 1);
    EXPECT_EQ(empty.A.Cues[0], MakeCue(0, 0, "New Cue", "", "rgn"));
    EXPECT_EQ(empty.A.SampleRate, 44100);
}

TEST(EditCommands, DeleteOfTheOnlyCueClearsTheMark)
{
    TestApp t;
    Fill(t.A, {MakeCue(5, 0, "only")});
    // Marked beforehand, so that the clearing can be seen: an emptied list no longer counts as
    // edited.
    t.A.SetCueListEdited(true);
    DeleteCue(t.A, 0);
    EXPECT_EQ(t.A.CueCount, 0);
    EXPECT_FALSE(t.A.CueListEdited);
    EXPECT_EQ(t.Ui.LastStatus(), "Cue 1 has been deleted.");
    DeleteCue(t.A, 0);  // nothing selected: nothing happens
    EXPECT_EQ(t.Ui.LastStatus(), "Cue 1 has been deleted.");
}

TEST(EditCommands, SetBoundaryTakesThePlayersPosition)
{
    TestApp t;
    Fill(t.A, Three());
    SetCueBoundary(t.A, 1, CueBoundary::End);  // the player shows nothing: nothing happens
    EXPECT_EQ(t.A.Cues[1], Three()[1]);
    EXPECT_FALSE(t.A.CueListEdited);

    // B runs from 200 to 250. Its end at 150 would lie before its begin, so both go to 150.
    PlayerAt(t.A, 150, 44100);
    SetCueBoundary(t.A, 1, CueBoundary::End);  // before the begin: a point there
    EXPECT_EQ(t.A.Cues[1].SampleOffset, 150);
    EXPECT_EQ(t.A.Cues[1].NumberOfSamples, 0);
    EXPECT_EQ(t.Ui.LastStatus(), "Cue end has been set.");
    PlayerAt(t.A, 50, 44100);
    // The end stays at 150, so moving the begin to 50 gives a length of 100.
    SetCueBoundary(t.A, 1, CueBoundary::Begin);
    EXPECT_EQ(t.A.Cues[1].SampleOffset, 50);
    EXPECT_EQ(t.A.Cues[1].NumberOfSamples, 100);
    EXPECT_EQ(t.Ui.LastStatus(), "Cue begin has been set.");
    EXPECT_TRUE(t.A.CueListEdited);

    // A list without a rate takes 44100 Hz instead of putting the cue at 0.
    Fill(t.A, Three(), 0);
    PlayerAt(t.A, 96000, 48000);
    SetCueBoundary(t.A, 0, CueBoundary::Begin);
    EXPECT_EQ(t.A.SampleRate, 44100);
    EXPECT_EQ(t.A.Cues[0].SampleOffset, 88200);
}

TEST(EditCommands, StepsShowThePanelTimesAndRedrawWhenTheFieldIsLeft)
{
    TestApp t;
    Fill(t.A, {MakeCue(44100, 200, "r")});
    const int renders = t.Ui.Renders;
    // At 44100 Hz 10 ms are 441 samples. The begin goes to 44541, past the old end at 44300, so
    // the length becomes 0 and the panel shows 1.010 s twice.
    StepCueBegin(t.A, 0, true);  // +10 ms: a point at the new begin
    EXPECT_EQ(t.A.Cues[0].SampleOffset, 44541);
    EXPECT_EQ(t.A.Cues[0].NumberOfSamples, 0);
    EXPECT_TRUE(t.A.CueListEdited);
    ASSERT_EQ(t.Ui.CueTimesShown.size(), 1u);
    EXPECT_EQ(t.Ui.CueTimesShown[0], "0:01.010|0:01.010|0:00.000");
    // A step updates the times in the panel but does not redraw; the redraw waits for
    // EndCueStepping.
    EXPECT_EQ(t.Ui.Renders, renders);
    EndCueStepping(t.A);
    EXPECT_EQ(t.Ui.Renders, renders + 1);

    t.A.SampleRate = 800;  // 1 ms below 1000 Hz is no step
    t.A.Config.CueTimesIncrement = 1;
    // The mark is still set from the step above; cleared here, it shows whether the next step
    // changes anything.
    t.A.SetCueListEdited(false);
    StepCueEnd(t.A, 0, true);
    EXPECT_FALSE(t.A.CueListEdited);
    EXPECT_EQ(t.Ui.CueTimesShown.size(), 1u);
}

TEST(EditCommands, FieldsAreStored)
{
    TestApp t;
    Fill(t.A, Three());
    // The type arrives by its shown name and is stored as a code: Track becomes trak.
    SetCueField(t.A, 0, CueField::Type, "Track");
    SetCueField(t.A, 0, CueField::Label, "Intro \xC3\xA4");
    SetCueField(t.A, 0, CueField::Note, "n");
    EXPECT_EQ(t.A.Cues[0], MakeCue(100, 0, "Intro \xC3\xA4", "n", "trak"));
    // The lower-case name matches no type, and the cue falls back to rgn instead of keeping trak.
    SetCueField(t.A, 0, CueField::Type, "track");  // names compare exactly
    EXPECT_EQ(t.A.Cues[0].Type, "rgn");
    EXPECT_TRUE(t.A.CueListEdited);
}

// What is shown stays a choice: the shown name of a code read from a file keeps the code,
// and storing what a field already holds is no step.
TEST(EditCommands, UnchangedFieldsMakeNoStep)
{
    TestApp t;
    Fill(t.A, {MakeCue(100, 0, "A", "", "XYZ1")});
    SetCueField(t.A, 0, CueField::Type, "unknown: XYZ1");
    SetCueField(t.A, 0, CueField::Label, "A");
    SetCueField(t.A, 0, CueField::Note, "");
    EXPECT_EQ(t.A.Cues[0].Type, "XYZ1");
    EXPECT_EQ(t.A.Editing.History.UndoCount(), 0u);
    EXPECT_FALSE(t.A.CueListEdited);
    // A real change after three empty ones, showing that the count of 0 did not come from a
    // history that records nothing.
    SetCueField(t.A, 0, CueField::Type, "Beat");
    EXPECT_EQ(t.A.Cues[0].Type, "beat");
    EXPECT_EQ(t.A.Editing.History.UndoCount(), 1u);
}

// Typed times as the grid's cells and the panel's fields send them: each change one step,
// each refusal a message saying why and nothing changed.
TEST(EditCommands, TypedTimesAndTheirRefusals)
{
    // At 44100 Hz: a is a point at 100, b a range from 200 to 250, shown as 0:00.005 to 0:00.006.
    const CUEARRAY a = MakeCue(100, 0, "A", "", "rgn"), b = MakeCue(200, 50, "B", "n", "trak");
    const std::string asShown = "\" is no time. Type it as the times are shown (as \"0:00.005\"), as timecode "
                                "HH:MM:SS:FF (HH:MM:SS;FF for drop frame) or as a number of samples.";
    // A typed begin keeps the end of a range: 150 on b gives length 250 - 150 = 100. A point moves
    // whole instead. Times are rounded: 0:00.006 is 264.6 samples, so the end goes to 265 and the
    // length to 65. A length of 811:59.000 is 48719 s or 2148507900 samples, past 2147483647.
    const struct {
        int32_t Cue;
        CueTime Time;
        const char* Text;
        CUEARRAY After;    // the cue afterwards
        const char* Box;   // the refusal, or nothing
    } cases[] = {
        {1, CueTime::Begin, "150", MakeCue(150, 100, "B", "n", "trak"), ""},
        {1, CueTime::End, "0:00.006", MakeCue(200, 65, "B", "n", "trak"), ""},  // 264.6 samples
        {1, CueTime::Begin, "250", MakeCue(250, 0, "B", "n", "trak"), ""},
        {1, CueTime::Begin, "260", b, "The begin cannot lie after the end (0:00.006); move the end first."},
        {1, CueTime::End, "300", MakeCue(200, 100, "B", "n", "trak"), ""},
        {1, CueTime::End, "200", MakeCue(200, 0, "B", "n", "trak"), ""},
        {1, CueTime::End, "100", b, "The end cannot lie before the begin (0:00.005)."},
        {1, CueTime::Length, "0:01.000", MakeCue(200, 44100, "B", "n", "trak"), ""},
        {0, CueTime::Begin, "50", MakeCue(50, 0, "A", "", "rgn"), ""},  // a point moves
        {0, CueTime::End, "0:01", MakeCue(100, 44000, "A", "", "rgn"), ""},
        {1, CueTime::Begin, "abc", b, ""},
        {1, CueTime::Begin, "-1", b, ""},
        {1, CueTime::Length, "811:59.000", b, "\"811:59.000\" lies past the last position a cue can have (2^31 - 1 samples)."},
    };
    for (const auto& c : cases) {
        // A new document for each row, so the step count is 0 or 1 and the boxes belong to this
        // row alone.
        TestApp t;
        Fill(t.A, {a, b});
        // These two texts share the long message above, so their Box is empty in the table;
        // without this test they would count as accepted.
        const bool noTime = std::string(c.Text) == "abc" || std::string(c.Text) == "-1";
        const bool refused = noTime || *c.Box != '\0';
        EXPECT_EQ(SetCueTime(t.A, c.Cue, c.Time, c.Text), !refused) << c.Text;
        EXPECT_EQ(t.A.Cues[size_t(c.Cue)], c.After) << c.Text;
        EXPECT_EQ(t.A.Editing.History.UndoCount(), refused ? 0u : 1u) << c.Text;
        EXPECT_EQ(t.A.CueListEdited, !refused) << c.Text;
        if (!refused) {
            EXPECT_TRUE(t.Ui.Boxes.empty()) << c.Text;
            continue;
        }
        ASSERT_EQ(t.Ui.Boxes.size(), 1u) << c.Text;
        // asShown starts with the closing quote, so the opening quote and the typed text go in
        // front of it.
        EXPECT_EQ(t.Ui.Boxes[0].Text, noTime ? '"' + std::string(c.Text) + asShown : std::string(c.Box));
    }
}

TEST(EditCommands, TypedBeginRefusedWhereTheLengthWouldPassTheLargest)
{
    TestApp t;
    const CUEARRAY late = MakeCue(2147483000, 2000, "L", "", "rgn");  // ends past 2^31 - 1
    Fill(t.A, {late});
    // The cue ends at 2147485000. Keeping that end with a begin of 0 would need a length above
    // 2147483647, so the typed time is refused, where SetBoundary would shorten the range.
    EXPECT_FALSE(SetCueTime(t.A, 0, CueTime::Begin, "0"));
    EXPECT_EQ(t.A.Cues[0], late);
    ASSERT_EQ(t.Ui.Boxes.size(), 1u);
    EXPECT_EQ(t.Ui.Boxes[0].Text, "A cue cannot be that long: its length would pass 2^31 - 1 samples.");
}

// Timecode counts from the file's TimeReference; the same text unchanged is no step.
TEST(EditCommands, TypedTimecodeCountsFromTheTimeReference)
{
    TestApp t;
    Fill(t.A, {MakeCue(100, 0, "A", "", "rgn")}, 48000);
    t.A.Config.TimecodeRate = "29.97 DF";
    t.A.WavFileTimeReference = 172800000;  // an hour at 48000 Hz
    // The label is frame 61 * 60 * 30 + 2 - 110 dropped = 109692. At 30000/1001 frames a second it
    // starts at sample 175682707.2. Less the time reference that is 2882707.2, and the first whole
    // sample inside the frame is 2882708.
    ASSERT_TRUE(SetCueTime(t.A, 0, CueTime::Begin, "01:01:00;02"));
    EXPECT_EQ(t.A.Cues[0].SampleOffset, 2882708);
    // Drop frame skips the labels ;00 and ;01 at the start of each minute not divisible by ten, so
    // in minute 61 this one names no frame and is refused.
    EXPECT_FALSE(SetCueTime(t.A, 0, CueTime::Begin, "01:01:00;00"));  // a dropped label
    EXPECT_EQ(t.A.Cues[0].SampleOffset, 2882708);
    // Typing the position the cue already has is accepted but adds no step; the one counted below
    // is from the first call.
    ASSERT_TRUE(SetCueTime(t.A, 0, CueTime::Begin, "2882708"));
    EXPECT_EQ(t.A.Editing.History.UndoCount(), 1u);
}

// An answer for the dialog. The count is text, as a user types it, so bad input can be tried too;
// fields not set here keep their defaults.
GenCuesDialogData Gen(const std::string& count, bool ranges, const std::string& tmpl = "Autocue %d")
{
    GenCuesDialogData d;
    d.HowManyCues = count;
    d.Ranges = ranges;
    d.CueLabels = tmpl;
    return d;
}

TEST(EditCommands, GenerateReplacesTheListUnedited)
{
    TestApp t;
    t.A.WavFileValid = true;
    // 600.5 s at 44100 Hz.
    t.A.WavFileSamples = 26482050;
    t.A.WavFileSampleRate = 44100;
    t.Ui.GenCuesAnswers.push_back(Gen("3", true));
    GenerateCues(t.A);
    ASSERT_EQ(t.Ui.GenCuesShown.size(), 1u);
    EXPECT_EQ(t.Ui.GenCuesShown[0].GenTotalSamples, 26482050);
    ASSERT_EQ(t.A.CueCount, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(t.A.Cues[size_t(i)], MakeCue(i * 300 * 44100, 300 * 44100, "Autocue " + std::to_string(i + 1), "", "rgn"));
    EXPECT_EQ(t.Ui.LastStatus(), "3 Cues have been generated");
    // A generated list is not marked as edited, so replacing it again below brings no question.
    EXPECT_FALSE(t.A.CueListEdited);

    // Invalid input leaves the list; a negative count empties it.
    t.Ui.GenCuesAnswers.push_back(Gen("0", false));
    GenerateCues(t.A);
    EXPECT_EQ(t.Ui.LastBox().Text, "Invalid number(s) entered in dialog.");
    EXPECT_EQ(t.Ui.LastBox().Caption, "Error");
    EXPECT_EQ(t.A.CueCount, 3);
    t.Ui.GenCuesAnswers.push_back(Gen("-5", false));
    GenerateCues(t.A);
    EXPECT_EQ(t.A.CueCount, 0);
    EXPECT_EQ(t.Ui.LastStatus(), "0 Cues have been generated");
}

TEST(EditCommands, GenerateStopsAtTheCapacityAndAsksBeforeDiscarding)
{
    TestApp t(4);
    Fill(t.A, {MakeCue(1, 0, "mine")});
    // The mark is what makes the command ask before it replaces the list.
    t.A.SetCueListEdited(true);
    GenerateCues(t.A);  // the prompt is answered No: nothing happens
    EXPECT_EQ(t.Ui.LastBox().Text, "You have edited the Cue List. Discard the changes?");
    EXPECT_TRUE(t.Ui.GenCuesShown.empty());
    t.Ui.Answers.push_back(MbResult::Yes);
    // Ten cues are asked for, four fit. Generation keeps those four and reports both the limit and
    // the count; the fourth gets the number 4, padded to 004.
    t.Ui.GenCuesAnswers.push_back(Gen("10", false, "%03d"));
    GenerateCues(t.A);
    EXPECT_EQ(t.A.CueCount, 4);
    EXPECT_EQ(t.A.Cues[3].Label, "004");
    EXPECT_EQ(t.Ui.LastBox().Text, "Maximum number of Cues (4) reached - can't proceed!");
    EXPECT_EQ(t.Ui.LastStatus(), "4 Cues have been generated");
}

TEST(EditCommands, Offsets)
{
    // A null box means the input is accepted. The offset is checked against the whole list first:
    // -0.5 s is -22050 samples, which takes a to -12050 but b to 7950, so one cue is counted and
    // neither moves. A begin of exactly 0 is allowed. 1e9 s is far past 32 bits and must not wrap,
    // and 0.00001 s is 0.441 samples, which rounds to no move.
    struct Case {
        const char* name;
        std::string text;
        bool samples;
        int32_t wantFirst;
        const char* box;
    } cases[] = {
        {"0.5 s", "0.5", false, 10000 + 22050, nullptr},
        {"samples", "-10000", true, 0, nullptr},
        {"before the beginning", "-0.5", false, 10000, "The offset would move 1 Cues before the beginning of the file."},
        {"past 2^31-1", "2147483647", true, 10000, "The offset would move 2 Cues beyond the largest position a cue can have."},
        {"seconds beyond 32 bits", "1e9", false, 10000, "The offset would move 2 Cues beyond the largest position a cue can have."},
        {"not an integer", "2.5", true, 10000, "'2.5' is not a valid number."},
        {"not a number", "abc", false, 10000, "'abc' is not a valid number."},
        {"rounds to nothing", "0.00001", false, 10000, nullptr},
    };
    for (const Case& c : cases) {
        TestApp t;
        Fill(t.A, {MakeCue(10000, 5, "a"), MakeCue(30000, 0, "b")});
        t.Ui.OffsetAnswers.push_back(OffsetDialogData{c.text, c.samples});
        AddOffsetToCues(t.A);
        EXPECT_EQ(t.A.Cues[0].SampleOffset, c.wantFirst) << c.name;
        // An offset moves begins; lengths stay as they are.
        EXPECT_EQ(t.A.Cues[0].NumberOfSamples, 5) << c.name;
        const bool moved = c.wantFirst != 10000;
        EXPECT_EQ(t.A.CueListEdited, moved) << c.name;
        if (c.box) {
            EXPECT_EQ(t.Ui.LastBox().Text, c.box) << c.name;
            EXPECT_EQ(t.Ui.LastBox().Caption, "Error") << c.name;
            EXPECT_EQ(t.Ui.LastBox().Icon, MbIcon::Error) << c.name;
        } else {
            EXPECT_TRUE(t.Ui.Boxes.empty()) << c.name;
        }
    }
    TestApp t;
    Fill(t.A, std::vector<CUEARRAY>(12, MakeCue(0, 0)));
    t.Ui.OffsetAnswers.push_back(OffsetDialogData{"0.5", false});
    AddOffsetToCues(t.A);
    // The status gives the offset in samples although it was entered in seconds: 0.5 * 44100 =
    // 22050.
    EXPECT_EQ(t.Ui.LastStatus(), "Offset of 22050 samples has been added to 12 Cues");
}

// The document as a step restores it.
struct Snapshot {
    std::vector<CUEARRAY> Cues;
    int32_t Rate;
    bool Edited;
    int Row;
    // Compares member by member, so a step that restores the cues but not the rate, the mark or
    // the selected row still fails.
    bool operator==(const Snapshot&) const = default;
};
Snapshot Take(TestApp& t) { return {List(t.A), t.A.SampleRate, t.A.CueListEdited, t.Ui.GridRow}; }

TEST(EditHistory, EveryOperationIsUndoneAndRedoneExactly)
{
    struct Case {
        const char* name;
        std::function<void(TestApp&)> run;
    } cases[] = {
        {"set begin", [](TestApp& t) { SetCueBoundary(t.A, 1, CueBoundary::Begin); }},
        {"set end", [](TestApp& t) { SetCueBoundary(t.A, 2, CueBoundary::End); }},
        {"add", [](TestApp& t) { AddCueAtPosition(t.A); }},
        {"duplicate", [](TestApp& t) { DuplicateCue(t.A, 1); }},
        {"delete", [](TestApp& t) { DeleteCue(t.A, 1); }},
        {"delete the last row", [](TestApp& t) { DeleteCue(t.A, 2); }},
        {"step visit", [](TestApp& t) {
             // Two steps up and one down leave a net change of one step. All presses until
             // EndCueStepping must merge into a single undo step.
             StepCueBegin(t.A, 1, true);
             StepCueBegin(t.A, 1, true);
             StepCueBegin(t.A, 1, false);
             EndCueStepping(t.A);
         }},
        {"end step visit", [](TestApp& t) {
             StepCueEnd(t.A, 2, false);
             StepCueEnd(t.A, 2, false);
             EndCueStepping(t.A);
         }},
        {"type", [](TestApp& t) { SetCueField(t.A, 1, CueField::Type, "Index"); }},
        {"label", [](TestApp& t) { SetCueField(t.A, 1, CueField::Label, "new"); }},
        {"note", [](TestApp& t) { SetCueField(t.A, 1, CueField::Note, ""); }},
        {"typed begin", [](TestApp& t) { SetCueTime(t.A, 1, CueTime::Begin, "150"); }},
        {"typed end", [](TestApp& t) { SetCueTime(t.A, 1, CueTime::End, "300 smp"); }},
        {"typed length", [](TestApp& t) { SetCueTime(t.A, 2, CueTime::Length, "10"); }},
        {"generate", [](TestApp& t) {
             // The list is marked as edited, so generating asks first; without this Yes nothing
             // would change and the case would fail.
             t.Ui.Answers.push_back(MbResult::Yes);
             t.Ui.GenCuesAnswers.push_back(Gen("5", false));
             GenerateCues(t.A);
         }},
        {"offset", [](TestApp& t) {
             t.Ui.OffsetAnswers.push_back(OffsetDialogData{"1000", true});
             AddOffsetToCues(t.A);
         }},
    };
    for (const Case& c : cases) {
        TestApp t;
        Fill(t.A, Three(), 0);  // the rate the first change gives is restored too
        // Set so that undo has a mark to bring back in the cases that clear it.
        t.A.SetCueListEdited(true);
        t.A.Config.CueTimesUnit = "Samples";  // steps move at a rate of 0 too
        t.Ui.GridRow = 1;
        // At 132300, behind all three cues, so setting a boundary or adding there changes the
        // list.
        PlayerAt(t.A, 44100 * 3, 44100);
        const Snapshot before = Take(t);
        c.run(t);
        const Snapshot after = Take(t);
        // Guards the table itself: a case that changed nothing would pass the undo checks below
        // without testing anything.
        ASSERT_NE(before, after) << c.name;
        ASSERT_EQ(t.A.Editing.History.UndoCount(), 1u) << c.name;
        UndoCueEdit(t.A);
        EXPECT_EQ(Take(t), before) << c.name;
        EXPECT_TRUE(t.Ui.Renders > 0);
        RedoCueEdit(t.A);
        EXPECT_EQ(Take(t), after) << c.name;
        // Undone a second time, because the redo has to put back a step that can itself be undone
        // exactly.
        UndoCueEdit(t.A);
        EXPECT_EQ(Take(t), before) << c.name;
        EXPECT_FALSE(t.A.Editing.History.CanUndo()) << c.name;
        EXPECT_TRUE(t.A.Editing.History.CanRedo()) << c.name;
    }
}

TEST(EditHistory, ANewStepAfterAnUndoClearsTheRedoSide)
{
    TestApp t;
    Fill(t.A, Three());
    DeleteCue(t.A, 0);
    DeleteCue(t.A, 0);
    // One delete is left to undo and one to redo. The label change then clears the redo side and
    // makes two steps to undo.
    UndoCueEdit(t.A);
    EXPECT_EQ(t.Ui.LastStatus(), "Delete cue has been undone.");
    // Names the step that the next undo would take, here the first of the two deletes.
    EXPECT_EQ(t.Ui.States.UndoWhat, "Delete cue");
    EXPECT_TRUE(t.Ui.States.Redo);
    SetCueField(t.A, 0, CueField::Label, "x");
    EXPECT_FALSE(t.A.Editing.History.CanRedo());
    EXPECT_FALSE(t.Ui.States.Redo);
    EXPECT_EQ(t.Ui.States.UndoWhat, "Label change");
    EXPECT_EQ(t.A.Editing.History.UndoCount(), 2u);
}

TEST(EditHistory, ReadsAndImportsAreOneStep)
{
    TestApp t;
    Fill(t.A, Three());
    t.A.SetCueListEdited(true);
    // Each line holds begin and end in seconds and the label, parted by tabs; equal times make a
    // point.
    WriteFile(t.Path("labels.txt"), "1.5\t2.5\tone\n3\t3\ttwo\n");
    t.Ui.Answers.push_back(MbResult::Yes);  // discard the edits
    const Snapshot before = Take(t);
    // The import makes a step of its own when called directly, as the next test shows. Wrapped in
    // this call, the two must still add up to one.
    ReplaceCueListUndoably(t.A, "Import", [&] { return ImportAudacityLabels(t.A, t.Path("labels.txt")); });
    ASSERT_EQ(t.A.CueCount, 2);
    EXPECT_FALSE(t.A.CueListEdited);
    const Snapshot after = Take(t);
    EXPECT_EQ(t.A.Editing.History.UndoCount(), 1u);
    UndoCueEdit(t.A);
    EXPECT_EQ(Take(t), before);  // the edits come back, marked as such
    RedoCueEdit(t.A);
    EXPECT_EQ(Take(t), after);
    // A command that changes nothing leaves no step.
    ReplaceCueListUndoably(t.A, "Import", [] { return -1; });
    EXPECT_EQ(t.A.Editing.History.UndoCount(), 1u);
}

TEST(EditHistory, ImportsAreUndoableWhoeverCallsThem)
{
    TestApp t;
    WriteFile(t.Path("a.txt"), "1\t1\tone\n");
    WriteFile(t.Path("b.txt"), "2\t2\ttwo\n3\t3\tthree\n");
    // The start-up command line leaves the list the history begins with.
    ProcessCommandLine(t.A, {t.Path("b.txt")});
    ASSERT_EQ(t.A.CueCount, 2);
    EXPECT_EQ(t.A.Editing.History.UndoCount(), 0u);
    // Called directly (a menu, a script), an import is one step.
    ImportAudacityLabels(t.A, t.Path("a.txt"));
    EXPECT_EQ(t.A.Editing.History.UndoCount(), 1u);
    EXPECT_EQ(t.Ui.States.UndoWhat, "Import");
    UndoCueEdit(t.A);
    EXPECT_EQ(t.A.CueCount, 2);
    RedoCueEdit(t.A);
    EXPECT_EQ(t.A.CueCount, 1);

    // A drop of several files is one step, however many it imports.
    DropFiles(t.A, {t.Path("b.txt"), t.Path("a.txt"), t.Path("b.txt")});
    EXPECT_EQ(t.A.Editing.History.UndoCount(), 2u);
    EXPECT_EQ(t.A.CueCount, 2);
    UndoCueEdit(t.A);
    ASSERT_EQ(t.A.CueCount, 1);
    EXPECT_EQ(t.A.Cues[0].Label, "one");  // the list before the drop
    UndoCueEdit(t.A);
    EXPECT_EQ(t.A.CueCount, 2);  // the command line's list

    // An import that fails or is cancelled leaves no step.
    EXPECT_EQ(ImportAudacityLabels(t.A, t.Path("none.txt")), -1);
    // An empty path makes the import ask for a file, and no value stands for a cancelled dialog.
    // Cancelling returns 0, a failed read -1.
    t.Ui.OpenAnswers = {std::nullopt};
    EXPECT_EQ(ImportAudacityLabels(t.A, ""), 0);
    EXPECT_EQ(t.A.Editing.History.UndoCount(), 0u);
}

TEST(EditHistory, IsBoundedAndOneCueStepsCopyOneCue)
{
    TestApp t;
    Fill(t.A, Three());
    // Each number differs from the label before it, so all 150 calls make a step; the history
    // holds no more than 100.
    for (int i = 0; i < 150; ++i)
        SetCueField(t.A, 0, CueField::Label, std::to_string(i));
    EXPECT_EQ(t.A.Editing.History.UndoCount(), 100u);

    // A label change in 100 000 cues costs what it costs in three.
    TestApp big(100000);
    Fill(big.A, std::vector<CUEARRAY>(100000, MakeCue(1, 2, "a label long enough to be on the heap")));
    SetCueField(big.A, 50000, CueField::Label, "x");
    TestApp small;
    Fill(small.A, Three());
    SetCueField(small.A, 1, CueField::Label, "x");
    // The old labels are 37 bytes and 1 byte long, a difference of 36 that fits in the 64 allowed.
    // A copy of the whole list would exceed it by far.
    EXPECT_LT(big.A.Editing.History.Bytes(), small.A.Editing.History.Bytes() + 64);  // but the longer old label

    CueHistory history(100, 1000);  // a replacement larger than the bound is not kept
    UndoStep step;
    step.Type = UndoStep::Kind::ReplaceList;
    step.List = std::vector<CUEARRAY>(100, MakeCue(1, 2));
    // A hundred cues at more than ten bytes each pass the limit of 1000. The refused step must not
    // be counted in Bytes() either.
    history.Push(step);
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.Bytes(), 0u);
}

TEST(EditHistory, AListChangedBehindItsBackClearsIt)
{
    TestApp t;
    Fill(t.A, Three());
    DeleteCue(t.A, 0);
    // The history still holds a delete that belongs to the old list. Undoing it would put a cue
    // into a list it never came from, so the undo must change nothing and drop the steps.
    Fill(t.A, {MakeCue(1, 0)});  // replaced without a step
    const auto before = List(t.A);
    UndoCueEdit(t.A);
    EXPECT_EQ(List(t.A), before);
    EXPECT_FALSE(t.A.Editing.History.CanUndo());
}
}  // namespace
