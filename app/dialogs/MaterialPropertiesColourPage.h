// CMaterialPropertiesColourPage: the "Colour" page of the material sheet: the true-colour swatch
// with "Select..." (the colour dialog, with the material editor's warning on a screen that is not
// 16 bits deep), and the material's shade table and blend table, each with "Select" (the texture
// chooser), "Clear", "View" (the pixelmap view) and "Load" (which does nothing). Every change is
// made on the real material at once. The page fills itself each time it is shown.
#pragma once

#include "app/dialogs/BasePropertiesPage.h"

class CMaterialObject;
class CTrellikDoc;

inline constexpr unsigned kMaterialColourPageTemplate = 198;
inline constexpr int kMaterialSwatch = 1516;
inline constexpr int kMaterialSelectColourButton = 1133;
inline constexpr int kMaterialShadeTableBox = 1245;
inline constexpr int kMaterialBlendTableBox = 1246;
inline constexpr int kMaterialShadeSelectButton = 1244;
inline constexpr int kMaterialBlendSelectButton = 1030;
inline constexpr int kMaterialShadeClearButton = 1243;
inline constexpr int kMaterialBlendClearButton = 1044;
inline constexpr int kMaterialShadeViewButton = 1247;
inline constexpr int kMaterialBlendViewButton = 1248;
inline constexpr int kMaterialShadeLoadButton = 1242;
inline constexpr int kMaterialBlendLoadButton = 1029;

class CMaterialPropertiesColourPage : public CBasePropertiesPage
{
    Q_OBJECT

public:
    CMaterialPropertiesColourPage(CMaterialObject* material, CTrellikDoc* document,
                                  QWidget* parent = nullptr);

    void SetMaterial(CMaterialObject* material);

    void ObjectToControls() override;
    // Nothing to read: the page's buttons change the material themselves.
    void ControlsToObject() override {}
    // The item's update and Hint::MaterialChanged with it.
    void NotifyDocument() override;

    void OnSelectColour();
    // slot: the material's shade table (false) or blend table (true).
    void OnSelectTable(bool blend);
    void OnClearTable(bool blend);
    void OnViewTable(bool blend);

private:
    ts_pixelmap** Table(bool blend) const;

    CMaterialObject* m_material;
    CTrellikDoc* m_document;
};
