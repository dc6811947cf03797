// "Align model" (see the header).
#include "app/dialogs/ModelAlignmentDialog.h"

#include "app/dialogs/DialogFields.h"
#include "app/tools/ObjectTransforms.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

CModelAlignmentDialog::CModelAlignmentDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("468"));
    setWindowTitle(QStringLiteral("Align model"));
    m_list = WithId(new QComboBox(this), 1042);
    for (const char* item : kModelAlignmentItems)
        m_list->addItem(QString::fromLatin1(item));
    m_list->setCurrentIndex(0);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Align model axis on:"), m_list);

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", 1, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", 2, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CModelAlignmentDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CModelAlignmentDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CModelAlignmentDialog::accept()
{
    m_choice = m_list->currentIndex() >= 0 ? m_list->currentIndex() : 0;
    QDialog::accept();
}
