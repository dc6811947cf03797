// "Model operations..." (see the header).
#include "app/dialogs/ModelDialog.h"

#include "app/dialogs/DialogFields.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cassert>

namespace {

// Control ids.
constexpr int kPageButtons[4] = {kModelTranslationPage, kModelScalingPage, kModelRotationPage,
                                 kModelMungingPage};
// Index i of each table belongs to page i: page button kPageButtons[i] shows the panel that
// AddPanel registered under kPanels[i].
constexpr int kPanels[4] = {kModelTranslationPanel, kModelScalingPanel, kModelRotationPanel,
                            kModelMungingPanel};
// The index of each button here is its id in the scale button group, and so the kind that
// EnableScaleKind receives and that m_values.scaleKind stores.
constexpr int kScaleKindButtons[3] = {kModelScaleWhole, kModelScaleByAxis, kModelScaleToFit};
constexpr int kScaleEdits[3] = {kModelScaleX, kModelScaleY, kModelScaleZ};
constexpr int kOffsetEdits[3] = {kModelOffsetX, kModelOffsetY, kModelOffsetZ};
constexpr int kCentreEdits[3] = {kModelCentreX, kModelCentreY, kModelCentreZ};
// Index k is the translation kind: the button group id, the value stored in
// m_values.translationKind, and the position of the matching label in kTranslationLabels and
// kTranslationTexts.
constexpr int kTranslationKindButtons[4] = {kModelByOffset, kModelRecentreOn, kModelIdentityMatrix,
                                            kModelRecentreData};
constexpr int kTranslationLabels[4] = {kModelByOffsetLabel, kModelRecentreOnLabel,
                                       kModelIdentityMatrixLabel, kModelRecentreDataLabel};
constexpr const char* kTranslationTexts[4] = {
    "By offset:", "Re-centre on:", "Force identity matrix", "Re-centre model data"};

// A narrow line edit for one number, named by its id; the width keeps three of them side by side
// in one grid row.
QLineEdit* NumberEdit(QWidget* parent, int id)
{
    auto* edit = WithId(new QLineEdit(parent), id);
    edit->setMaximumWidth(72);
    return edit;
}

// A drop-down of kModelAxisNames in their order, so its current index is the axis number that the
// values keep.
QComboBox* AxisList(QWidget* parent, int id)
{
    auto* list = WithId(new QComboBox(parent), id);
    for (const char* name : kModelAxisNames)
        list->addItem(QString::fromLatin1(name));
    return list;
}

// Returns the index of the first checked button, or 0 when none is checked, so an unchecked group
// reads as its first kind. For example, with only buttons[2] checked it returns 2.
int CheckedIndex(QRadioButton* const* buttons, int count)
{
    for (int i = 0; i < count; ++i)
        if (buttons[i]->isChecked())
            return i;
    return 0;
}

} // namespace

// The initialisers run in the members' declaration order (m_object, m_actor, m_model), so m_model
// reads an m_actor that is already set. The null guards keep a build without asserts from
// dereferencing a null object or actor.
CModelDialog::CModelDialog(CTrellikDoc* document, CWorldObject* object, QWidget* parent)
    : CFunkyDialog(kModelTemplate, parent), m_object(object),
      m_actor(object != nullptr ? object->GetActor() : nullptr),
      m_model(m_actor != nullptr ? m_actor->model : nullptr), m_document(document)
{
    assert(document != nullptr && object != nullptr && m_actor != nullptr &&
           "CModelDialog needs a document and an object with an actor");
    // BeginModelEdit runs once per dialog, and only when there is an object.
    if (m_object != nullptr)
        m_object->BeginModelEdit();
    setObjectName(QString::number(kModelTemplate));
    setWindowTitle(QStringLiteral("Model operations..."));

    // The page buttons.
    auto* pageRow = new QHBoxLayout;
    // The group makes the four page buttons exclusive; each button's id is its index.
    auto* pageGroup = new QButtonGroup(this);
    const char* pageTexts[4] = {"&Translation", "&Scaling", "&Rotation", "Ax&is munging"};
    for (int i = 0; i < 4; ++i) {
        m_pages[i] =
            WithId(new QRadioButton(QString::fromUtf8(pageTexts[i]), this), kPageButtons[i]);
        pageGroup->addButton(m_pages[i], i);
        pageRow->addWidget(m_pages[i]);
    }
    pageRow->addStretch(1);

    // The panel area inside its frame.
    auto* frame = WithId(new QGroupBox(this), kModelFrame);
    // The panel area is moved into the group box and laid out there, so every panel that AddPanel
    // registers appears inside the frame.
    InitPanels(kModelFrame, kModelPanelArea);
    GetPanelArea()->setParent(frame);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(GetPanelArea());

    // Translation.
    auto* translation = WithId(new QWidget, kPanels[0]);
    auto* tGrid = new QGridLayout(translation);
    auto* tGroup = new QButtonGroup(translation);
    for (int k = 0; k < 4; ++k) {
        m_translationKinds[k] = WithId(new QRadioButton(translation), kTranslationKindButtons[k]);
        m_translationLabels[k] =
            WithId(new QLabel(QString::fromLatin1(kTranslationTexts[k]), translation),
                   kTranslationLabels[k]);
        tGroup->addButton(m_translationKinds[k], k);
        tGrid->addWidget(m_translationKinds[k], k, 0);
        tGrid->addWidget(m_translationLabels[k], k, 1);
    }
    // Row 0 holds the x, y and z offset edits and row 1 the centre edits, in columns 2 to 4,
    // beside the "By offset:" and "Re-centre on:" rows.
    for (int i = 0; i < 3; ++i) {
        m_offset[i] = NumberEdit(translation, kOffsetEdits[i]);
        m_centre[i] = NumberEdit(translation, kCentreEdits[i]);
        tGrid->addWidget(m_offset[i], 0, 2 + i);
        tGrid->addWidget(m_centre[i], 1, 2 + i);
    }
    // A kind button passes fromPageButton false, so every kind, including the two without edits,
    // resets the edits and highlights only its own label.
    connect(tGroup, &QButtonGroup::idClicked, this,
            [this](int kind) { EnableTranslationKind(kind, false); });
    AddPanel(kPanels[0], translation);

    // Scaling.
    auto* scaling = WithId(new QWidget, kPanels[1]);
    auto* sGrid = new QGridLayout(scaling);
    auto* sGroup = new QButtonGroup(scaling);
    const char* scaleTexts[3] = {"Whole model:", "By axis:", "To fit radius:"};
    for (int k = 0; k < 3; ++k) {
        // The scale kinds take grid rows 0 to 2, and each kind's edits sit in the same row beside
        // it.
        m_scaleKinds[k] = WithId(new QRadioButton(QString::fromLatin1(scaleTexts[k]), scaling),
                                 kScaleKindButtons[k]);
        sGroup->addButton(m_scaleKinds[k], k);
        sGrid->addWidget(m_scaleKinds[k], k, 0);
    }
    m_wholeScale = NumberEdit(scaling, kModelWholeScale);
    sGrid->addWidget(m_wholeScale, 0, 1);
    for (int i = 0; i < 3; ++i) {
        m_scale[i] = NumberEdit(scaling, kScaleEdits[i]);
        sGrid->addWidget(m_scale[i], 1, 1 + i);
    }
    m_fitRadius = NumberEdit(scaling, kModelFitRadius);
    sGrid->addWidget(m_fitRadius, 2, 1);
    connect(sGroup, &QButtonGroup::idClicked, this, &CModelDialog::EnableScaleKind);
    AddPanel(kPanels[1], scaling);

    // Rotation.
    auto* rotation = WithId(new QWidget, kPanels[2]);
    auto* rRow = new QHBoxLayout(rotation);
    // The rotation page has this one kind button and no group; EnableRotationKind reads its
    // checked state rather than taking the clicked argument.
    m_rotationKind = WithId(new QRadioButton(rotation), kModelRotationKind);
    m_rotationAxis = AxisList(rotation, kModelRotationAxis);
    m_rotationAngle = NumberEdit(rotation, kModelRotationAngle);
    rRow->addWidget(m_rotationKind);
    rRow->addWidget(new QLabel(QStringLiteral("About axis:"), rotation));
    rRow->addWidget(m_rotationAxis);
    rRow->addWidget(new QLabel(QStringLiteral("by:"), rotation));
    rRow->addWidget(m_rotationAngle);
    rRow->addWidget(new QLabel(QStringLiteral("degrees"), rotation));
    rRow->addStretch(1);
    connect(m_rotationKind, &QRadioButton::clicked, this, &CModelDialog::EnableRotationKind);
    AddPanel(kPanels[2], rotation);

    // Axis munging.
    auto* munging = WithId(new QWidget, kPanels[3]);
    auto* mGrid = new QGridLayout(munging);
    auto* mGroup = new QButtonGroup(munging);
    m_swap = WithId(new QRadioButton(QStringLiteral("Swap:"), munging), kModelSwap);
    m_invert = WithId(new QRadioButton(QStringLiteral("Invert along:"), munging), kModelInvert);
    // The munging buttons carry kAxisSwap and kAxisInvert as their ids, so idClicked hands the
    // operation straight to EnableAxisOperation.
    mGroup->addButton(m_swap, kAxisSwap);
    mGroup->addButton(m_invert, kAxisInvert);
    m_swapA = AxisList(munging, kModelSwapA);
    m_swapB = AxisList(munging, kModelSwapB);
    m_invertAxis = AxisList(munging, kModelInvertAxis);
    mGrid->addWidget(m_swap, 0, 0);
    mGrid->addWidget(m_swapA, 0, 1);
    mGrid->addWidget(new QLabel(QStringLiteral("axis with:"), munging), 0, 2);
    mGrid->addWidget(m_swapB, 0, 3);
    mGrid->addWidget(m_invert, 1, 0);
    mGrid->addWidget(m_invertAxis, 1, 1);
    connect(mGroup, &QButtonGroup::idClicked, this, &CModelDialog::EnableAxisOperation);
    AddPanel(kPanels[3], munging);

    auto* preferences = new QGroupBox(QStringLiteral("Preferences"), this);
    auto* pLayout = new QVBoxLayout(preferences);
    m_hierarchy =
        WithId(new QCheckBox(QStringLiteral("Apply to &hierachy"), preferences), kModelHierarchy);
    pLayout->addWidget(m_hierarchy);

    auto* buttons = new QDialogButtonBox(this);
    // Apply does not close the dialog; each click reads the controls and applies the operation
    // again. Done and Cancel only close, and they apply nothing.
    QPushButton* apply =
        AddDialogButton(buttons, "&Apply", kModelApply, QDialogButtonBox::ApplyRole);
    QPushButton* done = AddDialogButton(buttons, "&Done", kOkButton, QDialogButtonBox::AcceptRole);
    AddDialogButton(buttons, "&Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    done->setDefault(true);
    connect(apply, &QPushButton::clicked, this, &CModelDialog::ApplyOperation);
    connect(buttons, &QDialogButtonBox::accepted, this, &CModelDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CModelDialog::reject);

    // The page buttons react to clicked only, so the setChecked calls in DoDataExchange switch no
    // panel; OnInitDialog calls OnTranslationPage itself.
    connect(m_pages[0], &QRadioButton::clicked, this, &CModelDialog::OnTranslationPage);
    connect(m_pages[1], &QRadioButton::clicked, this, &CModelDialog::OnScalingPage);
    connect(m_pages[2], &QRadioButton::clicked, this, &CModelDialog::OnRotationPage);
    connect(m_pages[3], &QRadioButton::clicked, this, &CModelDialog::OnAxisMungingPage);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pageRow);
    layout->addWidget(frame, 1);
    layout->addWidget(preferences);
    layout->addWidget(buttons);

    // This runs last because DoDataExchange and the Enable functions touch every control built
    // above.
    OnInitDialog();
}

bool CModelDialog::OnInitDialog()
{
    DoDataExchange(false);
    // All four pages get their enabling now, so a page shows the right edits the first time its
    // button is clicked.
    EnableTranslationKind(m_values.translationKind, false);
    EnableScaleKind(m_values.scaleKind);
    EnableRotationKind();
    EnableAxisOperation(m_values.axisOperation);
    // The dialog always opens on the translation page, whatever page m_values held. setChecked
    // emits no clicked, so the page handler is called directly.
    m_pages[0]->setChecked(true);
    OnTranslationPage();
    return true;
}

bool CModelDialog::DoDataExchange(bool save)
{
    if (!save) {
        const ModelOperationValues& v = m_values;
        // The clamps keep a stored kind from indexing past an array; for example, a page of 7
        // checks button 3 and a page of -1 checks button 0.
        m_pages[std::clamp(v.page, 0, 3)]->setChecked(true);
        m_scaleKinds[std::clamp(v.scaleKind, 0, 2)]->setChecked(true);
        for (int i = 0; i < 3; ++i) {
            m_scale[i]->setText(FloatFieldText(v.scale[i]));
            m_offset[i]->setText(FloatFieldText(v.offset[i]));
            m_centre[i]->setText(FloatFieldText(v.centre[i]));
        }
        m_wholeScale->setText(FloatFieldText(v.wholeScale));
        m_fitRadius->setText(FloatFieldText(v.fitRadius));
        m_translationKinds[std::clamp(v.translationKind, 0, 3)]->setChecked(true);
        m_rotationKind->setChecked(v.rotationKind == kRotateAboutAxis);
        m_rotationAxis->setCurrentIndex(v.rotationAxis);
        m_rotationAngle->setText(FloatFieldText(v.rotationAngle));
        (v.axisOperation == kAxisInvert ? m_invert : m_swap)->setChecked(true);
        m_swapA->setCurrentIndex(v.swapAxisA);
        m_swapB->setCurrentIndex(v.swapAxisB);
        m_invertAxis->setCurrentIndex(v.invertAxis);
        m_hierarchy->setChecked(v.hierarchy != 0);
        return true;
    }

    // Read in the order of the fields; the first that does not read stops the reading and the
    // values stay as they were.
    ModelOperationValues v = m_values;
    v.page = CheckedIndex(m_pages, 4);
    v.scaleKind = CheckedScaleKind();
    // Pairs an edit with the field it fills in the copy v, so each loop reads the fields in order
    // and stops at the first one that fails.
    struct NumberField
    {
        QLineEdit* edit;
        float* value;
    };
    const NumberField scales[] = {{m_scale[0], &v.scale[0]},
                                  {m_scale[1], &v.scale[1]},
                                  {m_scale[2], &v.scale[2]},
                                  {m_wholeScale, &v.wholeScale},
                                  {m_fitRadius, &v.fitRadius}};
    // Every field is read whatever the chosen kind, so bad text in a disabled edit also blocks
    // Apply.
    for (const NumberField& f : scales)
        if (!ReadFloatField(f.edit, f.value)) {
            RefuseField(f.edit, kEnterANumberMessage);
            return false;
        }
    // Written as a negated range test, so a NaN radius fails both comparisons and is refused as
    // well. The radius is checked even when scaling to fit is not the chosen kind.
    if (!(v.fitRadius >= kFitRadiusMin && v.fitRadius <= kFitRadiusMax)) {
        RefuseField(m_fitRadius, kFitRadiusRangeMessage);
        return false;
    }
    v.translationKind = CheckedTranslationKind();
    const NumberField moves[] = {{m_offset[0], &v.offset[0]},        {m_offset[1], &v.offset[1]},
                                 {m_offset[2], &v.offset[2]},        {m_centre[0], &v.centre[0]},
                                 {m_centre[1], &v.centre[1]},        {m_centre[2], &v.centre[2]},
                                 {m_rotationAngle, &v.rotationAngle}};
    for (const NumberField& f : moves)
        if (!ReadFloatField(f.edit, f.value)) {
            RefuseField(f.edit, kEnterANumberMessage);
            return false;
        }
    // The rotation kind is always stored as kRotateAboutAxis, whatever the button shows.
    v.rotationKind = kRotateAboutAxis;
    v.rotationAxis = m_rotationAxis->currentIndex();
    v.axisOperation = m_invert->isChecked() ? kAxisInvert : kAxisSwap;
    v.swapAxisA = m_swapA->currentIndex();
    v.swapAxisB = m_swapB->currentIndex();
    v.invertAxis = m_invertAxis->currentIndex();
    v.hierarchy = m_hierarchy->isChecked() ? 1 : 0;
    // m_values changes only here, after every field has read; an earlier return leaves it as it
    // was.
    m_values = v;
    return true;
}

void CModelDialog::ApplyOperation()
{
    // When a field is refused, RefuseField has already shown its message, and nothing is applied.
    if (!DoDataExchange(true))
        return;
    // The operation gets the actor, not the object; the hierarchy choice travels in m_values.
    ApplyModelOperation(m_document, m_actor, m_values);
}

void CModelDialog::BakeTreeTransforms(ts_actor* actor, ts_actor* reference)
{
    BakeActorTreeTransforms(actor, reference);
}

// [SECTION] Pages

void CModelDialog::OnTranslationPage()
{
    // Each page handler shows its panel, records the page, and refreshes that page's enabling from
    // the buttons' current state.
    ShowPanel(kPanels[0]);
    m_values.page = kModelPageTranslation;
    m_values.translationKind = CheckedTranslationKind();
    // With fromPageButton true, a checked kind other than the two with edits leaves the enabling
    // as the last kind click set it.
    EnableTranslationKind(m_values.translationKind, true);
}

void CModelDialog::OnScalingPage()
{
    ShowPanel(kPanels[1]);
    m_values.page = kModelPageScaling;
    m_values.scaleKind = CheckedScaleKind();
    EnableScaleKind(m_values.scaleKind);
}

void CModelDialog::OnRotationPage()
{
    ShowPanel(kPanels[2]);
    m_values.page = kModelPageRotation;
    EnableRotationKind();
}

void CModelDialog::OnAxisMungingPage()
{
    ShowPanel(kPanels[3]);
    // Munging enabling comes only from OnInitDialog and the munging buttons' clicks, so this page
    // just records itself.
    m_values.page = kModelPageAxisMunging;
}

int CModelDialog::CheckedTranslationKind() const
{
    return CheckedIndex(m_translationKinds, 4);
}

int CModelDialog::CheckedScaleKind() const
{
    return CheckedIndex(m_scaleKinds, 3);
}

// Enables the offset edits only for kTranslateByOffset and the centre edits only for
// kTranslateRecentreOn, and treats kind as an index for the labels: kind 2 enables only
// m_translationLabels[2].
void CModelDialog::EnableTranslationKind(int kind, bool fromPageButton)
{
    // The page button only sets the enabling of the two kinds with edits.
    if (fromPageButton && kind != kTranslateByOffset && kind != kTranslateRecentreOn)
        return;
    for (int i = 0; i < 3; ++i) {
        m_offset[i]->setEnabled(kind == kTranslateByOffset);
        m_centre[i]->setEnabled(kind == kTranslateRecentreOn);
    }
    for (int k = 0; k < 4; ++k)
        m_translationLabels[k]->setEnabled(k == kind);
}

// Exactly one scale kind's edits stay enabled; the other two kinds' edits are disabled.
void CModelDialog::EnableScaleKind(int kind)
{
    m_wholeScale->setEnabled(kind == kScaleWholeModel);
    for (QLineEdit* edit : m_scale)
        edit->setEnabled(kind == kScaleByAxis);
    m_fitRadius->setEnabled(kind == kScaleToFitRadius);
}

void CModelDialog::EnableRotationKind()
{
    const bool on = m_rotationKind->isChecked();
    m_rotationAxis->setEnabled(on);
    m_rotationAngle->setEnabled(on);
}

// Swap enables both swap lists; invert enables only its own axis list.
void CModelDialog::EnableAxisOperation(int operation)
{
    m_swapA->setEnabled(operation == kAxisSwap);
    m_swapB->setEnabled(operation == kAxisSwap);
    m_invertAxis->setEnabled(operation == kAxisInvert);
}
