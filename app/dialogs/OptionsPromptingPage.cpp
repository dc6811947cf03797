/*
 * The "Loading" page of the Preferences sheet. It has one grid row per entry of kRows, and each
 * row has its own two-radio group (ids kLoadingPrompt and kLoadingUseDefault) and a keep check
 * box, held in m_radios and m_keep by row index. On first showing, the find hooks' option flags
 * are read into m_values and copied into the controls. DoDataExchange moves each row's radio id
 * and keep flag in either direction. No signal is connected, so control changes reach m_values
 * only through DoDataExchange with save set. Apply forwards m_values only after the page was
 * shown.
 */
#include "app/dialogs/OptionsPromptingPage.h"

#include "app/render/RenderEngine.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One grid row: its label, then the object-name ids of its two radios and its check box.
struct Row
{
    const char* label;
    int promptRadio;
    int defaultRadio;
    int keepCheck;
};
// In kLoadingRow... order.
const Row kRows[kLoadingRows] = {
    {"Models", kOptionsPromptModels, kOptionsDefaultModels, kOptionsKeepModels},
    {"Materials", kOptionsPromptMaterials, kOptionsDefaultMaterials, kOptionsKeepMaterials},
    {"Pixelmaps", kOptionsPromptPixelmaps, kOptionsDefaultPixelmaps, kOptionsKeepPixelmaps},
    {"Shade Tables", kOptionsPromptShadeTables, kOptionsDefaultShadeTables,
     kOptionsKeepShadeTables},
};

} // namespace

COptionsPromptingPage::COptionsPromptingPage(QWidget* parent)
    : CPropertyPage(kOptionsPromptingTemplate, QStringLiteral("Loading"), parent)
{
    auto* group = new QGroupBox(QStringLiteral("General"), this);
    auto* grid = new QGridLayout(group);
    // Row 0 holds the column headings, so each kind sits at grid row row + 1.
    grid->addWidget(new QLabel(QStringLiteral("Prompt\nfor")), 0, 1, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Use\ndefault")), 0, 2, Qt::AlignCenter);
    grid->addWidget(new QLabel(QStringLiteral("Keep all loaded?")), 0, 3, Qt::AlignCenter);
    for (int row = 0; row < kLoadingRows; row++) {
        const Row& r = kRows[row];
        grid->addWidget(new QLabel(QString::fromLatin1(r.label)), row + 1, 0);
        // Every radio shares the group box as parent, so without a group per row they would all
        // exclude each other across every row.
        m_radios[row] = new QButtonGroup(this);
        auto* prompt = new QRadioButton(group);
        prompt->setObjectName(QString::number(r.promptRadio));
        auto* useDefault = new QRadioButton(group);
        useDefault->setObjectName(QString::number(r.defaultRadio));
        m_radios[row]->addButton(prompt, kLoadingPrompt);
        m_radios[row]->addButton(useDefault, kLoadingUseDefault);
        m_keep[row] = new QCheckBox(group);
        m_keep[row]->setObjectName(QString::number(r.keepCheck));
        grid->addWidget(prompt, row + 1, 1, Qt::AlignCenter);
        grid->addWidget(useDefault, row + 1, 2, Qt::AlignCenter);
        grid->addWidget(m_keep[row], row + 1, 3, Qt::AlignCenter);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addStretch(1);
}

bool COptionsPromptingPage::OnSetActive()
{
    if (m_activated == 0) {
        m_values = ReadLoadingPage(RenderEngine::GetHookOptionFlags());
        UpdateData(false);
        m_activated = 1;
    }
    return CPropertyPage::OnSetActive();
}

void COptionsPromptingPage::DoDataExchange(bool save)
{
    for (int row = 0; row < kLoadingRows; row++) {
        if (save) {
            // checkedId is -1 while neither radio of the row is checked, and that is stored as it
            // is.
            m_values.radio[row] = m_radios[row]->checkedId();
            m_values.keep[row] = m_keep[row]->isChecked() ? 1 : 0;
            continue;
        }
        // An id other than the row's two leaves its radios as they were.
        if (QAbstractButton* button = m_radios[row]->button(m_values.radio[row]))
            button->setChecked(true);
        m_keep[row]->setChecked(m_values.keep[row] != 0);
    }
}

void COptionsPromptingPage::Apply()
{
    if (m_activated != 0)
        ApplyLoadingPage(m_values);
}
