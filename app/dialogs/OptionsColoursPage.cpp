/*
 * The "Colours" page of the Preferences sheet. The constructor reads the render engine's
 * background colour into m_values once. OnSetActive paints the swatch with that colour the first
 * time the page is shown, OnSelect edits it through the colour dialog, and Apply hands it back to
 * the engine. m_activated ties these together: it becomes 1 on first showing, and until then Apply
 * does nothing.
 */
#include "app/dialogs/OptionsColoursPage.h"

#include "app/dialogs/ColourChoice.h"
#include "app/dialogs/ColourSwatch.h"
#include "app/document/TrellikDoc.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

COptionsColoursPage::COptionsColoursPage(CTrellikDoc* doc, QWidget* parent)
    : CPropertyPage(kOptionsColoursTemplate, QStringLiteral("Colours"), parent), m_doc(doc),
      m_engine(doc != nullptr ? doc->GetRenderEngine() : nullptr)
{
    // The colour is read here, not in OnSetActive, and never read again, so later changes on the
    // engine are not seen while the page exists.
    m_values = ReadColoursPage(m_engine);
    auto* group = new QGroupBox(QStringLiteral("Background"), this);
    m_swatch = new ColourSwatch(kOptionsBackgroundSwatch, group);
    auto* select = new QPushButton(QStringLiteral("&Select..."), group);
    select->setObjectName(QString::number(kOptionsBackgroundSelect));
    // Without this, the button could become the sheet's default when focused, and Return would
    // open the colour dialog.
    select->setAutoDefault(false);
    connect(select, &QPushButton::clicked, this, &COptionsColoursPage::OnSelect);
    auto* row = new QHBoxLayout(group);
    row->addWidget(m_swatch);
    row->addWidget(select);
    row->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
}

bool COptionsColoursPage::OnSetActive()
{
    if (m_activated == 0) {
        m_swatch->Draw(m_values.background);
        m_activated = 1;
    }
    return CPropertyPage::OnSetActive();
}

void COptionsColoursPage::OnSelect()
{
    // The dialog works on a full RGB colour and the page keeps a 565 word, so the chosen colour is
    // narrowed on the way back. A cancelled dialog leaves the value and the swatch unchanged.
    uint32_t rgb = ColourFrom565(m_values.background);
    if (!ChooseColour(this, &rgb))
        return;
    m_values.background = ColourTo565(rgb);
    m_swatch->Draw(m_values.background);
}

void COptionsColoursPage::Apply()
{
    if (m_activated != 0)
        ApplyColoursPage(m_engine, m_values);
}
