// CRoadMappingDialog: the modal dialog that maps the selected faces as a road segment. The user
// chooses variable or fixed width, the number of lanes (an up-down control beside it stops at 80,
// the field takes up to 100), and whether the length is scaled to match the lanes or to a length
// of their own; two invert boxes are kept with the values but have no effect. "&Apply" maps the
// selection (any number of times while the dialog is open) and redraws the views; "&Done" takes
// the values and closes without mapping again; "&Cancel" closes and redraws.
//
// A value out of range is reported as the framework reports it and nothing is mapped (Done stays
// open); a selection the road mapping cannot lay out is reported and nothing is redrawn.
//
// Controls carry the original numbers as object names: "radio1174" (variable), "radio1175"
// (fixed), "edit1177" (lanes), "spin1035", "radio1848" with "static1876" (match the lanes),
// "radio1847" with "static1877" (to specific), "edit1361" (scale length), "check1874",
// "check1875", "apply1106", "done1", "cancel2".
#pragma once

#include "app/tools/RoadMappingValues.h"

#include <QDialog>

class CTrellikDoc;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollBar;
struct ts_material;

// The controls by id (their object names are the id after the kind, as above).
enum RoadMappingControl : int {
    kRoadVariableRadio = 1174,
    kRoadFixedRadio = 1175,
    kRoadLanesBox = 1177,
    kRoadLaneSpin = 1035,
    kRoadMatchLanesRadio = 1848,
    kRoadMatchLanesLabel = 1876,
    kRoadSpecificLengthRadio = 1847,
    kRoadSpecificLengthLabel = 1877,
    kRoadScaleLengthBox = 1361,
    kRoadInvertLengthCheck = 1874,
    kRoadInvertWidthCheck = 1875,
    kRoadApplyButton = 1106,
};

class CRoadMappingDialog : public QDialog
{
    Q_OBJECT

public:
    // The document (its render engine holds the face selection; it hears the redraws) must not be
    // null. The material is the one the frame gave the faces; it is kept, not used.
    CRoadMappingDialog(CTrellikDoc* document, ts_material* material, QWidget* parent);

    // The values as last taken from the controls.
    const RoadMappingValues& Values() const { return m_values; }
    ts_material* GetMaterial() const { return m_material; }

public slots:
    // Reads the controls and maps the selection; false when nothing was mapped.
    bool OnApply();
    void accept() override;
    void reject() override;

private:
    // Controls to values: false, after telling the user, when a field is out of range.
    bool PullValues();
    void PushValues();
    void OnScaleChoice(int choice);

    CTrellikDoc* m_document;
    ts_material* m_material;
    RoadMappingValues m_values;
    QRadioButton* m_variable = nullptr;
    QRadioButton* m_fixed = nullptr;
    QLineEdit* m_lanes = nullptr;
    QScrollBar* m_laneSpin = nullptr;
    QRadioButton* m_matchLanes = nullptr;
    QRadioButton* m_specific = nullptr;
    QLabel* m_matchLabel = nullptr;
    QLabel* m_specificLabel = nullptr;
    QLabel* m_scaleLabel = nullptr;
    QLineEdit* m_scale = nullptr;
    QCheckBox* m_invertLength = nullptr;
    QCheckBox* m_invertWidth = nullptr;
};
