/*
 * The "Optimisations" page of the Preferences sheet: three radios built from kButtons get group
 * ids 0 to 2, the same index as kRedrawBits. On first showing, the redraw bit read from the render
 * engine's state flags is matched against kRedrawBits to check a radio. A click turns its index
 * back into a bit, and Apply forwards m_values only after the page was shown.
 */
#include "app/dialogs/OptionsOptimisationsPage.h"

#include "app/render/RenderEngine.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One radio: the id used as its object name, and its label.
struct Button
{
    int id;
    const char* text;
};
// In kRedrawBits order.
const Button kButtons[3] = {
    {kOptionsRedrawNormal, "Do nothing special."},
    {kOptionsRedrawWireframe, "Render as wireframe."},
    {kOptionsRedrawBoxes, "Render as bounding boxes."},
};

} // namespace

COptionsOptimisationsPage::COptionsOptimisationsPage(QWidget* parent)
    : CPropertyPage(kOptionsOptimisationsTemplate, QStringLiteral("Optimisations"), parent)
{
    auto* group = new QGroupBox(QStringLiteral("Redrawing"), this);
    auto* column = new QVBoxLayout(group);
    column->addWidget(new QLabel(QStringLiteral("When repeatedly redrawing the screen:")));
    m_buttons = new QButtonGroup(this);
    for (int i = 0; i < 3; i++) {
        auto* radio = new QRadioButton(QString::fromLatin1(kButtons[i].text), group);
        radio->setObjectName(QString::number(kButtons[i].id));
        m_buttons->addButton(radio, i);
        column->addWidget(radio);
    }
    connect(m_buttons, &QButtonGroup::idClicked, this, &COptionsOptimisationsPage::OnRedrawClicked);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
}

bool COptionsOptimisationsPage::OnSetActive()
{
    if (m_activated == 0) {
        const OptimisationsPageValues read = ReadOptimisationsPage(RenderEngine::GetStateFlags());
        // m_values takes the read values only when redrawBit equals one of the three bits.
        // Otherwise m_values keeps its default and no radio is checked.
        for (int i = 0; i < 3; i++)
            if (read.redrawBit == kRedrawBits[i]) {
                m_buttons->button(i)->setChecked(true);
                m_values = read;
            }
        m_activated = 1;
    }
    return CPropertyPage::OnSetActive();
}

void COptionsOptimisationsPage::OnRedrawClicked(int index)
{
    // Ids outside 0 to 2 are ignored and the stored bit stays as it was.
    if (index >= 0 && index < 3)
        m_values.redrawBit = kRedrawBits[index];
}

void COptionsOptimisationsPage::Apply()
{
    if (m_activated != 0)
        ApplyOptimisationsPage(m_values);
}
