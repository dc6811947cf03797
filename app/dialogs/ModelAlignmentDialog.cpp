// "Align model" (see the header).
#include "app/dialogs/ModelAlignmentDialog.h"

#include "app/dialogs/DialogFields.h"
#include "app/tools/ObjectTransforms.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

// The dialog's object name carries its template number, the way WithId names each control by its
// id.
CModelAlignmentDialog::CModelAlignmentDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kModelAlignmentTemplate));
    setWindowTitle(QStringLiteral("Align model"));
    m_list = WithId(new QComboBox(this), kModelAlignmentAxis);
    for (const char* item : kModelAlignmentItems)
        m_list->addItem(QString::fromLatin1(item));
    // The first direction is current on opening, so OK pressed at once stores index 0.
    m_list->setCurrentIndex(0);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Align model axis on:"), m_list);

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CModelAlignmentDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CModelAlignmentDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CModelAlignmentDialog::accept()
{
    // currentIndex() is -1 only when no item is current; that case stores 0, which keeps m_choice
    // within the list's 0 to 5.
    m_choice = m_list->currentIndex() >= 0 ? m_list->currentIndex() : 0;
    QDialog::accept();
}
