// CMaterialPropertiesTexturePage: the "Texture" page of the material sheet: the material's large
// thumbnail, identifier, file and texture name, its selectable mark, and buttons to choose, clear,
// view and load its texture and to rename it ("Set", Hint::MaterialRenamed). Every change is made
// on the real material at once. The page fills itself each time it is shown.
#pragma once

#include "app/dialogs/BasePropertiesPage.h"

class CMaterialObject;
class CTrellikDoc;

inline constexpr unsigned kMaterialTexturePageTemplate = 196;
inline constexpr int kMaterialThumbnailPicture = 1513;
inline constexpr int kMaterialIdentifierBox = 1153;
inline constexpr int kMaterialFileBox = 1636;
inline constexpr int kMaterialTextureBox = 1290;
inline constexpr int kMaterialSelectableCheck = 1820;
inline constexpr int kMaterialSelectTextureButton = 1038;
inline constexpr int kMaterialClearTextureButton = 1039;
inline constexpr int kMaterialViewTextureButton = 1146;
inline constexpr int kMaterialSetNameButton = 1563;
inline constexpr int kMaterialLoadTextureButton = 1145;

class CMaterialPropertiesTexturePage : public CBasePropertiesPage
{
    Q_OBJECT

public:
    // material: not owned (may be null); document: told of every change (may be null).
    CMaterialPropertiesTexturePage(CMaterialObject* material, CTrellikDoc* document,
                                   QWidget* parent = nullptr);

    // Another material, filled at once while the page is shown.
    void SetMaterial(CMaterialObject* material);

    void ObjectToControls() override;
    // The selectable mark from its check box.
    void ControlsToObject() override;
    // The item's update and Hint::MaterialChanged with it.
    void NotifyDocument() override;

    // The buttons.
    void OnSelectTexture();
    void OnClearTexture();
    void OnViewTexture();
    void OnSetName();
    void OnLoadTexture();

private:
    CMaterialObject* m_material;
    CTrellikDoc* m_document;
};
