// CMaterialEditorDialog: the modeless window in which the user edits one material of the
// document's tree: identifier, texture, colour, lighting factors, the 21 rendering flags and the
// game data. It is the window of a MaterialEditorModel (app/tools), which holds the working copy
// and does every fill and apply step; the window copies its controls into the model before a step
// and shows the model's controls and its 128 x 128 preview after it.
//
// Layout: a preview, a general group (identifier, texture name, Selectable, the texture buttons
// Clear, Browse and Load, and four buttons choosing the panel), the panel area of CFunkyDialog
// showing one of four panels (colour, lighting, flags, game data), and Apply, OK and Cancel.
//
// Closing: OK applies first; OK, Cancel, Escape and the close box tell the main frame (code 116)
// when the parent window is one (ToolDialogFrame), and the editor deletes itself, taking its
// working copy out of the engine. The editor follows the document: when its material leaves the
// material tree (removed, or the document cleared) it closes as Cancel does.
//
// Controls carry the numbers of the original dialog as object names ("edit1153", "check1820",
// "slider1520", "flag1015", "combo1042", "button1106", ...).
#pragma once

#include "app/dialogs/FunkyDialog.h"
#include "app/document/DocumentView.h"
#include "app/tools/MaterialEditorModel.h"

#include <memory>

class CMaterialObject;
class CTrellikDoc;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class ToolDialogFrame;

// The window and its controls by id (their object names are the id after the kind, as above).
enum MaterialDialogControl : int {
    kMaterialDialogTemplate = 471,
    kMaterialDialogFrame = 1697,
    kMaterialDialogPanelArea = 1705,
    kMaterialDialogPreview = 1828,
    kMaterialDialogIdentifier = 1153,
    kMaterialDialogTextureName = 1290,
    kMaterialDialogSelectable = 1820,
    kMaterialDialogClearTexture = 1039,
    kMaterialDialogBrowseTexture = 1821,
    kMaterialDialogLoadTexture = 1145,
    // The panel buttons, in the order of the panels they choose.
    kMaterialDialogColourButton = 1822,
    kMaterialDialogLightingButton = 1823,
    kMaterialDialogFlagsButton = 1824,
    kMaterialDialogGameDataButton = 1825,
    kMaterialDialogApply = 1106,
    kMaterialDialogSwatch = 1516,
    kMaterialDialogSelectColour = 1133,
    kMaterialDialogIndexSwatch = 1517,
    kMaterialDialogSelectIndex = 1515,
    kMaterialDialogIndexBase = 1245,
    kMaterialDialogIndexRange = 1246,
    kMaterialDialogAmbientSlider = 1520,
    kMaterialDialogDirectionalSlider = 1521,
    kMaterialDialogSpecularSlider = 1522,
    kMaterialDialogAmbientFactor = 1523,
    kMaterialDialogDirectionalFactor = 1524,
    kMaterialDialogSpecularFactor = 1525,
    kMaterialDialogPowerFactor = 1526,
    kMaterialDialogType = 1042,
    kMaterialDialogParameter = 2024,
};

class CMaterialEditorDialog : public CFunkyDialog, public DocumentView
{
    Q_OBJECT

public:
    // Builds the working copy of the material (a leaf with an engine material) and the window's
    // controls. The document outlives the editor; parent is the main frame.
    CMaterialEditorDialog(CMaterialObject* material, CTrellikDoc* document,
                          QWidget* parent = nullptr);
    ~CMaterialEditorDialog() override;

    // Opens the modeless window (OnInitDialog) and shows it. Returns 1.
    int Create();
    // Switches the editor to another material (a leaf with an engine material; anything else is
    // ignored): the working copy takes its properties and every panel is filled again.
    void SetMaterial(CMaterialObject* material);

    MaterialEditorModel& Model() { return *m_model; }
    CMaterialObject* GetMaterialObject() const { return m_model->GetMaterialObject(); }
    // The preview as shown (null before the first one).
    QImage GetPreviewImage() const;

    void OnUpdate(DocumentView* sender, Hint hint, const HintObject& object) override;

    // [SECTION] Handlers (each takes the controls, runs the model's step and shows the result)
    void OnApply();
    void OnFlagClicked();
    void OnPanelButton(int panelButton);
    void OnSelectColour();
    void OnBrowseTexture();
    void OnClearTexture();
    void OnLoadTexture();
    void OnSelectable();
    void OnHScroll(MaterialSlider slider, int position);

public slots:
    void accept() override;
    void done(int result) override;

protected:
    int OnInitDialog();

private:
    QWidget* MakeColourPanel();
    QWidget* MakeLightingPanel();
    QWidget* MakeFlagsPanel();
    QWidget* MakeGameDataPanel();
    // Widgets to the model's controls, and back (signals held while the widgets change).
    void PullControls();
    void PushControls();
    void ShowPreview();

    std::unique_ptr<MaterialEditorModel> m_model;
    CTrellikDoc* m_document;
    ToolDialogFrame* m_frame;
    bool m_closed = false;
    unsigned m_previewShown = ~0u;
    QImage m_previewImage;

    QLabel* m_preview = nullptr;
    QLineEdit* m_identifier = nullptr;
    QLineEdit* m_textureName = nullptr;
    QCheckBox* m_selectable = nullptr;
    QButtonGroup* m_panelButtons = nullptr;
    QLabel* m_swatch = nullptr;
    QSlider* m_sliders[3] = {};
    QLineEdit* m_factors[4] = {}; // ambient, directional, specular, power
    QCheckBox* m_flags[kMaterialFlagRowCount] = {};
    QComboBox* m_type = nullptr;
    QSpinBox* m_parameter = nullptr;
};
