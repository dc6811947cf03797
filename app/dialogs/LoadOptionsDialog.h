// CLoadOptionsDialog: "Loading Options" (template 306), which asks how to load an object. No
// command opens it.
//
// Controls by id, in the group "General": 1390 "Fudge 3DS axis.", 1391 "Keep actor hierachy
// compressed.", 1392 "Apply default plane mapped texture co-ordinates to entire model(s)" and
// 1397 "Re-centre" (both disabled), all clear on opening; in the group "Type": 1433 "Standard"
// (checked on opening), 1434 "Car", 1435 "Non car", 1436 "Character", 1437 "Track", 1438
// "Fendrel"; OK (1) and Cancel (2). Clicking a type closes the dialog at once through OK. OK gives
// the four flags and the control id of the type checked (not an index) in m_values.
#pragma once

#include "app/tools/ObjectDialogValues.h"

#include <QDialog>

class QCheckBox;
class QRadioButton;

// The dialog and its controls by id (their object names).
enum LoadOptionsControl : int {
    kLoadOptionsTemplate = 306,
    kLoadFudge3dsAxis = 1390,
    kLoadKeepHierarchyCompressed = 1391,
    kLoadPlaneMapping = 1392,
    kLoadRecentre = 1397,
    kLoadTypeStandard = 1433, // kLoadTypeFirstControl
    kLoadTypeCar = 1434,
    kLoadTypeNonCar = 1435,
    kLoadTypeCharacter = 1436,
    kLoadTypeTrack = 1437,
    kLoadTypeFendrel = 1438, // kLoadTypeLastControl
};

class CLoadOptionsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CLoadOptionsDialog(QWidget* parent = nullptr);

    LoadOptionsValues m_values;

    // A type button was clicked: the dialog closes through OK.
    void OnTypeClicked(int control);

public slots:
    void accept() override;

private:
    QCheckBox* m_flags[4] = {};
    QRadioButton* m_types[kLoadTypeLastControl - kLoadTypeFirstControl + 1] = {};
};
