// Undo and redo of the editor's steps (see the header).
#include "app/tools/UndoSteps.h"

#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "tessera.h"

namespace {

// The actor of the newest done step; null when none is done.
const ts_actor* NewestStepActor()
{
    const ts_actor* actor = nullptr;
    ForEachUndoRecord(
        [](UndoRecord* record, void* out) {
            *static_cast<const ts_actor**>(out) = record->actor;
            return 1;
        },
        &actor);
    return actor;
}

// A redraw that counts as a change, to the object of the step's actor, only when the steps done
// changed.
void Redraw(CTrellikDoc* document, int before, const ts_actor* actor)
{
    if (document == nullptr)
        return;
    if (CountUndoRecords() == before) {
        document->RefreshViews(nullptr, Hint::Redraw);
        return;
    }
    // A step that names no actor (a caller's own) may have changed anything.
    if (actor != nullptr)
        document->MarkActorChanged(actor);
    else
        document->SetModifiedFlag(1);
    document->RefreshViews(nullptr, Hint::Redraw);
}

} // namespace

void UndoStep(CTrellikDoc* document)
{
    const int before = CountUndoRecords();
    // The step goes out of the done ones as it is taken back.
    const ts_actor* actor = NewestStepActor();
    UndoLastAction();
    Redraw(document, before, actor);
}

void RedoStep(CTrellikDoc* document)
{
    const int before = CountUndoRecords();
    RedoLastAction();
    // The step done again is the newest done one now.
    Redraw(document, before, NewestStepActor());
}
