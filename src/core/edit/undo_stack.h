#pragma once
// The undo and redo history of the cue list. A step that touches one cue keeps only
// that cue, a shift keeps only its amount; only a replaced list keeps a whole list.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "cues/cue_list.h"

// The parts of the document a step restores.
struct CueListState {
    std::vector<CUEARRAY>& Cues;  // at least CueCount records
    int32_t& CueCount;
    int32_t& SampleRate;
};

struct UndoStep {
    enum class Kind { ChangeCue, InsertCue, RemoveCue, Shift, ReplaceList };
    Kind Type = Kind::ChangeCue;
    std::string What;            // "Set begin", "Add cue", ... as the Edit menu names it
    int32_t Index = 0;           // the cue changed, inserted or removed
    CUEARRAY Cue;                // change: the cue on the other side; insert/remove: the cue itself
    std::vector<CUEARRAY> List;  // replace: the list on the other side
    int64_t Amount = 0;          // shift: added to every begin
    int32_t RateBefore = 0, RateAfter = 0;
    int32_t CountBefore = 0, CountAfter = 0;
    bool EditedBefore = false, EditedAfter = false;
    int RowBefore = 0, RowAfter = 0;  // the grid's current row on either side
    bool Open = false;           // a field visit that further steps of the same cue join

    size_t Bytes() const;
};

// What applying a step leaves for the window to show.
struct AppliedStep {
    std::string What;
    bool Edited = false;
    int Row = 0;
    int32_t OnlyCue = -1;  // the one cue that changed (rate and count as they were), or -1
};

class CueHistory {
public:
    explicit CueHistory(size_t maxSteps = 100, size_t maxBytes = size_t{64} << 20)
        : maxSteps_(maxSteps), maxBytes_(maxBytes) {}

    // A new step: the redo side is gone, the oldest steps go beyond the bounds.
    void Push(UndoStep step);
    // The open step of the cue at index, which a further step of the same field visit joins.
    UndoStep* OpenStepFor(int32_t index, const std::string& what);
    void CloseOpenStep();
    // The newest step while a field visit is still adding to it, else null.
    const UndoStep* OpenStep() const { return !undo_.empty() && undo_.back().Open ? &undo_.back() : nullptr; }

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }
    std::string UndoWhat() const { return undo_.empty() ? std::string() : undo_.back().What; }
    std::string RedoWhat() const { return redo_.empty() ? std::string() : redo_.front().What; }
    size_t UndoCount() const { return undo_.size(); }
    size_t Bytes() const { return bytes_; }

    // Apply the last step backwards / the last undone step forwards. A list that no
    // longer matches the step (changed behind the history's back) clears the history
    // and changes nothing.
    std::optional<AppliedStep> Undo(CueListState list);
    std::optional<AppliedStep> Redo(CueListState list);
    void Clear();

private:
    std::optional<AppliedStep> Apply(CueListState list, bool backwards);
    void Trim();
    std::deque<UndoStep> undo_;  // oldest first
    std::deque<UndoStep> redo_;  // next to redo first
    size_t maxSteps_, maxBytes_;
    size_t bytes_ = 0;
};

// The list as one step's "other side": the first `count` cues.
std::vector<CUEARRAY> CopyCues(const std::vector<CUEARRAY>& cues, int32_t count);
