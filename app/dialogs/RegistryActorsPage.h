// CRegistryActorsPage: the engine registry browser's tree of the scene's actors (tree 1110), from
// the root actor it is given down, every item expanded; internal actors are listed too. Selecting
// an actor copies its identifier into box 1686 (selecting the root changes nothing); Set (1687)
// renames the selected actor in place and tells no one. The tree is filled on the first
// activation only.
#pragma once

#include "app/dialogs/PropertyPage.h"
#include "tessera.h"

class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The page and its controls by id (their object names).
enum RegistryActorsControl : int {
    kRegistryActorsTemplate = 187,
    kRegistryActorsTree = 1110,
};

class CRegistryActorsPage : public CPropertyPage
{
    Q_OBJECT

public:
    // No root actor: the tree stays empty.
    CRegistryActorsPage();
    explicit CRegistryActorsPage(ts_actor* root, QWidget* parent = nullptr);

    bool OnSetActive() override;
    void DoDataExchange(bool save) override;
    // Button 1687.
    void OnSet();
    // An item became selected (null: nothing happens).
    void OnSelChanged(QTreeWidgetItem* item);

    QTreeWidget* GetTreeControl() const { return m_tree; }
    ts_actor* GetSelectedActor() const { return m_actor; }

    // The identifier exchanged with box 1686.
    QString m_identifier;

private:
    void Fill();

    ts_actor* m_root = nullptr;
    QTreeWidgetItem* m_item = nullptr;
    ts_actor* m_actor = nullptr;
    int m_firstActivation = 1;
    QTreeWidget* m_tree = nullptr;
    QLineEdit* m_edit = nullptr;
    QPushButton* m_set = nullptr;
};
