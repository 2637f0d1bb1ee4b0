#pragma once
// The Edit page as the core drives it: the grid's rows, its current row and the panel's
// time fields. A front end without one leaves the defaults.
#include <string>

struct RenderedView;

class EditPanel {
public:
    virtual ~EditPanel() = default;
    // The rows were rendered anew; the grid keeps its row (at most the last) or starts
    // at the top.
    virtual void ShowRows(const RenderedView& view, bool keepGridPosition)
    {
        (void)view;
        (void)keepGridPosition;
    }
    // One cue's row changed in place.
    virtual void ShowRow(const RenderedView& view, int cue)
    {
        (void)cue;
        ShowRows(view, true);
    }
    // The grid's current row (0 = the first cue's row) and selecting one.
    virtual int GridCurrentRow() { return 0; }
    virtual void SelectGridRow(int row) { (void)row; }
    // The panel's time fields after a step (the grid is redrawn when they are left).
    virtual void ShowCueTimes(const std::string& begin, const std::string& end, const std::string& length)
    {
        (void)begin;
        (void)end;
        (void)length;
    }
};
