// The character commands over the editor's document: TrellikBodyDocument is what they ask of a
// document (BodyDocument.h), answered by CTrellikDoc. The selected object comes from the document's
// query that tells the user when none or several are selected; the commands' hints become the
// document's (Hint::Redraw, Hint::BodyCreated for a body built or loaded, Hint::BodyDestroyed for
// the body destroyed), sent with no sender. What they change is counted against the object the
// body hangs below (as it was when the command began, or once a body hangs there) and the object
// the command asked for.
//
// The body module as the application starts and ends it: BeginBodyToolsModule starts the rig
// tools (InitBodyTools) and makes every world object that frees its actor tree destroy the active
// body first when the body hangs in that tree, so that the body never keeps actors that are gone;
// EndBodyToolsModule undoes both.
#pragma once

#include "app/character/BodyDocument.h"
#include "app/document/WorldObject.h"

class CTrellikDoc;

class TrellikBodyDocument : public BodyDocument
{
public:
    explicit TrellikBodyDocument(CTrellikDoc& document);

    ts_actor* GetSelectedObjectActor() override;
    // Hint::Redraw, Hint::BodyCreated and Hint::BodyDestroyed reach the views; any other code is
    // not one of the commands' and is dropped.
    void UpdateAllViews(uint32_t hint) override;
    RenderEngine* GetRenderEngine() override;

private:
    // Notes the object the active body hangs below, when there is one.
    void NoteBodyObject();

    CTrellikDoc& m_document;
    // Kept by identity: a command may delete either before it tells of its edit.
    WorldObjectRef m_bodyObject;
    WorldObjectRef m_askedObject;
};

// Destroys the active body when its root is actor or lies below it; 1 when it did.
int DestroyBodyWithin(const ts_actor* actor);

void BeginBodyToolsModule();
void EndBodyToolsModule();
