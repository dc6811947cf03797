/*
 * Builds the Flags page as a grid of live check boxes, one per entry of kMaterialFlagRows, and
 * moves bits between those boxes and the material's 32-bit flag word. ObjectToControls sets each
 * box from its bit. ControlsToObject starts from the material's current flags, changes only the
 * rows' bits and writes the word back, and NotifyDocument passes the change on. Both directions do
 * nothing when there is no material object or it holds no material.
 */
#include "app/dialogs/MaterialPropertiesFlagsPage.h"

#include "app/document/MaterialObject.h"
#include "app/tools/MaterialEditorModel.h"
#include "app/tools/MaterialPropertiesValues.h"

#include <QCheckBox>
#include <QGridLayout>

namespace {

// Boxes per column: entry i goes to row i % 11 of column i / 11, so entry 13, for example, lands
// in row 2 of column 1.
constexpr int kRows = 11;

} // namespace

CMaterialPropertiesFlagsPage::CMaterialPropertiesFlagsPage(CMaterialObject* material,
                                                           CTrellikDoc* document, QWidget* parent)
    : CBasePropertiesPage(kMaterialFlagsPageTemplate, QStringLiteral("Flags"), Refill::Always,
                          parent),
      m_material(material), m_document(document)
{
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < kMaterialFlagRowCount; i++) {
        const MaterialFlagRow& row = kMaterialFlagRows[i];
        grid->addWidget(MakeCheck(row.control, QString::fromLatin1(row.label), Live::Yes),
                        i % kRows, i / kRows);
    }
    // The empty row below the last box takes the spare height, which keeps the boxes packed at the
    // top.
    grid->setRowStretch(kRows, 1);
}

void CMaterialPropertiesFlagsPage::SetMaterial(CMaterialObject* material)
{
    m_material = material;
    Retarget();
}

void CMaterialPropertiesFlagsPage::ObjectToControls()
{
    if (m_material == nullptr || m_material->GetMaterial() == nullptr)
        return;
    const uint32_t flags = m_material->GetFlags();
    for (const MaterialFlagRow& row : kMaterialFlagRows)
        SetFlagItem32(row.control, row.bit, flags);
}

void CMaterialPropertiesFlagsPage::ControlsToObject()
{
    if (m_material == nullptr || m_material->GetMaterial() == nullptr)
        return;
    // Starting from the material's own flags keeps every bit that no row covers.
    uint32_t flags = m_material->GetFlags();
    for (const MaterialFlagRow& row : kMaterialFlagRows)
        GetFlagItem32(row.control, row.bit, flags);
    m_material->SetFlags(flags);
}

void CMaterialPropertiesFlagsPage::NotifyDocument()
{
    NotifyMaterialChanged(m_material, m_document);
}
