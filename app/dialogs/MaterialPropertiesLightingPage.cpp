/*
 * Builds the Lighting page: a label, slider and edit for each of the ambient, directional and
 * specular factors, an edit for the power, a "Track sliders" check and "Apply". A slider move
 * always updates its factor's edit; only while tracking does it write the factor into the material
 * and notify the document. Apply reads all four edits and hands them to ApplyMaterialLighting, and
 * it notifies and refills only when that succeeds. ObjectToControls sets the sliders under signal
 * blockers, so a refill never feeds back into OnSliderMoved.
 */
#include "app/dialogs/MaterialPropertiesLightingPage.h"

#include "app/document/MaterialObject.h"
#include "app/tools/MaterialEditorModel.h"
#include "app/tools/MaterialPropertiesValues.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

const char* const kFactorNames[3] = {"Ambient", "Directional", "Specular"};
// Slider positions are hundredths of a factor, so position 45 gives 0.45.
constexpr double kSliderScale = 100.0;

} // namespace

CMaterialPropertiesLightingPage::CMaterialPropertiesLightingPage(CMaterialObject* material,
                                                                 CTrellikDoc* document,
                                                                 QWidget* parent)
    : CBasePropertiesPage(kMaterialLightingPageTemplate, QStringLiteral("Lighting"), Refill::Always,
                          parent),
      m_material(material), m_document(document)
{
    auto* grid = new QGridLayout;
    for (int i = 0; i < 3; i++) {
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setObjectName(QString::number(kMaterialSliders[i]));
        // i is captured so that each slider reports its own factor index.
        connect(slider, &QSlider::valueChanged, this,
                [this, i](int position) { OnSliderMoved(i, position); });
        grid->addWidget(new QLabel(QString::fromLatin1(kFactorNames[i]), this), i, 0);
        grid->addWidget(slider, i, 1);
        // These edits are not live; their text reaches the material only through Apply.
        grid->addWidget(MakeEdit(kMaterialFactorBoxes[i], Live::No), i, 2);
    }
    grid->addWidget(new QLabel(QStringLiteral("Power"), this), 3, 0);
    grid->addWidget(MakeEdit(kMaterialPowerBox, Live::No), 3, 2);
    QPushButton* apply = MakeButton(kMaterialApplyButton, QStringLiteral("Apply"));
    connect(apply, &QPushButton::clicked, this, &CMaterialPropertiesLightingPage::OnApply);
    auto* lower = new QHBoxLayout;
    lower->addWidget(MakeCheck(kMaterialTrackCheck, QStringLiteral("Track sliders"), Live::No));
    lower->addStretch();
    lower->addWidget(apply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(lower);
    layout->addStretch();
}

QSlider* CMaterialPropertiesLightingPage::Slider(int index) const
{
    return qobject_cast<QSlider*>(GetDlgItem(kMaterialSliders[index]));
}

bool CMaterialPropertiesLightingPage::OnSetActive()
{
    // The ranges are set once under a blocker, so a value clamped by setRange raises no
    // valueChanged that could reach the material.
    if (!m_rangesSet) {
        for (int i = 0; i < 3; i++)
            if (QSlider* slider = Slider(i)) {
                const QSignalBlocker quiet(slider);
                slider->setRange(0, kMaterialSliderMax);
            }
        m_rangesSet = true;
    }
    return CBasePropertiesPage::OnSetActive();
}

void CMaterialPropertiesLightingPage::SetMaterial(CMaterialObject* material)
{
    m_material = material;
    // A hidden page needs no fill here, because it refills each time it is shown.
    if (IsActive())
        FillControls();
}

void CMaterialPropertiesLightingPage::ObjectToControls()
{
    const ts_material* m = m_material != nullptr ? m_material->GetMaterial() : nullptr;
    if (m == nullptr)
        return;
    const float factors[3] = {m->ka, m->kd, m->ks};
    for (int i = 0; i < 3; i++) {
        if (QSlider* slider = Slider(i)) {
            const QSignalBlocker quiet(slider);
            // Blocked so that placing the slider is not taken for a user move, which with tracking
            // on would write back and notify.
            slider->setValue(MaterialSliderPosition(factors[i]));
        }
        SetStringItem(kMaterialFactorBoxes[i], MaterialFactorText(factors[i]).c_str());
    }
    SetStringItem(kMaterialPowerBox, MaterialFactorText(m->power).c_str());
}

void CMaterialPropertiesLightingPage::ControlsToObject()
{
    MaterialLightingTexts texts;
    std::string* fields[4] = {&texts.ambient, &texts.directional, &texts.specular, &texts.power};
    const int boxes[4] = {kMaterialFactorBoxes[0], kMaterialFactorBoxes[1], kMaterialFactorBoxes[2],
                          kMaterialPowerBox};
    for (int i = 0; i < 4; i++)
        if (auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(boxes[i])))
            *fields[i] = edit->text().toStdString();
    // m_applied records whether the texts were taken, so OnApply can skip notifying and refilling
    // after a refusal.
    m_applied = ApplyMaterialLighting(m_material, texts);
}

void CMaterialPropertiesLightingPage::NotifyDocument()
{
    NotifyMaterialChanged(m_material, m_document);
}

void CMaterialPropertiesLightingPage::OnSliderMoved(int slider, int position)
{
    ts_material* m = m_material != nullptr ? m_material->GetMaterial() : nullptr;
    // An index outside 0 to 2 would run past the three factors.
    if (m == nullptr || slider < 0 || slider > 2)
        return;
    // For example, position 37 gives 0.37, and the edit shows it even when tracking is off.
    const float factor = float(position / kSliderScale);
    SetStringItem(kMaterialFactorBoxes[slider], MaterialFactorText(factor).c_str());
    auto* track = qobject_cast<QCheckBox*>(GetDlgItem(kMaterialTrackCheck));
    if (track == nullptr || !track->isChecked())
        return;
    // Only the moved factor is written; the other edits keep any unapplied text.
    float* factors[3] = {&m->ka, &m->kd, &m->ks};
    *factors[slider] = factor;
    NotifyDocument();
}

void CMaterialPropertiesLightingPage::OnApply()
{
    ControlsToObject();
    if (!m_applied)
        return;
    NotifyDocument();
    // The refill shows the stored values in the form MaterialFactorText gives them.
    FillControls();
}
