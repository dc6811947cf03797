// CMaterialProperties: the modeless material sheet over one material item, with the texture,
// flags, colour and lighting pages, which edit the real material directly (the material editor is
// the way the editor's commands edit a material; no command opens this sheet). It closes with code
// 116, and when its material leaves the document.
#pragma once

#include "app/dialogs/ModelessPropertySheet.h"

class CMaterialObject;
class CMaterialPropertiesColourPage;
class CMaterialPropertiesFlagsPage;
class CMaterialPropertiesLightingPage;
class CMaterialPropertiesTexturePage;

inline constexpr unsigned kMaterialPropertiesClosedCode = 116;

class CMaterialProperties : public ModelessPropertySheet
{
    Q_OBJECT

public:
    // material: the item shown (not owned; may be null); parent: the main frame (required).
    CMaterialProperties(CMaterialObject* material, const QString& caption, QWidget* parent,
                        int selectPage = 0);

    // Shows another material on the four pages (each shown page fills again) and in the title.
    void SwitchMaterial(CMaterialObject* material);
    CMaterialObject* GetMaterial() const { return m_material; }
    CMaterialPropertiesTexturePage* GetTexturePage() const { return m_texturePage; }
    CMaterialPropertiesFlagsPage* GetFlagsPage() const { return m_flagsPage; }
    CMaterialPropertiesColourPage* GetColourPage() const { return m_colourPage; }
    CMaterialPropertiesLightingPage* GetLightingPage() const { return m_lightingPage; }

protected:
    // The title: "Material Properties - '<name>'" (or '<folder>\<name>').
    void OnInitDialog() override;
    bool IsTargetAlive() const override;

private:
    bool IsDocumentMaterial(CMaterialObject* material) const;

    CMaterialObject* m_material;
    bool m_documentMaterial = false;
    CMaterialPropertiesTexturePage* m_texturePage;
    CMaterialPropertiesFlagsPage* m_flagsPage;
    CMaterialPropertiesColourPage* m_colourPage;
    CMaterialPropertiesLightingPage* m_lightingPage;
};
