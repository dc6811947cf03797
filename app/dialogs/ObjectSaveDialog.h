// CObjectSaveDialog: "Save" (template 348), which asks what parts of an object to save and under
// which base name. No command opens it.
//
// Controls by id, in the group "Save what?": 1602 "Actor hierachy", 1603 "Models", 1604 "Single
// model", 1605 "Materials", 1599 "Pixelmaps", 1600 "Data"; in the group "Basic name": 1601 "Use?"
// and the base name 1606; OK (1) and Cancel (2). All boxes start clear and the name empty.
// "Models" and "Single model" exclude each other: ticking one clears the other. OK with "Use?"
// ticked and no name is refused ("Please supply a base filename.", caption "Error!") and the
// dialog stays open; otherwise the values are in m_values.
#pragma once

#include "app/tools/ObjectDialogValues.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// The dialog and its controls by id (their object names).
enum ObjectSaveControl : int {
    kObjectSaveTemplate = 348,
    kObjectSaveHierarchy = 1602,
    kObjectSaveModels = 1603,
    kObjectSaveSingleModel = 1604,
    kObjectSaveMaterials = 1605,
    kObjectSavePixelmaps = 1599,
    kObjectSaveData = 1600,
    kObjectSaveUseName = 1601,
    kObjectSaveName = 1606,
};

class CObjectSaveDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CObjectSaveDialog(QWidget* parent = nullptr);

    ObjectSaveValues m_values;

    bool DoDataExchange(bool save);
    void OnModels();
    void OnSingleModel();

    // OK: the values from the controls, then the dialog closes (see above).
    void OnOK();

public slots:
    void accept() override { OnOK(); }

private:
    QCheckBox* m_hierarchy = nullptr;
    QCheckBox* m_models = nullptr;
    QCheckBox* m_singleModel = nullptr;
    QCheckBox* m_materials = nullptr;
    QCheckBox* m_pixelmaps = nullptr;
    QCheckBox* m_data = nullptr;
    QCheckBox* m_use = nullptr;
    QLineEdit* m_name = nullptr;
};
