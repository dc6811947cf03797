#include "app/dialogs/WorkingDirectoryDialog.h"

#include "app/document/TrellikDoc.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kCurrentEdit = 1286;
constexpr int kNewEdit = 1287;
constexpr int kLoadAllCheck = 1322;

} // namespace

CWorkingDirectoryDialog::CWorkingDirectoryDialog(CTrellikDoc* doc, QWidget* parent)
    : QDialog(parent), m_doc(doc)
{
    setObjectName(QStringLiteral("249"));
    setWindowTitle(QStringLiteral("Working Directory..."));
    m_current = new QLineEdit(this);
    m_current->setObjectName(QString::number(kCurrentEdit));
    m_current->setReadOnly(true);
    m_current->setMinimumWidth(320);
    m_new = new QLineEdit(this);
    m_new->setObjectName(QString::number(kNewEdit));
    auto* newLabel = new QLabel(QStringLiteral("&New working directory:"), this);
    newLabel->setBuddy(m_new);
    m_loadAll = new QCheckBox(QStringLiteral("&Load all materials"), this);
    m_loadAll->setObjectName(QString::number(kLoadAllCheck));
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel =
        buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
    ok->setObjectName(QStringLiteral("1"));
    cancel->setObjectName(QStringLiteral("2"));
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CWorkingDirectoryDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CWorkingDirectoryDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Current working directory:"), this));
    layout->addWidget(m_current);
    layout->addWidget(newLabel);
    layout->addWidget(m_new);
    layout->addWidget(m_loadAll);
    layout->addWidget(buttons);
}

void CWorkingDirectoryDialog::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        m_initialised = true;
        if (m_doc != nullptr)
            m_currentFolder = QString::fromStdString(m_doc->GetWorkingFolder());
        DoDataExchange(false);
    }
    QDialog::showEvent(event);
}

void CWorkingDirectoryDialog::DoDataExchange(bool save)
{
    if (save) {
        m_currentFolder = m_current->text();
        m_newFolder = m_new->text();
        m_loadAllMaterials = m_loadAll->isChecked() ? 1 : 0;
        return;
    }
    m_current->setText(m_currentFolder);
    m_new->setText(m_newFolder);
    m_loadAll->setChecked(m_loadAllMaterials != 0);
}

void CWorkingDirectoryDialog::accept()
{
    DoDataExchange(true);
    QDialog::accept();
}
