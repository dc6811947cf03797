// Undo and redo of the editor's steps (see the header).
#include "app/tools/UndoSteps.h"

#include "app/document/TrellikDoc.h"
#include "app/document/UndoStack.h"
#include "tessera.h"

#include <vector>

namespace {

// The actors of the records of the newest done step (several for a group; null for a record
// that names none); empty when none is done.
std::vector<const ts_actor*> NewestStepActors()
{
    struct Walk
    {
        std::vector<const ts_actor*> actors;
        uint32_t group = 0;
    } walk;
    ForEachUndoRecord(
        [](UndoRecord* record, void* out) {
            auto& w = *static_cast<Walk*>(out);
            if (!w.actors.empty() && (w.group == 0 || record->group != w.group))
                return 1;
            w.group = record->group;
            w.actors.push_back(record->actor);
            return 0;
        },
        &walk);
    return walk.actors;
}

// A redraw that counts as a change, to the objects of the step's actors, only when the steps
// done changed.
void Redraw(CTrellikDoc* document, int before, const std::vector<const ts_actor*>& actors)
{
    if (document == nullptr)
        return;
    if (CountUndoRecords() == before) {
        document->RefreshViews(nullptr, Hint::Redraw);
        return;
    }
    for (const ts_actor* actor : actors) {
        // A step that names no actor (a caller's own) may have changed anything.
        if (actor != nullptr)
            document->MarkActorChanged(actor);
        else
            document->SetModifiedFlag(1);
    }
    document->RefreshViews(nullptr, Hint::Redraw);
}

} // namespace

void UndoStep(CTrellikDoc* document)
{
    const int before = CountUndoRecords();
    // The step goes out of the done ones as it is taken back.
    const std::vector<const ts_actor*> actors = NewestStepActors();
    UndoLastAction();
    Redraw(document, before, actors);
}

void RedoStep(CTrellikDoc* document)
{
    const int before = CountUndoRecords();
    RedoLastAction();
    // The step done again is the newest done one now.
    Redraw(document, before, NewestStepActors());
}
