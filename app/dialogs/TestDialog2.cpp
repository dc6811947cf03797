#include "app/dialogs/TestDialog2.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CTestDialog2::CTestDialog2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("443"));
    setWindowTitle(QStringLiteral("TreeTest"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("1760"));
    m_tree->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(m_tree, QStringList(QStringLiteral("TestItem")));
    new QTreeWidgetItem(root, QStringList(QStringLiteral("Pingu")));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("1"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &CTestDialog2::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTestDialog2::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addWidget(buttons);
}
