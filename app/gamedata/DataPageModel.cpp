// DataPageModel: the data page's logic (see the header).
#include "app/gamedata/DataPageModel.h"

#include "app/gamedata/DataArray.h"
#include "app/gamedata/DataFile.h"
#include "app/gamedata/DataObject.h"
#include "app/gamedata/FlagOptions.h"
#include "platform/MessageBox.h"
#include "platform/Numbers.h"
#include "platform/Ui.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

// The page's icon names by position, kDataPageIconCount of them.
const char* const kDataPageIconNames[kDataPageIconCount] = {
    "IDI_LIST",    "IDI_LIST_ENTRY", "IDI_SUBSECTION", "IDI_VECTOR3",    "IDI_FLAGS",  "IDI_SWITCH",
    "IDI_NOTHING", "IDI_INTEGER",    "IDI_FLOAT",      "IDI_PERCENTAGE", "IDI_VERTICE"};

namespace {

// [SECTION] Texts
constexpr const char* kInvalidData = "You entered invalid data.\nPlease try again.";
// Shown when IsStorableText refuses an edited text; the member then keeps its old value.
constexpr const char* kTextNotStorable =
    "This text cannot be kept in the data file: it may not hold \"//\" or a line break, nor "
    "begin or end with a blank.\nPlease try again.";
constexpr const char* kEditCaption = platform::kCaptionErrorDot;
// Single add (OnAdd): shown when CreateListEntry gives no entry.
constexpr const char* kAddFailed = "Failed to create new list entry.";
// Add-multiple (OnAddMultiple): shown once, at the first entry that cannot be made; the entries
// added before it stay.
constexpr const char* kAddMultipleFailed = "Could not create new list entry.\nOut of memory?";
constexpr const char* kRemoveFailed = "Failed to remove list entry.";
constexpr const char* kListCaption = platform::kCaptionErrorBang;
// m_windowText is this prefix followed by the shown root record's name.
constexpr const char* kWindowTextPrefix = "Data Editor - ";

// The message box is modal and can run while CloseEditor is applying, which is why CloseEditor
// guards itself with m_closing.
void Tell(const char* text, const char* caption)
{
    platform::Ui().messageBox->Show(text, caption, platform::kMbOkInformation);
}

// [SECTION] Values

std::string FloatText(float value)
{
    // Three decimals, so 1.23456f gives "1.235". ApplyEditorValue compares array rows against this
    // exact text, so rows must be made with this same function.
    return platform::FormatC("%.3f", double(value));
}

// The text's first number as "%f" reads it; false when there is none or it is not finite.
bool ReadFloat(const std::string& text, float* value)
{
    float read = 0.0f;
    // A text such as "nan" scans but is refused by isfinite. Trailing text after the number is
    // ignored.
    if (platform::SscanfC(text.c_str(), "%f", &read) != 1 || !std::isfinite(read))
        return false;
    *value = read;
    return true;
}

// The text's first integer as "%i" reads it ("0x10" sixteen, "010" eight); false when there is
// none or it does not fit 32 bits.
bool ReadInteger(const std::string& text, int* value)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // errno is reset so that ERANGE can only come from this strtol call.
    errno = 0;
    const long read = platform::StrtolC(start, &end, 0);
    // The explicit int range test matters where long is wider than int. "3000000000" fits a 64-bit
    // long but exceeds INT_MAX, so it is refused. "12abc" reads as 12.
    if (end == start || errno == ERANGE || read < INT_MIN || read > INT_MAX)
        return false;
    *value = static_cast<int>(read);
    return true;
}

// Whether the data file gives the text back as it is; an empty text is taken too (the records
// write it as "none").
bool IsStorableText(const std::string& text)
{
    // The empty text short-circuits, so TextReadsBack is never asked about it.
    return text.empty() || CDataFile::TextReadsBack(text);
}

// Picks the editor for a member's type code. ApplyEditorValue calls it again to check that the
// open editor still matches the edited member's type.
DataEditorKind EditorKindFor(uint32_t type)
{
    const uint32_t kind = DataKind(type);
    if (IsArrayType(type))
        return kind == kKindFloat ? DataEditorKind::Array : DataEditorKind::None;
    switch (kind) {
    // Float and integer share the text editor with plain texts; ApplyEditorValue parses the text
    // back by kind.
    case kKindFloat:
    case kKindInteger:
    case kKindText:
    case kKindFileName:
        return DataEditorKind::String;
    case kKindFlags:
        return DataEditorKind::Flags;
    case kKindFloatPair:
        return DataEditorKind::Vector2;
    case kKindVector:
        return DataEditorKind::Vector3;
    case kKindMatrix:
        return DataEditorKind::Matrix34;
    case kKindPixelmapName:
    case kKindMaterialName:
        return DataEditorKind::Material;
    case kKindModelName:
    case kKindActorName:
        return DataEditorKind::Actor;
    case kKindSwitch:
        return DataEditorKind::Switch;
    default:
        return DataEditorKind::None;
    }
}

// Number of floats in one value of the fixed-size float kinds. 12, for a matrix, is the largest,
// which is why FormatMemberValue reads into a 12-float buffer.
int FloatCount(uint32_t kind)
{
    switch (kind) {
    case kKindFloatPair:
        return 2;
    case kKindVector:
        return 3;
    case kKindFloatQuad:
        return 4;
    case kKindMatrix:
        return 12;
    default:
        return 0;
    }
}

// Clears a flag for the length of a scope.
class ScopedFlag
{
public:
    // Sets the flag on construction and clears it on destruction, so every early return in the
    // scope clears it too.
    explicit ScopedFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~ScopedFlag() { m_flag = false; }

private:
    bool& m_flag;
};

} // namespace

// Keeps the host by reference, so the host must outlive the model.
DataPageModel::DataPageModel(DataPageHost& host) : m_host(host) {}

DataPageModel::~DataPageModel()
{
    // The destructor closes without kCloseApply: a pending edit is discarded, not written into a
    // record that may already be gone.
    CloseEditor(kCloseDestroy | kCloseDelete | kCloseForget);
}

// [SECTION] Hints

void DataPageModel::OnSelectionChanged(DataPageObject selected)
{
    // Revalidate comes first, so a shown record that was freed is dropped before the comparison
    // below.
    Revalidate();
    if (!m_host.ObjectExists(selected))
        return;
    // The selection's record owner is the one already shown (the object itself or a record-less
    // descendant of it): the tree, expansion and open editor stay as they are.
    if (m_host.DataOwnerOf(selected) == m_shownObject)
        return;
    // RecordOf, not DataOwnerOf: a newly selected object without a record of its own leaves the
    // page unchanged, even when an ancestor of it carries one.
    CDataObject* record = m_host.RecordOf(selected);
    if (record == nullptr)
        return;
    m_shownObject = selected;
    ShowRecord(record);
}

void DataPageModel::OnRecordChanged(DataPageObject object)
{
    // A change to some other object, or a handle of nothing, only needs the shown object
    // re-checked.
    if (!object.IsSet() || object != m_shownObject || !m_host.ObjectExists(object)) {
        Revalidate();
        return;
    }
    // The record may be a new one at the old one's address: never apply into it.
    CloseEditor(kCloseDestroy | kCloseDelete | kCloseForget);
    // RecordOf can give null here, which empties the page but keeps m_shownObject, so a later
    // change to that object can show its record again.
    ShowRecord(m_host.RecordOf(object));
}

void DataPageModel::Revalidate()
{
    if (!m_shownObject.IsSet())
        return;
    if (!m_host.ObjectExists(m_shownObject)) {
        Forget();
        return;
    }
    CDataObject* record = m_host.RecordOf(m_shownObject);
    // A different record pointer for the same object means the tree and rows point into freed
    // memory and are rebuilt.
    if (record != m_rootRecord) {
        // The shown record was replaced and freed: nothing of it may be read any more.
        CloseEditor(kCloseDestroy | kCloseDelete | kCloseForget);
        ShowRecord(record);
    }
}

// Drops the shown object: the editor is disposed without applying, the handle is cleared and the
// page emptied.
void DataPageModel::Forget()
{
    CloseEditor(kCloseDestroy | kCloseDelete | kCloseForget);
    m_shownObject = DataPageObject();
    ShowRecord(nullptr);
}

// [SECTION] Showing

void DataPageModel::ShowRecord(CDataObject* record)
{
    // Callers that know the record is gone close first without kCloseApply. That leaves nothing
    // for this close to apply, so it cannot write into a freed record.
    CloseEditor(kCloseAll);
    m_rootRecord = record;
    // A null record resets every piece of page state. m_rowsVersion is bumped so a row index taken
    // earlier is no longer trusted.
    if (record == nullptr) {
        m_tree.DeleteAllItems();
        m_currentTreeItem = nullptr;
        m_listTreeItem = nullptr;
        m_listOwner = nullptr;
        m_listName.clear();
        m_entryIndex = -1;
        m_tabs.clear();
        m_rows.clear();
        ++m_rowsVersion;
        m_listRecord = nullptr;
        m_buttons = DataPageButtons{};
        return;
    }
    // Temporary: SelectTreeItem(root) below sets the buttons again by item kind. A record item
    // turns them all off.
    m_buttons = DataPageButtons{true, true, true};
    // Removes the whole old tree. DeleteTreeItem also clears m_currentTreeItem and m_listTreeItem
    // when they lie inside it.
    if (DataTreeNode* root = m_tree.GetRootItem())
        DeleteTreeItem(root, true);
    m_windowText = kWindowTextPrefix + record->GetName();
    auto data = std::make_unique<DataTreeItem>();
    data->kind = kDataTreeRecord;
    data->record = record;
    DataTreeNode* root =
        m_tree.InsertItem(record->GetName(), kIconList, kIconList, nullptr, std::move(data));
    BuildRecordTree(record, root);
    m_tree.Expand(root, true);
    SelectTreeItem(root);
}

// Only sub-records and lists become tree items, recursively; plain members appear as rows through
// FillMemberList. Recursion always enters a different record (a sub-record or an entry), so each
// record's member iteration, which allows one at a time, is not disturbed.
int DataPageModel::BuildRecordTree(CDataObject* record, DataTreeNode* parent)
{
    if (record == nullptr || parent == nullptr)
        return 0;
    std::string key;
    uint32_t type = 0;
    record->RewindMembers();
    while (record->NextMember(key, &type)) {
        const uint32_t kind = DataKind(type);
        if (kind == kKindSubRecord) {
            CDataObject* sub = nullptr;
            record->GetMember(key, kMemberValue, &sub, nullptr, nullptr);
            // A sub-record member that holds no record gets no item.
            if (sub == nullptr)
                continue;
            auto data = std::make_unique<DataTreeItem>();
            data->kind = kDataTreeRecord;
            data->record = sub;
            data->parentRecord = record;
            DataTreeNode* item =
                m_tree.InsertItem(key, kIconSubsection, kIconSubsection, parent, std::move(data));
            BuildRecordTree(sub, item);
        } else if (kind == kKindList) {
            int count = 0;
            // A record without lists, or an unknown list key, leaves count at 0, so the list item
            // is made with no entries.
            record->CreateListEntry(ListOperation::Count, key, &count);
            auto data = std::make_unique<DataTreeItem>();
            data->kind = kDataTreeList;
            data->listName = key;
            // A list item carries the record that owns the list, not an entry; SelectTreeItem uses
            // it as m_listOwner.
            data->record = record;
            data->parentRecord = record;
            DataTreeNode* list =
                m_tree.InsertItem(key, kIconList, kIconList, parent, std::move(data));
            for (int i = 0; i < count; ++i) {
                // Get takes the index by pointer, so a copy is passed and the loop counter stays
                // untouched.
                int index = i;
                CDataObject* entry = record->CreateListEntry(ListOperation::Get, key, &index);
                if (entry == nullptr)
                    continue;
                std::string label;
                if (!GetEntryLabel(entry, &label))
                    label = platform::FormatC("%s entry", key.c_str());
                auto entryData = std::make_unique<DataTreeItem>();
                entryData->kind = kDataTreeEntry;
                entryData->listName = key;
                entryData->record = record;
                // The entry's position in the list. OnRemove passes it back to
                // CreateListEntry(Remove) and shifts it for later siblings.
                entryData->index = i;
                entryData->entry = entry;
                entryData->parentRecord = record;
                DataTreeNode* item = m_tree.InsertItem(label, kIconListEntry, kIconListEntry, list,
                                                       std::move(entryData));
                BuildRecordTree(entry, item);
            }
        }
    }
    return 1;
}

// Only the first current member carrying the kTypeLabel bit is considered. A non-text or array
// label, or an empty text, gives 0 so the caller uses the generic label.
int DataPageModel::GetEntryLabel(CDataObject* entry, std::string* label)
{
    if (entry == nullptr || label == nullptr)
        return 0;
    std::string key;
    uint32_t type = 0;
    entry->RewindMembers();
    while (entry->NextMember(key, &type)) {
        if ((type & kTypeLabel) == 0)
            continue;
        if (!IsTextKind(DataKind(type)) || IsArrayType(type))
            return 0;
        entry->GetMember(key, kMemberValue, label, nullptr, nullptr);
        return label->empty() ? 0 : 1;
    }
    return 0;
}

// Sets tab, buttons, list context and rows by item kind. m_currentTreeItem stays null for a list
// item; OnAddMultiple relies on that to know the list summary is on show.
void DataPageModel::SelectTreeItem(DataTreeNode* item)
{
    m_currentTreeItem = nullptr;
    if (item == nullptr || !item->data)
        return;
    const DataTreeItem& data = *item->data;
    m_tabs.clear();
    CDataObject* listed = nullptr;
    switch (data.kind) {
    case kDataTreeRecord:
        // A record item has no list context, so Add, Add multiple and Remove are all off.
        m_buttons = DataPageButtons{};
        m_listOwner = nullptr;
        m_listName.clear();
        m_entryIndex = -1;
        m_listTreeItem = nullptr;
        listed = data.record;
        break;
    case kDataTreeEntry:
        // An entry: all three buttons on. Add and Remove act on the list through the entry's
        // parent item, and Remove uses m_entryIndex.
        m_buttons = DataPageButtons{true, true, true};
        m_listOwner = data.record;
        m_listName = data.listName;
        m_entryIndex = data.index;
        m_listTreeItem = item->parent;
        listed = data.entry;
        break;
    case kDataTreeList:
        // A list item without an owner leaves the tabs cleared and everything else as it was.
        if (data.record == nullptr)
            return;
        m_tabs.push_back(item->text);
        ShowListSummary(data.record, item->text);
        // A list item allows adding but not removing. m_entryIndex 0 only serves to pass the
        // `m_entryIndex >= 0` guard in OnAdd and OnAddMultiple.
        m_buttons = DataPageButtons{true, true, false};
        m_listOwner = data.record;
        m_listName = data.listName;
        m_entryIndex = 0;
        m_listTreeItem = item;
        return;
    default:
        return;
    }
    m_tabs.push_back(item->text);
    m_currentTreeItem = item;
    FillMemberList(listed);
}

int DataPageModel::FillMemberList(CDataObject* record)
{
    // Bumping m_rowsVersion tells OpenEditorForRow that row indices taken before this refill name
    // other rows.
    m_rows.clear();
    ++m_rowsVersion;
    // m_listRecord tells ApplyEditorValue whose rows are on show. A null record gives an empty
    // list and still reports success.
    m_listRecord = record;
    if (record == nullptr)
        return 1;
    std::string key;
    uint32_t type = 0;
    record->RewindMembers();
    while (record->NextMember(key, &type)) {
        const uint32_t kind = DataKind(type);
        if (kind == kKindSubRecord || kind == kKindList)
            continue;
        DataMemberRow row;
        row.text = key;
        row.image = GetMemberIcon(type);
        row.record = record;
        row.value = FormatMemberValue(key, record);
        m_rows.push_back(std::move(row));
    }
    return 1;
}

void DataPageModel::ShowListSummary(CDataObject* owner, const std::string& listName)
{
    m_rows.clear();
    ++m_rowsVersion;
    // With a summary on show no record's rows are listed, so ApplyEditorValue refreshes nothing.
    m_listRecord = nullptr;
    if (owner == nullptr || listName.empty())
        return;
    int count = 0;
    owner->CreateListEntry(ListOperation::Count, listName, &count);
    // Only an empty list gets a row, the empty-list notice; a list with entries shows no rows.
    if (count == 0) {
        DataMemberRow row;
        row.text = kEmptyListText;
        row.image = kIconNothing;
        m_rows.push_back(std::move(row));
    }
}

int DataPageModel::GetMemberIcon(uint32_t type)
{
    switch (DataKind(type)) {
    case kKindFloat:
        return kIconFloat;
    case kKindInteger:
        // Hints only change the icon of integers. Texts, lists and the other kinds get
        // kIconNothing.
        if (DataHint(type) == kHintPercentage)
            return kIconPercentage;
        if (DataHint(type) == kHintVertexIndex)
            return kIconVertice;
        return kIconInteger;
    case kKindFlags:
        return kIconFlags;
    case kKindVector:
        return kIconVector3;
    case kKindSwitch:
        return kIconSwitch;
    default:
        return kIconNothing;
    }
}

std::string DataPageModel::FormatMemberValue(const std::string& member, CDataObject* record)
{
    if (record == nullptr || member.empty())
        return kNothingText;
    uint32_t type = 0;
    // An unknown member shows the nothing text.
    if (!record->GetMember(member, kMemberType, nullptr, &type, nullptr))
        return kNothingText;
    const uint32_t kind = DataKind(type);
    std::string text;
    // Tested before the kind, since an array's kind is its element kind. Ints {1,2,3} give
    // "1,2,3"; floats {0.5,2} give "0.500,2.000". Other element kinds give an empty text, so the
    // nothing text shows.
    if (IsArrayType(type)) {
        DataArray* array = nullptr;
        record->GetMember(member, kMemberValue, &array, nullptr, nullptr);
        if (array != nullptr && array->elements != nullptr) {
            for (int i = 0; i < array->count; ++i) {
                if (kind == kKindInteger)
                    text += platform::FormatC(i == 0 ? "%i" : ",%i", array->Elements<int32_t>()[i]);
                else if (kind == kKindFloat)
                    text += platform::FormatC(i == 0 ? "%.3f" : ",%.3f",
                                              double(array->Elements<float>()[i]));
                else
                    break;
            }
        }
    } else if (kind == kKindFloat) {
        float value = 0.0f;
        record->GetMember(member, kMemberValue, &value, nullptr, nullptr);
        text = FloatText(value);
    } else if (kind == kKindInteger) {
        int value = 0;
        record->GetMember(member, kMemberValue, &value, nullptr, nullptr);
        text = platform::FormatC("%i", value);
    } else if (IsTextKind(kind) || kind == kKindSwitch) {
        record->GetMember(member, kMemberValue, &text, nullptr, nullptr);
    } else if (kind == kKindFlags) {
        uint32_t value = 0;
        std::string options;
        record->GetMember(member, kMemberValue | kMemberOptions, &value, nullptr, &options);
        // Turns the flag bits into names using the member's own option text (FlagOptions.h).
        text = FlagNames(options, value);
    } else if (const int count = FloatCount(kind); count > 0) {
        // Twelve floats fit the largest kind, a matrix. A vector (1,2,3) formats as "1.000, 2.000,
        // 3.000".
        float values[12] = {};
        record->GetMember(member, kMemberValue, values, nullptr, nullptr);
        for (int i = 0; i < count; ++i) {
            text += FloatText(values[i]);
            // A matrix ends every number with ", "; the others only separate them.
            if (kind == kKindMatrix || i + 1 < count)
                text += ", ";
        }
    }
    return text.empty() ? std::string(kNothingText) : text;
}

// The item's data and that of every descendant are dropped first; only then, with deleteItem, is
// the item itself removed.
int DataPageModel::DeleteTreeItem(DataTreeNode* item, bool deleteItem)
{
    if (item == nullptr)
        return 0;
    item->data.reset();
    for (const auto& child : item->children)
        DeleteTreeItem(child.get(), false);
    if (deleteItem) {
        // The page's pointers into the subtree are cleared before DeleteItem frees it, so they
        // never dangle.
        if (m_currentTreeItem != nullptr && DataTree::IsWithin(m_currentTreeItem, item))
            m_currentTreeItem = nullptr;
        if (m_listTreeItem != nullptr && DataTree::IsWithin(m_listTreeItem, item))
            m_listTreeItem = nullptr;
        m_tree.DeleteItem(item);
    }
    return 1;
}

void DataPageModel::OnSelchangedTree(DataTreeNode* item)
{
    if (item == nullptr)
        return;
    // Applying the open editor may rebuild part of the tree (a switch changed): find the item
    // again by its id; one that went with the rebuild leaves the current item chosen.
    const uint64_t id = item->id;
    // Closing applies the open editor, which may rebuild the current item's children and free the
    // item passed in, so only its id is used from here on.
    CloseEditor(kCloseAll);
    item = m_tree.FindById(id);
    if (item == nullptr)
        item = m_currentTreeItem;
    if (item == nullptr)
        return;
    m_tree.SetSelectedItem(item);
    SelectTreeItem(item);
}

DataPageLayout DataPageModel::Layout(int cx, int cy, int buttonHeight, int tabHeight,
                                     const std::array<int, 3>& buttonMinimums)
{
    // Top half: the tree, with the three buttons along its bottom. Bottom half: the tab strip over
    // the member list.
    const int half = cy / 2;
    const int third = cx / 3;
    // Equal thirds while every text fits in one; otherwise a button that needs more takes its
    // minimum and the rest is shared again among the others, until every share is enough.
    std::array<int, 3> widths = {third, third, third};
    std::array<bool, 3> atMinimum = {false, false, false};
    int left = cx;
    int sharing = 3;
    // Example: cx=300, minimums {150,60,60}. The first pass has share 100, so button 0 takes 150,
    // left becomes 150 and sharing 2. The next pass has share 75 and changes nothing. Result:
    // {150,75,75}. When every minimum exceeds its share, sharing reaches 0 and each button keeps
    // its minimum, even past cx.
    for (bool changed = true; changed && sharing > 0;) {
        changed = false;
        const int share = left / sharing;
        for (size_t i = 0; i < widths.size(); i++)
            if (!atMinimum[i] && buttonMinimums[i] > share) {
                widths[i] = buttonMinimums[i];
                atMinimum[i] = true;
                left -= buttonMinimums[i];
                sharing--;
                changed = true;
            }
    }
    // With no button at its minimum the thirds stand: cx=301 gives 100 each and leaves one pixel
    // unused.
    if (sharing < 3)
        for (size_t i = 0; i < widths.size(); i++)
            if (!atMinimum[i])
                widths[i] = std::max(0, left / sharing);
    DataPageLayout layout;
    layout.tree = {0, 0, cx, std::max(0, half - buttonHeight)};
    layout.add = {0, half - buttonHeight, widths[0], buttonHeight};
    layout.addMultiple = {widths[0], half - buttonHeight, widths[1], buttonHeight};
    layout.remove = {widths[0] + widths[1], half - buttonHeight, widths[2], buttonHeight};
    layout.tab = {0, half, cx, tabHeight};
    // Heights are clamped at 0 for small windows. With an odd cy the last pixel row is left over.
    layout.list = {0, half + tabHeight, cx, std::max(0, half - tabHeight)};
    return layout;
}

// [SECTION] Editing

bool DataPageModel::OpenEditorForRow(int row)
{
    // The version is taken before closing, because closing with kCloseAll may apply a switch
    // change that refills the rows.
    const uint64_t rowsVersion = m_rowsVersion;
    CloseEditor(kCloseAll);
    // Closing may have refilled the rows (a switch changed); the row then names something else.
    if (m_rowsVersion != rowsVersion || row < 0 || size_t(row) >= m_rows.size())
        return false;
    // The row is copied, not referenced, so a later change to m_rows cannot leave it dangling.
    const DataMemberRow chosen = m_rows[size_t(row)];
    CDataObject* record = chosen.record;
    if (record == nullptr)
        return false;
    uint32_t type = 0;
    if (!record->GetMember(chosen.text, kMemberType, nullptr, &type, nullptr))
        return false;
    // CloseEditor applies only when record, member and type are all set, so these three name the
    // edit target until it closes.
    m_editedRecord = record;
    m_editedMember = chosen.text;
    m_editedType = type;

    DataEditorRequest request;
    request.kind = EditorKindFor(type);
    request.type = type;
    const uint32_t kind = DataKind(type);
    DataEditorValue& value = request.value;
    switch (request.kind) {
    case DataEditorKind::Array: {
        record->GetMember(chosen.text, kMemberValue, &request.array, nullptr, nullptr);
        if (request.array != nullptr)
            for (int i = 0; i < request.array->count; ++i)
                value.rows.push_back(FloatText(request.array->Elements<float>()[i]));
        break;
    }
    case DataEditorKind::String:
        if (kind == kKindFloat) {
            float f = 0.0f;
            record->GetMember(chosen.text, kMemberValue, &f, nullptr, nullptr);
            value.text = FloatText(f);
        } else if (kind == kKindInteger) {
            int i = 0;
            record->GetMember(chosen.text, kMemberValue, &i, nullptr, nullptr);
            value.text = platform::FormatC("%i", i);
        } else {
            record->GetMember(chosen.text, kMemberValue, &value.text, nullptr, nullptr);
        }
        break;
    case DataEditorKind::Actor:
    case DataEditorKind::Material:
        record->GetMember(chosen.text, kMemberValue, &value.text, nullptr, nullptr);
        break;
    case DataEditorKind::Flags:
        // Flags are fetched as their bit value together with the option text the editor offers.
        record->GetMember(chosen.text, kMemberValue | kMemberOptions, &value.flags, nullptr,
                          &request.optionText);
        break;
    case DataEditorKind::Switch:
        record->GetMember(chosen.text, kMemberValue | kMemberOptions, &value.text, nullptr,
                          &request.optionText);
        break;
    case DataEditorKind::Vector2:
    case DataEditorKind::Vector3:
    case DataEditorKind::Matrix34:
        // Fetches 2, 3 or 12 floats, depending on the kind.
        record->GetMember(chosen.text, kMemberValue, value.floats, nullptr, nullptr);
        break;
    case DataEditorKind::None:
        // No editor for this type, for example an integer array: the target is cleared so no apply
        // can follow.
        ClearEdited();
        return false;
    }

    DataItemEditor* editor = m_host.CreateEditor(request);
    if (editor == nullptr) {
        ClearEdited();
        return false;
    }
    m_editor = editor;
    m_editorKind = request.kind;
    // The value as handed over. ApplyEditorValue compares against it, so an untouched field is not
    // rewritten: a float 1.23456 shown as "1.235" keeps its full value.
    m_handed = request.value;
    return true;
}

// Steps in order: apply (with kCloseApply and a target); Finish(false) (with kCloseDestroy); drop
// all editor state (with kCloseDelete or kCloseForget); Dispose (with kCloseDelete). Forget alone
// drops the pointer without disposing the editor.
void DataPageModel::CloseEditor(uint32_t mask)
{
    // A message box shown while applying runs its own event loop: a click that would close the
    // editor again must not start a second close inside the first.
    if (m_closing)
        return;
    ScopedFlag closing(m_closing);
    if ((mask & kCloseApply) != 0 && m_editedRecord != nullptr && !m_editedMember.empty() &&
        m_editedType != 0) {
        ApplyEditorValue();
        // Clearing the target right after applying means a later close cannot apply the same edit
        // twice.
        ClearEdited();
    }
    // Kept locally because m_editor is cleared before Dispose is called.
    DataItemEditor* editor = m_editor;
    if (editor == nullptr)
        return;
    if ((mask & kCloseDestroy) != 0)
        editor->Finish(false);
    if ((mask & (kCloseDelete | kCloseForget)) != 0) {
        m_editor = nullptr;
        m_editorKind = DataEditorKind::None;
        m_handed = DataEditorValue{};
        ClearEdited();
    }
    // Dispose comes last, after the state is cleared. If it leads back into EditorGone, m_editor
    // no longer matches there and nothing happens.
    if ((mask & kCloseDelete) != 0)
        editor->Dispose();
}

void DataPageModel::EditorDone(DataItemEditor* editor, uint32_t mask)
{
    // Calls from an editor other than the current one, such as one already replaced, are ignored.
    if (editor == nullptr || editor != m_editor)
        return;
    CloseEditor(mask);
}

// The editor has gone by itself: its state is dropped without applying and without disposing.
void DataPageModel::EditorGone(DataItemEditor* editor)
{
    if (editor == nullptr || editor != m_editor)
        return;
    m_editor = nullptr;
    m_editorKind = DataEditorKind::None;
    m_handed = DataEditorValue{};
    ClearEdited();
}

void DataPageModel::ClearEdited()
{
    m_editedRecord = nullptr;
    m_editedMember.clear();
    m_editedType = 0;
}

// Gives the first row whose member key matches, or -1.
int DataPageModel::FindRow(const std::string& member) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].text == member)
            return static_cast<int>(i);
    return -1;
}

void DataPageModel::ApplyEditorValue()
{
    DataItemEditor* editor = m_editor;
    // Nothing is applied when the open editor's kind no longer matches the edited member's type.
    if (editor == nullptr || m_editorKind != EditorKindFor(m_editedType))
        return;
    // Pending input is committed into m_value before it is read.
    editor->CommitPending();
    const DataEditorValue& given = editor->m_value;
    CDataObject* record = m_editedRecord;
    const std::string key = m_editedMember;
    const uint32_t type = m_editedType;
    const uint32_t kind = DataKind(type);

    bool changed = false;
    bool structureChanged = false;
    const char* refusal = nullptr;
    // changed is set only when SetMemberValue accepted the value.
    auto set = [&](const void* value) {
        if (record->SetMemberValue(key, value))
            changed = true;
    };

    if (IsArrayType(type)) {
        DataArray* array = nullptr;
        record->GetMember(key, kMemberValue, &array, nullptr, nullptr);
        if (kind == kKindFloat && array != nullptr) {
            const int count = static_cast<int>(given.rows.size());
            // When resizing fails, array->count still differs from count and the element pass
            // below is skipped.
            if (count != array->count && CDataObject::ResizeArray(array, count))
                changed = true;
            if (array->count == count) {
                // The array editor keeps the elements themselves up to date and each row the
                // "%.3f" of its element: a row whose text is still its element's was not edited,
                // and reading it back would only round the element.
                for (int i = 0; i < count; ++i) {
                    const std::string& row = given.rows[size_t(i)];
                    float& element = array->Elements<float>()[i];
                    if (row == FloatText(element))
                        continue;
                    float value = 0.0f;
                    if (ReadFloat(row, &value) &&
                        std::memcmp(&value, &element, sizeof value) != 0) {
                        element = value;
                        changed = true;
                    }
                }
            }
        }
    } else if (kind == kKindFloat) {
        float value = 0.0f;
        // An unchanged text is skipped. An edited text that does not read as a number, such as
        // "abc", is refused.
        if (given.text != m_handed.text) {
            if (!ReadFloat(given.text, &value))
                refusal = kInvalidData;
            else
                set(&value);
        }
    } else if (kind == kKindInteger) {
        int value = 0;
        if (given.text != m_handed.text) {
            if (!ReadInteger(given.text, &value))
                refusal = kInvalidData;
            else
                set(&value);
        }
    } else if (IsTextKind(kind)) {
        if (given.text != m_handed.text) {
            if (!IsStorableText(given.text))
                refusal = kTextNotStorable;
            else
                set(&given.text);
        }
    } else if (kind == kKindSwitch) {
        if (given.text != m_handed.text) {
            std::string old;
            // The old choice is read before setting. The tree is rebuilt only when the set took
            // and the choice really differs.
            record->GetMember(key, kMemberValue, &old, nullptr, nullptr);
            set(&given.text);
            structureChanged = changed && old != given.text;
        }
    } else if (kind == kKindFlags) {
        if (given.flags != m_handed.flags)
            set(&given.flags);
    } else if (const int count = FloatCount(kind); count > 0 && kind != kKindFloatQuad) {
        if (std::memcmp(given.floats, m_handed.floats, sizeof(float) * size_t(count)) != 0)
            set(given.floats);
    }

    // A refusal shows a message and returns before any refresh. The record has not been touched.
    if (refusal != nullptr) {
        Tell(refusal, kEditCaption);
        return;
    }
    if (changed)
        m_host.RecordModified();
    // The rebuild and FillMemberList bump m_rowsVersion, which OpenEditorForRow checks after its
    // close.
    if (structureChanged && m_currentTreeItem != nullptr && m_listRecord != nullptr) {
        // The switch may have brought members, sub-records or lists in or out.
        while (!m_currentTreeItem->children.empty())
            DeleteTreeItem(m_currentTreeItem->children.back().get(), true);
        BuildRecordTree(m_listRecord, m_currentTreeItem);
        FillMemberList(m_listRecord);
    }
    // The row is re-read from the record so it shows the value as stored: a typed "0x10" is shown
    // as "16".
    if (m_listRecord == record) {
        const int row = FindRow(key);
        if (row >= 0)
            m_rows[size_t(row)].value = FormatMemberValue(key, record);
    }
}

// [SECTION] List entries

DataTreeNode* DataPageModel::AddEntryItem(CDataObject* entry, int index)
{
    auto data = std::make_unique<DataTreeItem>();
    data->kind = kDataTreeEntry;
    data->listName = m_listName;
    data->record = m_listOwner;
    data->index = index;
    data->entry = entry;
    data->parentRecord = m_listOwner;
    std::string label;
    if (!GetEntryLabel(entry, &label))
        label = platform::FormatC("%s entry", m_listName.c_str());
    DataTreeNode* item =
        m_tree.InsertItem(label, kIconListEntry, kIconListEntry, m_listTreeItem, std::move(data));
    BuildRecordTree(entry, item);
    return item;
}

void DataPageModel::OnAdd()
{
    // The open editor is closed, applying its value, before the list changes.
    CloseEditor(kCloseAll);
    // Acts only with Add enabled and a list context set by SelectTreeItem.
    if (!m_buttons.add || m_listOwner == nullptr || m_listName.empty() || m_entryIndex < 0 ||
        m_listTreeItem == nullptr)
        return;
    int index = -1;
    CDataObject* entry = m_listOwner->CreateListEntry(ListOperation::Add, m_listName, &index);
    if (entry == nullptr) {
        Tell(kAddFailed, kListCaption);
        return;
    }
    m_host.RecordModified();
    DataTreeNode* item = AddEntryItem(entry, index);
    // Selects and shows the new entry.
    OnSelchangedTree(item);
    SelectTreeItem(m_tree.GetSelectedItem());
}

void DataPageModel::OnAddMultiple(const MultipleListElementAddValues& values)
{
    CloseEditor(kCloseAll);
    if (!m_buttons.addMultiple || m_listOwner == nullptr || m_listName.empty() ||
        m_entryIndex < 0 || m_listTreeItem == nullptr)
        return;

    std::vector<std::string> names;
    int count = 0;
    if (values.mode == kAddCountElements) {
        // A count outside the allowed range adds nothing.
        count = IsListElementAddCount(values.count) ? values.count : 0;
    } else if (values.mode == kAddElementPerChildActor && m_shownObject.IsSet()) {
        // One name per direct child, plus the shown object's own when asked; objects without an
        // identifier give empty names.
        names = m_host.ChildIdentifiers(m_shownObject, values.includeBaseActor);
        count = static_cast<int>(names.size());
    }

    int added = 0;
    for (int n = 0; n < count; ++n) {
        int index = -1;
        CDataObject* entry = m_listOwner->CreateListEntry(ListOperation::Add, m_listName, &index);
        if (entry == nullptr) {
            Tell(kAddMultipleFailed, kListCaption);
            break;
        }
        ++added;
        if (values.mode == kAddElementPerChildActor) {
            std::string key;
            uint32_t type = 0;
            entry->RewindMembers();
            while (entry->NextMember(key, &type)) {
                // Only the first actor-name member whose flag byte is exactly kTypeLabel gets the
                // name. It is set before AddEntryItem, so the new tree item is labelled with it.
                if (DataKind(type) == kKindActorName && (type & 0xFF00u) == kTypeLabel) {
                    entry->SetMemberValue(key, &names[size_t(n)]);
                    break;
                }
            }
        }
        AddEntryItem(entry, index);
    }
    // When nothing was added, the record is not reported as modified.
    if (added == 0)
        return;
    m_host.RecordModified();
    // With the list itself chosen, its summary must no longer say it is empty.
    if (m_currentTreeItem == nullptr)
        ShowListSummary(m_listOwner, m_listName);
}

void DataPageModel::OnRemove()
{
    CloseEditor(kCloseAll);
    if (!m_buttons.remove || m_listOwner == nullptr || m_listName.empty() || m_entryIndex < 0 ||
        m_listTreeItem == nullptr)
        return;
    // CreateListEntry takes the index by pointer, so m_entryIndex is passed as a copy.
    int index = m_entryIndex;
    if (m_listOwner->CreateListEntry(ListOperation::Remove, m_listName, &index) == nullptr) {
        Tell(kRemoveFailed, kListCaption);
        return;
    }
    // The entry is destroyed: from here on only the tree's own data is read.
    m_host.RecordModified();
    DataTreeNode* list = m_listTreeItem;
    // An entry index past the tree's children means tree and list disagree. Rebuilding from
    // m_rootRecord restores both.
    if (m_entryIndex >= static_cast<int>(list->children.size())) {
        // The tree was out of step with the list: show the record afresh.
        ShowRecord(m_rootRecord);
        return;
    }
    DataTreeNode* removed = list->children[size_t(m_entryIndex)].get();
    // The selection moves to the next entry, else the previous one, else the list itself.
    DataTreeNode* chosen = m_tree.GetNextSibling(removed);
    if (chosen == nullptr)
        chosen = m_tree.GetPrevSibling(removed);
    if (chosen == nullptr)
        chosen = list;
    // Later entries move up one place: after removing index 1 of 4, the items at 2 and 3 now carry
    // 1 and 2, matching the list.
    for (DataTreeNode* after = m_tree.GetNextSibling(removed); after != nullptr;
         after = m_tree.GetNextSibling(after))
        if (after->data && after->data->kind == kDataTreeEntry)
            --after->data->index;
    // If the removed item was current, DeleteTreeItem clears m_currentTreeItem before the new
    // choice is shown.
    DeleteTreeItem(removed, true);
    m_tree.SetSelectedItem(chosen);
    SelectTreeItem(chosen);
}
