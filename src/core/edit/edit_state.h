#pragma once
// The editing subsystem's state in the document: the history and the fields the
// generate and offset dialogs keep for the whole run.
#include "edit/generate_cues.h"
#include "edit/offset_cues.h"
#include "edit/undo_stack.h"

struct CueEditing {
    CueHistory History;
    GenCuesDialogData GenCues;
    OffsetDialogData Offset;
    // Commands replacing the list that are running (or a start-up command line); the
    // outermost one makes the step, the ones inside it none.
    int ListReplacements = 0;
};
