// COverviewPage: the "Overview" tab of the project pane. It shows the document's world objects as a
// tree under one root item "Objects" (each item's data is its CWorldObject, which remembers the
// item), and under the tree a small list of the selected object's auxiliary actors: its internal
// child actors other than the editor's highlights (type bit 0x1000 clear).
//
// The user selects an object by clicking its item (the render engine's object selection becomes
// that object, highlighted; Hint::SelectionChanged and Hint::Redraw), aims the viewport cameras at
// it by double-clicking (Hint::AimCameras), locks or unlocks it (with its descendants) from the
// item's context menu, re-parents it by dragging its item onto another (onto "Objects" or empty
// space: to the top level), and selects an auxiliary actor by clicking its row (Hint::Redraw).
//
// The tree follows the document's hints: Hint::HierarchyRebuilt builds it whole (images without the
// lock state), Hint::WorldObjectAdded adds an object with its descendants, Hint::WorldObjectRemoved
// removes one, Hint::ObjectChanged and Hint::GameDataChanged refresh an object's text and image;
// Hint::WorldObjectAdded, Hint::ObjectChanged and Hint::GameDataChanged also refill the auxiliary
// list for that object. Every change runs with the tree's updates off. Locking refreshes only the
// locked object's own image: the descendants' items keep theirs until they are next refreshed.
// Selections the page makes while it applies a hint are not the user's and send nothing.
//
// Pointers the page keeps are checked against the document before use: items it deleted are never
// read again, an object the document no longer holds empties the auxiliary list, and a row whose
// actor is no longer under the listed object's actor is not selected.
#pragma once

#include "app/document/DocumentView.h"
#include "app/document/WorldObject.h"

#include <QIcon>
#include <QPoint>
#include <QWidget>

#include <unordered_set>
#include <vector>

class CBastardDragableTreeCtrl;
class CProjectView;
class CTrellikDoc;
class CWorldObject;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// Commands of the context menu.
inline constexpr int kCmdLockObject = 281;
inline constexpr int kCmdUnlockObject = 282;
// The page's controls.
inline constexpr int kOverviewPageTemplate = 398;
inline constexpr int kOverviewTreeId = 1665;
inline constexpr int kAuxiliaryListId = 1846;
// Below this page height the auxiliary list gets no room; at or above it the list's height.
inline constexpr int kAuxiliaryListMinimumPage = 100;
inline constexpr int kAuxiliaryListHeight = 40;

class COverviewPage : public QWidget
{
    Q_OBJECT

public:
    // view: the owning project pane (must not be null); the document is the view's.
    COverviewPage(CProjectView* view, QWidget* parent = nullptr);
    ~COverviewPage() override;

    // Builds the images, the root item "Objects" (expanded) and the list's column "Name" (160
    // pixels). Hints before it are dropped. True.
    bool OnInitDialog();
    // Tree (0, 0, cx, cy - 40) over the list (0, cy - 40, cx, 40) for cy >= 100; else the tree
    // fills the page and the list is (0, cy, cx, 0).
    void OnSize(int cx, int cy);
    void OnUpdate(DocumentView* sender, Hint hint, const HintObject& object);

    // A drag ended: the dragged object goes under the target's object (nothing onto itself or
    // one of its descendants), or under the root when the target gives none; nothing when the
    // dragged item gives no object. 0.
    int OnDropItem(QTreeWidgetItem* dragged, QTreeWidgetItem* target);
    // The context menu's commands on the context-menu object: it and its descendants (un)locked,
    // only its own item's image refreshed.
    void OnLock();
    void OnUnlock();
    // A right click at a point of the tree's viewport: the object hit becomes the context-menu
    // object and, when there is one, the menu ("Lock" or "Unlock", a separator, "Cancel") pops up
    // at the point. Returns the menu shown (it deletes itself when it closes), or null.
    QMenu* OnContextMenu(const QPoint& point);
    // The tree's selection moved to item (Algorithms of selecting, see the header).
    void OnSelChanged(QTreeWidgetItem* item);
    // A double click: Hint::AimCameras when the selected item is an object's.
    void OnDblClk();
    // A row of the auxiliary list was selected.
    void OnAuxiliaryRowSelected(QTreeWidgetItem* row);

    // [SECTION] Looking in
    CBastardDragableTreeCtrl* GetTree() const { return m_tree; }
    QTreeWidget* GetAuxiliaryList() const { return m_list; }
    QTreeWidgetItem* GetRootItem() const { return m_rootItem; }
    // The object of an item (null for the root, for none and once that very object has gone).
    static CWorldObject* ObjectOfItem(const QTreeWidgetItem* item);
    // The image index an item shows, -1 for none.
    static int GetItemImage(const QTreeWidgetItem* item);
    // The four image indices (-1 until the page is initialised).
    int GetPlainImage() const { return m_plainImage; }
    int GetDataImage() const { return m_dataImage; }
    int GetLockedImage() const { return m_lockedImage; }
    int GetLockedDataImage() const { return m_lockedDataImage; }
    // The image of an object: data or plain, locked or not (withLock false: never locked).
    int ImageOf(const CWorldObject* object, bool withLock) const;
    CWorldObject* GetListObject() const { return m_listObject.Get(); }
    CWorldObject* GetContextObject() const { return m_contextObject.Get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // An item for the object last under parent, stored in the object.
    QTreeWidgetItem* InsertObjectItem(QTreeWidgetItem* parent, CWorldObject* object, int image);
    void AddDescendants(CWorldObject* object, QTreeWidgetItem* item);
    // The object's item when it is one of the tree's, else null.
    QTreeWidgetItem* LiveItemOf(const CWorldObject* object) const;
    void SetItemImage(QTreeWidgetItem* item, int image);
    // Deletes the item and its sub-items.
    void DeleteItem(QTreeWidgetItem* item);
    void ForgetItems(QTreeWidgetItem* item);
    void FillAuxiliaryList(CWorldObject* object);
    // Makes the item name the object (which exists now) by identity.
    static void SetItemObject(QTreeWidgetItem* item, CWorldObject* object);
    void SetLockOfContextObject(int locked);

    CProjectView* m_view;
    CTrellikDoc* m_document;
    QTreeWidgetItem* m_rootItem = nullptr;
    std::vector<QIcon> m_images;
    int m_plainImage = -1;
    int m_dataImage = -1;
    int m_lockedImage = -1;
    int m_lockedDataImage = -1;
    // Kept by identity across the events between a choice and its use.
    WorldObjectRef m_listObject;
    WorldObjectRef m_contextObject;
    QTreeWidget* m_list = nullptr;
    CBastardDragableTreeCtrl* m_tree = nullptr;
    // Ours: whether the page is initialised, whether a hint is being applied, the object items.
    bool m_initialised = false;
    int m_applyingHint = 0;
    std::unordered_set<const QTreeWidgetItem*> m_items;
};
