// What the character commands need of the document, and nothing more: the one selected object's
// actor, announcing changes to the views, and the render engine's object selection. The editor's
// document implements it; tests script it.
#pragma once

#include "tessera.h"

#include <cstdint>

struct SelectionSet;

// View hints the commands send (no sender, no hint object).
inline constexpr uint32_t kBodyHintRedraw = 304;
inline constexpr uint32_t kBodyHintCreated = 322;   // a body was built or loaded
inline constexpr uint32_t kBodyHintDestroyed = 323; // the body was destroyed

// Operations of the render engine's selection calls, or-ed with the selection kind.
inline constexpr uint32_t kBodySelectionAdd = 0x10;
inline constexpr uint32_t kBodySelectionClear = 0x40;
inline constexpr uint32_t kBodyHighlightOn = 0x1000;

class BodyDocument
{
public:
    virtual ~BodyDocument() = default;

    // The actor of the one selected world object (the document's selected-object query in its
    // form that tells the user when none or several are selected); null when there is none, or
    // when the object has no actor.
    virtual ts_actor* GetSelectedObjectActor() = 0;

    // The document's update-all-views call with no sender and no hint object.
    virtual void UpdateAllViews(uint32_t hint) = 0;

    // The render engine's selection of the kind (32: objects), or null.
    virtual SelectionSet* GetSelection(uint32_t kind) = 0;
    // On the render engine's selection of the kind: kBodySelectionAdd adds the set's items,
    // kBodySelectionClear empties it (set not read).
    virtual void EditSelection(uint32_t kindAndOperation, SelectionSet* set) = 0;
    // kBodyHighlightOn switches the highlight of the selection of the kind on.
    virtual void HighlightSelection(uint32_t kindAndOperation) = 0;
};
