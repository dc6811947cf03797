// What the character commands need of the document, and nothing more: the one selected object's
// actor, announcing changes to the views, and the document's render engine (whose object
// selection the bone combo sets). The editor's document implements it; tests script it.
#pragma once

#include "tessera.h"

#include <cstdint>

class RenderEngine;

// View hints the commands send (no sender, no hint object).
inline constexpr uint32_t kBodyHintRedraw = 304;
inline constexpr uint32_t kBodyHintCreated = 322;   // a body was built or loaded
inline constexpr uint32_t kBodyHintDestroyed = 323; // the body was destroyed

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

    // The document's render engine, or null when there is none (no view yet).
    virtual RenderEngine* GetRenderEngine() = 0;
};
