// CMaterialPropertiesFlagsPage: the "Flags" page of the material sheet: the material editor's 21
// rendering-flag check boxes with the same bits. Any click writes the flags into the real material
// and tells the document. The page fills itself each time it is shown.
#pragma once

#include "app/dialogs/BasePropertiesPage.h"

class CMaterialObject;
class CTrellikDoc;

inline constexpr unsigned kMaterialFlagsPageTemplate = 195;

class CMaterialPropertiesFlagsPage : public CBasePropertiesPage
{
    Q_OBJECT

public:
    CMaterialPropertiesFlagsPage(CMaterialObject* material, CTrellikDoc* document,
                                 QWidget* parent = nullptr);

    void SetMaterial(CMaterialObject* material);

    void ObjectToControls() override;
    // Each box's bit set or cleared; the material's other bits stay.
    void ControlsToObject() override;
    // The item's update and Hint::MaterialChanged with it.
    void NotifyDocument() override;

private:
    CMaterialObject* m_material;
    CTrellikDoc* m_document;
};
