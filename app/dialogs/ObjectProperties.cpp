/*
 * Builds the modeless object sheet: the constructor adds the General page, then the Bounding Box
 * page, both over the same object and the sheet's document. The title names the object's
 * identifier. SetWorldObject moves both pages and the title to another object, or closes the sheet
 * on null. IsTargetAlive tells the base sheet whether the watched object still exists.
 */
#include "app/dialogs/ObjectProperties.h"

#include "app/dialogs/ObjectPropertiesBoundingBoxPage.h"
#include "app/dialogs/ObjectPropertiesGeneralInfoPage.h"
#include "app/document/WorldObject.h"
#include "app/tools/ObjectPropertiesValues.h"

CObjectProperties::CObjectProperties(CWorldObject* object, const QString& caption, QWidget* parent,
                                     int selectPage)
    : ModelessPropertySheet(caption, parent, selectPage, kObjectPropertiesClosedCode),
      m_object(object)
{
    m_generalPage = new CObjectPropertiesGeneralInfoPage(object, GetDocument());
    m_boundsPage = new CObjectPropertiesBoundingBoxPage(object, GetDocument());
    AddPage(m_generalPage);
    AddPage(m_boundsPage);
}

void CObjectProperties::OnInitDialog()
{
    const CWorldObject* object = m_object.Get();
    setWindowTitle(QString::fromStdString(
        ObjectPropertiesTitle(object != nullptr ? object->GetIdentifier() : nullptr)));
}

void CObjectProperties::SetWorldObject(CWorldObject* object)
{
    // A null object ends the sheet with Rejected instead of showing it empty.
    if (object == nullptr) {
        done(Rejected);
        return;
    }
    m_object = WorldObjectRef(object);
    m_generalPage->SetWorldObject(object);
    m_boundsPage->SetWorldObject(object);
    OnInitDialog();
}

bool CObjectProperties::IsTargetAlive() const
{
    // This is true when no object was ever set or the object still resolves; it is false only for
    // a set reference whose object is gone.
    return !m_object.IsSet() || m_object.Get() != nullptr;
}
