// CDataPage: the data page's window (see the header).
#include "app/dialogs/DataPage.h"

#include "app/dialogs/DataItemActor.h"
#include "app/dialogs/DataItemArray.h"
#include "app/dialogs/DataItemFlags.h"
#include "app/dialogs/DataItemMaterial.h"
#include "app/dialogs/DataItemMatrix34.h"
#include "app/dialogs/DataItemString.h"
#include "app/dialogs/DataItemSwitch.h"
#include "app/dialogs/DataItemVector2.h"
#include "app/dialogs/DataItemVector3.h"
#include "app/dialogs/DataItemWidget.h"
#include "app/dialogs/DataListCtrl.h"
#include "app/dialogs/MultipleListElementAddDialog.h"
#include "app/document/ObjectSerial.h"
#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/gamedata/DataObject.h"
#include "app/glue/SelectionSet.h"
#include "app/render/RenderConstants.h"
#include "app/render/SelectionHint.h"

#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>

#include <algorithm>
#include <variant>

namespace {

// The tree items carry the id of the node they mirror.
constexpr int kNodeIdRole = Qt::UserRole;
// The member rows carry the record that owns the member.
constexpr int kRowRecordRole = Qt::UserRole;

// Blocks a widget's signals for a scope: the page's own changes are no user's choice.
class SignalBlock
{
public:
    // Remembers whether signals were already blocked and restores exactly that, so nested blocks
    // on one widget never unblock early.
    explicit SignalBlock(QObject* object) : m_object(object), m_was(object->blockSignals(true)) {}
    ~SignalBlock() { m_object->blockSignals(m_was); }

private:
    QObject* m_object;
    bool m_was;
};

// Only for a handle whose very object exists (CDataPage::ObjectExists).
CWorldObject* AsObject(DataPageObject object)
{
    // Drops the const of the stored address; the caller must already have checked that the object
    // exists.
    return static_cast<CWorldObject*>(const_cast<void*>(object.address));
}

// The page's own editor maker: the editor of the request's kind, constructed as the page has always
// made them (the document, the shown object, the member's type code, option text or array).
DataItemWidget* MakeMemberEditor(const DataEditorRequest& request, CDataPage& page)
{
    // Each editor is parented to the page. An Array request without an array, or the None kind,
    // yields null, which CreateEditor reports as no editor.
    CTrellikDoc& document = page.Document();
    CWorldObject* shown = page.ObjectOf(page.Model().ShownObject());
    const DataEditorValue& value = request.value;
    switch (request.kind) {
    case DataEditorKind::String:
        return new CDataItemString(document, &page);
    case DataEditorKind::Switch:
        return new CDataItemSwitch(request.optionText, value.text, &page);
    case DataEditorKind::Actor:
        return new CDataItemActor(document, &page, request.type);
    case DataEditorKind::Material:
        return new CDataItemMaterial(document, &page, request.type);
    case DataEditorKind::Array:
        return request.array != nullptr ? new CDataItemArray(document, shown, request.array, &page)
                                        : nullptr;
    case DataEditorKind::Flags:
        return new CDataItemFlags(request.optionText, value.flags, &page);
    case DataEditorKind::Vector2:
        return new CDataItemVector2(value.floats, &page);
    case DataEditorKind::Vector3:
        return new CDataItemVector3(value.floats, document, shown, request.type, &page);
    case DataEditorKind::Matrix34:
        return new CDataItemMatrix34(document, shown, value.floats, request.type, &page);
    case DataEditorKind::None:
        break;
    }
    return nullptr;
}

} // namespace

// The model is given the page as its host, and OnInitDialog then creates every widget before the
// first Sync.
CDataPage::CDataPage(CTrellikDoc& document, QWidget* parent)
    : QWidget(parent), m_document(document), m_model(*this), m_editorMaker(MakeMemberEditor)
{
    OnInitDialog();
}

CDataPage::~CDataPage()
{
    // Closing with all three flags ends the open editor completely before the page goes.
    m_model.CloseEditor(kCloseDestroy | kCloseDelete | kCloseForget);
    // Editors still waiting to be deleted must not call a page that is gone.
    for (const QPointer<DataItemWidget>& editor : m_editors)
        if (editor)
            editor->ForgetPage();
    // QPointer skips ancestors already deleted; the survivors must stop sending events to this
    // filter.
    for (const QPointer<QObject>& watched : m_watched)
        if (watched)
            watched->removeEventFilter(this);
}

void CDataPage::OnInitDialog()
{
    Q_INIT_RESOURCE(dialogs);
    // Each widget is named by its numeric id.
    setObjectName(QString::number(kDataPageTemplate));

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QString::number(kDataPageTree));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setDragDropMode(QAbstractItemView::NoDragDrop);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setIconSize(QSize(16, 12));

    m_add = new QPushButton(QStringLiteral("Add"), this);
    m_add->setObjectName(QString::number(kDataPageAdd));
    m_addMultiple = new QPushButton(QStringLiteral("Add multiple"), this);
    m_addMultiple->setObjectName(QString::number(kDataPageAddMultiple));
    m_remove = new QPushButton(QStringLiteral("Remove"), this);
    m_remove->setObjectName(QString::number(kDataPageRemove));
    // The buttons start disabled until Sync applies the model's button states. With autoDefault
    // off, Enter does not press them.
    for (QPushButton* button : {m_add, m_addMultiple, m_remove}) {
        button->setEnabled(false);
        button->setAutoDefault(false);
    }

    m_tab = new QTabBar(this);
    m_tab->setObjectName(QString::number(kDataPageTab));
    m_tab->setExpanding(false);

    m_list = new CDataListCtrl(this);
    m_list->setObjectName(QString::number(kDataPageList));
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    m_list->headerItem()->setTextAlignment(0, Qt::AlignLeft);
    m_list->headerItem()->setTextAlignment(1, Qt::AlignLeft);
    m_list->header()->resizeSection(0, 160);
    m_list->header()->resizeSection(1, 120);

    m_buttonHeight = m_add->sizeHint().height();
    // The tab bar is at least the font's height plus 8 pixels tall, even when its own size hint is
    // smaller.
    m_tabHeight = std::max(m_tab->sizeHint().height(), QFontMetrics(m_tab->font()).height() + 8);

    // The image list; a picture that does not load leaves its icon empty and the page works on.
    for (int i = 0; i < kDataPageIconCount; ++i)
        m_icons[i] = QIcon(QStringLiteral(":/trellik/datapage/%1.xpm").arg(kDataPageIconNames[i]));
    m_list->SetFullRowSelect(true);

    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { OnSelchangedTree(item); });
    // Expansion done by the user is written back to the model's tree, so that the next SyncTree,
    // which applies node.expanded, does not undo it.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (DataTreeNode* node = m_model.Tree().FindById(item->data(0, kNodeIdRole).toULongLong()))
            m_model.Tree().Expand(node, true);
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (DataTreeNode* node = m_model.Tree().FindById(item->data(0, kNodeIdRole).toULongLong()))
            m_model.Tree().Expand(node, false);
    });
    connect(m_tab, &QTabBar::currentChanged, this, [this] { OnSelchangeTab(); });
    // The list's client area settles only once it is shown: the columns follow it.
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &CDataListCtrl::rowDoubleClicked, this, &CDataPage::OnDblclkList);
    connect(m_list, &QTreeWidget::currentItemChanged, this, [this] { OnItemchangedList(); });
    connect(m_add, &QPushButton::clicked, this, &CDataPage::OnAdd);
    connect(m_addMultiple, &QPushButton::clicked, this, &CDataPage::OnAddMultiple);
    connect(m_remove, &QPushButton::clicked, this, &CDataPage::OnRemove);

    // The widgets are filled from the model first, then laid out at the page's current size.
    Sync();
    OnSize(width(), height());
}

// [SECTION] Hints

void CDataPage::OnUpdate(DocumentView*, Hint hint, const HintObject& object)
{
    // Every hint handled below changes the model and is followed by one Sync; any other hint
    // returns without touching the widgets.
    switch (hint) {
    case Hint::SelectionChanged: {
        const CWorldObject* selected = nullptr;
        CSelectionHint* const* selection = std::get_if<CSelectionHint*>(&object);
        if (selection != nullptr && *selection != nullptr) {
            const uint32_t kind = (*selection)->GetKind();
            const SelectionSet* set = (*selection)->GetSelectionSet();
            // An object is shown only when the set was given or added to, holds actors, and holds
            // exactly one. Any other selection passes a null handle.
            if ((kind == kHintSetGiven || kind == kHintItemsAdded) && set != nullptr &&
                (set->kind & kSelectActors) != 0 && set->count == 1 && set->values != nullptr)
                selected =
                    m_document.FindWorldObjectByActor(static_cast<ts_actor*>(set->values[0]));
        }
        m_model.OnSelectionChanged(HandleOf(selected));
        break;
    }
    case Hint::DataRecordChanged: {
        CWorldObject* const* changed = std::get_if<CWorldObject*>(&object);
        // A record change that carries no object passes a null handle.
        m_model.OnRecordChanged(HandleOf(changed != nullptr ? *changed : nullptr));
        break;
    }
    case Hint::WorldObjectRemoved:
    case Hint::ObjectChanged:
    case Hint::GameDataChanged:
    case Hint::HierarchyRebuilt:
        m_model.Revalidate();
        break;
    default:
        return;
    }
    Sync();
}

// [SECTION] The model's host

DataPageObject CDataPage::HandleOf(const CWorldObject* object) const
{
    // Only an object of the scene is alive for certain: its serial may be read.
    CWorldObject* root = m_document.GetRootWorldObject();
    // A null, absent or out-of-scene object gives an empty handle, so its serial is never read.
    if (object == nullptr || root == nullptr || root->FindWorldObject(object) == nullptr)
        return DataPageObject();
    return DataPageObject{object, object->GetSerial()};
}

CWorldObject* CDataPage::ObjectOf(DataPageObject object)
{
    return ObjectExists(object) ? AsObject(object) : nullptr;
}

bool CDataPage::ObjectExists(DataPageObject object)
{
    // The serial says first whether the very object is alive; only then is its address looked
    // for in the scene (a new object may live at the address of one gone).
    CWorldObject* root = m_document.GetRootWorldObject();
    // Example: an object deleted and replaced by a new one at the same address fails on the
    // serial, even though FindWorldObject would find the address.
    return object.IsSet() && ObjectSerial::IsLive(object.serial) && root != nullptr &&
           root->FindWorldObject(AsObject(object)) != nullptr;
}

CDataObject* CDataPage::RecordOf(DataPageObject object)
{
    CWorldObject* shown = ObjectOf(object);
    return shown != nullptr ? shown->GetDataObject() : nullptr;
}

DataPageObject CDataPage::DataOwnerOf(DataPageObject object)
{
    CWorldObject* shown = ObjectOf(object);
    return shown != nullptr ? HandleOf(m_document.FindDataOwner(shown)) : DataPageObject();
}

std::vector<std::string> CDataPage::ChildIdentifiers(DataPageObject object, bool includeSelf)
{
    std::vector<std::string> names;
    const CWorldObject* shown = ObjectOf(object);
    if (shown == nullptr)
        return names;
    auto identifier = [](const CWorldObject* o) {
        const char* id = o->GetIdentifier();
        return std::string(id != nullptr ? id : "");
    };
    for (const CWorldObject* child : shown->GetChildren())
        names.push_back(identifier(child));
    if (includeSelf)
        names.push_back(identifier(shown));
    return names;
}

DataItemEditor* CDataPage::CreateEditor(const DataEditorRequest& request)
{
    // A null maker result means no editor, and the page changes nothing.
    DataItemWidget* editor = m_editorMaker(request, *this);
    if (editor == nullptr)
        return nullptr;
    // Pointers to editors already deleted are pruned first, so m_editors holds only live editors
    // plus the new one.
    std::erase_if(m_editors, [](const QPointer<DataItemWidget>& e) { return e.isNull(); });
    m_editors.emplace_back(editor);
    // The editor receives the request's value before it is shown at the position recorded by the
    // last double click.
    editor->m_value = request.value;
    const QPoint at = EditorPlacement();
    editor->ShowAt(at.x(), at.y());
    return editor;
}

void CDataPage::RecordModified()
{
    // The record edited is that of the object shown (the data owner of the one selected).
    if (CWorldObject* shown = ObjectOf(m_model.ShownObject()))
        m_document.MarkObjectChanged(shown);
    else
        m_document.SetModifiedFlag(1);
}

void CDataPage::SetEditorMaker(EditorMaker maker)
{
    // An empty maker restores the default MakeMemberEditor.
    m_editorMaker = maker ? std::move(maker) : EditorMaker(MakeMemberEditor);
}

// [SECTION] Showing

void CDataPage::ShowRecord(CDataObject* record)
{
    // This and the wrappers below forward to the model and then call Sync, so the widgets always
    // follow the model's state.
    m_model.ShowRecord(record);
    Sync();
}

int CDataPage::BuildRecordTree(CDataObject* record, DataTreeNode* parent)
{
    const int result = m_model.BuildRecordTree(record, parent);
    Sync();
    return result;
}

void CDataPage::SelectTreeItem(DataTreeNode* item)
{
    m_model.SelectTreeItem(item);
    Sync();
}

int CDataPage::FillMemberList(CDataObject* record)
{
    const int result = m_model.FillMemberList(record);
    Sync();
    return result;
}

void CDataPage::ShowListSummary(CDataObject* owner, const std::string& listName)
{
    m_model.ShowListSummary(owner, listName);
    Sync();
}

int CDataPage::DeleteTreeItem(DataTreeNode* item, bool deleteItem)
{
    const int result = m_model.DeleteTreeItem(item, deleteItem);
    Sync();
    return result;
}

QTreeWidgetItem* CDataPage::ItemOf(const DataTreeNode* node) const
{
    if (node == nullptr)
        return nullptr;
    // The lookup is by node id; a node not yet synced into m_tree gives null.
    const auto it = m_items.find(node->id);
    return it != m_items.end() ? it->second : nullptr;
}

void CDataPage::Sync()
{
    // Widget changes made here would otherwise call back into the handlers and Sync again; the
    // handlers also check m_syncing.
    if (m_syncing)
        return;
    m_syncing = true;
    SyncTree();
    SyncRows();
    {
        // With the tab bar's signals blocked, renaming or removing tabs does not reach
        // OnSelchangeTab. Example: three tabs and a model with two remove the third and rename the
        // first two.
        SignalBlock block(m_tab);
        const std::vector<std::string>& tabs = m_model.Tabs();
        while (m_tab->count() > int(tabs.size()))
            m_tab->removeTab(m_tab->count() - 1);
        for (size_t i = 0; i < tabs.size(); ++i) {
            const QString text = QString::fromStdString(tabs[i]);
            if (int(i) < m_tab->count())
                m_tab->setTabText(int(i), text);
            else
                m_tab->insertTab(int(i), text);
        }
    }
    m_add->setEnabled(m_model.Buttons().add);
    m_addMultiple->setEnabled(m_model.Buttons().addMultiple);
    m_remove->setEnabled(m_model.Buttons().remove);
    setWindowTitle(QString::fromStdString(m_model.WindowText()));
    m_syncing = false;
}

void CDataPage::SyncTree()
{
    const DataTree& tree = m_model.Tree();
    SignalBlock block(m_tree);
    // The items are rebuilt only when the model's tree version has moved on, but the current item
    // is matched against the model on every Sync.
    if (tree.Version() != m_syncedTreeVersion) {
        m_tree->setUpdatesEnabled(false);
        SyncChildren(nullptr, tree.Roots());
        m_tree->setUpdatesEnabled(true);
        m_syncedTreeVersion = tree.Version();
    }
    QTreeWidgetItem* selected = ItemOf(tree.GetSelectedItem());
    if (selected != m_tree->currentItem()) {
        if (selected != nullptr)
            m_tree->setCurrentItem(selected);
        else
            m_tree->setCurrentItem(nullptr);
    }
    if (selected == nullptr)
        m_tree->clearSelection();
}

void CDataPage::SyncChildren(QTreeWidgetItem* parent,
                             const std::vector<std::unique_ptr<DataTreeNode>>& nodes)
{
    // Fast path: when the existing children already carry the nodes' ids in the same order, no
    // items are moved.
    const int existing = parent != nullptr ? parent->childCount() : m_tree->topLevelItemCount();
    auto childAt = [&](int i) {
        return parent != nullptr ? parent->child(i) : m_tree->topLevelItem(i);
    };
    // The common case: the items are already those of the nodes, in order.
    bool inOrder = existing == int(nodes.size());
    for (int i = 0; inOrder && i < existing; ++i)
        inOrder = childAt(i)->data(0, kNodeIdRole).toULongLong() == nodes[size_t(i)]->id;

    if (!inOrder) {
        std::unordered_map<uint64_t, QTreeWidgetItem*> kept;
        // Otherwise every child is taken out and keyed by its id. An item whose node still exists
        // is reused together with its subtree, and a new node gets a new item tagged with its id.
        QList<QTreeWidgetItem*> taken =
            parent != nullptr ? parent->takeChildren() : QList<QTreeWidgetItem*>();
        if (parent == nullptr)
            while (m_tree->topLevelItemCount() > 0)
                taken.push_back(m_tree->takeTopLevelItem(0));
        for (QTreeWidgetItem* item : taken)
            kept.emplace(item->data(0, kNodeIdRole).toULongLong(), item);
        QList<QTreeWidgetItem*> ordered;
        for (const auto& node : nodes) {
            QTreeWidgetItem* item = nullptr;
            if (auto it = kept.find(node->id); it != kept.end()) {
                item = it->second;
                kept.erase(it);
            } else {
                item = new QTreeWidgetItem;
                item->setData(0, kNodeIdRole, QVariant::fromValue<qulonglong>(node->id));
            }
            ordered.push_back(item);
        }
        // Items whose nodes are gone go with their subtrees.
        for (auto& [id, item] : kept) {
            std::vector<QTreeWidgetItem*> stack = {item};
            while (!stack.empty()) {
                QTreeWidgetItem* gone = stack.back();
                stack.pop_back();
                m_items.erase(gone->data(0, kNodeIdRole).toULongLong());
                for (int i = 0; i < gone->childCount(); ++i)
                    stack.push_back(gone->child(i));
            }
            delete item;
        }
        if (parent != nullptr)
            parent->addChildren(ordered);
        else
            m_tree->addTopLevelItems(ordered);
    }

    for (size_t i = 0; i < nodes.size(); ++i) {
        const DataTreeNode& node = *nodes[i];
        QTreeWidgetItem* item = childAt(int(i));
        // The id-to-item map is refreshed on every pass, including the fast path.
        m_items[node.id] = item;
        const QString text = QString::fromStdString(node.text);
        if (item->text(0) != text)
            item->setText(0, text);
        // The icon is set only when the image index is in range and differs from the one stored.
        // It is stored as image + 1, so an item with no stored value (0) never matches; image 0 is
        // stored as 1.
        if (node.image >= 0 && node.image < kDataPageIconCount &&
            item->data(0, Qt::UserRole + 1).toInt() != node.image + 1) {
            item->setIcon(0, m_icons[node.image]);
            item->setData(0, Qt::UserRole + 1, node.image + 1);
        }
        // Children are synced before the expansion state is applied to their parent.
        SyncChildren(item, node.children);
        if (item->isExpanded() != node.expanded)
            item->setExpanded(node.expanded);
    }
}

void CDataPage::SyncRows()
{
    const std::vector<DataMemberRow>& rows = m_model.Rows();
    SignalBlock block(m_list);
    // A new rows version or a different row count rebuilds every row. Each row keeps its record's
    // address as an integer under kRowRecordRole.
    if (m_model.RowsVersion() != m_syncedRowsVersion ||
        m_list->topLevelItemCount() != int(rows.size())) {
        m_list->setUpdatesEnabled(false);
        m_list->clear();
        QList<QTreeWidgetItem*> items;
        for (const DataMemberRow& row : rows) {
            auto* item = new QTreeWidgetItem;
            item->setText(0, QString::fromStdString(row.text));
            item->setText(1, QString::fromStdString(row.value));
            if (row.image >= 0 && row.image < kDataPageIconCount)
                item->setIcon(0, m_icons[row.image]);
            item->setData(0, kRowRecordRole,
                          QVariant::fromValue<qulonglong>(reinterpret_cast<quintptr>(row.record)));
            items.push_back(item);
        }
        m_list->addTopLevelItems(items);
        m_list->setUpdatesEnabled(true);
        m_syncedRowsVersion = m_model.RowsVersion();
        FitColumns();
        return;
    }
    // Otherwise only the values are compared and updated, and the columns are refitted only if one
    // changed.
    bool changed = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem* item = m_list->topLevelItem(int(i));
        const QString value = QString::fromStdString(rows[i].value);
        if (item->text(1) != value) {
            item->setText(1, value);
            changed = true;
        }
    }
    if (changed)
        FitColumns();
}

// [SECTION] Handlers

void CDataPage::OnSize(int cx, int cy)
{
    // Nothing is done until OnInitDialog has created the widgets.
    if (m_tree == nullptr)
        return;
    // The buttons share the width, none narrower than its text needs.
    const DataPageLayout layout =
        DataPageModel::Layout(cx, cy, m_buttonHeight, m_tabHeight,
                              {m_add->sizeHint().width(), m_addMultiple->sizeHint().width(),
                               m_remove->sizeHint().width()});
    auto place = [](QWidget* widget, const DataPageRect& r) {
        // Negative sizes from the layout are clamped to zero.
        widget->setGeometry(r.x, r.y, std::max(0, r.width), std::max(0, r.height));
    };
    place(m_tree, layout.tree);
    place(m_add, layout.add);
    place(m_addMultiple, layout.addMultiple);
    place(m_remove, layout.remove);
    place(m_tab, layout.tab);
    place(m_list, layout.list);
    // The list may have changed size and the page may have moved, so the columns and the open
    // editor follow.
    FitColumns();
    PlaceEditor();
}

void CDataPage::FitColumns()
{
    // Example: client 300 gives half 150. Names needing 200 take 200, and values needing 80 get
    // max(100, min(150, 80)) = 100. Names needing 280 and values needing 90 get 280 and 90, which
    // is wider than the client area.
    const int client = m_list->viewport()->width();
    const int half = client / 2;
    int names = half;
    int values = half;
    // A name that needs more than half takes it; the values keep the rest, or as much of half as
    // they need when the rest is less.
    if (m_list->ColumnWidthNeeded(0) > half) {
        names = m_list->ColumnWidthNeeded(0);
        values = std::max(client - names, std::min(half, m_list->ColumnWidthNeeded(1)));
    }
    m_list->header()->resizeSection(0, names);
    m_list->header()->resizeSection(1, values);
}

QSize CDataPage::minimumSizeHint() const
{
    const QSize hint = QWidget::minimumSizeHint();
    if (m_add == nullptr)
        return hint;
    // The page is never narrower than the three buttons side by side.
    const int buttons = m_add->sizeHint().width() + m_addMultiple->sizeHint().width() +
                        m_remove->sizeHint().width();
    return QSize(std::max(hint.width(), buttons), hint.height());
}

void CDataPage::OnSelchangedTree(QTreeWidgetItem* item)
{
    // A change that names no item (items being deleted) leaves the page as it is.
    if (item == nullptr || m_syncing)
        return;
    // An item whose node the model no longer has is ignored.
    DataTreeNode* node = m_model.Tree().FindById(item->data(0, kNodeIdRole).toULongLong());
    if (node == nullptr)
        return;
    m_model.OnSelchangedTree(node);
    Sync();
}

void CDataPage::OnSelchangeTab()
{
    if (m_syncing)
        return;
    m_model.OnSelchangeTab();
    Sync();
}

void CDataPage::OnDblclkList(const QPoint& pos)
{
    // The open editor goes first: applying it may refill the rows under the cursor.
    m_model.CloseEditor(kCloseAll);
    // Syncing before the hit test makes itemAt see the rows as they are after the editor closed.
    Sync();
    QTreeWidgetItem* item = m_list->itemAt(pos);
    if (item == nullptr)
        return;
    const int row = m_list->indexOfTopLevelItem(item);
    const QRect rowRect = m_list->visualItemRect(item);
    // The editor's anchor is the right edge of the name column on the clicked row's top, in
    // viewport coordinates; EditorPlacement maps it later.
    m_editorPosition = QPoint(m_list->header()->sectionViewportPosition(0) + m_list->columnWidth(0),
                              rowRect.top());
    m_model.OpenEditorForRow(row);
    Sync();
}

void CDataPage::OnItemchangedList()
{
    if (m_syncing)
        return;
    m_model.OnItemchangedList();
    Sync();
}

void CDataPage::CloseEditor(uint32_t mask)
{
    m_model.CloseEditor(mask);
    Sync();
}

void CDataPage::EditorDone(DataItemEditor* editor, uint32_t mask)
{
    m_model.EditorDone(editor, mask);
    Sync();
}

void CDataPage::EditorDestroyed(DataItemEditor* editor)
{
    // Only the model is told here; no Sync follows.
    m_model.EditorGone(editor);
}

void CDataPage::OnAdd()
{
    m_model.Revalidate();
    m_model.OnAdd();
    Sync();
}

void CDataPage::OnAddMultiple()
{
    // The open editor is closed and the model revalidated before the button state is checked
    // again; if adding several is no longer allowed, no dialog opens.
    m_model.CloseEditor(kCloseAll);
    m_model.Revalidate();
    Sync();
    if (!m_model.Buttons().addMultiple)
        return;
    CMultipleListElementAddDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The dialog ran its own event loop: the document may have changed meanwhile.
    m_model.Revalidate();
    m_model.OnAddMultiple(dialog.m_values);
    Sync();
}

void CDataPage::OnRemove()
{
    m_model.Revalidate();
    m_model.OnRemove();
    Sync();
}

void CDataPage::OnMove()
{
    PlaceEditor();
}

// [SECTION] The open editor's window

QWidget* CDataPage::OpenEditorWidget() const
{
    // Null when no editor is open or the open one is not a widget.
    return dynamic_cast<QWidget*>(m_model.OpenEditor());
}

QPoint CDataPage::EditorPlacement() const
{
    QWidget* host = window();
    // The anchor is mapped from the list's viewport into the top-level window's coordinates, which
    // ShowAt and move receive.
    return m_list->viewport()->mapTo(host, m_editorPosition);
}

void CDataPage::PlaceEditor()
{
    if (QWidget* editor = OpenEditorWidget())
        editor->move(EditorPlacement());
}

void CDataPage::WatchAncestors()
{
    // The filters on the old chain are removed before every current ancestor is watched, so a
    // reparented page never keeps stale filters.
    for (const QPointer<QObject>& watched : m_watched)
        if (watched)
            watched->removeEventFilter(this);
    m_watched.clear();
    for (QWidget* w = parentWidget(); w != nullptr; w = w->parentWidget()) {
        w->installEventFilter(this);
        m_watched.emplace_back(w);
    }
}

bool CDataPage::eventFilter(QObject* watched, QEvent* event)
{
    // The list's viewport only refits the columns on resize; the rest of the switch concerns the
    // watched ancestors.
    if (watched == m_list->viewport()) {
        if (event->type() == QEvent::Resize)
            FitColumns();
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        PlaceEditor();
        break;
    // Minimizing the window hides the editor. Restoring it shows, raises and focuses the editor
    // again, but only while the page is visible.
    case QEvent::WindowStateChange:
        if (QWidget* editor = OpenEditorWidget()) {
            if (window()->isMinimized()) {
                editor->hide();
            } else if (isVisible()) {
                PlaceEditor();
                editor->show();
                editor->raise();
                editor->activateWindow();
                editor->setFocus();
            }
        }
        break;
    // A new parent anywhere in the chain changes the ancestors, so the chain is watched afresh.
    case QEvent::ParentChange:
        WatchAncestors();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void CDataPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize(width(), height());
}

void CDataPage::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    OnMove();
}

void CDataPage::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    // A press on the page itself is passed to the model, and the widgets are synced after it.
    m_model.OnLButtonDown();
    Sync();
}

void CDataPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The ancestor chain is rewatched on every show; an open editor is placed, shown and raised
    // with the page.
    WatchAncestors();
    if (QWidget* editor = OpenEditorWidget()) {
        PlaceEditor();
        editor->show();
        editor->raise();
    }
}

void CDataPage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // An open editor is hidden together with the page.
    if (QWidget* editor = OpenEditorWidget())
        editor->hide();
}
