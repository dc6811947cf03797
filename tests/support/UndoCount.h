// How many steps the undo stack holds, for the tests that check what an edit leaves to undo.
#pragma once

#include "app/document/UndoStack.h"

// The done records on the undo stack.
inline int DoneUndoRecords()
{
    int n = 0;
    ForEachUndoRecord(
        [](UndoRecord*, void* count) {
            ++*static_cast<int*>(count);
            return 0;
        },
        &n);
    return n;
}
