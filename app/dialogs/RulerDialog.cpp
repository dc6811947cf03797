// The ruler (see the header).
#include "app/dialogs/RulerDialog.h"

#include "app/dialogs/DialogFields.h"

#include <QFormLayout>
#include <QLineEdit>

#include <cassert>

CRulerDialog::CRulerDialog(QWidget* parent) : QDialog(parent)
{
    assert(parent != nullptr && "CRulerDialog needs a parent window");
    setObjectName(QString::number(kRulerTemplate));
    setWindowTitle(QString());
    setModal(false);
    // With WA_DeleteOnClose the dialog frees itself when closed, so a caller must not use its
    // pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    m_length = WithId(new QLineEdit(this), kRulerLength);
    m_length->setReadOnly(true);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("Length :"), m_length);
}

bool CRulerDialog::Create()
{
    // The dialog is shown before it is moved so that rect() has its real size; its centre is then
    // put on the parent frame's centre.
    show();
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - rect().center());
    return true;
}

void CRulerDialog::SetLength(const QString& text)
{
    m_length->setText(text);
}
