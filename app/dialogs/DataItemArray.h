// CDataItemArray: the member editor of an array of floats: a list (1318, one column "Position")
// with one row per element, "Add" (1487), "Remove" (1488) and the "X" OK button. For the x, y and
// z extent arrays each row has a check icon that places the element's plane marker in the 3D view
// and, clicked again, reads its position back (DataItemArrayModel has the rules).
//
// The editor changes the array in place; the page reads the rows back when it closes. Markers
// never outlive the editor: OK and Cancel take them back into their elements first, the page does
// so before it applies, and a close that applies nothing (the page letting the editor go) takes
// them out of the scene without reading them.
#pragma once

#include "app/dialogs/DataItemWidget.h"
#include "app/document/DocumentEditorScene.h"
#include "app/gamedata/DataItemArrayModel.h"

class CTrellikDoc;
class CWorldObject;
class DataArray;
class DataItemStateList;
class QPushButton;

// The editor and its controls by id (their object names).
enum DataItemArrayControl : int {
    kArrayEditorTemplate = 491,
    kArrayEditorList = 1318,
    kArrayEditorAdd = 1487,
    kArrayEditorRemove = 1488,
};

class CDataItemArray : public DataItemWidget
{
    Q_OBJECT

public:
    // shown: the object whose record the page shows (markers go under its actor); array: the
    // member's array, owned by the record.
    CDataItemArray(CTrellikDoc& document, CWorldObject* shown, DataArray* array, CDataPage* page);

    // Fills the list from the array.
    void LoadControls() override;
    // Every marker back into its element.
    void CommitPending() override;
    int Finish(bool notify) override;

    // The rows anew from the array, every icon clear.
    void FillList();
    // Takes back the marker of row (every row for -1); see DataItemArrayModel.
    int CommitPlaneMarkers(int row);
    // A click on row's check icon.
    void OnClickList(int row);
    void OnAdd();
    void OnRemove();

    DataItemStateList* List() const { return m_list; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* RemoveButton() const { return m_remove; }
    const DataItemArrayModel& Model() const { return m_model; }

private:
    // Brings the list and m_value.rows in step with the model.
    void SyncList();

    DocumentEditorScene m_scene;
    DataItemArrayModel m_model;
    DataItemStateList* m_list;
    QPushButton* m_add;
    QPushButton* m_remove;
};
