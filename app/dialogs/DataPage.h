// CDataPage: the "Data" tab of the project pane. It shows the game record of the selected scene
// object as a tree (control 1761) above three buttons "Add" (1781), "Add multiple" (1840) and
// "Remove" (1782), one tab naming the chosen item (1858) and the member list (CDataListCtrl,
// 1769); a double click on a member opens its editor beside the row.
//
// What the page shows and does is DataPageModel's; this class is its window. Every handler hands
// the notification to the model, then brings the controls in step with it (Sync). The page is the
// model's host: it answers its questions about the document's world objects, makes the member
// editors (through the editor maker) and marks the document modified when a record changed.
//
// Hosting it: construct it with the document and the widget that holds it, and hand it every
// document hint through OnUpdate (it does not register itself with the document). It acts on
// Hint::SelectionChanged and Hint::DataRecordChanged, and checks the shown object on
// Hint::WorldObjectRemoved, Hint::ObjectChanged, Hint::GameDataChanged and Hint::HierarchyRebuilt.
#pragma once

#include "app/document/DocumentView.h"
#include "app/gamedata/DataPageModel.h"

#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <unordered_map>

class CDataListCtrl;
class CTrellikDoc;
class CWorldObject;
class DataItemWidget;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

// The page and its controls by id (their object names).
enum DataPageControl : int {
    kDataPageTemplate = 498,
    kDataPageTree = 1761,
    kDataPageAdd = 1781,
    kDataPageAddMultiple = 1840,
    kDataPageRemove = 1782,
    kDataPageTab = 1858,
    kDataPageList = 1769,
};

class CDataPage : public QWidget, public DocumentView, public DataPageHost
{
    Q_OBJECT

public:
    // Makes the editor of request.kind for the page, or null when there is none; the page puts
    // request.value into it and shows it.
    using EditorMaker = std::function<DataItemWidget*(const DataEditorRequest&, CDataPage&)>;

    CDataPage(CTrellikDoc& document, QWidget* parent = nullptr);
    // Closes an open editor without applying it.
    ~CDataPage() override;

    // [SECTION] Hints
    void OnUpdate(DocumentView* sender, Hint hint, const HintObject& object) override;

    // [SECTION] Showing (each forwards to the model, then brings the controls in step)
    void ShowRecord(CDataObject* record);
    int BuildRecordTree(CDataObject* record, DataTreeNode* parent);
    void SelectTreeItem(DataTreeNode* item);
    int FillMemberList(CDataObject* record);
    void ShowListSummary(CDataObject* owner, const std::string& listName);
    static std::string FormatMemberValue(const std::string& member, CDataObject* record)
    {
        return DataPageModel::FormatMemberValue(member, record);
    }
    static int GetMemberIcon(uint32_t type) { return DataPageModel::GetMemberIcon(type); }
    static int GetEntryLabel(CDataObject* entry, std::string* label)
    {
        return DataPageModel::GetEntryLabel(entry, label);
    }
    int DeleteTreeItem(DataTreeNode* item, bool deleteItem);

    // [SECTION] Editing
    void CloseEditor(uint32_t mask);
    // A member editor's call-back (see DataItemEditor.h).
    void EditorDone(DataItemEditor* editor, uint32_t mask);
    // An editor being destroyed (DataItemWidget's destructor): forgotten if it is the open one.
    void EditorDestroyed(DataItemEditor* editor);
    // The editor maker in force; by default the page's own, which makes the nine member editors
    // (an empty maker puts it back).
    void SetEditorMaker(EditorMaker maker);
    // Where an editor opens, in member-list client coordinates: the top-right corner of the
    // double-clicked row's label.
    QPoint EditorPosition() const { return m_editorPosition; }

    // [SECTION] Handlers (the controls call them; tests may too)
    void OnSize(int cx, int cy);
    void OnSelchangedTree(QTreeWidgetItem* item);
    void OnSelchangeTab();
    // A double click at pos (member-list viewport coordinates).
    void OnDblclkList(const QPoint& pos);
    void OnItemchangedList();
    // Names in the member list are never edited in place.
    int OnBeginlabeleditList() { return 1; }
    void OnAdd();
    void OnAddMultiple();
    void OnRemove();
    void OnMove();

    // [SECTION] Parts, for the pane and tests
    DataPageModel& Model() { return m_model; }
    CTrellikDoc& Document() { return m_document; }
    QTreeWidget* RecordTree() const { return m_tree; }
    CDataListCtrl* MemberList() const { return m_list; }
    QTabBar* TabControl() const { return m_tab; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* AddMultipleButton() const { return m_addMultiple; }
    QPushButton* RemoveButton() const { return m_remove; }
    // The tree item that mirrors the node, or null.
    QTreeWidgetItem* ItemOf(const DataTreeNode* node) const;
    // The image list: one icon per DataPageIcon (null icons when they could not be loaded).
    const QIcon& Icon(int index) const { return m_icons[index]; }

    // [SECTION] The model's host
    // The page's handle of a world object of the document's scene (its address and serial); a
    // handle of nothing for null or an object that is not in the scene.
    DataPageObject HandleOf(const CWorldObject* object) const;
    // The very world object the handle names while it is in the scene, else null.
    CWorldObject* ObjectOf(DataPageObject object);
    bool ObjectExists(DataPageObject object) override;
    CDataObject* RecordOf(DataPageObject object) override;
    DataPageObject DataOwnerOf(DataPageObject object) override;
    std::vector<std::string> ChildIdentifiers(DataPageObject object, bool includeSelf) override;
    DataItemEditor* CreateEditor(const DataEditorRequest& request) override;
    void RecordModified() override;

    // No narrower than the three buttons side by side with their texts whole.
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnInitDialog();
    // Brings the tree, the rows, the tab, the buttons and the title in step with the model.
    void Sync();
    void SyncTree();
    void SyncChildren(QTreeWidgetItem* parent,
                      const std::vector<std::unique_ptr<DataTreeNode>>& nodes);
    void SyncRows();
    // Both member-list columns at least half the list's client width; the names' column wide
    // enough for every name, and the values' for every value that needs no more than half.
    void FitColumns();
    QWidget* OpenEditorWidget() const;
    // The editor position in the editor's parent's coordinates.
    QPoint EditorPlacement() const;
    void PlaceEditor();
    void WatchAncestors();

    CTrellikDoc& m_document;
    DataPageModel m_model;
    EditorMaker m_editorMaker;
    QPoint m_editorPosition;
    int m_buttonHeight = 0;
    int m_tabHeight = 0;
    QIcon m_icons[kDataPageIconCount];

    QTreeWidget* m_tree = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_addMultiple = nullptr;
    QPushButton* m_remove = nullptr;
    QTabBar* m_tab = nullptr;
    CDataListCtrl* m_list = nullptr;

    uint64_t m_syncedTreeVersion = ~uint64_t(0);
    uint64_t m_syncedRowsVersion = ~uint64_t(0);
    std::unordered_map<uint64_t, QTreeWidgetItem*> m_items; // node id -> tree item
    bool m_syncing = false;
    std::vector<QPointer<QObject>> m_watched;        // ancestors whose moves move the editor
    std::vector<QPointer<DataItemWidget>> m_editors; // made by the page and not yet deleted
};
