// "Loading Options" (see the header).
#include "app/dialogs/LoadOptionsDialog.h"

#include "app/dialogs/DialogFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CLoadOptionsDialog::CLoadOptionsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kLoadOptionsTemplate));
    setWindowTitle(QStringLiteral("Loading Options"));

    auto* general = new QGroupBox(QStringLiteral("General"), this);
    auto* generalLayout = new QVBoxLayout(general);
    // Text, control id and enabled state for each flag, in the same order as m_flags and the value
    // pointers in accept.
    const struct
    {
        const char* text;
        int id;
        bool enabled;
    } flags[4] = {
        {"Fudge 3DS axis.", kLoadFudge3dsAxis, true},
        {"Keep actor hierachy compressed.", kLoadKeepHierarchyCompressed, true},
        {"Apply default plane mapped texture co-ordinates to entire model(s)", kLoadPlaneMapping,
         false},
        {"Re-centre", kLoadRecentre, false},
    };
    // Four flags, matching the size of m_flags.
    for (int i = 0; i < 4; ++i) {
        m_flags[i] =
            WithId(new QCheckBox(QString::fromLatin1(flags[i].text), general), flags[i].id);
        m_flags[i]->setEnabled(flags[i].enabled);
        generalLayout->addWidget(m_flags[i]);
    }

    auto* type = new QGroupBox(QStringLiteral("Type"), this);
    auto* typeLayout = new QVBoxLayout(type);
    auto* group = new QButtonGroup(this);
    const char* texts[] = {"Standard", "Car", "Non car", "Character", "Track", "Fendrel"};
    // Runs from first to last type control inclusive, which is six buttons, one for each text.
    for (int i = 0; i <= kLoadTypeLastControl - kLoadTypeFirstControl; ++i) {
        m_types[i] = WithId(new QRadioButton(QString::fromLatin1(texts[i]), type),
                            kLoadTypeFirstControl + i);
        // The group id is the control id, so idClicked reports 1433..1438 rather than an index.
        group->addButton(m_types[i], kLoadTypeFirstControl + i);
        typeLayout->addWidget(m_types[i]);
    }
    // Standard is the type checked when the dialog opens.
    m_types[0]->setChecked(true);
    // Any type click ends the dialog through accept, so the flags must be set before a type is
    // picked.
    connect(group, &QButtonGroup::idClicked, this, &CLoadOptionsDialog::OnTypeClicked);

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CLoadOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CLoadOptionsDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(general);
    layout->addWidget(type);
    layout->addWidget(buttons);
}

void CLoadOptionsDialog::OnTypeClicked(int)
{
    accept();
}

void CLoadOptionsDialog::accept()
{
    // Same order as the flag table: fudge, hierarchy, plane mapping, re-centre.
    int* values[4] = {&m_values.fudge3dsAxis, &m_values.keepHierarchyCompressed,
                      &m_values.planeMapping, &m_values.recentre};
    for (int i = 0; i < 4; ++i)
        *values[i] = m_flags[i]->isChecked() ? 1 : 0;
    // The object name holds the control id, so typeControl gets, for example, 1434 for Car, not 1.
    for (QRadioButton* button : m_types)
        if (button->isChecked())
            m_values.typeControl = button->objectName().toInt();
    QDialog::accept();
}
