// CTestDialog2: "TreeTest", a trial of the tree control that nothing in the editor opens: tree
// 1760 holds one root item "TestItem" with one child "Pingu".
#pragma once

#include <QDialog>

class QTreeWidget;

// The dialog and its controls by id (their object names).
enum TestDialog2Control : int {
    kTestDialog2Template = 443,
    kTestDialog2Tree = 1760,
};

class CTestDialog2 : public QDialog
{
    Q_OBJECT

public:
    explicit CTestDialog2(QWidget* parent = nullptr);

    QTreeWidget* GetTreeControl() const { return m_tree; }

private:
    QTreeWidget* m_tree = nullptr;
};
