#pragma once
// The editing commands over the document. Each change of the cue list is one step of
// the history; `index` is the cue of the grid's current row.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "commands/command_helpers.h"
#include "edit/edit_ops.h"

class App;

void SetCueBoundary(App& app, int32_t index, CueBoundary boundary);
// A boundary dragged on the waveform to pos (samples at the list's rate): a point
// moves as a whole, a range's begin or end alone. One step when anything changed.
void MoveCueBoundary(App& app, int32_t index, CueBoundary boundary, int32_t pos);
// A cue dragged by its label: its begin to pos, its length kept. One step when it moved.
void MoveCue(App& app, int32_t index, int32_t pos);
void AddCueAtPosition(App& app);
// "M" while playing: a point at `begin`, or with `end` past it a range from one to the
// other (player positions at `rate`), labelled from the drop pattern (DropCueLabels,
// %d = its number in the list), both ends snapped as the snap setting says. One step;
// playback goes on.
void DropCue(App& app, int64_t begin, int64_t end, int32_t rate);
void DuplicateCue(App& app, int32_t index);
void DeleteCue(App& app, int32_t index);
// The grid's selected rows, as one step (one row: as DuplicateCue / DeleteCue).
void DuplicateCues(App& app, std::vector<int32_t> rows);
void DeleteCues(App& app, std::vector<int32_t> rows);

// Steps of one visit of a time field form one history step; the panel's times follow
// at once, the grid and the view when the field is left (EndCueStepping).
void StepCueBegin(App& app, int32_t index, bool up);
void StepCueEnd(App& app, int32_t index, bool up);
// The whole cue, as the strip's arrows move a point.
void StepCueWhole(App& app, int32_t index, bool up);
void EndCueStepping(App& app);
void ShowCueTimes(App& app, int32_t index);

// Stores a field left after typing (the type as its code) and marks the list edited;
// one step, none where nothing changes (the shown name of an unknown type keeps its code).
void SetCueField(App& app, int32_t index, CueField field, const std::string& text);
// A time typed into the grid or the panel (view/typed_time.h: the display format,
// timecode, sample numbers), put in by ApplyTypedTime as one step. A text that is no
// time, or a time the cue cannot take, is refused with a message saying why and
// changes nothing: then false.
bool SetCueTime(App& app, int32_t index, CueTime time, const std::string& text);

void GenerateCues(App& app);
void AddOffsetToCues(App& app);

void UndoCueEdit(App& app);
void RedoCueEdit(App& app);

// Runs commands whose changes of the list make no step: the list the start-up command
// line leaves is where the history begins.
void WithoutUndoSteps(App& app, const std::function<void()>& commands);
