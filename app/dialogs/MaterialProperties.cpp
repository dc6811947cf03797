/*
 * Builds the material sheet's four pages over one material, in texture, flags, colour and lighting
 * order, and records whether that material belongs to the document's material tree. SwitchMaterial
 * points every page at another material and sets the title again. IsTargetAlive tells the base
 * sheet whether its material is still there. Only a material that was in the tree when it was set
 * can count as gone; a null material, or one outside the tree, never does.
 */
#include "app/dialogs/MaterialProperties.h"

#include "app/dialogs/MaterialPropertiesColourPage.h"
#include "app/dialogs/MaterialPropertiesFlagsPage.h"
#include "app/dialogs/MaterialPropertiesLightingPage.h"
#include "app/dialogs/MaterialPropertiesTexturePage.h"
#include "app/document/MaterialObject.h"
#include "app/document/TrellikDoc.h"
#include "app/tools/MaterialPropertiesValues.h"

CMaterialProperties::CMaterialProperties(CMaterialObject* material, const QString& caption,
                                         QWidget* parent, int selectPage)
    : ModelessPropertySheet(caption, parent, selectPage, kMaterialPropertiesClosedCode),
      m_material(material)
{
    m_texturePage = new CMaterialPropertiesTexturePage(material, GetDocument());
    m_flagsPage = new CMaterialPropertiesFlagsPage(material, GetDocument());
    m_colourPage = new CMaterialPropertiesColourPage(material, GetDocument());
    m_lightingPage = new CMaterialPropertiesLightingPage(material, GetDocument());
    AddPage(m_texturePage);
    AddPage(m_flagsPage);
    AddPage(m_colourPage);
    AddPage(m_lightingPage);
    // Computed after the pages exist, from the document the base sheet supplies; SwitchMaterial
    // computes it again for each new material.
    m_documentMaterial = IsDocumentMaterial(material);
}

void CMaterialProperties::OnInitDialog()
{
    setWindowTitle(QString::fromStdString(MaterialPropertiesTitle(m_material)));
}

void CMaterialProperties::SwitchMaterial(CMaterialObject* material)
{
    m_material = material;
    m_documentMaterial = IsDocumentMaterial(material);
    m_texturePage->SetMaterial(material);
    m_flagsPage->SetMaterial(material);
    m_colourPage->SetMaterial(material);
    m_lightingPage->SetMaterial(material);
    OnInitDialog();
}

bool CMaterialProperties::IsDocumentMaterial(CMaterialObject* material) const
{
    const CTrellikDoc* doc = GetDocument();
    return doc != nullptr && material != nullptr && doc->GetMaterialRoot() != nullptr &&
           doc->GetMaterialRoot()->FindItem(material) != nullptr;
}

bool CMaterialProperties::IsTargetAlive() const
{
    // Alive when the material was never a document material, else only while the tree's FindItem
    // still reaches it.
    return !m_documentMaterial || IsDocumentMaterial(m_material);
}
