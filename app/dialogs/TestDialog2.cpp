/*
 * Builds the tree test dialog: a tree with no header whose single top-level item "TestItem" has
 * one child "Pingu", above an OK/Cancel button box wired to accept and reject. The dialog and its
 * tree carry their numeric ids as object names, and GetTreeControl hands out the tree.
 */
#include "app/dialogs/TestDialog2.h"

#include "app/dialogs/DialogFields.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CTestDialog2::CTestDialog2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QString::number(kTestDialog2Template));
    setWindowTitle(QStringLiteral("TreeTest"));
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QString::number(kTestDialog2Tree));
    m_tree->setHeaderHidden(true);
    // Giving the tree as parent makes this a top-level item; the child below is parented to it and
    // shows one level deeper.
    auto* root = new QTreeWidgetItem(m_tree, QStringList(QStringLiteral("TestItem")));
    new QTreeWidgetItem(root, QStringList(QStringLiteral("Pingu")));
    auto* buttons = new QDialogButtonBox(this);
    AddDialogButton(buttons, "OK", kOkButton, QDialogButtonBox::AcceptRole);
    AddDialogButton(buttons, "Cancel", kCancelButton, QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTestDialog2::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTestDialog2::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree);
    layout->addWidget(buttons);
}
