// "Select a data type..." (see the header).
#include "app/dialogs/DataTypeDialog.h"

#include "app/dialogs/DialogFields.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One row of the dialog. value is the button's id in the group and so the number m_chosenType
// takes, id is the control id used as the object name, and enabled false greys the button so the
// user cannot pick it.
struct Choice
{
    int value;
    int id;
    const char* text;
    bool enabled;
};
// In their on-screen order.
const Choice kChoices[] = {
    {0, kDataTypeCarButton, "Setup C&ar Data", true},
    {1, kDataTypeTrackButton, "Setup &Track Data", true},
    {3, kDataTypePedestrianButton, "Setup &Pedestrian Data", true},
    {4, kDataTypeArenaButton, "Arena (NOT IMPLEMENTED)", false},
    {2, kDataTypeNonCarButton, "Non-Car (NOT IMPLEMENTED)", false},
};

} // namespace

CDataTypeDialog::CDataTypeDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kDataTypeTemplate));
    setWindowTitle(QStringLiteral("Select a data type..."));
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);
    auto* layout = new QVBoxLayout(this);
    // Screen order follows kChoices, but each button joins the group under its value, so the
    // fourth button down (arena) answers 4 and the fifth (non-car) answers 2.
    for (const Choice& choice : kChoices) {
        auto* button = new QPushButton(QString::fromUtf8(choice.text), this);
        button->setObjectName(QString::number(choice.id));
        button->setCheckable(true);
        // Without auto-default the choice buttons never take Enter, which stays with OK.
        button->setAutoDefault(false);
        button->setEnabled(choice.enabled);
        m_group->addButton(button, choice.value);
        layout->addWidget(button);
    }
    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "&OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "&Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDataTypeDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDataTypeDialog::reject);
    layout->addWidget(buttons);
    // Checks the button of the initial m_chosenType, 0, so the car button starts pressed.
    DoDataExchange(false);
}

void CDataTypeDialog::DoDataExchange(bool save)
{
    if (save) {
        // checkedId is -1 when no button is checked, and m_chosenType then keeps its earlier
        // value.
        const int checked = m_group->checkedId();
        if (checked >= 0)
            m_chosenType = checked;
        return;
    }
    if (QAbstractButton* button = m_group->button(m_chosenType))
        button->setChecked(true);
}

void CDataTypeDialog::accept()
{
    DoDataExchange(true);
    QDialog::accept();
}
