// CDataItemVector3: the member editor of a vector: three edit boxes (1867 to 1869, x, y, z), a
// check box (1587) labelled "visible" that does nothing, "Selected object centre" (1871), which
// takes the centre of the selected object's model box in the space of the object whose record is
// shown, and the "X" OK button. OK reads the three numbers; one that does not read is said and the
// editor stays open.
#pragma once

#include "app/dialogs/DataItemWidget.h"
#include "app/document/DocumentEditorScene.h"

#include <cstdint>

class CTrellikDoc;
class CWorldObject;
class QCheckBox;
class QLineEdit;
class QPushButton;

// The editor and its controls by id (their object names).
enum DataItemVector3Control : int {
    kVector3EditorTemplate = 490,
    kVector3EditorFirstEdit = 1867, // x, y and z in order
    kVector3EditorVisible = 1587,
    kVector3EditorCentre = 1871,
};

class CDataItemVector3 : public DataItemWidget
{
    Q_OBJECT

public:
    // values: the member's three floats, copied; shown: the object whose record the page shows;
    // type: the member's type code (kept, not consulted).
    CDataItemVector3(const float* values, CTrellikDoc& document, CWorldObject* shown, uint32_t type,
                     CDataPage* page);

    void LoadControls() override;
    bool TakeControls() override;

    // x, y and z become the selected object's centre (the document says when not exactly one
    // object is selected; "The selected object does not contain a model." when it has none). The
    // values are kept even when the editor is then cancelled.
    void OnSelectedObjectCentre();
    // The "visible" check box: nothing.
    void OnVisible() {}

    QLineEdit* Edit(int i) const { return m_edits[i]; }
    QCheckBox* VisibleBox() const { return m_visible; }
    QPushButton* CentreButton() const { return m_centre; }

private:
    DocumentEditorScene m_scene;
    uint32_t m_type;
    QLineEdit* m_edits[3];
    QCheckBox* m_visible;
    QPushButton* m_centre;
};
