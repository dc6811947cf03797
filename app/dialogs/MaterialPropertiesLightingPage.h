// CMaterialPropertiesLightingPage: the "Lighting" page of the material sheet: sliders for the
// ambient, directional and specular factors (0 to 100 for 0 to 1) with their edits, the specular
// power, "Track sliders" and "Apply". A slider move sets its factor's edit to position / 100 and,
// with "Track sliders" checked, writes that factor into the real material at once. "Apply" writes
// the edits (each factor from 0 to 1), tells the document and fills the page again.
#pragma once

#include "app/dialogs/BasePropertiesPage.h"

class CMaterialObject;
class CTrellikDoc;
class QSlider;

inline constexpr unsigned kMaterialLightingPageTemplate = 329;
inline constexpr int kMaterialSliders[3] = {1520, 1521, 1522}; // ambient, directional, specular
inline constexpr int kMaterialFactorBoxes[3] = {1523, 1524, 1525};
inline constexpr int kMaterialPowerBox = 1526;
inline constexpr int kMaterialTrackCheck = 1249;
inline constexpr int kMaterialApplyButton = 1106;

class CMaterialPropertiesLightingPage : public CBasePropertiesPage
{
    Q_OBJECT

public:
    CMaterialPropertiesLightingPage(CMaterialObject* material, CTrellikDoc* document,
                                    QWidget* parent = nullptr);

    // The sliders' range is set on the first activation; the page fills itself each time.
    bool OnSetActive() override;
    void SetMaterial(CMaterialObject* material);

    void ObjectToControls() override;
    // The edits into the material (refused with a message, nothing written, when a factor is not
    // a number from 0 to 1 or the power not a number).
    void ControlsToObject() override;
    // The item's update and Hint::MaterialChanged with it.
    void NotifyDocument() override;

    // A slider moved to position.
    void OnSliderMoved(int slider, int position);
    // "Apply": ControlsToObject; when taken, NotifyDocument and a new fill.
    void OnApply();

private:
    QSlider* Slider(int index) const;

    CMaterialObject* m_material;
    CTrellikDoc* m_document;
    bool m_rangesSet = false;
    bool m_applied = false;
};
