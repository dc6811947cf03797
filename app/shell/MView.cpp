// CMView: the group list, the material list box and the material hints (see the header).
#include "app/shell/MView.h"

#include "app/dialogs/MaterialListBox.h"
#include "app/document/MaterialObject.h"
#include "app/document/TrellikDoc.h"
#include "app/shell/MainFrm.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QResizeEvent>
#include <QTreeWidget>

#include <algorithm>
#include <cassert>

namespace {

constexpr const char* kGeneralRow = "General";
constexpr const char* kNoName = "(no name)";
constexpr const char* kGroupColumn = "Material Grps.";
// The group list's width as laid out (55 dialog units with a 6-pixel base unit).
constexpr int kGroupListWidth = 82;

// A group row: the list sorts its rows by name, alphabetically (letter case only breaks ties).
class GroupRow : public QTreeWidgetItem
{
public:
    explicit GroupRow(const QString& text) : QTreeWidgetItem(QStringList(text)) {}

    // Names are compared with case folded first, and case only breaks a tie: "apple" sorts before
    // "Banana", and "ABC" before "abc" because 'A' has the lower code.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const QString a = text(0), b = other.text(0);
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.compare(b, Qt::CaseSensitive) < 0;
    }
};

// The material editor on the current material, through the frame's command where the frame
// offers it.
template <typename Frame> void EditCurrentMaterial(Frame& frame)
{
    // A compile-time test: for a frame type without an EditMaterial() member, the call compiles to
    // nothing.
    if constexpr (requires { frame.EditMaterial(); })
        frame.EditMaterial();
}

} // namespace

// [SECTION] Construction and layout

CMView::CMView(CTrellikDoc* document, QWidget* parent) : QWidget(parent), m_document(document)
{
    // The assert only stops debug builds; the null checks elsewhere keep other builds going
    // without a document.
    assert(document != nullptr && "CMView: no document");
    setObjectName(QStringLiteral("materialPane"));
    // The controls exist before the pane registers with the document, so OnUpdate always finds
    // them.
    OnCreate();
    if (m_document != nullptr)
        m_document->AddView(this);
}

CMView::~CMView()
{
    // Unregisters, so the document stops sending hints to a destroyed pane.
    if (m_document != nullptr)
        m_document->RemoveView(this);
}

int CMView::OnCreate()
{
    m_groupList = new QTreeWidget(this);
    m_groupList->setObjectName(QString::number(kMaterialGroupListId));
    m_groupList->setRootIsDecorated(false);
    m_groupList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_groupList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With sorting on, rows go where GroupRow's comparison puts them, so topLevelItem indices
    // elsewhere are positions in name order, not the order the rows were added in.
    m_groupList->setSortingEnabled(true);
    m_groupList->sortByColumn(0, Qt::AscendingOrder);
    // Header clicks can't re-sort the list, so the ascending order set above stays.
    m_groupList->header()->setSectionsClickable(false);
    m_groupList->header()->setSortIndicatorShown(false);
    m_groupList->setGeometry(0, 0, kGroupListWidth, height());

    m_materialList = new CMaterialListBox(this);
    m_materialList->setObjectName(QString::number(kMaterialListBoxId));
    m_materialList->SetSorted(true);
    // The custom policy makes the box emit customContextMenuRequested, which is connected below.
    m_materialList->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(m_groupList, &QTreeWidget::itemSelectionChanged, this,
            [this] { OnItemChangedGroupList(); });
    connect(m_materialList, &CMaterialListBox::SelChange, this,
            [this] { OnSelChangeMaterialList(); });
    connect(m_materialList, &CMaterialListBox::DblClk, this, [this] { OnDblClkMaterialList(); });
    connect(m_materialList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) {
                // The point arrives in viewport coordinates, so the viewport maps it to the
                // screen.
                OnContextMenu(m_materialList, m_materialList->viewport()->mapToGlobal(point));
            });
    return 0;
}

void CMView::OnInitialUpdate()
{
    // Runs once; later calls return at once because m_initialised is set at the end.
    if (m_initialised)
        return;
    m_materialList->SetItemHeight(kMaterialTileHeight);
    m_materialList->SetColumnWidth(kMaterialTileWidth);
    m_groupList->setColumnCount(1);
    m_groupList->setHeaderLabels(QStringList(QString::fromLatin1(kGroupColumn)));
    // The list is as wide as its column's title needs at the user's font, and no narrower than
    // laid out.
    const int title = m_groupList->header()->sectionSizeHint(0) + 2 * m_groupList->frameWidth();
    // The list only widens, never narrows: with a title needing 100 pixels the 82-pixel list
    // becomes 100 wide.
    m_groupList->resize(std::max(m_groupList->width(), title), m_groupList->height());
    // Lays both controls out again, now that the list's width may have grown.
    OnSize(width(), height());
    if (m_document != nullptr)
        AddGroupRow(m_document->GetMaterialRoot(), true);
    m_initialised = 1;
}

void CMView::OnSize(int cx, int cy)
{
    // Does nothing until the box has been made.
    if (m_materialList == nullptr)
        return;
    // The list keeps its width; only its height follows cy.
    const int w = m_groupList->width();
    // The column takes the list's client width as it was.
    m_groupList->setColumnWidth(0, m_groupList->viewport()->width());
    m_groupList->setGeometry(m_groupList->x(), m_groupList->y(), w, cy);
    // The box takes what remains to the right, and the max keeps a pane narrower than the list
    // from asking for a negative width: cx 500 with an 82-wide list leaves 418.
    m_materialList->setGeometry(w, 0, std::max(0, cx - w), cy);
}

void CMView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
}

// [SECTION] Groups

CMaterialObject* CMView::FolderOfRow(const QTreeWidgetItem* row)
{
    if (row == nullptr)
        return nullptr;
    // AddGroupRow stores the folder pointer as a void* in the row's UserRole data; the "General"
    // row holds the root.
    return static_cast<CMaterialObject*>(row->data(0, Qt::UserRole).value<void*>());
}

QTreeWidgetItem* CMView::AddGroupRow(CMaterialObject* folder, bool isRoot)
{
    // The root's row is always "General", whatever the root's name.
    QString text = QString::fromLatin1(kGeneralRow);
    if (!isRoot) {
        const char* name = folder->GetName();
        // A folder made without a name has an empty one.
        text = name != nullptr && name[0] != '\0' ? QString::fromUtf8(name)
                                                  : QString::fromLatin1(kNoName);
    }
    auto* row = new GroupRow(text);
    row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(folder)));
    m_groupList->addTopLevelItem(row);
    return row;
}

int CMView::ShowMaterialFolder(CMaterialObject* folder)
{
    if (folder == nullptr && m_document != nullptr)
        folder = m_document->GetMaterialRoot();
    // The early return keeps a repeated selection from clearing and refilling the box;
    // MaterialsReloaded sets m_currentGroup to null to force a refill.
    if (folder == m_currentGroup)
        return 1;
    m_currentGroup = folder;
    HighlightGroupRow(folder);
    // Repainting is off while the box is emptied and refilled, and comes back on once it is full.
    m_materialList->setUpdatesEnabled(false);
    m_materialList->ResetContent();
    if (folder != nullptr)
        for (CMaterialObject* child : folder->GetChildren())
            if (!child->IsFolder())
                m_materialList->AddMaterial(child);
    m_materialList->setUpdatesEnabled(true);
    return 1;
}

void CMView::HighlightGroupRow(const CMaterialObject* folder)
{
    QTreeWidgetItem* row = nullptr;
    // The first row holding this folder is taken.
    for (int i = 0; i < m_groupList->topLevelItemCount() && row == nullptr; i++)
        if (FolderOfRow(m_groupList->topLevelItem(i)) == folder)
            row = m_groupList->topLevelItem(i);
    const QList<QTreeWidgetItem*> selected = m_groupList->selectedItems();
    // When that row is already the only selected one, nothing changes and no signal is raised.
    if (row != nullptr && selected.size() == 1 && selected.front() == row)
        return;
    // The pane's own choice of row is no user's: the group is being shown already.
    const bool blocked = m_groupList->blockSignals(true);
    if (row != nullptr) {
        m_groupList->setCurrentItem(row);
    } else {
        m_groupList->clearSelection();
        m_groupList->setCurrentItem(nullptr);
    }
    // Restores the earlier blocking state instead of always unblocking, so a caller that had
    // blocked the signals keeps them blocked.
    m_groupList->blockSignals(blocked);
}

void CMView::OnItemChangedGroupList()
{
    const QList<QTreeWidgetItem*> rows = m_groupList->selectedItems();
    // An empty selection leaves the shown group as it is.
    if (rows.isEmpty())
        return;
    ShowMaterialFolder(FolderOfRow(rows.front()));
}

// [SECTION] Hints

void CMView::OnUpdate(DocumentView*, Hint hint, const HintObject& object)
{
    if (m_document == nullptr)
        return;
    // A hint object of any other kind reads as no material.
    CMaterialObject* const* given = std::get_if<CMaterialObject*>(&object);
    CMaterialObject* item = given != nullptr ? *given : nullptr;
    switch (hint) {
    case Hint::MaterialsReloaded: {
        m_groupList->setUpdatesEnabled(false);
        m_groupList->clear();
        CMaterialObject* root = m_document->GetMaterialRoot();
        AddGroupRow(root, true);
        CMaterialObject* first = nullptr;
        // Rows are made only for the root's direct children that are folders; folders nested
        // deeper get none here.
        for (CMaterialObject* child : root->GetChildren())
            if (child->IsFolder()) {
                AddGroupRow(child, false);
                if (first == nullptr)
                    first = child;
            }
        m_groupList->setUpdatesEnabled(true);
        // The box is filled afresh whatever it showed: its items may be gone.
        m_currentGroup = nullptr;
        // setCurrentItem raises itemSelectionChanged, which shows that row's group through
        // OnItemChangedGroupList; the call below then shows first (or the root) and moves the
        // highlight to its row if that is a different row.
        QTreeWidgetItem* row = m_groupList->topLevelItem(first == nullptr ? 0 : 1);
        if (row != nullptr)
            m_groupList->setCurrentItem(row); // shows that row's group
        ShowMaterialFolder(first != nullptr ? first : root);
        if (CMainFrame* frame = ParentFrame())
            frame->SyncToolsBar();
        break;
    }
    case Hint::MaterialAdded: {
        // A material without a parent, such as the root, is ignored.
        if (item == nullptr || item->GetParent() == nullptr)
            break;
        // Unlike MaterialsReloaded, any new folder gets a row, whatever folder holds it.
        if (item->IsFolder())
            AddGroupRow(item, false);
        else if (item->GetParent() == m_currentGroup)
            m_materialList->AddMaterial(item);
        break;
    }
    case Hint::MaterialRemoved:
        // Only the tile leaves; group rows stay until the next MaterialsReloaded.
        if (item != nullptr && item->GetParent() != nullptr && item->GetParent() == m_currentGroup)
            m_materialList->RemoveMaterial(item);
        break;
    case Hint::MaterialSelected:
        if (item == nullptr)
            break;
        // Showing the parent first fills the box with the material and its siblings, so
        // SelectMaterial can find its tile.
        ShowMaterialFolder(item->GetParent());
        m_materialList->SelectMaterial(item);
        if (CMainFrame* frame = ParentFrame())
            frame->SyncToolsBar();
        break;
    case Hint::MaterialFolderSelected:
        if (item != nullptr && item->IsFolder())
            ShowMaterialFolder(item);
        break;
    case Hint::MaterialChanged:
        // A hint with no material passes null to Redraw; with a material, only a tile that is in
        // the shown group is redrawn.
        if (item == nullptr)
            m_materialList->Redraw(nullptr);
        else if (item->GetParent() == m_currentGroup && m_materialList->FindMaterial(0, item) >= 0)
            m_materialList->Redraw(item);
        break;
    default:
        break;
    }
}

// [SECTION] The user's actions

CMainFrame* CMView::ParentFrame() const
{
    // window() is the top-level widget; the result is null when the pane does not sit in a
    // CMainFrame.
    return qobject_cast<CMainFrame*>(window());
}

void CMView::OnSelChangeMaterialList()
{
    // No current tile, or a tile without a material, gives null and nothing is selected.
    CMaterialObject* material = m_materialList->GetItemMaterial(m_materialList->GetCurSel());
    if (material == nullptr || m_document == nullptr)
        return;
    m_document->SelectMaterial(material);
    if (CMainFrame* frame = ParentFrame())
        frame->SetMaterialStatusText(material);
}

void CMView::OnDblClkMaterialList()
{
    if (CMainFrame* frame = ParentFrame())
        EditCurrentMaterial(*frame);
}

QMenu* CMView::OnContextMenu(QWidget* window, const QPoint& globalPoint)
{
    // A context menu for any other window is not shown, and the caller gets null.
    if (window != m_materialList)
        return nullptr;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("materialMenu"));
    // The menu deletes itself when it closes, so the caller must not keep the returned pointer
    // past that.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    // "Cancel" carries data 0, and nothing is connected to it.
    menu->addAction(QStringLiteral("Cancel"))->setData(0);
    // popup returns at once, without waiting for the user, so the menu is still open when it is
    // returned.
    menu->popup(globalPoint);
    return menu;
}
