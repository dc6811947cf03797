// "Optimisation results..." (see the header).
#include "app/dialogs/ObjectOptimisationResultsDialog.h"

#include "app/dialogs/DialogFields.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CObjectOptimisationResultsDialog::CObjectOptimisationResultsDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QString::number(kOptimisationResultsTemplate));
    setWindowTitle(QStringLiteral("Optimisation results..."));
    // Both fields only display the counts; nothing is read back from them.
    m_faces = WithId(new QLineEdit(this), kOptimisationResultsFaces);
    m_vertices = WithId(new QLineEdit(this), kOptimisationResultsVertices);
    m_faces->setReadOnly(true);
    m_vertices->setReadOnly(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Faces removed:"), m_faces);
    form->addRow(QStringLiteral("Vertices removed:"), m_vertices);

    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CObjectOptimisationResultsDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // This shows m_values as it is at construction.
    DoDataExchange();
}

void CObjectOptimisationResultsDialog::DoDataExchange()
{
    m_faces->setText(QString::number(m_values.facesRemoved));
    m_vertices->setText(QString::number(m_values.verticesRemoved));
}

void CObjectOptimisationResultsDialog::showEvent(QShowEvent* event)
{
    // The fields are refreshed on each show, so counts set after construction appear: facesRemoved
    // set to 12 before exec() shows "12".
    DoDataExchange();
    QDialog::showEvent(event);
}
