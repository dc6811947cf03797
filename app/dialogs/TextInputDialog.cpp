#include "app/dialogs/TextInputDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kTextEdit = 1153;

} // namespace

CTextInputDialog::CTextInputDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("309"));
    setWindowTitle(QStringLiteral("Enter identifier"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kTextEdit));
    m_edit->setMaxLength(kTextInputMaxLength);
    m_edit->setMinimumWidth(240);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("1"));
    cancel->setObjectName(QStringLiteral("2"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTextInputDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTextInputDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
}

void CTextInputDialog::showEvent(QShowEvent* event)
{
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
    if (m_text.isEmpty())
        return;
    QDialog::accept();
}
