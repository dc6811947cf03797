// CLightPropertiesPage: the "Light" page of the light sheet. It shows and edits an engine light's
// kind (Direct, Point or Spot), its three attenuations, its spot cone and whether its calculations
// run in view space; the identifier is shown only, the colour neither shown nor written. Every
// edit is written into the light at once and announced with Hint::LightChanged.
#pragma once

#include "app/dialogs/BasePropertiesPage.h"

class CLightObject;
class CTrellikDoc;

inline constexpr unsigned kLightPageTemplate = 194;

class CLightPropertiesPage : public CBasePropertiesPage
{
    Q_OBJECT

public:
    // light: required, not owned; document: told of every change (may be null).
    CLightPropertiesPage(CLightObject* light, CTrellikDoc* document, QWidget* parent = nullptr);

    // Shows another light: filled at once while the page is active, else when it is
    // shown next.
    void SetLight(CLightObject* light);
    CLightObject* GetLight() const { return m_light; }

    void ObjectToControls() override;
    void ControlsToObject() override;
    void NotifyDocument() override;

private:
    CLightObject* m_light;
    CTrellikDoc* m_document;
};
