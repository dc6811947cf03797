// One actor made the whole object selection, as a choice in the project pane makes it: the object
// set of the document's render engine cleared and the actor added. How the views hear of it is
// the caller's to say, since a choice of an object and a choice of one of its helper actors are
// told differently.
#pragma once

#include "tessera.h"

class CTrellikDoc;

// What the views are told after the selection changed.
enum class ActorSelectionNotice
{
    // The object set's highlight switched on, the selection hint (kind "set given", a set of the
    // one actor, owned by the hint), then Hint::Redraw.
    HighlightAndHint,
    // Hint::Redraw alone: the highlight is left as it is and no selection hint is sent.
    RedrawOnly,
};

// Makes the actor the whole object selection (without a render engine nothing is selected, but
// the views are still told) and tells the views as notice says. 1; 0 for a null actor or when the
// selection set cannot be made, with nothing changed and nothing told.
int SelectActorAlone(CTrellikDoc& document, ts_actor* actor, ActorSelectionNotice notice);
