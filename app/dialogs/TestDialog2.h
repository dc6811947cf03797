// CTestDialog2: "TreeTest", a trial of the tree control that nothing in the editor opens: tree
// 1760 holds one root item "TestItem" with one child "Pingu".
#pragma once

#include <QDialog>

class QTreeWidget;

class CTestDialog2 : public QDialog
{
    Q_OBJECT

public:
    explicit CTestDialog2(QWidget* parent = nullptr);

    QTreeWidget* GetTreeControl() const { return m_tree; }

private:
    QTreeWidget* m_tree = nullptr;
};
