// CObjectProperties: the modeless object sheet over one world object: the "General" page, then
// the "Bounding Box" page. It closes with code 139, and when its object is given as null or is
// deleted (at the document's next hint; until then its pages leave the deleted object alone). No
// command of the editor opens it.
#pragma once

#include "app/dialogs/ModelessPropertySheet.h"
#include "app/document/WorldObject.h"

class CObjectPropertiesBoundingBoxPage;
class CObjectPropertiesGeneralInfoPage;

inline constexpr unsigned kObjectPropertiesClosedCode = 139;

class CObjectProperties : public ModelessPropertySheet
{
    Q_OBJECT

public:
    // object: the world object shown (not owned; may be null); parent: the main frame (required).
    CObjectProperties(CWorldObject* object, const QString& caption, QWidget* parent,
                      int selectPage = 0);

    // Shows another object on both pages and in the title; null closes the sheet.
    void SetWorldObject(CWorldObject* object);
    // The object while it exists, else null.
    CWorldObject* GetWorldObject() const { return m_object.Get(); }
    CObjectPropertiesGeneralInfoPage* GetGeneralPage() const { return m_generalPage; }
    CObjectPropertiesBoundingBoxPage* GetBoundsPage() const { return m_boundsPage; }

protected:
    // The title: "Object Properties - '<identifier>'".
    void OnInitDialog() override;
    bool IsTargetAlive() const override;

private:
    // Kept by identity: a new object made where a deleted one was is not the sheet's.
    WorldObjectRef m_object;
    CObjectPropertiesGeneralInfoPage* m_generalPage;
    CObjectPropertiesBoundingBoxPage* m_boundsPage;
};
