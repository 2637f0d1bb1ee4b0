/*
 * Carries out the user's edits of the cue list and keeps what is needed to undo them. An edit
 * usually checks its row, takes a step with the state before, changes the cues and their count in
 * app, sets the edited mark, shows the result and hands the step to Record, which adds the state
 * after and pushes it. This order matters, as both halves of a step are read from app and the
 * grid. A change of one cue keeps that cue alone and is redrawn in place; changes of several rows
 * keep a copy of the list. List replacements share a counter that folds nested ones into the
 * outermost step.
 */
#include "commands/editing.h"

#include <algorithm>
#include <limits>

#include "app/app.h"
#include "app/view_texts.h"
#include "commands/snapping.h"
#include "view/renderer.h"
#include "view/typed_time.h"

namespace {
// The count decides, not the size of Cues, which can hold blank slots past the last cue. An empty
// list's row 0 names no cue.
bool HasCue(const App& app, int32_t index) { return index >= 0 && index < app.CueCount; }

// Undo and Redo work on the document through this: nothing is copied back afterwards, ShowApplied
// simply shows app again.
CueListState ListOf(App& app) { return CueListState{app.Cues, app.CueCount, app.SampleRate}; }

// A step of the kind given with the document's state as it is before the change.
UndoStep StepBefore(App& app, UndoStep::Kind kind, const std::string& what, int32_t index)
{
    // Has to run before a list without a rate is given one. RateBefore then stays 0, and undoing
    // takes the rate away along with the cue.
    UndoStep step;
    step.Type = kind;
    step.What = what;
    step.Index = index;
    step.RateBefore = app.SampleRate;
    step.CountBefore = app.CueCount;
    step.EditedBefore = app.CueListEdited;
    step.RowBefore = app.EditWindow().GridCurrentRow();
    return step;
}

// One cue changed and nothing else: its row and lines, the header and the footer are
// redrawn in place, so a long list is as quick to edit as a short one.
void ShowCueChange(App& app, int32_t index)
{
    // A patch only fits a rendering that is up to date. With a stale one, or when no patch can be
    // made, the whole list is rendered instead.
    auto patch = app.Deferral.Stale ? std::nullopt : RenderCueChange(app.Rendered, RenderInputFor(app), index);
    if (!patch) {
        app.RenderCueList(true);
        return;
    }
    app.SetCueListEdited(app.CueListEdited);
    app.ViewWindow().ShowCueChange(app.Rendered, *patch);
    app.EditWindow().ShowRow(app.Rendered, patch->Cue);
    if (app.Waveform)
        app.Waveform->ShowCueChange(patch->Cue);
    app.RefreshCommandState();
}

// Called once the change is shown, so the step knows the row the grid ended on.
void Record(App& app, UndoStep step)
{
    // The rate, count and mark must be final by now. The commands are refreshed after the push
    // because the history has only then changed.
    step.RateAfter = app.SampleRate;
    step.CountAfter = app.CueCount;
    step.EditedAfter = app.CueListEdited;
    step.RowAfter = app.EditWindow().GridCurrentRow();
    app.Editing.History.Push(std::move(step));
    app.RefreshCommandState();
}

// Add and duplicate: the new cue at index, selected, as one step.
void InsertCue(App& app, UndoStep step, int32_t index, CUEARRAY cue)
{
    // Callers create the step before they know the row, so its index is settled here.
    step.Index = index;
    app.EnsureCueSlots(app.CueCount + 1);
    // The slot is made first, then the cues from index on move up by one, last cue first because
    // the ranges overlap. With 5 cues and index 2, cues 2 to 4 go to 3 to 5; with index 5 nothing
    // moves.
    std::move_backward(app.Cues.begin() + index, app.Cues.begin() + app.CueCount,
                       app.Cues.begin() + app.CueCount + 1);
    app.Cues[static_cast<size_t>(index)] = std::move(cue);
    ++app.CueCount;
    app.SetCueListEdited(true);
    app.SetStatusMessage("Cue " + std::to_string(index + 1) + " has been added.");
    app.RenderCueList(true);
    // Selected before Record, so that the step's row after the change is the new cue.
    app.EditWindow().SelectGridRow(index);
    Record(app, std::move(step));
}

// The player's position in the list's samples; a list without a rate gets 44100 Hz.
int32_t PositionForEdit(App& app, int32_t rate)
{
    // This changes the document, so the caller's step must exist already. A position below 0
    // counts as 0.
    if (app.SampleRate == 0)
        app.SampleRate = 44100;
    return PositionAtRate(std::max<int64_t>(app.PlayerReadout.PositionForEdit, 0), rate, app.SampleRate);
}

// One cue about to change: the step keeps only that cue as it was.
UndoStep CueChange(App& app, const std::string& what, int32_t index)
{
    // Must be called with a valid index while the list still holds the old cue; callers prepare
    // the new one in a copy.
    UndoStep step = StepBefore(app, UndoStep::Kind::ChangeCue, what, index);
    step.Cue = app.Cues[static_cast<size_t>(index)];
    return step;
}



// Which part of a cue a step moves. It also chooses the history text, so stepping the begin and
// then the end gives two steps.
enum class Stepped { Begin, End, Whole };

void StepCue(App& app, int32_t index, bool up, Stepped which)
{
    if (!HasCue(app, index))
        return;
    // The configured increment is turned into samples at the list's rate. The move is tried on a
    // copy, and one that changes nothing leaves list and history untouched.
    const int32_t step = EditStepInSamples(app.Config.CueTimesIncrement, app.Config.CueTimesUnit, app.SampleRate);
    CUEARRAY moved = app.Cues[static_cast<size_t>(index)];
    const bool changed = which == Stepped::Begin ? StepBegin(moved, step, up)
                         : which == Stepped::End ? StepEnd(moved, step, up)
                                                 : StepWhole(moved, step, up);
    if (!changed)
        return;
    // Steps of one field visit join one history step.
    const std::string what = which == Stepped::Begin ? "Step begin" : which == Stepped::End ? "Step end" : "Move cue";
    // The open step already holds the cue as it was before the visit's first move, so later moves
    // change the cue without recording. Three moves of the begin are thus undone together.
    UndoStep* open = app.Editing.History.OpenStepFor(index, what);
    if (!open) {
        UndoStep change = CueChange(app, what, index);
        app.Cues[static_cast<size_t>(index)] = std::move(moved);
        app.SetCueListEdited(true);
        // Set before the step is pushed, so the next move finds it open.
        change.Open = true;
        // Only the time fields follow each move; the row in the list is redrawn by EndCueStepping.
        ShowCueTimes(app, index);
        Record(app, std::move(change));
    } else {
        app.Cues[static_cast<size_t>(index)] = std::move(moved);
        app.SetCueListEdited(true);
        ShowCueTimes(app, index);
    }
}

// Shows the list after an undo or redo. The mark comes from the applied step, so undoing can also
// clear it. A negative OnlyCue means that more than one cue may differ and everything is rendered;
// the row is selected last, when the grid has its rows again.
void ShowApplied(App& app, const AppliedStep& applied, const std::string& done)
{
    app.SetCueListEdited(applied.Edited);
    app.SetStatusMessage(applied.What + " has been " + done + ".");
    if (applied.OnlyCue >= 0)
        ShowCueChange(app, applied.OnlyCue);
    else
        app.RenderCueList(true);
    app.EditWindow().SelectGridRow(applied.Row);
}
// While one lives, the list replacements inside it make no step of their own.
struct ListReplacing {
    // A count rather than a flag, since replacements nest: the inner one ending must not end the
    // outer one. The destructor lowers it on an exception too, and copying is ruled out because a
    // copy would lower it twice.
    CueEditing& Editing;
    explicit ListReplacing(CueEditing& editing) : Editing(editing) { ++Editing.ListReplacements; }
    ~ListReplacing() { --Editing.ListReplacements; }
    ListReplacing(const ListReplacing&) = delete;
    ListReplacing& operator=(const ListReplacing&) = delete;
};
}  // namespace

void SetCueBoundary(App& app, int32_t index, CueBoundary boundary)
{
    if (!HasCue(app, index))
        return;
    // With -1 there is no position to take and the cue stays as it is, whereas AddCueAtPosition
    // goes on with 44100.
    const int32_t rate = app.PlayerReadout.RateForEdit;
    if (rate == -1)
        return;
    const bool isBegin = boundary == CueBoundary::Begin;
    UndoStep step = CueChange(app, isBegin ? "Set begin" : "Set end", index);
    // A list without a rate takes the one add gives it, so the position keeps its time.
    const int32_t pos = PositionForEdit(app, rate);
    SetBoundary(app.Cues[static_cast<size_t>(index)], boundary, pos);
    app.SetCueListEdited(true);
    app.SetStatusMessage(std::string("Cue ") + (isBegin ? "begin" : "end") + " has been set.");
    // When the list has just been given its rate, the times of the other cues read differently
    // too, so one row is not enough.
    if (app.SampleRate == step.RateBefore)
        ShowCueChange(app, index);
    else
        app.RenderCueList(true);
    Record(app, std::move(step));
}

namespace {
// One step when the cue changed at all.
void StoreMovedCue(App& app, int32_t index, CUEARRAY moved, const char* what, const std::string& status)
{
    // A cue dragged and dropped where it began neither marks the list edited nor makes a step.
    if (moved == app.Cues[static_cast<size_t>(index)])
        return;
    UndoStep step = CueChange(app, what, index);
    app.Cues[static_cast<size_t>(index)] = std::move(moved);
    app.SetCueListEdited(true);
    app.SetStatusMessage(status);
    ShowCueChange(app, index);
    Record(app, std::move(step));
}
}  // namespace

void MoveCueBoundary(App& app, int32_t index, CueBoundary boundary, int32_t pos)
{
    if (!HasCue(app, index))
        return;
    const bool isBegin = boundary == CueBoundary::Begin;
    CUEARRAY moved = app.Cues[static_cast<size_t>(index)];
    pos = std::max(pos, 0);
    // A cue without a length is a point and stays one: from offset 1000 to 1500 its length remains
    // 0. Otherwise SetBoundary places the edge.
    if (isBegin && moved.NumberOfSamples == 0)
        moved.SampleOffset = pos;
    else
        SetBoundary(moved, boundary, pos);
    StoreMovedCue(app, index, std::move(moved), isBegin ? "Move begin" : "Move end",
                  std::string("Cue ") + (isBegin ? "begin" : "end") + " has been moved.");
}

// Moves the whole cue and keeps its length: one at 1000 with 500 samples moved to 3000 ends at
// 3500. A position below 0 becomes 0.
void MoveCue(App& app, int32_t index, int32_t pos)
{
    if (!HasCue(app, index))
        return;
    CUEARRAY moved = app.Cues[static_cast<size_t>(index)];
    moved.SampleOffset = std::max(pos, 0);
    StoreMovedCue(app, index, std::move(moved), "Move cue", "Cue has been moved.");
}

void AddCueAtPosition(App& app)
{
    if (!app.CheckCueCapacity(app.CueCount))
        return;
    int32_t rate = app.PlayerReadout.RateForEdit;
    if (rate == -1)
        rate = 44100;
    UndoStep step = StepBefore(app, UndoStep::Kind::InsertCue, "Add cue", 0);
    // The step above is taken first, as this call may set the list's rate. The row then follows
    // from the position, not from the selected row.
    const int32_t pos = PositionForEdit(app, rate);
    const int32_t index = InsertionIndex(app.Cues, app.CueCount, pos);
    InsertCue(app, std::move(step), index, NewCueAt(pos));
}

// Makes a cue from a range given in frames of rate. Both edges are snapped, then converted to the
// list's rate; an end not past the begin gives a cue without a length.
void DropCue(App& app, int64_t begin, int64_t end, int32_t rate)
{
    if (rate <= 0 || !app.CheckCueCapacity(app.CueCount))
        return;
    // Snapped in the file's frames, as the strip snaps what is dragged.
    const auto snapped = [&](int64_t at) {
        // With the file's rate unknown or equal to rate, the frame is snapped as it is. A negative
        // value is passed through unsnapped; as a begin it is raised to 0 further down.
        const int32_t fileRate = app.WavFileSampleRate;
        if (at < 0 || fileRate <= 0 || fileRate == rate)
            return at < 0 ? at : SnappedFrame(app, at);
        // Over to the file's rate, snapped, and back: frame 44100 at 44100 Hz is snapped around
        // 48000 in a 48000 Hz file. The product is formed in 64 bits, as it soon passes 32.
        return SnappedFrame(app, at * fileRate / rate) * rate / fileRate;
    };
    begin = snapped(begin);
    end = snapped(end);
    UndoStep step = StepBefore(app, UndoStep::Kind::InsertCue, "Drop cue", 0);
    if (app.SampleRate == 0)
        app.SampleRate = 44100;
    const int32_t pos = PositionAtRate(std::max<int64_t>(begin, 0), rate, app.SampleRate);
    CUEARRAY cue = NewCueAt(pos);
    // Compared after snapping, so two edges that snap to one frame give a point. The length is the
    // difference of the converted edges, which keeps the end on its own converted position.
    if (end > begin)
        cue.NumberOfSamples = std::max(PositionAtRate(end, rate, app.SampleRate) - pos, 0);
    const int32_t index = InsertionIndex(app.Cues, app.CueCount, pos);
    // Labels count from 1, so the row has to be known first: a cue inserted at index 0 is labelled
    // with number 1.
    cue.Label = FormatCueLabel(app.Config.DropCueLabels, index + 1);
    InsertCue(app, std::move(step), index, std::move(cue));
}

void DuplicateCue(App& app, int32_t index)
{
    // An index equal to the count is let through here, unlike in HasCue, for the blank row handled
    // below.
    if (index < 0 || index > app.CueCount)
        return;
    if (!app.CheckCueCapacity(app.CueCount))
        return;
    UndoStep step = StepBefore(app, UndoStep::Kind::InsertCue, "Duplicate cue", index);
    CUEARRAY copy;
    if (index < app.CueCount) {
        copy = app.Cues[static_cast<size_t>(index)];
        copy.Label = "Copy of " + copy.Label;
    } else {
        // Only an empty list's blank row gets here.
        copy = NewCueAt(0);
        if (app.SampleRate == 0)
            app.SampleRate = 44100;
    }
    // The copy takes the cue's own row and the cue moves down: duplicating row 3 leaves the copy
    // at 3 and the original at 4.
    InsertCue(app, std::move(step), index, std::move(copy));
}

void DeleteCue(App& app, int32_t index)
{
    if (!HasCue(app, index))
        return;
    UndoStep step = StepBefore(app, UndoStep::Kind::RemoveCue, "Delete cue", index);
    // Moved rather than copied, since the slot is overwritten or blanked right after.
    step.Cue = std::move(app.Cues[static_cast<size_t>(index)]);
    std::move(app.Cues.begin() + index + 1, app.Cues.begin() + app.CueCount, app.Cues.begin() + index);
    --app.CueCount;
    // The slot left over at the end is blanked, so no deleted or doubled cue stays behind the
    // count.
    app.Cues[static_cast<size_t>(app.CueCount)] = CUEARRAY{};
    // Deleting the last remaining cue clears the mark: an empty list does not count as edited.
    app.SetCueListEdited(app.CueCount > 0);
    app.SetStatusMessage("Cue " + std::to_string(index + 1) + " has been deleted.");
    app.RenderCueList(true);
    Record(app, std::move(step));
}

namespace {
// The rows that name cues, once each, in order.
std::vector<int32_t> CueRows(const App& app, std::vector<int32_t> rows)
{
    // Sorting brings equal rows together, which unique needs. In a list of 4 cues, 5, 2, 5, -1
    // comes down to 2. The callers rely on the ascending order as they walk the list.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    std::erase_if(rows, [&](int32_t r) { return !HasCue(app, r); });
    return rows;
}

// Several rows changed at once: the step keeps the whole list as it was.
UndoStep ListChange(App& app, const std::string& what, int32_t index)
{
    // An open stepping visit ends here, so that stepping the same cue afterwards does not join a
    // step from before this change.
    app.Editing.History.CloseOpenStep();
    UndoStep step = StepBefore(app, UndoStep::Kind::ReplaceList, what, index);
    step.List = CopyCues(app.Cues, app.CueCount);
    return step;
}
}  // namespace

void DuplicateCues(App& app, std::vector<int32_t> rows)
{
    rows = CueRows(app, std::move(rows));
    // No usable row falls back to the grid's current one, which lets an empty list's blank row be
    // duplicated. A single row takes the cheaper path that keeps no list.
    if (rows.size() <= 1)
        return DuplicateCue(app, rows.empty() ? app.EditWindow().GridCurrentRow() : rows[0]);
    const int32_t added = int32_t(rows.size());
    // The check takes the count before one more cue, so it is asked for the last of the new ones:
    // 98 cues and 3 copies ask with 100.
    if (!app.CheckCueCapacity(app.CueCount + added - 1))
        return;
    UndoStep step = ListChange(app, "Duplicate cues", rows[0]);
    app.EnsureCueSlots(app.CueCount + added);
    // From the back, so each copy goes right before its cue as a single duplicate puts it.
    int32_t to = app.CueCount + added;
    size_t next = rows.size();
    // With A, B, C and rows 0 and 2, C goes to 4, its copy to 3, B to 2, A to 1 and its copy to 0.
    // The target never falls below the source, so no cue is overwritten before it has been read.
    for (int32_t from = app.CueCount - 1; from >= 0; --from) {
        app.Cues[size_t(--to)] = app.Cues[size_t(from)];
        if (next > 0 && rows[next - 1] == from) {
            --next;
            app.Cues[size_t(--to)] = app.Cues[size_t(from)];
            app.Cues[size_t(to)].Label = "Copy of " + app.Cues[size_t(to)].Label;
        }
    }
    app.CueCount += added;
    app.SetCueListEdited(true);
    app.SetStatusMessage(std::to_string(added) + " Cues have been added.");
    app.RenderCueList(true);
    app.EditWindow().SelectGridRow(rows[0]);
    Record(app, std::move(step));
}

void DeleteCues(App& app, std::vector<int32_t> rows)
{
    rows = CueRows(app, std::move(rows));
    // Without a usable row, -1 is passed on and DeleteCue does nothing.
    if (rows.size() <= 1)
        return DeleteCue(app, rows.empty() ? -1 : rows[0]);
    UndoStep step = ListChange(app, "Delete cues", rows[0]);
    int32_t kept = 0;
    size_t next = 0;
    // Closes the gaps in one pass: of A, B, C, D without rows 1 and 2, A stays and D moves to 1.
    // The next row to drop is always rows[next], as the rows ascend.
    for (int32_t i = 0; i < app.CueCount; ++i) {
        if (next < rows.size() && rows[next] == i) {
            ++next;
            continue;
        }
        // Cues ahead of the first deleted row are already in place and must not be moved onto
        // themselves.
        if (kept != i)
            app.Cues[size_t(kept)] = std::move(app.Cues[size_t(i)]);
        ++kept;
    }
    for (int32_t i = kept; i < app.CueCount; ++i)
        app.Cues[size_t(i)] = CUEARRAY{};
    app.CueCount = kept;
    app.SetCueListEdited(app.CueCount > 0);
    app.SetStatusMessage(std::to_string(rows.size()) + " Cues have been deleted.");
    app.RenderCueList(true);
    // The row that moved up to the first deleted one is selected, or the last cue when none did:
    // deleting 3 and 4 of 5 cues selects row 2. An empty list gives row 0.
    app.EditWindow().SelectGridRow(std::min(rows[0], std::max(app.CueCount - 1, 0)));
    Record(app, std::move(step));
}

void StepCueBegin(App& app, int32_t index, bool up) { StepCue(app, index, up, Stepped::Begin); }

void StepCueEnd(App& app, int32_t index, bool up) { StepCue(app, index, up, Stepped::End); }

void StepCueWhole(App& app, int32_t index, bool up) { StepCue(app, index, up, Stepped::Whole); }

void EndCueStepping(App& app)
{
    // Only a visit that moved something has an open step, and only its cue changed.
    const UndoStep* open = app.Editing.History.OpenStep();
    // Read before the step is closed; the pointer is not used after that. The redraw then catches
    // up on the list row that the stepping left alone.
    const int32_t index = open ? open->Index : -1;
    app.Editing.History.CloseOpenStep();
    if (index >= 0)
        ShowCueChange(app, index);
}

void ShowCueTimes(App& app, int32_t index)
{
    if (!HasCue(app, index))
        return;
    const CueTimeTexts times = CueTimes(app, app.Cues[static_cast<size_t>(index)]);
    app.EditWindow().ShowCueTimes(times.Begin, times.End, times.Length);
}

void SetCueField(App& app, int32_t index, CueField field, const std::string& text)
{
    if (!HasCue(app, index))
        return;
    CUEARRAY changed = app.Cues[static_cast<size_t>(index)];
    switch (field) {
    case CueField::Type: {
        // The shown name of a code read from a file that is none of the four keeps that code.
        const std::string_view known = KnownCueTypeName(changed.Type);
        if (text != (known.empty() ? "unknown: " + changed.Type : std::string(known)))
            changed.Type = CueTypeCode(text);
        break;
    }
    case CueField::Label: changed.Label = text; break;
    case CueField::Note: changed.Description = text; break;
    }
    // A field left with the text it had makes no step.
    if (changed == app.Cues[static_cast<size_t>(index)])
        return;
    // Indexed by the CueField value, so the order has to match the enum and a new field needs a
    // name here.
    static const char* const names[] = {"Type change", "Label change", "Note change"};
    UndoStep step = CueChange(app, names[static_cast<int>(field)], index);
    app.Cues[static_cast<size_t>(index)] = std::move(changed);
    app.SetCueListEdited(true);
    ShowCueChange(app, index);
    Record(app, std::move(step));
}

namespace {
// The text for a refused time. A text that could not be read arrives with the outcome Unchanged
// and falls through to the last message.
std::string TypedTimeRefusal(App& app, const CUEARRAY& cue, CueTime time, TypedTimeOutcome outcome,
                             const std::string& text)
{
    const CueTimeTexts shown = CueTimes(app, cue);
    switch (outcome) {
    case TypedTimeOutcome::EndBeforeBegin: return "The end cannot lie before the begin (" + shown.Begin + ").";
    case TypedTimeOutcome::BeginAfterEnd:
        return "The begin cannot lie after the end (" + shown.End + "); move the end first.";
    case TypedTimeOutcome::LengthTooLong: return "A cue cannot be that long: its length would pass 2^31 - 1 samples.";
    default: break;
    }
    // The example is the cue's own text for the field being typed. When no end is shown, the begin
    // serves for the end and length as well.
    const std::string& example = time == CueTime::Begin || shown.End.empty() ? shown.Begin
                                 : time == CueTime::End                     ? shown.End
                                                                            : shown.Length;
    return "\"" + text + "\" is no time. Type it as the times are shown" +
           (example.empty() ? std::string() : " (as \"" + example + "\")") +
           ", as timecode HH:MM:SS:FF (HH:MM:SS;FF for drop frame) or as a number of samples.";
}
}  // namespace

// False means the text was refused and the user has been told why. True covers a stored change, a
// time equal to the present one and a row without a cue.
bool SetCueTime(App& app, int32_t index, CueTime time, const std::string& text)
{
    if (!HasCue(app, index))
        return true;
    const TypedTimeInput input{&app.Config.Format, app.SampleRate, app.TimeTextRate(), app.Timecode(),
                               app.DecimalSeparator};
    CUEARRAY changed = app.Cues[static_cast<size_t>(index)];
    const std::optional<int64_t> pos = TypedTimeToSamples(text, input);
    // Tested before the cast to 32 bits below: 2147483647 still passes, 2147483648 is refused.
    if (pos && *pos > std::numeric_limits<int32_t>::max()) {
        app.Ui.MessageBox("\"" + text + "\" lies past the last position a cue can have (2^31 - 1 samples).", "Error",
                          MbIcon::Error, MbButtons::Ok);
        return false;
    }
    // Applied to the copy, so a refusal leaves the list as it was.
    const TypedTimeOutcome outcome =
        pos ? ApplyTypedTime(changed, time, static_cast<int32_t>(*pos)) : TypedTimeOutcome::Unchanged;
    if (!pos || (outcome != TypedTimeOutcome::Changed && outcome != TypedTimeOutcome::Unchanged)) {
        app.Ui.MessageBox(TypedTimeRefusal(app, changed, time, outcome, text), "Error", MbIcon::Error, MbButtons::Ok);
        return false;
    }
    if (outcome == TypedTimeOutcome::Unchanged)
        return true;
    // A stepping visit still open ends here: the typed time is a step of its own.
    EndCueStepping(app);
    static const char* const names[] = {"Begin change", "End change", "Length change"};
    UndoStep step = CueChange(app, names[static_cast<int>(time)], index);
    app.Cues[static_cast<size_t>(index)] = std::move(changed);
    app.SetCueListEdited(true);
    ShowCueChange(app, index);
    Record(app, std::move(step));
    return true;
}

void GenerateCues(App& app)
{
    // Undoing brings back the list the prompt discarded, with its mark.
    const bool wasEdited = app.CueListEdited;
    if (!app.ConfirmDiscardEdits())
        return;
    GenCuesDialogData& data = app.Editing.GenCues;
    // Without a valid audio file both go to the dialog as 0.
    data.GenTotalSamples = app.WavFileValid ? app.WavFileSamples : 0;
    data.GenSampleRate = app.WavFileValid ? app.WavFileSampleRate : 0;
    data.DecimalSeparator = app.DecimalSeparator;
    if (!app.Ui.GenCuesDialog(data))
        return;
    const int32_t rate = app.SampleRate == 0 ? 44100 : app.SampleRate;
    const GenPlan plan = PlanGeneratedCues(data, rate);
    if (!plan.Valid) {
        app.Ui.MessageBox("Invalid number(s) entered in dialog.", "Error", MbIcon::Error, MbButtons::Ok);
        return;
    }
    // Taken only after the last point where the command can give up. The mark read before the
    // prompt replaces the one StepBefore finds now.
    UndoStep step = StepBefore(app, UndoStep::Kind::ReplaceList, "Generate cues", 0);
    step.EditedBefore = wasEdited;
    step.List = CopyCues(app.Cues, app.CueCount);
    app.SampleRate = rate;
    int32_t n = 0;
    // Stops at the capacity even if the plan asks for more, so n, not plan.Count, is the number of
    // cues from here on.
    for (; n < plan.Count && app.CheckCueCapacity(n); ++n) {
        // Comes before the reference is taken, as growing the list may move its cues.
        app.EnsureCueSlots(n + 1);
        CUEARRAY& cue = app.Cues[static_cast<size_t>(n)];
        cue = CUEARRAY{};
        // With First 0 and Distance 441000 the cues begin at 0, 441000 and 882000. With Ranges on,
        // each is 441000 long and ends where the following one begins.
        cue.SampleOffset = static_cast<int32_t>(plan.First + n * plan.Distance);
        cue.NumberOfSamples = plan.Ranges ? static_cast<int32_t>(plan.Distance) : 0;
        cue.Label = FormatCueLabel(plan.LabelTemplate, plan.StartNumber + n);
        cue.Type = plan.TypeCode;
    }
    // Blanks what is left of a longer old list. CueCount still has the old value here and must be
    // set only afterwards.
    for (int32_t i = n; i < app.CueCount; ++i)
        app.Cues[static_cast<size_t>(i)] = CUEARRAY{};
    app.CueCount = n;
    app.SortCueList();
    app.SetStatusMessage(std::to_string(n) + " Cues have been generated");
    app.RenderCueList(false);
    Record(app, std::move(step));
}

void AddOffsetToCues(App& app)
{
    if (app.CueCount == 0)
        return;
    OffsetDialogData& data = app.Editing.Offset;
    if (!app.Ui.OffsetDialog(data))
        return;
    const OffsetAmount amount = ParseOffset(data, app.SampleRate, app.DecimalSeparator);
    if (amount.Outcome == OffsetAmount::Result::NotANumber) {
        app.Ui.MessageBox("'" + data.Offset + "' is not a valid number.", "Error", MbIcon::Error, MbButtons::Ok);
        return;
    }
    if (amount.Outcome == OffsetAmount::Result::TooLarge) {
        app.Ui.MessageBox("The offset would move " + std::to_string(app.CueCount) +
                              " Cues beyond the largest position a cue can have.",
                          "Error", MbIcon::Error, MbButtons::Ok);
        return;
    }
    // An offset of 0 ends here without a step or an edited mark.
    if (amount.Samples == 0)
        return;
    // The whole list is checked before a single cue moves, so either all cues are shifted or none.
    // If cues would leave at both ends, the beginning is reported.
    const OffsetCheck check = CheckOffset(app.Cues, app.CueCount, amount.Samples);
    if (check.BeforeBeginning > 0 || check.BeyondEnd > 0) {
        app.Ui.MessageBox(check.BeforeBeginning > 0
                              ? "The offset would move " + std::to_string(check.BeforeBeginning) +
                                    " Cues before the beginning of the file."
                              : "The offset would move " + std::to_string(check.BeyondEnd) +
                                    " Cues beyond the largest position a cue can have.",
                          "Error", MbIcon::Error, MbButtons::Ok);
        return;
    }
    UndoStep step = StepBefore(app, UndoStep::Kind::Shift, "Offset", 0);
    // The amount is enough to undo the shift: no cue was cut off at a limit, so shifting back
    // restores each position.
    step.Amount = amount.Samples;
    ApplyOffset(app.Cues, app.CueCount, amount.Samples);
    // Shifted cues are the user's work like any edit: closing must not drop them.
    app.SetCueListEdited(true);
    app.SetStatusMessage("Offset of " + std::to_string(amount.Samples) + " samples has been added to " +
                         std::to_string(app.CueCount) + " Cues");
    app.RenderCueList(false);
    Record(app, std::move(step));
}

void UndoCueEdit(App& app)
{
    // With nothing to undo the list stays untouched, and only the state of the commands is brought
    // up to date.
    if (auto applied = app.Editing.History.Undo(ListOf(app)))
        ShowApplied(app, *applied, "undone");
    else
        app.RefreshCommandState();
}

void RedoCueEdit(App& app)
{
    if (auto applied = app.Editing.History.Redo(ListOf(app)))
        ShowApplied(app, *applied, "redone");
    else
        app.RefreshCommandState();
}

void WithoutUndoSteps(App& app, const std::function<void()>& commands)
{
    // Holds the counter above zero while the commands run, so ReplaceCueListUndoably calls them
    // directly and records nothing.
    ListReplacing running(app.Editing);
    commands();
}

int ReplaceCueListUndoably(App& app, const std::string& what, const std::function<int()>& command)
{
    // An import inside a drop of several files is part of the drop's step.
    if (app.Editing.ListReplacements > 0)
        return command();
    app.Editing.History.CloseOpenStep();
    UndoStep step = StepBefore(app, UndoStep::Kind::ReplaceList, what, 0);
    step.List = CopyCues(app.Cues, app.CueCount);
    int result;
    {
        // The inner scope lowers the counter again before the step is recorded, also when the
        // command throws; in that case no step is made.
        ListReplacing running(app.Editing);
        result = command();
    }
    // A cancelled import leaves all of this equal and adds nothing to the history. The counts are
    // compared first, so the cues are only compared when both lists are equally long. Album and
    // audio file name play no part.
    const bool same = app.CueCount == step.CountBefore && app.SampleRate == step.RateBefore &&
                      std::equal(step.List.begin(), step.List.end(), app.Cues.begin());
    if (!same)
        Record(app, std::move(step));
    return result;
}
