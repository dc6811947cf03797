// One actor made the whole object selection (see the header).
#include "app/document/ActorSelection.h"

#include "app/document/TrellikDoc.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/render/SelectionHint.h"

int SelectActorAlone(CTrellikDoc& document, ts_actor* actor, ActorSelectionNotice notice)
{
    if (actor == nullptr)
        return 0;
    SelectionSet* set = AllocSelectionSet(kSelectActors, 1);
    if (set == nullptr)
        return 0;
    SelectionItem entry = {};
    entry.value = actor;
    entry.actor = actor;
    AddToSelectionSet(set, &entry);
    const bool announce = notice == ActorSelectionNotice::HighlightAndHint;
    if (RenderEngine* engine = document.GetRenderEngine()) {
        engine->EditSelection(kSelectionObjects | kSelectionClear, nullptr);
        engine->EditSelection(kSelectionObjects | kSelectionAdd, set);
        // On before the hint: the views draw the new selection as they hear of it.
        if (announce)
            engine->HighlightSelection(kSelectionObjects | kSelectionHighlightOn);
    }
    if (announce) {
        CSelectionHint hint;
        hint.SetKind(kHintSetGiven);
        hint.SetSelectionSet(set, 0); // the hint frees it
        document.UpdateAllViews(nullptr, Hint::SelectionChanged, &hint);
    } else {
        FreeSelectionSet(set);
    }
    document.RefreshViews(nullptr, Hint::Redraw);
    return 1;
}
