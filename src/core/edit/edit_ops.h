#pragma once
// The rules of editing one cue or inserting into the list: pure arithmetic over
// cue records. Every begin and length stays within 0..2^31-1.
#include <cstdint>
#include <string>
#include <vector>

#include "cues/cue_list.h"

enum class CueBoundary { Begin, End };
// The text fields of one cue the Edit page edits.
enum class CueField { Type, Label, Note };
// The times of one cue that can be typed.
enum class CueTime { Begin, End, Length };

enum class TypedTimeOutcome { Changed, Unchanged, EndBeforeBegin, BeginAfterEnd, LengthTooLong };
// Puts a typed position (samples at the list's rate, 0..2^31-1) into the cue. Begin
// keeps the end, End the begin, Length the begin; an end at the begin makes a point.
// A begin past a range's end or an end before the begin is refused, and changes nothing.
TypedTimeOutcome ApplyTypedTime(CUEARRAY& cue, CueTime time, int32_t pos);

// A player position at `rate` as samples at `sampleRate`: truncating, exact in 64 bits,
// clamped to 0..2^31-1. A rate that is not positive leaves the position as it is.
int32_t PositionAtRate(int64_t position, int32_t rate, int32_t sampleRate);

// Begin: the end stays where it was (a begin past the end makes a point at pos).
// End: the begin stays (an end before the begin makes a point at pos).
void SetBoundary(CUEARRAY& cue, CueBoundary boundary, int32_t pos);

// Where a cue at pos goes: before the first cue that begins at pos or later, so a
// list sorted by begin stays sorted.
int32_t InsertionIndex(const std::vector<CUEARRAY>& cues, int32_t count, int32_t pos);

// The cue that add puts at pos: a point labelled "New Cue" of type "rgn".
CUEARRAY NewCueAt(int32_t pos);

// The step of the time fields: increment 1, 10, 100 or 1000 (another value counts
// as 10) of "Samples", "Milliseconds" or "Frames" (another text counts as
// milliseconds), in samples at sampleRate.
int32_t EditStepInSamples(int32_t increment, const std::string& unit, int32_t sampleRate);

// Moving the begin keeps the end until the begin passes it; then the cue is a point
// that moves with it. Returns whether the cue changed.
bool StepBegin(CUEARRAY& cue, int32_t step, bool up);
// Moving the end down past the begin takes the begin along (never below 0).
bool StepEnd(CUEARRAY& cue, int32_t step, bool up);
// The whole cue moves, its length kept (stopping at 0 and at the largest end).
bool StepWhole(CUEARRAY& cue, int32_t step, bool up);
