// CDataItemMatrix34: the member editor of a matrix: twelve edit boxes (1926 to 1937, four rows of
// three: the three axes, then the translation), a check box "Visible" (1925) and the "X" OK
// button. "Visible" places a cubic-volume marker carrying the matrix in the 3D view, to be moved,
// turned and scaled with the scene tools; clicked again it takes the marker back into the boxes
// (DataItemMatrix34Model has the rules). The check box shows whether the marker is placed.
//
// The marker never outlives the editor: OK and Cancel take it back first (its matrix reaches the
// member even on Cancel), the page does so before it applies, and a close that applies nothing
// takes it out of the scene unread. OK with a box that does not read says so and stays open.
#pragma once

#include "app/dialogs/DataItemWidget.h"
#include "app/document/DocumentEditorScene.h"
#include "app/gamedata/DataItemMatrix34Model.h"

#include <cstdint>

class CTrellikDoc;
class CWorldObject;
class QCheckBox;
class QLineEdit;

// The editor and its controls by id (their object names).
enum DataItemMatrix34Control : int {
    kMatrixEditorTemplate = 509,
    kMatrixEditorFirstEdit = 1926, // the twelve edits in order, row by row
    kMatrixEditorVisible = 1925,
};

class CDataItemMatrix34 : public DataItemWidget
{
    Q_OBJECT

public:
    // shown: the object whose record the page shows (the marker goes under its actor); values:
    // the member's twelve floats, copied; type: the member's type code (kept, not consulted).
    CDataItemMatrix34(CTrellikDoc& document, CWorldObject* shown, const float* values,
                      uint32_t type, CDataPage* page);

    void LoadControls() override;
    bool TakeControls() override;
    // The marker back into the values.
    void CommitPending() override;
    int Finish(bool notify) override;

    // The marker's matrix into the values and the boxes, the marker out of the scene: 1 when there
    // was one, else 0.
    int TakeBackVolumeMarker();
    // Takes the marker back when there is one; otherwise reads the boxes (a box that does not
    // read is said and nothing is placed) and places the marker.
    void OnVisible();

    QLineEdit* Edit(int i) const { return m_edits[i]; }
    QCheckBox* VisibleBox() const { return m_visible; }
    const DataItemMatrix34Model& Model() const { return m_model; }

private:
    void ShowMarkerState();

    DocumentEditorScene m_scene;
    DataItemMatrix34Model m_model;
    uint32_t m_type;
    QLineEdit* m_edits[12];
    QCheckBox* m_visible;
};
