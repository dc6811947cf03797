// CMaterialEditorDialog: the material editor's window over MaterialEditorModel.
#include "app/dialogs/MaterialEditorDialog.h"

#include "app/dialogs/BitmapQImage.h"
#include "app/dialogs/DialogFields.h"
#include "app/dialogs/DialogPictures.h"
#include "app/dialogs/MaterialSelectionDialog.h"
#include "app/dialogs/ToolDialogFrame.h"
#include "app/document/MaterialObject.h"
#include "app/document/ScreenDepth.h"
#include "app/document/TrellikDoc.h"
#include "app/glue/Previews.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The panel buttons, in the order of the panels they choose.
constexpr int kFirstPanelButton = kMaterialDialogColourButton;
// Maps a button's offset from kFirstPanelButton to its panel. Button ids are consecutive, so id
// kFirstPanelButton + 2 gives index 2, which is Flags.
constexpr MaterialEditorPanel kPanelOfButton[4] = {
    MaterialEditorPanel::Colour, MaterialEditorPanel::Lighting, MaterialEditorPanel::Flags,
    MaterialEditorPanel::GameData};
const char* const kPanelButtonTexts[4] = {"Colour", "Lighting", "Flags", "Game data"};
// Power has a factor edit but no slider. Indices 0 to 2 of m_sliders therefore line up with
// indices 0 to 2 of m_factors.
constexpr int kSliderIds[3] = {kMaterialDialogAmbientSlider, kMaterialDialogDirectionalSlider,
                               kMaterialDialogSpecularSlider};
constexpr int kFactorIds[4] = {kMaterialDialogAmbientFactor, kMaterialDialogDirectionalFactor,
                               kMaterialDialogSpecularFactor, kMaterialDialogPowerFactor};
const char* const kFactorLabels[4] = {"Ambient:", "Directional:", "Specular:", "Power:"};
// The swatch label's fixed size and the image SwatchImage builds share these numbers, so the
// pixmap fills the label exactly.
constexpr int kSwatchWidth = 64;
constexpr int kSwatchHeight = 32;

// Joins the kind and the id, for example Name("button", 7) gives "button7".
QString Name(const char* kind, int id)
{
    return QStringLiteral("%1%2").arg(QLatin1String(kind)).arg(id);
}

// Auto-default is off so that only OK, made default in the constructor, answers Enter.
QPushButton* Button(const char* text, int id, QWidget* parent)
{
    auto* button = new QPushButton(QObject::tr(text), parent);
    button->setObjectName(Name("button", id));
    button->setAutoDefault(false);
    return button;
}

// setText moves the cursor and emits textChanged. Skipping unchanged text keeps the user's cursor
// and selection, since PushControls runs after every handler.
void SetText(QLineEdit* edit, const std::string& text)
{
    const QString value = QString::fromStdString(text);
    if (edit->text() != value)
        edit->setText(value);
}

} // namespace

// m_frame is null when the parent is not a ToolDialogFrame, and done() then skips the closed
// notification. The controls stay unfilled until OnInitDialog or Create runs.
CMaterialEditorDialog::CMaterialEditorDialog(CMaterialObject* material, CTrellikDoc* document,
                                             QWidget* parent)
    : CFunkyDialog(kMaterialDialogTemplate, parent),
      m_model(std::make_unique<MaterialEditorModel>(material, document)), m_document(document),
      m_frame(dynamic_cast<ToolDialogFrame*>(parent))
{
    setWindowTitle(tr("Material Editor"));
    setModal(false);
    // This is called before the panel area is placed and the panels are added further down.
    InitPanels(kMaterialDialogFrame, kMaterialDialogPanelArea);

    // Preview.
    auto* previewBox = new QGroupBox(tr("Preview"));
    m_preview = new QLabel(previewBox);
    m_preview->setObjectName(Name("preview", kMaterialDialogPreview));
    m_preview->setFixedSize(kMaterialPreviewSize, kMaterialPreviewSize);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setStyleSheet(QStringLiteral("background: black"));
    (new QVBoxLayout(previewBox))->addWidget(m_preview);

    // General.
    auto* generalBox = new QGroupBox(tr("General"));
    auto* general = new QGridLayout(generalBox);
    m_identifier = new QLineEdit(generalBox);
    m_identifier->setObjectName(Name("edit", kMaterialDialogIdentifier));
    m_textureName = new QLineEdit(generalBox);
    m_textureName->setObjectName(Name("edit", kMaterialDialogTextureName));
    m_textureName->setReadOnly(true);
    m_selectable = new QCheckBox(tr("Selectable"), generalBox);
    m_selectable->setObjectName(Name("check", kMaterialDialogSelectable));
    QPushButton* clear = Button("Clear", kMaterialDialogClearTexture, generalBox);
    QPushButton* browse = Button("Browse...", kMaterialDialogBrowseTexture, generalBox);
    QPushButton* load = Button("Load...", kMaterialDialogLoadTexture, generalBox);
    general->addWidget(new QLabel(tr("Identifier:")), 0, 0);
    general->addWidget(m_identifier, 0, 1, 1, 3);
    general->addWidget(new QLabel(tr("Texture:")), 1, 0);
    general->addWidget(m_textureName, 1, 1, 1, 3);
    general->addWidget(m_selectable, 2, 0);
    general->addWidget(clear, 2, 1);
    general->addWidget(browse, 2, 2);
    general->addWidget(load, 2, 3);
    auto* panelRow = new QHBoxLayout;
    // The group is exclusive, so only one panel button is checked. Each button's group id equals
    // its object-name id, and idClicked hands that id to OnPanelButton.
    m_panelButtons = new QButtonGroup(this);
    m_panelButtons->setExclusive(true);
    for (int i = 0; i < 4; i++) {
        QPushButton* b = Button(kPanelButtonTexts[i], kFirstPanelButton + i, generalBox);
        b->setCheckable(true);
        m_panelButtons->addButton(b, kFirstPanelButton + i);
        panelRow->addWidget(b);
    }
    general->addLayout(panelRow, 3, 0, 1, 4);

    // Properties: the panel area and its four panels.
    auto* propertiesBox = new QGroupBox(tr("Properties"));
    (new QVBoxLayout(propertiesBox))->addWidget(GetPanelArea());
    // Each panel is registered under its MaterialEditorPanel value, the same number ShowPanel
    // receives later.
    AddPanel(int(MaterialEditorPanel::Colour), MakeColourPanel());
    AddPanel(int(MaterialEditorPanel::Lighting), MakeLightingPanel());
    AddPanel(int(MaterialEditorPanel::Flags), MakeFlagsPanel());
    AddPanel(int(MaterialEditorPanel::GameData), MakeGameDataPanel());

    // Apply, OK, Cancel.
    QPushButton* apply = Button("Apply", kMaterialDialogApply, this);
    QPushButton* ok = Button("OK", kOkButton, this);
    QPushButton* cancel = Button("Cancel", kCancelButton, this);
    ok->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(apply);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto* top = new QHBoxLayout;
    top->addWidget(previewBox);
    top->addWidget(generalBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(propertiesBox, 1);
    layout->addLayout(buttons);

    connect(apply, &QPushButton::clicked, this, &CMaterialEditorDialog::OnApply);
    connect(ok, &QPushButton::clicked, this, &CMaterialEditorDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CMaterialEditorDialog::reject);
    connect(clear, &QPushButton::clicked, this, &CMaterialEditorDialog::OnClearTexture);
    connect(browse, &QPushButton::clicked, this, &CMaterialEditorDialog::OnBrowseTexture);
    connect(load, &QPushButton::clicked, this, &CMaterialEditorDialog::OnLoadTexture);
    connect(m_selectable, &QCheckBox::clicked, this, &CMaterialEditorDialog::OnSelectable);
    connect(m_panelButtons, &QButtonGroup::idClicked, this, &CMaterialEditorDialog::OnPanelButton);

    // The dialog registers as a view so that OnUpdate hears material hints; the destructor undoes
    // this.
    if (m_document != nullptr)
        m_document->AddView(this);
}

CMaterialEditorDialog::~CMaterialEditorDialog()
{
    if (m_document != nullptr)
        m_document->RemoveView(this);
}

// [SECTION] Panels

QWidget* CMaterialEditorDialog::MakeColourPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(Name("panel", int(MaterialEditorPanel::Colour)));
    auto* layout = new QGridLayout(panel);
    auto* trueBox = new QGroupBox(tr("True colour"), panel);
    auto* trueRow = new QHBoxLayout(trueBox);
    m_swatch = new QLabel(trueBox);
    m_swatch->setObjectName(Name("swatch", kMaterialDialogSwatch));
    m_swatch->setFixedSize(kSwatchWidth, kSwatchHeight);
    m_swatch->setFrameShape(QFrame::Box);
    QPushButton* select = Button("Select...", kMaterialDialogSelectColour, trueBox);
    trueRow->addWidget(m_swatch);
    trueRow->addWidget(select);
    trueRow->addStretch();
    connect(select, &QPushButton::clicked, this, &CMaterialEditorDialog::OnSelectColour);

    // The indexed-colour controls have no part in the editor: shown, never enabled.
    auto* indexBox = new QGroupBox(tr("Indexed colour"), panel);
    auto* indexRow = new QHBoxLayout(indexBox);
    auto* indexSwatch = new QLabel(indexBox);
    indexSwatch->setObjectName(Name("swatch", kMaterialDialogIndexSwatch));
    indexSwatch->setFixedSize(kSwatchWidth, kSwatchHeight);
    indexSwatch->setFrameShape(QFrame::Box);
    QPushButton* indexSelect = Button("Select...", kMaterialDialogSelectIndex, indexBox);
    auto* base = new QSpinBox(indexBox);
    base->setObjectName(Name("edit", kMaterialDialogIndexBase));
    auto* range = new QSpinBox(indexBox);
    range->setObjectName(Name("edit", kMaterialDialogIndexRange));
    indexRow->addWidget(indexSwatch);
    indexRow->addWidget(indexSelect);
    indexRow->addWidget(new QLabel(tr("Base:"), indexBox));
    indexRow->addWidget(base);
    indexRow->addWidget(new QLabel(tr("Range:"), indexBox));
    indexRow->addWidget(range);
    // The loop disables the four indexed-colour widgets together; they are connected to nothing.
    for (QWidget* w : {static_cast<QWidget*>(indexSwatch), static_cast<QWidget*>(indexSelect),
                       static_cast<QWidget*>(base), static_cast<QWidget*>(range)})
        w->setEnabled(false);

    layout->addWidget(trueBox, 0, 0);
    layout->addWidget(indexBox, 1, 0);
    layout->setRowStretch(2, 1);
    return panel;
}

QWidget* CMaterialEditorDialog::MakeLightingPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(Name("panel", int(MaterialEditorPanel::Lighting)));
    auto* layout = new QGridLayout(panel);
    // There are four rows, and only the first three get a slider. The lambda captures which slider
    // it serves. valueChanged also fires on setValue, which is why PushControls blocks the
    // sliders' signals.
    for (int i = 0; i < 4; i++) {
        layout->addWidget(new QLabel(tr(kFactorLabels[i]), panel), i, 0);
        if (i < 3) {
            m_sliders[i] = new QSlider(Qt::Horizontal, panel);
            m_sliders[i]->setObjectName(Name("slider", kSliderIds[i]));
            m_sliders[i]->setRange(0, kMaterialSliderMax);
            layout->addWidget(m_sliders[i], i, 1);
            const auto slider = MaterialSlider(i);
            connect(m_sliders[i], &QSlider::valueChanged, this,
                    [this, slider](int position) { OnHScroll(slider, position); });
        }
        m_factors[i] = new QLineEdit(panel);
        m_factors[i]->setObjectName(Name("edit", kFactorIds[i]));
        m_factors[i]->setMaximumWidth(80);
        layout->addWidget(m_factors[i], i, 2);
    }
    layout->setRowStretch(4, 1);
    return panel;
}

QWidget* CMaterialEditorDialog::MakeFlagsPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(Name("panel", int(MaterialEditorPanel::Flags)));
    auto* layout = new QGridLayout(panel);
    // Flag i goes to row i / 3, column i % 3; for example flag 7 goes to row 2, column 1.
    constexpr int kColumns = 3;
    for (int i = 0; i < kMaterialFlagRowCount; i++) {
        const MaterialFlagRow& row = kMaterialFlagRows[i];
        m_flags[i] = new QCheckBox(tr(row.label), panel);
        m_flags[i]->setObjectName(Name("flag", row.control));
        layout->addWidget(m_flags[i], i / kColumns, i % kColumns);
        // clicked fires only on user action, not on setChecked, so PushControls updating a box
        // does not re-enter OnFlagClicked.
        connect(m_flags[i], &QCheckBox::clicked, this, &CMaterialEditorDialog::OnFlagClicked);
    }
    return panel;
}

QWidget* CMaterialEditorDialog::MakeGameDataPanel()
{
    auto* panel = new QWidget;
    panel->setObjectName(Name("panel", int(MaterialEditorPanel::GameData)));
    auto* layout = new QFormLayout(panel);
    m_type = new QComboBox(panel);
    m_type->setObjectName(Name("combo", kMaterialDialogType));
    // Type names are added in table order, so a combo index is the same number as typeEntry.
    for (const char* name : kMaterialTypeNames)
        m_type->addItem(QString::fromLatin1(name));
    m_parameter = new QSpinBox(panel);
    m_parameter->setObjectName(Name("edit", kMaterialDialogParameter));
    m_parameter->setRange(0, kMaterialParameterMax);
    layout->addRow(tr("Material type:"), m_type);
    layout->addRow(tr("Parameter:"), m_parameter);
    return panel;
}

// [SECTION] Controls

void CMaterialEditorDialog::PullControls()
{
    // This copies every widget into the model's controls before each model call. cleanText leaves
    // out any prefix or suffix. flagChecks is rebuilt from zero by OR-ing the bit of each checked
    // row.
    MaterialEditorControls& c = m_model->Controls();
    c.identifier = m_identifier->text().toStdString();
    c.selectable = m_selectable->isChecked();
    std::string* texts[4] = {&c.ambient, &c.directional, &c.specular, &c.power};
    for (int i = 0; i < 4; i++)
        *texts[i] = m_factors[i]->text().toStdString();
    for (int i = 0; i < 3; i++)
        c.sliders[i] = m_sliders[i]->value();
    c.parameter = m_parameter->cleanText().toStdString();
    c.typeEntry = m_type->currentIndex();
    c.flagChecks = 0;
    for (int i = 0; i < kMaterialFlagRowCount; i++)
        if (m_flags[i]->isChecked())
            c.flagChecks |= kMaterialFlagRows[i].bit;
}

void CMaterialEditorDialog::PushControls()
{
    // This is the reverse of PullControls. Setters run under QSignalBlocker so no handler fires
    // and calls the model again in the middle of a push.
    const MaterialEditorControls& c = m_model->Controls();
    SetText(m_identifier, c.identifier);
    SetText(m_textureName, c.textureName);
    {
        const QSignalBlocker quiet(m_selectable);
        m_selectable->setChecked(c.selectable);
    }
    const std::string* texts[4] = {&c.ambient, &c.directional, &c.specular, &c.power};
    for (int i = 0; i < 4; i++)
        SetText(m_factors[i], *texts[i]);
    for (int i = 0; i < 3; i++) {
        const QSignalBlocker quiet(m_sliders[i]);
        m_sliders[i]->setValue(c.sliders[i]);
    }
    {
        const QSignalBlocker quiet(m_parameter);
        // An empty parameter text gives 0, and QString::toInt also gives 0 for text that is not a
        // number. setValue then clamps the value into the spin box range.
        int parameter = 0;
        if (const QString text = QString::fromStdString(c.parameter); !text.isEmpty())
            parameter = text.toInt();
        m_parameter->setValue(parameter);
    }
    {
        const QSignalBlocker quiet(m_type);
        // A typeEntry outside 0 to count-1 clears the selection (-1) instead of picking an entry.
        m_type->setCurrentIndex(c.typeEntry >= 0 && c.typeEntry < m_type->count() ? c.typeEntry
                                                                                  : -1);
    }
    for (int i = 0; i < kMaterialFlagRowCount; i++) {
        const QSignalBlocker quiet(m_flags[i]);
        m_flags[i]->setChecked((c.flagChecks & kMaterialFlagRows[i].bit) != 0);
    }
    m_swatch->setPixmap(QPixmap::fromImage(SwatchImage(c.swatch, kSwatchWidth, kSwatchHeight)));
    // Only the button of the model's current panel is checked; exclusivity unchecks the others.
    const int panel = int(m_model->GetCurrentPanel());
    for (int i = 0; i < 4; i++)
        if (int(kPanelOfButton[i]) == panel)
            if (QAbstractButton* b = m_panelButtons->button(kFirstPanelButton + i)) {
                const QSignalBlocker quiet(b);
                b->setChecked(true);
            }
    ShowPreview();
}

void CMaterialEditorDialog::ShowPreview()
{
    // Conversion is redone only when the model's preview count differs from the last one shown, so
    // pushes that leave the preview unchanged cost nothing. No preview, or a failed conversion,
    // clears the label.
    if (m_previewShown == m_model->GetPreviewCount())
        return;
    m_previewShown = m_model->GetPreviewCount();
    m_previewImage = QImage();
    if (ts_pixelmap* preview = m_model->GetPreview())
        if (auto bitmap = CreateBitmapFromPixelmap(preview, kMaterialPreviewSize,
                                                   kMaterialPreviewSize, GetScreenColourDepth(), 0))
            m_previewImage = QImageFromBitmap(*bitmap, MissingPalette::Black);
    if (m_previewImage.isNull())
        m_preview->clear();
    else
        m_preview->setPixmap(QPixmap::fromImage(m_previewImage));
}

// Returns the last image ShowPreview built, or a null image when none was shown.
QImage CMaterialEditorDialog::GetPreviewImage() const
{
    return m_previewImage;
}

// [SECTION] Opening, switching, closing

int CMaterialEditorDialog::OnInitDialog()
{
    // The model is initialised first, then the Colour panel is shown, and the controls are filled
    // last from the model's state.
    m_model->OnInitDialog();
    ShowPanel(int(MaterialEditorPanel::Colour));
    PushControls();
    return 1;
}

// The constructor fills no controls, so Create must be called to initialise the dialog and show it
// without a modal loop.
int CMaterialEditorDialog::Create()
{
    OnInitDialog();
    show();
    return 1;
}

void CMaterialEditorDialog::SetMaterial(CMaterialObject* material)
{
    // After done() nothing more reaches the model. The current control values are pulled before
    // the model switches materials.
    if (m_closed)
        return;
    PullControls();
    m_model->SetMaterial(material);
    PushControls();
}

void CMaterialEditorDialog::accept()
{
    if (m_closed)
        return;
    // OK applies the edits first and then closes as accepted.
    OnApply();
    done(QDialog::Accepted);
}

void CMaterialEditorDialog::done(int result)
{
    // m_closed makes this run only once, and it is set first so calls arriving during closing
    // return. deleteLater defers deletion to the event loop, keeping the object valid until this
    // returns; the destructor then removes the view.
    if (m_closed)
        return;
    m_closed = true;
    QDialog::done(result);
    if (m_frame != nullptr)
        m_frame->ToolDialogClosed(kMaterialEditorClosedCode);
    deleteLater();
}

void CMaterialEditorDialog::OnUpdate(DocumentView*, Hint hint, const HintObject&)
{
    // Only removal or reload of materials can take away the edited material. If it is no longer in
    // the tree, or there is no root, the editor closes as rejected.
    if (m_closed || (hint != Hint::MaterialRemoved && hint != Hint::MaterialsReloaded))
        return;
    // The item may be gone already: it is only compared, never read, until the editor knows.
    CMaterialObject* root = m_document->GetMaterialRoot();
    if (root == nullptr || root->FindItem(m_model->GetMaterialObject()) == nullptr)
        done(QDialog::Rejected);
}

// [SECTION] Handlers

void CMaterialEditorDialog::OnApply()
{
    if (m_closed)
        return;
    PullControls();
    m_model->OnApply();
    PushControls();
}

void CMaterialEditorDialog::OnFlagClicked()
{
    PullControls();
    m_model->OnFlagClicked();
    PushControls();
}

void CMaterialEditorDialog::OnPanelButton(int panelButton)
{
    // Ids outside the four panel buttons are ignored. The model is told of the panel before
    // ShowPanel, and the push then re-checks the matching button.
    const int index = panelButton - kFirstPanelButton;
    if (index < 0 || index >= 4)
        return;
    PullControls();
    m_model->ChoosePanel(kPanelOfButton[index]);
    ShowPanel(int(kPanelOfButton[index]));
    PushControls();
}

void CMaterialEditorDialog::OnSelectColour()
{
    const uint32_t colour =
        m_model->GetWorkingCopy() != nullptr ? m_model->GetWorkingCopy()->colour : 0;
    // The stored colour has no alpha, so 0xFF000000 makes it opaque for QColor; for example
    // 0x336699 becomes 0xFF336699. The mask below drops alpha again. With no working copy the
    // dialog starts at black.
    const QColor initial = QColor::fromRgb(QRgb(0xFF000000u | colour));
    const QColor chosen =
        QColorDialog::getColor(initial, this, QString(), QColorDialog::DontUseNativeDialog);
    // An invalid colour means the user cancelled, so nothing changes.
    if (!chosen.isValid())
        return;
    PullControls();
    m_model->OnColourChosen(chosen.rgb() & 0x00FFFFFFu);
    PushControls();
}

void CMaterialEditorDialog::OnBrowseTexture()
{
    CMaterialSelectionDialog chooser(m_document->GetPixelmapRoot(), m_document, nullptr, this);
    // The model changes only when the chooser returns OK and a pixelmap was picked.
    if (chooser.DoModal() != platform::kIdOk || chooser.GetPickedPixelmap() == nullptr)
        return;
    PullControls();
    m_model->OnTextureChosen(chooser.GetPickedPixelmap());
    PushControls();
}

void CMaterialEditorDialog::OnClearTexture()
{
    PullControls();
    m_model->OnClearTexture();
    PushControls();
}

void CMaterialEditorDialog::OnLoadTexture()
{
    platform::FileDialogRequest request;
    request.mode = platform::FileDialogMode::Open;
    request.filter = kTextureFileFilter;
    request.defaultExtension = kTextureFileExtension;
    const platform::FileDialogResult result = platform::Ui().fileDialog->Show(request);
    // Cancelling or getting no paths leaves everything unchanged; only the first path is loaded.
    if (!result.accepted || result.paths.empty())
        return;
    PullControls();
    m_model->LoadTexture(result.paths.front());
    PushControls();
}

void CMaterialEditorDialog::OnSelectable()
{
    PullControls();
    m_model->OnSelectable();
    PushControls();
}

// Slider tracking reports every step of a drag, so each step runs the full pull, model and push
// cycle.
void CMaterialEditorDialog::OnHScroll(MaterialSlider slider, int position)
{
    PullControls();
    m_model->OnHScroll(slider, position);
    PushControls();
}
