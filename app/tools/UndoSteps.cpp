// Undo and redo of the editor's steps (see the header).
#include "app/tools/UndoSteps.h"

#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"

namespace {

int DoneSteps()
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

// A redraw that counts as a change only when the steps done changed.
void Redraw(CTrellikDoc* document, int before)
{
    if (document == nullptr)
        return;
    if (DoneSteps() != before)
        document->UpdateAllViews(nullptr, Hint::Redraw);
    else
        document->RefreshViews(nullptr, Hint::Redraw);
}

} // namespace

void UndoStep(CTrellikDoc* document)
{
    const int before = DoneSteps();
    UndoLastAction();
    Redraw(document, before);
}

void RedoStep(CTrellikDoc* document)
{
    const int before = DoneSteps();
    RedoLastAction();
    Redraw(document, before);
}
