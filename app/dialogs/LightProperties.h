// CLightProperties: the modeless "Light Properties" sheet over one light: the light page, then the
// actor page for the light's actor. The main frame's new-light command opens it for the light it
// made (ShowLightProperties); it closes with code 119.
#pragma once

#include "app/dialogs/ModelessPropertySheet.h"

class CActorPropertiesPage;
class CLightObject;
class CLightPropertiesPage;

inline constexpr unsigned kLightPropertiesClosedCode = 119;
inline constexpr const char* kLightPropertiesCaption = "Light Properties";

class CLightProperties : public ModelessPropertySheet
{
    Q_OBJECT

public:
    // light: the light shown (not owned); parent: the main frame (required), whose active
    // document the pages tell; selectPage: the page shown first.
    CLightProperties(CLightObject* light, const QString& caption, QWidget* parent,
                     int selectPage = 0);

    // Creates the window (centred for a negative x, else at (x, y)) and puts the kind pictures on
    // the light page's Direct, Point and Spot buttons. Returns 1.
    int Create(int x, int y);
    // Shows another light on both pages and in the title.
    void SetLight(CLightObject* light);
    CLightObject* GetLight() const { return m_light; }
    CLightPropertiesPage* GetLightPage() const { return m_lightPage; }
    CActorPropertiesPage* GetActorPage() const { return m_actorPage; }

protected:
    // The title: "Light Properties - '<identifier>'".
    void OnInitDialog() override;
    // A light the document held is still one of its lights.
    bool IsTargetAlive() const override;

private:
    bool IsDocumentLight(const CLightObject* light) const;

    CLightObject* m_light;
    bool m_documentLight = false;
    CLightPropertiesPage* m_lightPage;
    CActorPropertiesPage* m_actorPage;
};

// The new-light command's sheet for light: the open sheet when there is one (it keeps showing its
// own light), else a new sheet captioned "Light Properties", created centred on the frame. The
// frame keeps the pointer returned (the sheet deletes itself when closed).
CLightProperties* ShowLightProperties(CLightObject* light, QWidget* frame, CLightProperties* open);
