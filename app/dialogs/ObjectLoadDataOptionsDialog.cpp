// "Data Load Options" (see the header).
#include "app/dialogs/ObjectLoadDataOptionsDialog.h"

#include "app/dialogs/DialogFields.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CObjectLoadDataOptionsDialog::CObjectLoadDataOptionsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kLoadDataTemplate));
    setWindowTitle(QStringLiteral("Data Load Options"));
    auto* box = new QGroupBox(QStringLiteral("Type"), this);
    auto* boxLayout = new QVBoxLayout(box);
    m_group = new QButtonGroup(this);
    // The names are in the same order as the ids from kLoadDataFirstType and the button ids 0 to
    // 4, so a button's id is the m_type value it stands for.
    const char* const names[] = {"Car", "Non car", "Character", "Track", "Arena"};
    for (int i = 0; i < 5; ++i) {
        auto* radio = new QRadioButton(QString::fromUtf8(names[i]), box);
        radio->setObjectName(QString::number(kLoadDataFirstType + i));
        m_group->addButton(radio, i);
        boxLayout->addWidget(radio);
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QString::number(kOkButton));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QString::number(kCancelButton));
    connect(ok, &QPushButton::clicked, this, &CObjectLoadDataOptionsDialog::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* side = new QVBoxLayout;
    side->addWidget(cancel);
    side->addWidget(ok);
    side->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(side);
    DoDataExchange(false);
}

void CObjectLoadDataOptionsDialog::DoDataExchange(bool save)
{
    if (save) {
        // checkedId is -1 when no button is checked; m_type then keeps its earlier value.
        if (m_group->checkedId() >= 0)
            m_type = m_group->checkedId();
        return;
    }
    // For an m_type outside 0 to 4, button returns null and nothing is checked.
    if (QAbstractButton* button = m_group->button(m_type))
        button->setChecked(true);
}

void CObjectLoadDataOptionsDialog::OnOK()
{
    DoDataExchange(true);
    // The selection is saved before closing, so after OK the caller reads m_type.
    accept();
}
