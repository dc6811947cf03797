/*
 * The "Saving" page of the Preferences sheet. It has a grid of kSavingRows rows of three radios,
 * each row its own button group with ids 0 to 2 by column, and a case group whose ids are the
 * kSavingCase choices rather than positions. On first showing, the engine layer's state flags are
 * read into m_values and copied into the controls. With save set, DoDataExchange copies a group's
 * id only when one of its radios is checked, so an unchecked group keeps the value that was read.
 * Apply forwards m_values only after the page was shown.
 */
#include "app/dialogs/OptionsSavingPage.h"

#include "app/glue/EngineLayer.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One grid row: its label and its radios' object-name ids in column order.
struct Row
{
    const char* label;
    int buttons[3]; // "Do nothing", "Force ext", "Force NO ext"
};
// Actors, models, materials, pixelmaps.
const Row kRows[kSavingRows] = {
    {"Actors:", {kOptionsActorsAsNamed, kOptionsActorsForceExt, kOptionsActorsNoExt}},
    {"Models:", {kOptionsModelsAsNamed, kOptionsModelsForceExt, kOptionsModelsNoExt}},
    {"Materials", {kOptionsMaterialsAsNamed, kOptionsMaterialsForceExt, kOptionsMaterialsNoExt}},
    {"Pixelmaps:", {kOptionsPixelmapsAsNamed, kOptionsPixelmapsForceExt, kOptionsPixelmapsNoExt}},
};

struct CaseButton
{
    int id;
    int choice;
    const char* text;
};
const CaseButton kCaseButtons[] = {
    {kOptionsCaseAsNamed, kSavingCaseDoNothing, "Do nothing"},
    {kOptionsCaseUpper, kSavingCaseUpper, "Force UPPERCASE"},
    {kOptionsCaseLower, kSavingCaseLower, "Force lowercase"},
};

// Checks the button whose group id is id. An id with no button changes nothing.
void Check(QButtonGroup* group, int id)
{
    if (QAbstractButton* button = group->button(id))
        button->setChecked(true);
}

} // namespace

COptionsSavingPage::COptionsSavingPage(QWidget* parent)
    : CPropertyPage(kOptionsSavingTemplate, QStringLiteral("Saving"), parent)
{
    auto* extensions = new QGroupBox(QStringLiteral("Extension constraints"), this);
    auto* grid = new QGridLayout(extensions);
    const char* const heads[3] = {"Do nothing", "Force ext", "Force NO ext"};
    for (int column = 0; column < 3; column++)
        grid->addWidget(new QLabel(QString::fromLatin1(heads[column])), 0, column + 1,
                        Qt::AlignCenter);
    for (int row = 0; row < kSavingRows; row++) {
        grid->addWidget(new QLabel(QString::fromLatin1(kRows[row].label)), row + 1, 0);
        m_extension[row] = new QButtonGroup(this);
        for (int column = 0; column < 3; column++) {
            auto* radio = new QRadioButton(extensions);
            radio->setObjectName(QString::number(kRows[row].buttons[column]));
            // The column index is the group id, and so the value kept in m_values.extension[row];
            // for example, "Force NO ext" is 2.
            m_extension[row]->addButton(radio, column);
            grid->addWidget(radio, row + 1, column + 1, Qt::AlignCenter);
        }
    }

    auto* letterCase = new QGroupBox(QStringLiteral("Case constraints"), this);
    auto* caseLayout = new QHBoxLayout(letterCase);
    m_case = new QButtonGroup(this);
    for (const CaseButton& b : kCaseButtons) {
        auto* radio = new QRadioButton(QString::fromLatin1(b.text), letterCase);
        radio->setObjectName(QString::number(b.id));
        // The id is the case choice itself, so letterCase needs no mapping from position.
        m_case->addButton(radio, b.choice);
        caseLayout->addWidget(radio);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(extensions);
    layout->addWidget(letterCase);
    layout->addStretch(1);
}

bool COptionsSavingPage::OnSetActive()
{
    if (m_activated == 0) {
        // These flags come from the engine layer, not from the render engine the other pages read.
        m_values = ReadSavingPage(GetTesseraStateFlags());
        UpdateData(false);
        m_activated = 1;
    }
    return CPropertyPage::OnSetActive();
}

void COptionsSavingPage::DoDataExchange(bool save)
{
    if (save) {
        for (int row = 0; row < kSavingRows; row++)
            if (m_extension[row]->checkedId() >= 0)
                m_values.extension[row] = m_extension[row]->checkedId();
        if (m_case->checkedId() >= 0)
            m_values.letterCase = m_case->checkedId();
        return;
    }
    for (int row = 0; row < kSavingRows; row++)
        Check(m_extension[row], m_values.extension[row]);
    Check(m_case, m_values.letterCase);
}

void COptionsSavingPage::Apply()
{
    if (m_activated != 0)
        ApplySavingPage(m_values);
}
