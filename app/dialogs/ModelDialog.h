// CModelDialog: "Model operations..." (template 463), the modal dialog that reshapes the geometry
// of an object's model, or of every model of its actor tree. Four page buttons along the top show
// one group of controls at a time in the panel area (CFunkyDialog):
// - 1798 "&Translation" (group 1802): by offset (1937; edits 1818-1820, label 1940), re-centre on
//   (1938; edits 1821-1823, label 1941), force identity matrix (1939, label 1942), re-centre model
//   data (2038, label 2039);
// - 1799 "&Scaling" (group 1803): whole model (1806, edit 1809), by axis (1814, edits 1810-1812),
//   to fit radius (1815, edit 1816);
// - 1800 "&Rotation" (group 1804): about an axis (1859) chosen in 1042, by the degrees in 1860;
// - 1801 "Ax&is munging" (group 1805): swap (1863) the axes of 1043 and 1044, or invert (1864)
//   along the axis of 1045.
// Below them the "Preferences" group with 1897 "Apply to &hierachy", and the buttons "&Apply"
// (1106), "&Done" (1) and "&Cancel" (2).
//
// Each kind enables only its own edits (the page buttons and the kind buttons alike). Apply reads
// the controls into m_values and runs the operation (ApplyModelOperation): a number that does not
// read, or a fit radius outside 0.00001 to 100000, is refused with a message and nothing is
// applied. Done and Cancel both just close: what Apply did stays. The dialog keeps no undo.
#pragma once

#include "app/dialogs/FunkyDialog.h"
#include "app/tools/ModelOperations.h"
#include "tessera.h"

class CTrellikDoc;
class CWorldObject;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The dialog and its controls by id (their object names).
enum ModelControl : int {
    kModelTemplate = 463,
    kModelTranslationPage = 1798,
    kModelScalingPage = 1799,
    kModelRotationPage = 1800,
    kModelMungingPage = 1801,
    kModelTranslationPanel = 1802,
    kModelScalingPanel = 1803,
    kModelRotationPanel = 1804,
    kModelMungingPanel = 1805,
    kModelFrame = 1807,
    kModelPanelArea = 1808,
    kModelByOffset = 1937,
    kModelOffsetX = 1818,
    kModelOffsetY = 1819,
    kModelOffsetZ = 1820,
    kModelByOffsetLabel = 1940,
    kModelRecentreOn = 1938,
    kModelCentreX = 1821,
    kModelCentreY = 1822,
    kModelCentreZ = 1823,
    kModelRecentreOnLabel = 1941,
    kModelIdentityMatrix = 1939,
    kModelIdentityMatrixLabel = 1942,
    kModelRecentreData = 2038,
    kModelRecentreDataLabel = 2039,
    kModelScaleWhole = 1806,
    kModelWholeScale = 1809,
    kModelScaleByAxis = 1814,
    kModelScaleX = 1810,
    kModelScaleY = 1811,
    kModelScaleZ = 1812,
    kModelScaleToFit = 1815,
    kModelFitRadius = 1816,
    kModelRotationKind = 1859,
    kModelRotationAxis = 1042,
    kModelRotationAngle = 1860,
    kModelSwap = 1863,
    kModelSwapA = 1043,
    kModelSwapB = 1044,
    kModelInvert = 1864,
    kModelInvertAxis = 1045,
    kModelHierarchy = 1897,
    kModelApply = 1106,
};

class CModelDialog : public CFunkyDialog
{
    Q_OBJECT

public:
    // The document, the object and its actor must exist (asserted); the actor's model may be
    // none, for operations on the tree. Calls the object's BeginModelEdit.
    CModelDialog(CTrellikDoc* document, CWorldObject* object, QWidget* parent = nullptr);

    // The values as the controls showed them when they were last read.
    ModelOperationValues m_values;

    // Moves the values into the controls (save false) or the controls into the values (save true;
    // false, with a message and the focus on the field, when a number does not read or the fit
    // radius lies outside its range; the values are then unchanged).
    bool DoDataExchange(bool save);

    // As the dialog opens: the values in the controls, every page's enabling by its kind, and the
    // translation page shown. Run by the constructor. True.
    bool OnInitDialog();
    // Apply (1106): reads the controls and applies the chosen operation.
    void ApplyOperation();
    // Bakes the tree's transforms into its models (BakeActorTreeTransforms).
    static void BakeTreeTransforms(ts_actor* actor, ts_actor* reference);

    // The page buttons: each shows its group and sets the enabling of its kind.
    void OnTranslationPage();
    void OnScalingPage();
    void OnRotationPage();
    void OnAxisMungingPage();

    ts_actor* GetActor() const { return m_actor; }
    ts_model* GetModel() const { return m_model; }

private:
    // Enabling of the page's controls by the kinds the buttons show.
    void EnableTranslationKind(int kind, bool fromPageButton);
    void EnableScaleKind(int kind);
    void EnableRotationKind();
    void EnableAxisOperation(int operation);
    int CheckedTranslationKind() const;
    int CheckedScaleKind() const;

    CWorldObject* m_object;
    ts_actor* m_actor;
    ts_model* m_model;
    CTrellikDoc* m_document;

    QRadioButton* m_pages[4] = {};
    QRadioButton* m_translationKinds[4] = {};
    QLabel* m_translationLabels[4] = {};
    QLineEdit* m_offset[3] = {};
    QLineEdit* m_centre[3] = {};
    QRadioButton* m_scaleKinds[3] = {};
    QLineEdit* m_wholeScale = nullptr;
    QLineEdit* m_scale[3] = {};
    QLineEdit* m_fitRadius = nullptr;
    QRadioButton* m_rotationKind = nullptr;
    QComboBox* m_rotationAxis = nullptr;
    QLineEdit* m_rotationAngle = nullptr;
    QRadioButton* m_swap = nullptr;
    QRadioButton* m_invert = nullptr;
    QComboBox* m_swapA = nullptr;
    QComboBox* m_swapB = nullptr;
    QComboBox* m_invertAxis = nullptr;
    QCheckBox* m_hierarchy = nullptr;
};
