/*
 * Runs the working-folder dialog: the document's folder and the caller's values go into the
 * controls the first time the dialog is shown, and OK copies the controls back into the public
 * members before it closes. Because loading waits for the first show rather than the constructor,
 * a caller may set m_newFolder or m_loadAllMaterials between construction and exec and see them in
 * the boxes. RunWorkingDirectory builds the dialog on the stack and runs it modally. Only on
 * Accepted does it hand the typed folder to ApplyWorkingFolder, so Cancel changes nothing.
 */
#include "app/dialogs/WorkingDirectoryDialog.h"

#include "app/dialogs/DialogFields.h"
#include "app/document/TrellikDoc.h"
#include "app/tools/WorkingFolder.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CWorkingDirectoryDialog::CWorkingDirectoryDialog(CTrellikDoc* doc, QWidget* parent)
    : QDialog(parent), m_doc(doc)
{
    setObjectName(QString::number(kWorkingDirectoryTemplate));
    setWindowTitle(QStringLiteral("Working Directory..."));
    m_current = new QLineEdit(this);
    m_current->setObjectName(QString::number(kWorkingDirectoryCurrent));
    m_current->setReadOnly(true);
    m_current->setMinimumWidth(320);
    m_new = new QLineEdit(this);
    m_new->setObjectName(QString::number(kWorkingDirectoryNew));
    auto* newLabel = new QLabel(QStringLiteral("&New working directory:"), this);
    newLabel->setBuddy(m_new);
    m_loadAll = new QCheckBox(QStringLiteral("&Load all materials"), this);
    m_loadAll->setObjectName(QString::number(kWorkingDirectoryLoadAll));
    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "&OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    AddDialogButton(buttons, "&Cancel", kCancelButton, QDialogButtonBox::RejectRole);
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
    // Only the first show loads the controls, so a dialog hidden and shown again keeps what was
    // typed.
    if (!m_initialised) {
        m_initialised = true;
        // Without a document m_currentFolder keeps what it held, which is empty unless the caller
        // set it.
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
    // The controls are saved before QDialog::accept so the members already hold the typed values
    // when exec returns in RunWorkingDirectory.
    DoDataExchange(true);
    QDialog::accept();
}

int RunWorkingDirectory(CTrellikDoc* doc, QWidget* parent)
{
    CWorkingDirectoryDialog dialog(doc, parent);
    const int result = dialog.exec();
    // The folder is read while the dialog object still exists, and toStdString gives it as UTF-8.
    if (result == QDialog::Accepted)
        ApplyWorkingFolder(doc, dialog.m_newFolder.toStdString());
    return result;
}
