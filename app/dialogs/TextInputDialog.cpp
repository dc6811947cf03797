/*
 * Runs the one-line identifier prompt. The constructor builds the length-limited edit box and the
 * buttons. The first show copies m_text into the box. OK copies the box back into m_text and
 * closes only when the result is not empty, so m_text is the one value the caller and the dialog
 * share.
 */
#include "app/dialogs/TextInputDialog.h"

#include "app/dialogs/DialogFields.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CTextInputDialog::CTextInputDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kTextInputTemplate));
    setWindowTitle(QStringLiteral("Enter identifier"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kTextInputText));
    m_edit->setMaxLength(kTextInputMaxLength);
    m_edit->setMinimumWidth(240);
    auto* buttons = new QDialogButtonBox(this);
    // As the default button, OK also answers Enter pressed in the edit box.
    AddDialogButton(buttons, "&OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "&Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTextInputDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTextInputDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

void CTextInputDialog::showEvent(QShowEvent* event)
{
    // Loading happens only on the first show, so a dialog hidden and shown again keeps what the
    // user typed instead of reloading m_text.
    if (!m_initialised) {
        m_initialised = true;
        DoDataExchange(false);
    }
    QDialog::showEvent(event);
}

void CTextInputDialog::DoDataExchange(bool save)
{
    if (save)
        m_text = m_edit->text().left(kTextInputMaxLength);
    else
        m_edit->setText(m_text.left(kTextInputMaxLength));
}

void CTextInputDialog::accept()
{
    DoDataExchange(true);
    // m_text has already taken the box's text here, so after an empty OK is refused, m_text stays
    // empty even if Cancel follows.
    if (m_text.isEmpty())
        return;
    QDialog::accept();
}
