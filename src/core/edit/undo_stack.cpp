/*
 * Keeps the undo and redo steps of the cue list and applies them to it. A step holds one side of
 * an edit: applying it exchanges its content with the list's, so the same step then serves the
 * other direction and moves to the other queue. The newest undo step is at the back of undo_, the
 * next redo step at the front of redo_. bytes_ is a running sum over both queues, so it has to be
 * adjusted when a step enters, leaves or changes size.
 */
#include "edit/undo_stack.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace {
// Texts of up to 15 characters are taken to sit inside the string object, which sizeof already
// covers.
size_t TextBytes(const std::string& s) { return s.capacity() > 15 ? s.capacity() + 1 : 0; }
// Shared texts are counted whole, as if each had its own copy.
size_t TextBytes(const CueText& s) { return s.size() > 15 ? s.size() + 1 : 0; }
size_t CueBytes(const CUEARRAY& c)
{
    return sizeof(CUEARRAY) + TextBytes(c.Label) + TextBytes(c.Description) + TextBytes(c.Type);
}

void InsertAt(CueListState& list, int32_t index, CUEARRAY cue)
{
    const size_t count = static_cast<size_t>(list.CueCount);
    // Cues may hold spare elements behind CueCount, so it grows only when none is free.
    if (list.Cues.size() < count + 1)
        list.Cues.resize(count + 1);
    // Goes from the back because the ranges overlap: inserting at 1 of 3 moves element 2 to 3,
    // then 1 to 2.
    std::move_backward(list.Cues.begin() + index, list.Cues.begin() + static_cast<ptrdiff_t>(count),
                       list.Cues.begin() + static_cast<ptrdiff_t>(count) + 1);
    list.Cues[static_cast<size_t>(index)] = std::move(cue);
    ++list.CueCount;
}

CUEARRAY RemoveAt(CueListState& list, int32_t index)
{
    const size_t count = static_cast<size_t>(list.CueCount);
    CUEARRAY cue = std::move(list.Cues[static_cast<size_t>(index)]);
    std::move(list.Cues.begin() + index + 1, list.Cues.begin() + static_cast<ptrdiff_t>(count),
              list.Cues.begin() + index);
    // Clears the slot left behind the shortened list, so no moved-from record stays there.
    list.Cues[count - 1] = CUEARRAY{};
    --list.CueCount;
    return cue;
}

// Swaps the document's list with the step's; the step then holds the other side.
void SwapList(CueListState& list, std::vector<CUEARRAY>& other)
{
    std::vector<CUEARRAY> current(std::make_move_iterator(list.Cues.begin()),
                                  std::make_move_iterator(list.Cues.begin() + list.CueCount));
    if (list.Cues.size() < other.size())
        list.Cues.resize(other.size());
    std::move(other.begin(), other.end(), list.Cues.begin());
    // Uses the old CueCount, so it must run before the count is set: going from 5 cues to 3 resets
    // slots 3 and 4.
    for (size_t i = other.size(); i < static_cast<size_t>(list.CueCount); ++i)
        list.Cues[i] = CUEARRAY{};
    list.CueCount = static_cast<int32_t>(other.size());
    other = std::move(current);
}

void Shift(CueListState& list, int64_t amount)
{
    for (int32_t i = 0; i < list.CueCount; ++i) {
        CUEARRAY& cue = list.Cues[static_cast<size_t>(i)];
        cue.SampleOffset = static_cast<int32_t>(cue.SampleOffset + amount);
    }
}

// Applies the step in one direction; false when the list does not match it.
bool ApplyStep(UndoStep& step, CueListState& list, bool backwards)
{
    // A different count means the list was changed outside this step's sequence, so its index or
    // content no longer fits.
    if (list.CueCount != (backwards ? step.CountAfter : step.CountBefore))
        return false;
    const bool indexed = step.Type == UndoStep::Kind::ChangeCue || step.Type == UndoStep::Kind::InsertCue ||
                         step.Type == UndoStep::Kind::RemoveCue;
    // An index equal to CueCount passes here because an insertion may go at the end; changing and
    // removing refuse it below.
    if (indexed && (step.Index < 0 || step.Index > list.CueCount))
        return false;
    using K = UndoStep::Kind;
    // True for undoing an insertion and for redoing a removal, the two cases that take a cue out.
    const bool removing = (step.Type == K::InsertCue) == backwards;
    switch (step.Type) {
    case K::ChangeCue:
        if (step.Index == list.CueCount)
            return false;
        // The step now holds the other version of the cue, so the same swap reverses it next time.
        std::swap(list.Cues[static_cast<size_t>(step.Index)], step.Cue);
        break;
    case K::InsertCue:
    case K::RemoveCue:
        if (removing) {
            if (step.Index == list.CueCount)
                return false;
            step.Cue = RemoveAt(list, step.Index);
        } else {
            InsertAt(list, step.Index, std::move(step.Cue));
            step.Cue = CUEARRAY{};
        }
        break;
    case K::Shift:
        Shift(list, backwards ? -step.Amount : step.Amount);
        break;
    case K::ReplaceList:
        SwapList(list, step.List);
        break;
    }
    list.SampleRate = backwards ? step.RateBefore : step.RateAfter;
    return true;
}
}  // namespace

size_t UndoStep::Bytes() const
{
    // Cue is a member of UndoStep, so its own size is already in sizeof(UndoStep) and is taken off
    // again.
    size_t bytes = sizeof(UndoStep) + TextBytes(What) + CueBytes(Cue) - sizeof(CUEARRAY);
    for (const CUEARRAY& c : List)
        bytes += CueBytes(c);
    return bytes;
}

std::vector<CUEARRAY> CopyCues(const std::vector<CUEARRAY>& cues, int32_t count)
{
    // count must not exceed cues.size(); a negative one gives an empty copy.
    return std::vector<CUEARRAY>(cues.begin(), cues.begin() + std::max(count, 0));
}

void CueHistory::Push(UndoStep step)
{
    // Closes the previous step before adding the new one, so at most the newest undo step is open.
    CloseOpenStep();
    for (const UndoStep& s : redo_)
        bytes_ -= s.Bytes();
    redo_.clear();
    bytes_ += step.Bytes();
    undo_.push_back(std::move(step));
    Trim();
}

// The pointer leads into undo_, so it must not be kept past a call that can move or drop that
// step.
UndoStep* CueHistory::OpenStepFor(int32_t index, const std::string& what)
{
    if (undo_.empty() || !undo_.back().Open || undo_.back().Index != index || undo_.back().What != what)
        return nullptr;
    return &undo_.back();
}

void CueHistory::CloseOpenStep()
{
    if (!undo_.empty())
        undo_.back().Open = false;
}

std::optional<AppliedStep> CueHistory::Undo(CueListState list) { return Apply(list, true); }

std::optional<AppliedStep> CueHistory::Redo(CueListState list) { return Apply(list, false); }

std::optional<AppliedStep> CueHistory::Apply(CueListState list, bool backwards)
{
    // Undo takes the newest step and hands it to the redo side, redo the reverse.
    if (backwards ? undo_.empty() : redo_.empty())
        return std::nullopt;
    CloseOpenStep();
    UndoStep step = std::move(backwards ? undo_.back() : redo_.front());
    backwards ? undo_.pop_back() : redo_.pop_front();
    // Taken off at the size before applying and added again at the size after, since the exchange
    // can change it.
    bytes_ -= step.Bytes();
    if (!ApplyStep(step, list, backwards)) {
        // The remaining steps build on the same list state, so after a mismatch none of them can
        // be applied reliably.
        Clear();
        return std::nullopt;
    }
    AppliedStep applied{step.What, backwards ? step.EditedBefore : step.EditedAfter,
                        backwards ? step.RowBefore : step.RowAfter, -1};
    // Names a single cue only if nothing else changed; a new sample rate concerns the whole list,
    // so -1 stays.
    if (step.Type == UndoStep::Kind::ChangeCue && step.RateBefore == step.RateAfter)
        applied.OnlyCue = step.Index;
    bytes_ += step.Bytes();
    if (backwards)
        redo_.push_front(std::move(step));
    else
        undo_.push_back(std::move(step));
    // A step can grow by being applied, for example when it now holds the longer list, so the
    // bounds are checked again.
    Trim();
    return applied;
}

void CueHistory::Clear()
{
    undo_.clear();
    redo_.clear();
    bytes_ = 0;
}

void CueHistory::Trim()
{
    // The oldest undo steps go first, then the farthest redo steps; a step larger than
    // the whole bound is not kept at all.
    while ((undo_.size() + redo_.size() > maxSteps_ || bytes_ > maxBytes_) && !(undo_.empty() && redo_.empty())) {
        if (!undo_.empty()) {
            bytes_ -= undo_.front().Bytes();
            undo_.pop_front();
        } else {
            bytes_ -= redo_.back().Bytes();
            redo_.pop_back();
        }
    }
}
