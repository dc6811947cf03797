#include "app/dialogs/UndoDialog.h"

#include "app/tools/UndoList.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kListControl = 2053;

} // namespace

CUndoDialog::CUndoDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("545"));
    setWindowTitle(QStringLiteral("Undo List"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kListControl));
    m_list->setMinimumSize(280, 200);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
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
