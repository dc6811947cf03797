/*
 * Shows the undo steps read-only. The constructor builds the list and a lone OK button. The first
 * show fills the list from ListUndoSteps, one row per line in the order returned. Later shows add
 * nothing, so the rows reflect the stack as it was when the dialog first appeared.
 */
#include "app/dialogs/UndoDialog.h"

#include "app/dialogs/DialogFields.h"
#include "app/tools/UndoList.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

CUndoDialog::CUndoDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kUndoTemplate));
    setWindowTitle(QStringLiteral("Undo List"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kUndoList));
    m_list->setMinimumSize(280, 200);
    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "&OK", kOkButton, QDialogButtonBox::AcceptRole)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CUndoDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list);
    layout->addWidget(buttons);
}

void CUndoDialog::showEvent(QShowEvent* event)
{
    if (!m_initialised) {
        m_initialised = true;
        for (const std::string& line : ListUndoSteps())
            m_list->addItem(QString::fromStdString(line));
    }
    QDialog::showEvent(event);
}
