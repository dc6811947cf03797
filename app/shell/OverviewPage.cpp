// COverviewPage: the object tree, its hints, selection, context menu and drops, and the auxiliary
// actors' list (see the header).
#include "app/shell/OverviewPage.h"

#include "app/document/TrellikDoc.h"
#include "app/document/WorldObject.h"
#include "app/glue/InternalObject.h"
#include "app/shell/BastardDragableTreeCtrl.h"
#include "app/shell/ProjectView.h"

#include <QHeaderView>
#include <QMenu>
#include <QResizeEvent>
#include <QTreeWidget>

#include <cassert>

static void InitOverviewResources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(shell);
        return true;
    }();
    (void)done;
}

namespace {

constexpr const char* kRootText = "Objects";
constexpr const char* kNoIdentifier = "(NO IDENTIFIER)";
constexpr const char* kNameColumn = "Name";
constexpr int kNameColumnWidth = 160;
// The tree's pictures.
constexpr int kImageWidth = 16;
constexpr int kImageHeight = 12;
constexpr const char* kImageNames[4] = {"IDI_MINI_OBJECT", "IDI_MINI_OBJECT_DATA",
                                        "IDI_MINI_OBJECT_LOCKED", "IDI_MINI_OBJECT_DATA_LOCKED"};
// Internal actors with this type bit are the editor's highlights, never listed.
constexpr uint32_t kHighlightTypeBit = 0x1000;
// Where an item keeps its image index.
constexpr int kImageRole = Qt::UserRole + 1;
// An object item's object's serial number: the item names that very object, never a new one
// made at its address.
constexpr int kSerialRole = Qt::UserRole + 2;

QVariant PointerData(void* pointer)
{
    return QVariant::fromValue(pointer);
}

// The identifier an item shows on insertion (empty without one).
QString Identifier(const CWorldObject* object)
{
    const char* name = object->GetIdentifier();
    return name != nullptr ? QString::fromUtf8(name) : QString();
}

// Whether actor is one of parent's children.
bool IsChildActor(const ts_actor* parent, const ts_actor* actor)
{
    if (parent == nullptr)
        return false;
    for (const ts_actor* child = parent->children; child != nullptr; child = child->next)
        if (child == actor)
            return true;
    return false;
}

// Counts a hint or a fill in progress while alive.
class Busy
{
public:
    explicit Busy(int& counter) : m_counter(counter) { ++m_counter; }
    ~Busy() { --m_counter; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    int& m_counter;
};

} // namespace

// [SECTION] Construction

COverviewPage::COverviewPage(CProjectView* view, QWidget* parent)
    : QWidget(parent), m_view(view), m_document(view != nullptr ? view->GetDocument() : nullptr)
{
    assert(view != nullptr && "COverviewPage: no view");
    setObjectName(QString::number(kOverviewPageTemplate));
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QString::number(kAuxiliaryListId));
    m_tree = new CBastardDragableTreeCtrl(this);
    m_tree->setObjectName(QString::number(kOverviewTreeId));
}

COverviewPage::~COverviewPage() = default;

bool COverviewPage::OnInitDialog()
{
    if (m_initialised)
        return true;
    InitOverviewResources();
    // The tree: buttons, lines, selection always shown.
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    // Long names scroll sideways rather than being cut short.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setIconSize(QSize(kImageWidth, kImageHeight));
    m_tree->setUniformRowHeights(true);
    // The images, in the order of their indices.
    m_images.clear();
    for (const char* name : kImageNames) {
        const QPixmap picture(QStringLiteral(":/trellik/project/%1.xpm").arg(QLatin1String(name)));
        m_images.push_back(picture.isNull() ? QIcon()
                                            : QIcon(picture.scaled(kImageWidth, kImageHeight)));
    }
    m_plainImage = 0;
    m_dataImage = 1;
    m_lockedImage = 2;
    m_lockedDataImage = 3;

    m_rootItem = new QTreeWidgetItem(QStringList(QString::fromLatin1(kRootText)));
    m_rootItem->setData(0, Qt::UserRole, PointerData(nullptr));
    m_tree->addTopLevelItem(m_rootItem);
    SetItemImage(m_rootItem, m_plainImage);
    m_rootItem->setExpanded(true);

    // The list: one column "Name", no header, single selection.
    m_list->setColumnCount(1);
    m_list->setHeaderLabels(QStringList(QString::fromLatin1(kNameColumn)));
    m_list->setHeaderHidden(true);
    m_list->header()->setStretchLastSection(false);
    m_list->setColumnWidth(0, kNameColumnWidth);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The selection, not the current item (which the view also moves when it takes the focus).
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
        if (m_applyingHint == 0 && !selected.isEmpty())
            OnSelChanged(selected.front());
    });
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem*, int) { OnDblClk(); });
    connect(m_tree, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { OnContextMenu(point); });
    connect(
        m_tree, &CBastardDragableTreeCtrl::DropItem, this,
        [this](QTreeWidgetItem* dragged, QTreeWidgetItem* target) { OnDropItem(dragged, target); });
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
        if (m_applyingHint == 0 && !selected.isEmpty())
            OnAuxiliaryRowSelected(selected.front());
    });
    m_initialised = true;
    OnSize(width(), height());
    return true;
}

// [SECTION] Layout

void COverviewPage::OnSize(int cx, int cy)
{
    if (m_tree == nullptr)
        return;
    if (cy >= kAuxiliaryListMinimumPage) {
        m_tree->setGeometry(0, 0, cx, cy - kAuxiliaryListHeight);
        m_list->setGeometry(0, cy - kAuxiliaryListHeight, cx, kAuxiliaryListHeight);
    } else {
        m_tree->setGeometry(0, 0, cx, cy);
        m_list->setGeometry(0, cy, cx, 0);
    }
}

void COverviewPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
}

// [SECTION] Items

CWorldObject* COverviewPage::ObjectOfItem(const QTreeWidgetItem* item)
{
    if (item == nullptr)
        return nullptr;
    if (!ObjectSerial::IsLive(item->data(0, kSerialRole).toULongLong()))
        return nullptr;
    return static_cast<CWorldObject*>(item->data(0, Qt::UserRole).value<void*>());
}

void COverviewPage::SetItemObject(QTreeWidgetItem* item, CWorldObject* object)
{
    item->setData(0, Qt::UserRole, PointerData(object));
    item->setData(0, kSerialRole, qulonglong(object->GetSerial()));
}

int COverviewPage::GetItemImage(const QTreeWidgetItem* item)
{
    if (item == nullptr)
        return -1;
    const QVariant image = item->data(0, kImageRole);
    return image.isValid() ? image.toInt() : -1;
}

int COverviewPage::ImageOf(const CWorldObject* object, bool withLock) const
{
    const bool locked = withLock && object->IsLocked() != 0;
    if (object->GetDataObject() == nullptr)
        return locked ? m_lockedImage : m_plainImage;
    return locked ? m_lockedDataImage : m_dataImage;
}

void COverviewPage::SetItemImage(QTreeWidgetItem* item, int image)
{
    item->setData(0, kImageRole, image);
    item->setIcon(0, image >= 0 && size_t(image) < m_images.size() ? m_images[size_t(image)]
                                                                   : QIcon());
}

QTreeWidgetItem* COverviewPage::InsertObjectItem(QTreeWidgetItem* parent, CWorldObject* object,
                                                 int image)
{
    auto* item = new QTreeWidgetItem(QStringList(Identifier(object)));
    SetItemObject(item, object);
    SetItemImage(item, image);
    parent->addChild(item);
    object->SetTreeItem(item);
    m_items.insert(item);
    return item;
}

void COverviewPage::AddDescendants(CWorldObject* object, QTreeWidgetItem* item)
{
    for (CWorldObject* child : object->GetChildren()) {
        QTreeWidgetItem* childItem = InsertObjectItem(item, child, ImageOf(child, false));
        AddDescendants(child, childItem);
    }
}

QTreeWidgetItem* COverviewPage::LiveItemOf(const CWorldObject* object) const
{
    if (object == nullptr)
        return nullptr;
    // The object may still name an item deleted since (its address perhaps reused): the item must
    // be one of ours and carry the object.
    auto* item = static_cast<QTreeWidgetItem*>(const_cast<void*>(object->GetTreeItem()));
    if (item == nullptr || m_items.count(item) == 0 || ObjectOfItem(item) != object)
        return nullptr;
    return item;
}

void COverviewPage::ForgetItems(QTreeWidgetItem* item)
{
    m_items.erase(item);
    for (int i = 0; i < item->childCount(); i++)
        ForgetItems(item->child(i));
}

void COverviewPage::DeleteItem(QTreeWidgetItem* item)
{
    // A deleted selected item must not leave another one selected that nobody chose.
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    for (QTreeWidgetItem* at = selected.isEmpty() ? m_tree->currentItem() : selected.front();
         at != nullptr; at = at->parent())
        if (at == item) {
            m_tree->clearSelection();
            m_tree->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
            break;
        }
    ForgetItems(item);
    delete item;
}

// [SECTION] Hints

void COverviewPage::OnUpdate(DocumentView*, Hint hint, const HintObject& object)
{
    if (!m_initialised || m_document == nullptr)
        return;
    CWorldObject* const* given = std::get_if<CWorldObject*>(&object);
    CWorldObject* target = given != nullptr ? *given : nullptr;
    Busy busy(m_applyingHint);
    m_tree->setUpdatesEnabled(false);
    switch (hint) {
    case Hint::HierarchyRebuilt: {
        // Every object item goes at once.
        m_tree->clearSelection();
        m_tree->setCurrentItem(nullptr, 0, QItemSelectionModel::NoUpdate);
        qDeleteAll(m_rootItem->takeChildren());
        m_items.clear();
        // Each top-level subtree is built apart and the tree takes them all at once.
        QList<QTreeWidgetItem*> tops;
        for (CWorldObject* child : m_document->GetRootWorldObject()->GetChildren()) {
            auto* item = new QTreeWidgetItem(QStringList(Identifier(child)));
            SetItemObject(item, child);
            SetItemImage(item, ImageOf(child, false));
            child->SetTreeItem(item);
            m_items.insert(item);
            AddDescendants(child, item);
            tops.push_back(item);
        }
        m_rootItem->addChildren(tops);
        for (QTreeWidgetItem* item : tops)
            item->setExpanded(true);
        m_rootItem->setExpanded(true);
        // The listed object may have gone with the old tree.
        if (m_listObject.IsSet() && !m_document->HoldsWorldObject(m_listObject.Get()))
            FillAuxiliaryList(nullptr);
        if (m_contextObject.IsSet() && !m_document->HoldsWorldObject(m_contextObject.Get()))
            m_contextObject.Reset();
        break;
    }
    case Hint::WorldObjectAdded: {
        if (target == nullptr)
            break;
        // An object shown already is shown once, at its new place.
        if (QTreeWidgetItem* old = LiveItemOf(target))
            DeleteItem(old);
        QTreeWidgetItem* parent = LiveItemOf(target->GetParent());
        QTreeWidgetItem* item = InsertObjectItem(parent != nullptr ? parent : m_rootItem, target,
                                                 ImageOf(target, true));
        AddDescendants(target, item);
        FillAuxiliaryList(target);
        break;
    }
    case Hint::WorldObjectRemoved: {
        if (target == nullptr)
            break;
        if (QTreeWidgetItem* item = LiveItemOf(target))
            DeleteItem(item);
        // The list's actors leave the scene with the object (and may be freed with it).
        if (const CWorldObject* listed = m_listObject.Get();
            listed != nullptr && target->FindWorldObject(listed) != nullptr)
            FillAuxiliaryList(nullptr);
        if (const CWorldObject* context = m_contextObject.Get();
            context != nullptr && target->FindWorldObject(context) != nullptr)
            m_contextObject.Reset();
        break;
    }
    case Hint::ObjectChanged:
    case Hint::GameDataChanged: {
        if (target == nullptr)
            break;
        if (QTreeWidgetItem* item = LiveItemOf(target)) {
            const char* name = target->GetIdentifier();
            item->setText(0, QString::fromUtf8(name != nullptr ? name : kNoIdentifier));
            SetItemImage(item, ImageOf(target, true));
        }
        FillAuxiliaryList(target);
        break;
    }
    default:
        break;
    }
    m_tree->setUpdatesEnabled(true);
}

void COverviewPage::FillAuxiliaryList(CWorldObject* object)
{
    Busy busy(m_applyingHint);
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    m_listObject = WorldObjectRef(object);
    if (object != nullptr && object->GetActor() != nullptr) {
        QList<QTreeWidgetItem*> rows;
        for (ts_actor* child = object->GetActor()->children; child != nullptr;
             child = child->next) {
            if (!IsInternalActor(child) || (GetInternalTypeCode(child) & kHighlightTypeBit) != 0)
                continue;
            const char* name = GetInternalDisplayName(child);
            auto* row =
                new QTreeWidgetItem(QStringList(QString::fromUtf8(name != nullptr ? name : "")));
            row->setData(0, Qt::UserRole, PointerData(child));
            rows.push_back(row);
        }
        m_list->addTopLevelItems(rows);
    }
    m_list->setUpdatesEnabled(true);
}

// [SECTION] The user's actions

void COverviewPage::OnSelChanged(QTreeWidgetItem* item)
{
    if (item == nullptr || m_document == nullptr)
        return;
    CWorldObject* object = ObjectOfItem(item);
    if (object == nullptr) {
        // The root "Objects": the list empties, the selection stays.
        FillAuxiliaryList(nullptr);
        return;
    }
    // The item's object is read only once the document is known to keep it.
    if (!m_document->HoldsWorldObject(object))
        return;
    ts_actor* actor = object->GetActor();
    assert(actor != nullptr && "OnSelChanged: an object without an actor");
    if (actor == nullptr)
        return;
    // A new object is news to every view: the selection page lists it, the data page shows its
    // record, and the 3D view draws it highlighted.
    if (m_document->SelectActor(actor, ActorSelectionNotice::HighlightAndHint) == 0)
        return;
    if (m_document->HoldsWorldObject(object))
        FillAuxiliaryList(object);
}

void COverviewPage::OnDblClk()
{
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    if (selected.isEmpty() || ObjectOfItem(selected.front()) == nullptr)
        return;
    m_document->UpdateAllViews(nullptr, Hint::AimCameras);
}

void COverviewPage::OnAuxiliaryRowSelected(QTreeWidgetItem* row)
{
    if (row == nullptr || m_document == nullptr)
        return;
    auto* actor = static_cast<ts_actor*>(row->data(0, Qt::UserRole).value<void*>());
    assert(actor != nullptr && "OnAuxiliaryRowSelected: a row without an actor");
    // The row's actor must still hang under the listed object's actor.
    const CWorldObject* listed = m_listObject.Get();
    if (actor == nullptr || listed == nullptr || !m_document->HoldsWorldObject(listed) ||
        !IsChildActor(listed->GetActor(), actor))
        return;
    // A row picks one of the listed object's helper actors (for the 3D view to drag) without the
    // selection hint and without a highlight: the selection page goes on naming the object whose
    // helpers the list shows, and the helper, which is no object of the document, gets no box of
    // its own. The views only draw again.
    m_document->SelectActor(actor, ActorSelectionNotice::RedrawOnly);
}

QMenu* COverviewPage::OnContextMenu(const QPoint& point)
{
    QTreeWidgetItem* item = m_tree->itemAt(point);
    CWorldObject* object = ObjectOfItem(item);
    m_contextObject = WorldObjectRef(
        m_document != nullptr && m_document->HoldsWorldObject(object) ? object : nullptr);
    if (object == nullptr || !m_contextObject.IsSet())
        return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("overviewMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool locked = object->IsLocked() != 0;
    QAction* lock = menu->addAction(locked ? QStringLiteral("Unlock") : QStringLiteral("Lock"));
    lock->setData(locked ? kCmdUnlockObject : kCmdLockObject);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Cancel"))->setData(0);
    connect(menu, &QMenu::triggered, this, [this](QAction* action) {
        const int id = action->data().toInt();
        if (id == kCmdLockObject)
            OnLock();
        else if (id == kCmdUnlockObject)
            OnUnlock();
    });
    menu->popup(m_tree->viewport()->mapToGlobal(point));
    return menu;
}

void COverviewPage::SetLockOfContextObject(int locked)
{
    assert(m_contextObject.IsSet() && "lock or unlock without a context-menu object");
    // The menu ran an event loop: the very object it was opened on must still be the document's.
    CWorldObject* object = m_contextObject.Get();
    if (object == nullptr || !m_document->HoldsWorldObject(object))
        return;
    object->SetLocked(locked, 1);
    // Only the object's own item: its descendants show their lock when next refreshed.
    if (QTreeWidgetItem* item = LiveItemOf(object))
        SetItemImage(item, ImageOf(object, true));
}

void COverviewPage::OnLock()
{
    SetLockOfContextObject(1);
}

void COverviewPage::OnUnlock()
{
    SetLockOfContextObject(0);
}

int COverviewPage::OnDropItem(QTreeWidgetItem* dragged, QTreeWidgetItem* target)
{
    if (m_document == nullptr || dragged == nullptr)
        return 0;
    CWorldObject* object = m_document->FindWorldObjectByTreeItem(dragged);
    if (object == nullptr)
        return 0; // the root "Objects" was dragged
    CWorldObject* onto =
        target != nullptr ? m_document->FindWorldObjectByTreeItem(target) : nullptr;
    if (onto != nullptr) {
        // Never under itself or one of its own descendants.
        if (object->FindWorldObject(onto) == nullptr)
            m_document->MoveWorldObject(object, onto);
        return 0;
    }
    CWorldObject* root = m_document->GetRootWorldObject();
    assert(root != nullptr && "OnDropItem: no root object");
    if (root != nullptr)
        m_document->MoveWorldObject(object, root);
    return 0;
}
