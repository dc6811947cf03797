/*
 * Builds and runs the "Light" page: a row of kind buttons under a read-only identifier,
 * attenuation and spot cone edits, a view-space check and a colour button. ObjectToControls copies
 * the engine light (ts_light) behind the CLightObject into the controls. ControlsToObject writes
 * the controls back within the attenuation and cone ranges. NotifyDocument sends
 * Hint::LightChanged to the document's views. The edits and the check are made with Live::Yes, and
 * each kind button writes back as soon as it is clicked, so the light follows the controls as they
 * change. SetLight swaps the light and lets Retarget refill the page.
 */
#include "app/dialogs/LightPropertiesPage.h"

#include "app/document/LightObject.h"
#include "app/document/TrellikDoc.h"
#include "app/tools/LightPropertiesValues.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cassert>

CLightPropertiesPage::CLightPropertiesPage(CLightObject* light, CTrellikDoc* document,
                                           QWidget* parent)
    : CBasePropertiesPage(kLightPageTemplate, QStringLiteral("Light"), Refill::WhenStale, parent),
      m_light(light), m_document(document)
{
    // Checked only in debug builds. Each method below returns early on a null light, so a null
    // light leaves the page blank.
    assert(light != nullptr && "the light page needs a light");

    auto* kinds = new QGroupBox(QStringLiteral("Identifier / Type"), this);
    auto* kindRow = new QHBoxLayout;
    const struct
    {
        int id;
        const char* name;
    } kKinds[] = {
        {kLightDirectButton, "Direct"}, {kLightPointButton, "Point"}, {kLightSpotButton, "Spot"}};
    for (const auto& k : kKinds) {
        // Direct, Point and Spot run in that order, which is the id range SetRadioItem and
        // GetRadioItem use below.
        QPushButton* button = MakeButton(k.id, QString::fromLatin1(k.name));
        button->setCheckable(true);
        // Checkable and auto-exclusive, so checking one kind unchecks the other buttons that share
        // its parent, as radio buttons do.
        button->setAutoExclusive(true);
        button->setToolTip(QString::fromLatin1(k.name));
        // A kind click has no edit behind it to go live, so the click itself writes the page back
        // into the light.
        connect(button, &QPushButton::clicked, this, [this] { WriteBack(); });
        kindRow->addWidget(button);
    }
    auto* kindColumn = new QVBoxLayout(kinds);
    // Read-only: the identifier is shown from the light but never written back.
    kindColumn->addWidget(MakeReadOnlyEdit(kLightIdentifierBox));
    kindColumn->addLayout(kindRow);

    auto* attenuation = new QGroupBox(QStringLiteral("Attenuation"), this);
    auto* attenuationForm = new QFormLayout(attenuation);
    attenuationForm->addRow(QStringLiteral("Constant"), MakeEdit(kLightConstantBox, Live::Yes));
    attenuationForm->addRow(QStringLiteral("Linear"), MakeEdit(kLightLinearBox, Live::Yes));
    attenuationForm->addRow(QStringLiteral("Quadratic"), MakeEdit(kLightQuadraticBox, Live::Yes));

    auto* spot = new QGroupBox(QStringLiteral("Spot Light"), this);
    auto* spotForm = new QFormLayout(spot);
    spotForm->addRow(QStringLiteral("Inner"), MakeEdit(kLightInnerConeBox, Live::Yes));
    spotForm->addRow(QStringLiteral("Outer"), MakeEdit(kLightOuterConeBox, Live::Yes));

    auto* colour = new QGroupBox(QStringLiteral("Colour"), this);
    auto* colourRow = new QHBoxLayout(colour);
    // No handler is connected here, and neither transfer method touches the colour.
    colourRow->addWidget(MakeButton(kLightColourButton, QStringLiteral("...")));
    colourRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(kinds);
    layout->addWidget(attenuation);
    layout->addWidget(spot);
    layout->addWidget(
        MakeCheck(kLightViewSpaceCheck, QStringLiteral("Perform calcs in view space"), Live::Yes));
    layout->addWidget(colour);
    layout->addStretch();
}

void CLightPropertiesPage::SetLight(CLightObject* light)
{
    m_light = light;
    // Retarget decides whether the page refills now or when it is next shown.
    Retarget();
}

void CLightPropertiesPage::ObjectToControls()
{
    // No light: the controls keep whatever they last showed.
    if (m_light == nullptr)
        return;
    // The identifier is written before the engine light is checked, so it still shows when
    // GetLight returns null.
    SetStringItem(kLightIdentifierBox, m_light->GetIdentifier());
    const ts_light* light = m_light->GetLight();
    if (light == nullptr)
        return;
    // A kind of its own (bits 8 or 16) leaves the buttons as they are.
    if (const int button = LightKindButton(light->type); button != 0)
        SetRadioItem(kLightDirectButton, kLightSpotButton, button);
    SetFloatItem(kLightConstantBox, light->attenuation_c);
    SetFloatItem(kLightLinearBox, light->attenuation_l);
    SetFloatItem(kLightQuadraticBox, light->attenuation_q);
    SetAngleItem(kLightInnerConeBox, light->cone_inner);
    SetAngleItem(kLightOuterConeBox, light->cone_outer);
    // The check mirrors the TS_LIGHT_VIEW bit of the type.
    SetFlagItem(kLightViewSpaceCheck, TS_LIGHT_VIEW, light->type);
}

void CLightPropertiesPage::ControlsToObject()
{
    ts_light* light = m_light != nullptr ? m_light->GetLight() : nullptr;
    if (light == nullptr)
        return;
    // The kind is rebuilt from the old type, the checked button and the current view bit.
    // GetFlagItem then sets or clears the view bit from the check, so the check decides that bit.
    light->type =
        LightTypeFromControls(light->type, GetRadioItem(kLightDirectButton, kLightSpotButton),
                              light->type & TS_LIGHT_VIEW);
    // Each value is read with its allowed range: attenuations within
    // kAttenuationMin..kAttenuationMax, and cones within kConeMin..kConeMax.
    GetFloatItem(kLightConstantBox, kAttenuationMin, kAttenuationMax, light->attenuation_c);
    GetFloatItem(kLightLinearBox, kAttenuationMin, kAttenuationMax, light->attenuation_l);
    GetFloatItem(kLightQuadraticBox, kAttenuationMin, kAttenuationMax, light->attenuation_q);
    GetAngleItem(kLightInnerConeBox, kConeMin, kConeMax, light->cone_inner);
    GetAngleItem(kLightOuterConeBox, kConeMin, kConeMax, light->cone_outer);
    GetFlagItem(kLightViewSpaceCheck, TS_LIGHT_VIEW, light->type);
}

void CLightPropertiesPage::NotifyDocument()
{
    // With no document, the change is made to the light but no view is told.
    if (m_document != nullptr)
        m_document->UpdateAllViews(nullptr, Hint::LightChanged);
}
