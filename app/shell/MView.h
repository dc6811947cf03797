// CMView: the material pane along the foot of the main window. On the left a one-column list of
// material groups, sorted by name: "General" (the material root) and every material folder; on
// the right the material list box with the leaf materials of the group chosen on the left (its
// direct leaves only, in the group's order, sorted by the box).
//
// Choosing a tile makes its material the document's current material (hint 133) and shows it in
// the frame's status bar; double-clicking a tile opens the material editor on it through the main
// frame. The pane follows the document's material hints:
// - 313 builds the group rows afresh and shows the first folder (in the root's order), or the
//   root's leaves when there is no folder. Row 1 (or 0) of the sorted list is selected: a
//   selection made here raises the same notification as a click, which shows that row's group
//   first. The box is always filled afresh, so a cleared document leaves no tile on a deleted
//   material.
// - 106 adds a leaf to the box when its folder is shown, and a row for every new folder; 107
//   takes a leaf out of the box when its folder is shown (rows stay until the next 313: the
//   document keeps what was removed until it is cleared, and clearing sends 313); 133 shows the
//   material's folder and selects it; 260 shows a folder; 115 repaints (the box makes the changed
//   pictures again); 168 changes nothing.
//
// The pane registers with the document, which must outlive it.
#pragma once

#include "app/document/DocumentView.h"

#include <QWidget>

class CMainFrame;
class CMaterialListBox;
class CMaterialObject;
class CTrellikDoc;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

inline constexpr int kMaterialGroupListId = 1646;
inline constexpr int kMaterialListBoxId = 184;
// The tiles of the box.
inline constexpr int kMaterialTileWidth = 64;
inline constexpr int kMaterialTileHeight = 76;

class CMView : public QWidget, public DocumentView
{
    Q_OBJECT

public:
    // Registers with the document (which must not be null and must outlive the pane) and makes
    // the two controls (OnCreate).
    explicit CMView(CTrellikDoc* document, QWidget* parent = nullptr);
    ~CMView() override;

    // Makes the controls. 0.
    int OnCreate();
    // The first time only: tiles of 64 x 76, the column "Material Grps." and the row "General".
    void OnInitialUpdate();
    // The group list keeps its width and takes the full height; the box fills the rest.
    void OnSize(int cx, int cy);
    // Shows the leaves of folder (null: the root) in the box and highlights its group row (none
    // when it has no row), so the row and the tiles always belong together; nothing when it is
    // shown already. 1.
    int ShowMaterialFolder(CMaterialObject* folder);
    void OnUpdate(DocumentView* sender, Hint hint, const HintObject& object) override;
    // A group row was selected (by the user or by the pane): its group is shown.
    void OnItemChangedGroupList();
    // The user chose a tile.
    void OnSelChangeMaterialList();
    // The user double-clicked a tile.
    void OnDblClkMaterialList();
    // A context menu at a screen point over a window: on the box only, a menu with a separator
    // and "Cancel" that does nothing. Returns the menu shown (it deletes itself when it closes),
    // or null.
    QMenu* OnContextMenu(QWidget* window, const QPoint& globalPoint);

    // [SECTION] Looking in
    QTreeWidget* GetGroupList() const { return m_groupList; }
    CMaterialListBox* GetMaterialList() const { return m_materialList; }
    CMaterialObject* GetCurrentGroup() const { return m_currentGroup; }
    // The folder of a group row (the root for "General").
    static CMaterialObject* FolderOfRow(const QTreeWidgetItem* row);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CMainFrame* ParentFrame() const;
    // Appends a group row for the folder ("(no name)" without a name; "General" for the root).
    QTreeWidgetItem* AddGroupRow(CMaterialObject* folder, bool isRoot);
    // Highlights the folder's group row, or no row when it has none, without showing anything.
    void HighlightGroupRow(const CMaterialObject* folder);

    int m_initialised = 0;
    QTreeWidget* m_groupList = nullptr;
    CMaterialListBox* m_materialList = nullptr;
    CMaterialObject* m_currentGroup = nullptr;
    // Ours.
    CTrellikDoc* m_document;
};
