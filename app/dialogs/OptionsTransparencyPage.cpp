/*
 * The "Transparency" page of the Preferences sheet: two radios in a button group with ids
 * kTransparencyAllow and kTransparencyReplace, their labels, and a swatch and a button for the
 * replacement colour. OnSetActive reads the options once, sets which controls are enabled, draws
 * the swatch only under replace, and checks the radio. A click only changes which controls are
 * enabled, while OnSelectColour edits the 32-bit colour and redraws the swatch in 565. The chosen
 * radio reaches m_values only through DoDataExchange with save set, and Apply forwards m_values
 * only after the page was shown.
 */
#include "app/dialogs/OptionsTransparencyPage.h"

#include "app/dialogs/ColourChoice.h"
#include "app/dialogs/ColourSwatch.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Shown under the group, word-wrapped.
const char* const kNote =
    "Note : Transparency settings only have an effect at the time when objects are being "
    "loaded.  To see the effect of any changes made here the object (and its textures) must be "
    "re-loaded.";

} // namespace

COptionsTransparencyPage::COptionsTransparencyPage(QWidget* parent)
    : CPropertyPage(kOptionsTransparencyTemplate, QStringLiteral("Transparency"), parent)
{
    auto* group = new QGroupBox(QStringLiteral("Transparency"), this);
    auto* grid = new QGridLayout(group);
    m_choice = new QButtonGroup(this);
    auto* allow = new QRadioButton(group);
    allow->setObjectName(QString::number(kOptionsAllowTransparency));
    auto* replace = new QRadioButton(group);
    replace->setObjectName(QString::number(kOptionsReplaceTransparency));
    // These group ids are the values kept in m_values.radio and passed to OnChoiceClicked.
    m_choice->addButton(allow, kTransparencyAllow);
    m_choice->addButton(replace, kTransparencyReplace);
    m_allowLabel = new QLabel(QStringLiteral("Allow transparency"), group);
    m_allowLabel->setObjectName(QString::number(kOptionsAllowLabel));
    m_replaceLabel = new QLabel(QStringLiteral("Replace transparency with:"), group);
    m_replaceLabel->setObjectName(QString::number(kOptionsReplaceLabel));
    m_swatch = new ColourSwatch(kOptionsTransparencySwatch, group);
    m_select = new QPushButton(QStringLiteral("Select colour..."), group);
    m_select->setObjectName(QString::number(kOptionsTransparencySelect));
    m_select->setAutoDefault(false);
    grid->addWidget(allow, 0, 0);
    grid->addWidget(m_allowLabel, 0, 1);
    grid->addWidget(replace, 1, 0);
    grid->addWidget(m_replaceLabel, 1, 1);
    grid->addWidget(m_swatch, 1, 2);
    grid->addWidget(m_select, 1, 3);
    // The empty fifth column takes the spare width, which keeps the controls at the left.
    grid->setColumnStretch(4, 1);
    connect(m_choice, &QButtonGroup::idClicked, this, &COptionsTransparencyPage::OnChoiceClicked);
    connect(m_select, &QPushButton::clicked, this, &COptionsTransparencyPage::OnSelectColour);

    auto* note = new QLabel(QString::fromLatin1(kNote), this);
    note->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(note);
    layout->addStretch(1);
}

bool COptionsTransparencyPage::OnSetActive()
{
    if (m_activated == 0) {
        m_values = ReadTransparencyPage();
        // The enabled state follows the value that was read, before any radio is checked, since
        // checking from code emits no idClicked.
        EnableFor(m_values.radio);
        // Under allow, the swatch is left undrawn, although m_values.colour still holds the read
        // colour.
        if (m_values.radio == kTransparencyReplace)
            m_swatch->Draw(ColourTo565(m_values.colour));
        UpdateData(false);
        m_activated = 1;
    }
    return CPropertyPage::OnSetActive();
}

void COptionsTransparencyPage::DoDataExchange(bool save)
{
    if (save) {
        // With no radio checked the id is -1, and the read choice is kept.
        if (m_choice->checkedId() >= 0)
            m_values.radio = m_choice->checkedId();
        return;
    }
    if (QAbstractButton* button = m_choice->button(m_values.radio))
        button->setChecked(true);
}

void COptionsTransparencyPage::EnableFor(int choice)
{
    const bool replace = choice == kTransparencyReplace;
    m_allowLabel->setEnabled(!replace);
    m_replaceLabel->setEnabled(replace);
    m_swatch->setEnabled(replace);
    m_select->setEnabled(replace);
}

void COptionsTransparencyPage::OnChoiceClicked(int choice)
{
    // Only the enabled state follows the click; m_values.radio is not changed here.
    EnableFor(choice);
}

void COptionsTransparencyPage::OnSelectColour()
{
    // The colour is kept as a full RGB value and is narrowed to 565 only for drawing, so no
    // precision is lost in m_values.
    uint32_t rgb = m_values.colour;
    if (!ChooseColour(this, &rgb))
        return;
    m_values.colour = rgb;
    m_swatch->Draw(ColourTo565(rgb));
}

void COptionsTransparencyPage::Apply()
{
    if (m_activated != 0)
        ApplyTransparencyPage(m_values);
}
