/*
 * Builds the modeless sheet for one pixelmap item: the "Pixelmap" page, then the "General" page,
 * both given the item and the sheet's document. The sheet records whether its item was found under
 * one of the document's three roots; IsTargetAlive uses that record to report the target gone once
 * such an item is no longer found. SetPixelmap moves both pages, the record and the title to a new
 * item together.
 */
#include "app/dialogs/PixelmapProperties.h"

#include "app/dialogs/PixelmapPropertiesGeneralPage.h"
#include "app/dialogs/PixelmapPropertiesPixelmapPage.h"
#include "app/document/PixelmapObject.h"
#include "app/document/TrellikDoc.h"
#include "app/tools/ObjectPropertiesValues.h"

// PixelmapPropertiesCloseCode chooses the close code from kind before any page is built.
CPixelmapProperties::CPixelmapProperties(CPixelmapObject* item, int kind, const QString& caption,
                                         QWidget* parent, int selectPage)
    : ModelessPropertySheet(caption, parent, selectPage, PixelmapPropertiesCloseCode(kind)),
      m_item(item), m_kind(kind)
{
    m_pixelmapPage = new CPixelmapPropertiesPixelmapPage(item, GetDocument());
    m_generalPage = new CPixelmapPropertiesGeneralPage(item, GetDocument());
    AddPage(m_pixelmapPage);
    AddPage(m_generalPage);
    // This is false for a null item or one found under none of the roots. In that case
    // IsTargetAlive always returns true for this item.
    m_documentItem = IsDocumentItem(item);
}

void CPixelmapProperties::OnInitDialog()
{
    setWindowTitle(QString::fromStdString(
        PixelmapPropertiesTitle(m_item != nullptr ? m_item->GetName() : nullptr)));
}

// The document check is redone for the new item, so the liveness test follows the item now shown.
// The title is refreshed by OnInitDialog.
void CPixelmapProperties::SetPixelmap(CPixelmapObject* item)
{
    m_item = item;
    m_documentItem = IsDocumentItem(item);
    m_pixelmapPage->SetPixelmap(item);
    m_generalPage->SetPixelmap(item);
    OnInitDialog();
}

// The item counts as in the document when FindItem finds it under the pixelmap, shade table or
// blend table root; roots that are null are skipped.
bool CPixelmapProperties::IsDocumentItem(CPixelmapObject* item) const
{
    const CTrellikDoc* doc = GetDocument();
    if (doc == nullptr || item == nullptr)
        return false;
    for (CPixelmapObject* root :
         {doc->GetPixelmapRoot(), doc->GetShadeTableRoot(), doc->GetBlendTableRoot()})
        if (root != nullptr && root->FindItem(item) != nullptr)
            return true;
    return false;
}

bool CPixelmapProperties::IsTargetAlive() const
{
    // For example, an item found under the pixelmap root when it was set stays alive until it can
    // no longer be found, and then this returns false. An item that was never found always counts
    // as alive.
    return !m_documentItem || IsDocumentItem(m_item);
}
