// DataPageModel: the data page without its window. It shows the game record of one scene object
// as a tree (the record, its sub-records, lists and list entries) and lists the plain members of
// the chosen tree item as rows of a member list; it opens one member editor at a time and takes
// its value back, and adds and removes list entries. The window (CDataPage) mirrors the tree, the
// rows, the one tab, the three buttons and the page's title from here after every call it makes,
// and hands its notifications in through the same calls.
//
// Invariants:
// - Every tree item carries a DataTreeItem; the tree's lists and entries are in step with the
//   records' lists (Add, Add multiple and Remove change both together).
// - At most one editor is open. The edited record, member and type describe its member; they are
//   cleared when the editor's value has been taken back or the editor is let go.
// - Nothing here reads a record that may have been freed: whenever the shown object's record is
//   no longer the shown root record, or the object has left the scene, the editor is let go
//   without applying and the page shows the object's record anew (or nothing). Commands that
//   replace a record must send the "record changed" hint (OnRecordChanged).
// - An applied edit, an added and a removed entry are reported to the host (RecordModified).
#pragma once

#include "app/gamedata/DataItemEditor.h"
#include "app/gamedata/DataPageHost.h"
#include "app/gamedata/DataTree.h"
#include "app/gamedata/MultipleListElementAddValues.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CDataObject;

// The page's eleven images, by their index in its image list.
enum DataPageIcon : int {
    kIconList = 0,
    kIconListEntry,
    kIconSubsection,
    kIconVector3,
    kIconFlags,
    kIconSwitch,
    kIconNothing,
    kIconInteger,
    kIconFloat,
    kIconPercentage,
    kIconVertice,
    kDataPageIconCount,
};
// Their resource names, in index order ("IDI_LIST" ... "IDI_VERTICE").
extern const char* const kDataPageIconNames[kDataPageIconCount];

// One row of the member list: the member's name, its icon and value text, and the record that
// owns it (null for the "(empty list)" row).
struct DataMemberRow
{
    std::string text;
    int image = kIconNothing;
    CDataObject* record = nullptr;
    std::string value;
};

struct DataPageButtons
{
    bool add = false;
    bool addMultiple = false;
    bool remove = false;
};

// Where the page's controls go for a client area of cx by cy (DataPageModel::Layout).
struct DataPageRect
{
    int x = 0, y = 0, width = 0, height = 0;
};
struct DataPageLayout
{
    DataPageRect tree, add, addMultiple, remove, tab, list;
};

// The value text of the "(empty list)" row and of a member that shows nothing.
inline constexpr const char* kEmptyListText = "(empty list)";
inline constexpr const char* kNothingText = "(nothing)";

class DataPageModel
{
public:
    explicit DataPageModel(DataPageHost& host);
    // Closes an open editor without applying it.
    ~DataPageModel();
    DataPageModel(const DataPageModel&) = delete;
    DataPageModel& operator=(const DataPageModel&) = delete;

    // [SECTION] Hints
    // A selection changed; selected: the one selected object, or a handle of nothing when not
    // exactly one object is selected. The record of the selected object is shown when the object
    // carries one itself and its data owner is not the shown object; otherwise the page keeps what
    // it shows.
    void OnSelectionChanged(DataPageObject selected);
    // The record of object changed or was replaced: shown anew when object is the shown object.
    void OnRecordChanged(DataPageObject object);
    // Checks the shown object: forgotten when it has left the scene, shown anew when its record
    // is no longer the shown one. The window calls it on every hint that may have changed either.
    void Revalidate();

    // [SECTION] Showing
    // Shows a record (null: nothing) in the tree and the list; closes an open editor first.
    void ShowRecord(CDataObject* record);
    // Adds the record's sub-records and lists below parent, recursively. 1; 0 for a null argument.
    int BuildRecordTree(CDataObject* record, DataTreeNode* parent);
    // Makes the item current: its tab, its rows and the buttons.
    void SelectTreeItem(DataTreeNode* item);
    // The rows of the record's plain members (no sub-records, no lists); null empties the list.
    int FillMemberList(CDataObject* record);
    // The rows for a selected list: one "(empty list)" row when it has no entries, else none.
    void ShowListSummary(CDataObject* owner, const std::string& listName);
    // The value text of one member; "(nothing)" when it would be empty or the member is unknown.
    static std::string FormatMemberValue(const std::string& member, CDataObject* record);
    static int GetMemberIcon(uint32_t type);
    // 1 and the entry's label: the value of its first labelled member when that is a text kind
    // and not empty; else 0.
    static int GetEntryLabel(CDataObject* entry, std::string* label);
    // Frees the item data of item and its descendants; with deleteItem, removes item and its
    // subtree from the tree. 1; 0 for null.
    int DeleteTreeItem(DataTreeNode* item, bool deleteItem);
    // The tree's selection changed to item (null is ignored): closes the editor, selects.
    void OnSelchangedTree(DataTreeNode* item);
    // The tab selection or a member list item changed, or the page was clicked: closes the
    // editor.
    void OnSelchangeTab() { CloseEditor(kCloseAll); }
    void OnItemchangedList() { CloseEditor(kCloseAll); }
    void OnLButtonDown() { CloseEditor(kCloseAll); }

    // Where the controls go for a client area of cx by cy (heights never below 0). The three
    // buttons (Add, Add multiple, Remove) share the width in thirds; a button whose text needs more
    // than its share (buttonMinimums, in that order) gets what it needs and the others share the
    // rest, none below its own minimum (they then run past cx when the page is too narrow).
    static DataPageLayout Layout(int cx, int cy, int buttonHeight, int tabHeight,
                                 const std::array<int, 3>& buttonMinimums = {});

    // [SECTION] Editing
    // Opens the editor of the member on the row (the double click). Closes an open editor
    // first. True when an editor opened.
    bool OpenEditorForRow(int row);
    // Applies, destroys, disposes of and forgets the open editor as mask says.
    void CloseEditor(uint32_t mask);
    // An editor's call-back (see DataItemEditor.h); ignored for an editor that is not the open one.
    void EditorDone(DataItemEditor* editor, uint32_t mask);
    // The editor was destroyed by others (its window went): forgets it without calling it.
    void EditorGone(DataItemEditor* editor);
    // Adds one entry to the selected list and selects it.
    void OnAdd();
    // Adds entries as the dialog's values ask: `count` entries, or one per child identifier of
    // the shown object (its actor-name label set to it). None is selected.
    void OnAddMultiple(const MultipleListElementAddValues& values);
    // Removes the selected entry and selects its next sibling, else the previous, else the list.
    void OnRemove();

    // [SECTION] State
    DataPageObject ShownObject() const { return m_shownObject; }
    CDataObject* RootRecord() const { return m_rootRecord; }
    DataTree& Tree() { return m_tree; }
    const DataTree& Tree() const { return m_tree; }
    DataTreeNode* CurrentTreeItem() const { return m_currentTreeItem; }
    CDataObject* ListRecord() const { return m_listRecord; }
    const std::vector<DataMemberRow>& Rows() const { return m_rows; }
    // Raised whenever the rows are refilled (not when one value text changes).
    uint64_t RowsVersion() const { return m_rowsVersion; }
    const std::vector<std::string>& Tabs() const { return m_tabs; }
    const DataPageButtons& Buttons() const { return m_buttons; }
    const std::string& WindowText() const { return m_windowText; }
    CDataObject* ListOwner() const { return m_listOwner; }
    const std::string& ListName() const { return m_listName; }
    int EntryIndex() const { return m_entryIndex; }
    DataTreeNode* ListTreeItem() const { return m_listTreeItem; }
    DataItemEditor* OpenEditor() const { return m_editor; }
    DataEditorKind OpenEditorKind() const { return m_editor ? m_editorKind : DataEditorKind::None; }
    CDataObject* EditedRecord() const { return m_editedRecord; }
    const std::string& EditedMember() const { return m_editedMember; }
    uint32_t EditedType() const { return m_editedType; }

private:
    void Forget();
    DataTreeNode* AddEntryItem(CDataObject* entry, int index);
    void ApplyEditorValue();
    void ClearEdited();
    int FindRow(const std::string& member) const;

    DataPageHost& m_host;
    DataPageObject m_shownObject;
    CDataObject* m_rootRecord = nullptr;
    DataTree m_tree;
    DataTreeNode* m_currentTreeItem = nullptr;
    CDataObject* m_listRecord = nullptr;
    std::vector<DataMemberRow> m_rows;
    uint64_t m_rowsVersion = 0;
    std::vector<std::string> m_tabs;
    DataPageButtons m_buttons;
    std::string m_windowText;
    // The list of the selected list item or entry.
    CDataObject* m_listOwner = nullptr;
    std::string m_listName;
    int m_entryIndex = -1;
    DataTreeNode* m_listTreeItem = nullptr;
    // The open editor and the member it edits.
    DataItemEditor* m_editor = nullptr;
    DataEditorKind m_editorKind = DataEditorKind::None;
    DataEditorValue m_handed; // the value the editor was given
    CDataObject* m_editedRecord = nullptr;
    std::string m_editedMember;
    uint32_t m_editedType = 0;
    bool m_closing = false; // inside CloseEditor
};
