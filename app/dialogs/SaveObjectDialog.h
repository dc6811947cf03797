// CSaveObjectDialog: "Save Options" (template 216), which asks what kind of data to save. No
// command opens it.
//
// Controls by id, in the group "Type": 1027 "Actor hierachy.", 1028 "Model.", 1029 "Model +
// children models." (checked on opening), 1030 "Everything" (disabled), 1031 "No actor/model
// data"; in the group "Extras": 1429 "Save car data." and 1450 "Save non-car data.", and 1406
// "Preprocess.", 1407 "Save character data." and 1408 "Save track/race data." (disabled, read by
// nothing); OK (1) and Cancel (2). OK gives the type (0 to 4 in the order of the buttons) and the
// two flags in m_values.
#pragma once

#include "app/tools/ObjectDialogValues.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;

// The dialog and its controls by id (their object names).
enum SaveObjectControl : int {
    kSaveObjectTemplate = 216,
    kSaveTypeHierarchy = 1027, // kSaveTypeControls in order
    kSaveTypeModel = 1028,
    kSaveTypeModelAndChildren = 1029,
    kSaveTypeEverything = 1030,
    kSaveTypeNoActorData = 1031,
    kSaveObjectCarData = 1429,
    kSaveObjectNonCarData = 1450,
    kSaveObjectPreprocess = 1406,
    kSaveObjectCharacterData = 1407,
    kSaveObjectTrackData = 1408,
};

class CSaveObjectDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CSaveObjectDialog(QWidget* parent = nullptr);

    SaveOptionsValues m_values;

    // OK: the values from the controls, then the dialog closes (see above).
    void OnOK();

public slots:
    void accept() override { OnOK(); }

private:
    QRadioButton* m_types[kSaveTypeCount] = {};
    QCheckBox* m_carData = nullptr;
    QCheckBox* m_nonCarData = nullptr;
};
