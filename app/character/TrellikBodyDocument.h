// The character commands over the editor's document: TrellikBodyDocument is what they ask of a
// document (BodyDocument.h), answered by CTrellikDoc. The selected object comes from the document's
// query that tells the user when none or several are selected; the commands' hints become the
// document's (304 redraw, 322 a body built or loaded, 323 the body destroyed), sent with no sender.
//
// The body module as the application starts and ends it: BeginBodyToolsModule starts the rig
// tools (InitBodyTools) and makes every world object that frees its actor tree destroy the active
// body first when the body hangs in that tree, so that the body never keeps actors that are gone;
// EndBodyToolsModule undoes both.
#pragma once

#include "app/character/BodyDocument.h"

class CTrellikDoc;

class TrellikBodyDocument : public BodyDocument
{
public:
    explicit TrellikBodyDocument(CTrellikDoc& document) : m_document(document) {}

    ts_actor* GetSelectedObjectActor() override;
    // 304, 322 and 323 reach the views; any other code is not one of the commands' and is dropped.
    void UpdateAllViews(uint32_t hint) override;
    RenderEngine* GetRenderEngine() override;

private:
    CTrellikDoc& m_document;
};

// Destroys the active body when its root is actor or lies below it; 1 when it did.
int DestroyBodyWithin(const ts_actor* actor);

void BeginBodyToolsModule();
void EndBodyToolsModule();
