// DocumentEditorScene: the member editors' scene host over the document (EditorScene.h).
//
// It answers for the object whose record the data page showed when the editor opened. The page
// lets an editor go before a record or an object it shows is freed, but an editor may still be
// closed after the object was deleted (the document clears its objects before it tells the
// views), so every call first checks that the very object is still there (kept by identity: a new
// object made at its address is not it), that the document still keeps it and that it still
// wraps the actor it had: only then is the actor touched.
#pragma once

#include "app/document/WorldObject.h"
#include "app/gamedata/EditorScene.h"

class CTrellikDoc;

class DocumentEditorScene : public EditorSceneHost
{
public:
    // shown: the object whose record the page shows (may be null: no scene work is done).
    DocumentEditorScene(CTrellikDoc& document, CWorldObject* shown);

    CTrellikDoc& Document() const { return m_document; }
    // The shown object while the document still keeps it and it wraps its first actor, else null.
    CWorldObject* ShownObject() const;

    ts_actor* ShownActor() override;
    // CTrellikDoc::SelectActor.
    void SelectMarker(ts_actor* marker) override;
    // CTrellikDoc::ClearObjectSelection.
    void ClearObjectSelection() override;
    // Empties the face, vertex and edge selections on the marker and drops the undo steps that
    // name it or anything below it.
    void ForgetMarker(ts_actor* marker) override;
    // Hint::GameDataChanged with the shown object, while it is in the scene.
    void MarkersChanged() override;
    // Marks the document modified.
    void RecordChanged() override;

private:
    CTrellikDoc& m_document;
    WorldObjectRef m_shown;
    ts_actor* m_actor; // the shown object's actor when the editor opened
};
