/*
 * Adapts the editor's document to the document interface the character commands use, and ties body
 * destruction to world-object teardown. The constructor and each UpdateAllViews call note the
 * world object above the active body's root, and GetSelectedObjectActor remembers the selected
 * object. Both are named to the document's EditScope when a hint is passed on. DestroyBodyWithin
 * looks for an actor on the path from the body's root upward. The module begin and end functions
 * install and remove it as the world objects' actor-tree release hook, around starting and
 * stopping the body tools.
 */
#include "app/character/TrellikBodyDocument.h"

#include "app/character/Body.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"

#include <cassert>

TrellikBodyDocument::TrellikBodyDocument(CTrellikDoc& document) : m_document(document)
{
    // A command may destroy the body before it says so.
    NoteBodyObject();
}

void TrellikBodyDocument::NoteBodyObject()
{
    const Body* body = GetActiveBody();
    if (body == nullptr || body->root == nullptr)
        return;
    // The walk starts at the root's parent, so the root itself is never looked up; the nearest
    // ancestor that has a world object wins.
    for (const ts_actor* a = body->root->parent; a != nullptr; a = a->parent)
        if (CWorldObject* object = m_document.FindWorldObjectByActor(a)) {
            m_bodyObject = WorldObjectRef(object);
            return;
        }
}

ts_actor* TrellikBodyDocument::GetSelectedObjectActor()
{
    CWorldObject* object = m_document.GetSelectedWorldObject(0);
    m_askedObject = WorldObjectRef(object);
    return object != nullptr ? object->GetActor() : nullptr;
}

void TrellikBodyDocument::UpdateAllViews(uint32_t hint)
{
    // This is noted again here so that a body the command just built is counted against the object
    // it now hangs below.
    NoteBodyObject();
    const CTrellikDoc::EditScope edited(m_document, {m_bodyObject.Get(), m_askedObject.Get()});
    switch (hint) {
    case kBodyHintRedraw:
        m_document.UpdateAllViews(nullptr, Hint::Redraw);
        return;
    case kBodyHintCreated:
        m_document.UpdateAllViews(nullptr, Hint::BodyCreated);
        return;
    case kBodyHintDestroyed:
        m_document.UpdateAllViews(nullptr, Hint::BodyDestroyed);
        return;
    default:
        assert(false && "TrellikBodyDocument: not a hint of the character commands");
        return;
    }
}

RenderEngine* TrellikBodyDocument::GetRenderEngine()
{
    return m_document.GetRenderEngine();
}

int DestroyBodyWithin(const ts_actor* actor)
{
    Body* body = GetActiveBody();
    if (body == nullptr || actor == nullptr)
        return 0;
    // Actor matches when it is the root or any ancestor of it, so freeing an object whose tree
    // holds the body destroys that body.
    for (const ts_actor* a = body->root; a != nullptr; a = a->parent)
        if (a == actor)
            return DestroyBody(body);
    return 0;
}

namespace {

void ReleaseBodyWithin(ts_actor* actor)
{
    DestroyBodyWithin(actor);
}

} // namespace

void BeginBodyToolsModule()
{
    InitBodyTools();
    CWorldObject::SetActorTreeReleaseHook(&ReleaseBodyWithin);
}

void EndBodyToolsModule()
{
    // The hook is removed before the tools exit, the reverse of the order in BeginBodyToolsModule.
    CWorldObject::SetActorTreeReleaseHook(nullptr);
    ExitBodyTools();
}
