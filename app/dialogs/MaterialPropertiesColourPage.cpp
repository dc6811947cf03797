/*
 * The colour page of the material sheet shows the engine material's true colour in a swatch and
 * the identifiers of its shade and blend tables, and edits that material directly. Each handler
 * first changes the ts_material. NotifyDocument then reports the change to the document, and
 * FillControls shows the new values. Table gives the address of either slot, so one set of
 * handlers, told which row by a flag, serves both the Shade and the Blend rows.
 */
#include "app/dialogs/MaterialPropertiesColourPage.h"

#include "app/dialogs/ColourChoice.h"
#include "app/dialogs/ColourSwatch.h"
#include "app/dialogs/PixelmapViewDialog.h"
#include "app/dialogs/SelectionDialogRunners.h"
#include "app/document/MaterialObject.h"
#include "app/document/ScreenDepth.h"
#include "app/tools/MaterialEditorModel.h"
#include "app/tools/MaterialPropertiesValues.h"
#include "app/tools/ObjectPropertiesValues.h"
#include "platform/Ui.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Fixed size of the true-colour swatch, in pixels.
constexpr int kSwatchWidth = 60;
constexpr int kSwatchHeight = 30;
// The texture chooser lists shade tables for both slots.
constexpr int kShadeTableKind = 1;
constexpr int kSixteenBits = 16;

} // namespace

CMaterialPropertiesColourPage::CMaterialPropertiesColourPage(CMaterialObject* material,
                                                             CTrellikDoc* document, QWidget* parent)
    : CBasePropertiesPage(kMaterialColourPageTemplate, QStringLiteral("Colour"), Refill::Always,
                          parent),
      m_material(material), m_document(document)
{
    auto* colour = new QGroupBox(QStringLiteral("True colour"), this);
    auto* colourRow = new QHBoxLayout(colour);
    auto* swatch = new ColourSwatch(kMaterialSwatch, colour);
    swatch->setFixedSize(kSwatchWidth, kSwatchHeight);
    colourRow->addWidget(swatch);
    QPushButton* selectColour =
        MakeButton(kMaterialSelectColourButton, QStringLiteral("Select..."));
    connect(selectColour, &QPushButton::clicked, this,
            &CMaterialPropertiesColourPage::OnSelectColour);
    colourRow->addWidget(selectColour);
    colourRow->addStretch();

    auto* tables = new QGroupBox(QStringLiteral("Tables"), this);
    auto* grid = new QGridLayout(tables);
    // One description per table row: the flag telling the handlers which slot to use, and the
    // control ids of its edit box and four buttons.
    const struct
    {
        const char* title;
        bool blend;
        int box, select, clear, view, load;
    } kTables[] = {
        {"Shade", false, kMaterialShadeTableBox, kMaterialShadeSelectButton,
         kMaterialShadeClearButton, kMaterialShadeViewButton, kMaterialShadeLoadButton},
        {"Blend", true, kMaterialBlendTableBox, kMaterialBlendSelectButton,
         kMaterialBlendClearButton, kMaterialBlendViewButton, kMaterialBlendLoadButton},
    };
    // Each table takes two grid rows, with the label and edit box on the first and the buttons
    // beneath in columns 1 to 4; Shade uses rows 0 and 1, Blend rows 2 and 3.
    int row = 0;
    for (const auto& t : kTables) {
        grid->addWidget(new QLabel(QString::fromLatin1(t.title), tables), row, 0);
        grid->addWidget(MakeReadOnlyEdit(t.box), row, 1, 1, 4);
        QPushButton* select = MakeButton(t.select, QStringLiteral("Select"));
        QPushButton* clear = MakeButton(t.clear, QStringLiteral("Clear"));
        QPushButton* view = MakeButton(t.view, QStringLiteral("View"));
        // "Load" has never done anything.
        QPushButton* load = MakeButton(t.load, QStringLiteral("Load"));
        // Copied into a local so each lambda captures the flag by value.
        const bool blend = t.blend;
        connect(select, &QPushButton::clicked, this, [this, blend] { OnSelectTable(blend); });
        connect(clear, &QPushButton::clicked, this, [this, blend] { OnClearTable(blend); });
        connect(view, &QPushButton::clicked, this, [this, blend] { OnViewTable(blend); });
        grid->addWidget(select, row + 1, 1);
        grid->addWidget(clear, row + 1, 2);
        grid->addWidget(view, row + 1, 3);
        grid->addWidget(load, row + 1, 4);
        row += 2;
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(colour);
    layout->addWidget(tables);
    layout->addStretch();
}

void CMaterialPropertiesColourPage::SetMaterial(CMaterialObject* material)
{
    // Retarget makes the page fill its controls from the new material.
    m_material = material;
    Retarget();
}

ts_pixelmap** CMaterialPropertiesColourPage::Table(bool blend) const
{
    // Null when there is no item or the item has no engine material; every table handler then
    // returns without doing anything.
    ts_material* m = m_material != nullptr ? m_material->GetMaterial() : nullptr;
    if (m == nullptr)
        return nullptr;
    // The address of the pointer inside the ts_material, so a write through it changes the
    // material itself.
    return blend ? &m->index_blend : &m->index_shade;
}

void CMaterialPropertiesColourPage::ObjectToControls()
{
    const ts_material* m = m_material != nullptr ? m_material->GetMaterial() : nullptr;
    if (m == nullptr)
        return;
    // qobject_cast gives null when the control is absent or is not a ColourSwatch, and the swatch
    // is then skipped.
    if (auto* swatch = qobject_cast<ColourSwatch*>(GetDlgItem(kMaterialSwatch)))
        swatch->Draw(MaterialSwatchColour(m->colour));
    for (const auto& [box, table] : {std::pair{kMaterialShadeTableBox, m->index_shade},
                                     std::pair{kMaterialBlendTableBox, m->index_blend}}) {
        // An empty slot shows kNoneText in place of an identifier.
        const std::string text = table != nullptr ? IdentifierText(table->identifier) : kNoneText;
        SetStringItem(box, text.c_str());
    }
}

void CMaterialPropertiesColourPage::NotifyDocument()
{
    NotifyMaterialChanged(m_material, m_document);
}

void CMaterialPropertiesColourPage::OnSelectColour()
{
    if (m_material == nullptr || m_material->GetMaterial() == nullptr)
        return;
    // The dialog opens on the material's current colour; a cancelled dialog leaves everything
    // unchanged.
    uint32_t colour = m_material->GetColour();
    if (!ChooseColour(this, &colour))
        return;
    // Only at a 16-bit screen depth is the colour stored, with its top byte cleared. At any other
    // depth a message is shown instead and the colour is kept, but the document is still notified
    // and the page refilled.
    if (GetScreenColourDepth() == kSixteenBits)
        m_material->SetColour(colour & 0x00FFFFFFu);
    else
        platform::Ui().messageBox->Show(kStrangeScreenDepth, kStrangeScreenDepthCaption,
                                        platform::kMbOkInformation);
    NotifyDocument();
    FillControls();
}

void CMaterialPropertiesColourPage::OnSelectTable(bool blend)
{
    ts_pixelmap** slot = Table(blend);
    if (slot == nullptr)
        return;
    // A null result means nothing was chosen, and the slot keeps its table.
    ts_pixelmap* chosen = RunTableSelection(this, kShadeTableKind, WithoutRunner::RunDialog);
    if (chosen == nullptr)
        return;
    *slot = chosen;
    NotifyDocument();
    FillControls();
}

void CMaterialPropertiesColourPage::OnClearTable(bool blend)
{
    ts_pixelmap** slot = Table(blend);
    if (slot == nullptr)
        return;
    *slot = nullptr;
    NotifyDocument();
    FillControls();
}

void CMaterialPropertiesColourPage::OnViewTable(bool blend)
{
    ts_pixelmap** slot = Table(blend);
    // A missing material and an empty slot give the same message.
    if (slot == nullptr || *slot == nullptr) {
        platform::Ui().messageBox->Show(kNoPixelmapToView, std::string(),
                                        platform::kMbOkExclamation);
        return;
    }
    // Modal: exec returns only when the view is closed, so the local dialog lives until then.
    CPixelmapViewDialog view(*slot, this);
    view.exec();
}
