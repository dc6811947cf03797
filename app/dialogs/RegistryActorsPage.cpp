/*
 * Builds a page with an actor tree and an identifier box. The tree is filled from ListActorTree on
 * the first OnSetActive, and each item carries its ts_actor pointer in column 0's Qt::UserRole.
 * The root item carries none. Selecting an item records the item and its actor and shows the
 * identifier through UpdateData(false). Set reads the box back with UpdateData(true), passes it to
 * SetRegistryIdentifier and writes the returned text onto the recorded item.
 */
#include "app/dialogs/RegistryActorsPage.h"

#include "app/dialogs/RegistryListPage.h"
#include "app/tools/RegistryBrowser.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The item's children (and theirs), each expanded once its own children are in.
void AddChildren(QTreeWidgetItem* parent, const RegistryTreeItem& from)
{
    // The recursion is as deep as the actor tree.
    for (const RegistryTreeItem& child : from.children) {
        auto* item = new QTreeWidgetItem(parent, QStringList(QString::fromStdString(child.text)));
        // The pointer is stored as a quintptr so the QVariant can carry it; ActorOf casts it back.
        item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(child.actor)));
        AddChildren(item, child);
        item->setExpanded(true);
    }
}

ts_actor* ActorOf(const QTreeWidgetItem* item)
{
    // An item without UserRole data, such as the root, converts to 0 and so to a null actor.
    return reinterpret_cast<ts_actor*>(item->data(0, Qt::UserRole).value<quintptr>());
}

} // namespace

CRegistryActorsPage::CRegistryActorsPage() : CRegistryActorsPage(nullptr) {}

CRegistryActorsPage::CRegistryActorsPage(ts_actor* root, QWidget* parent)
    : CPropertyPage(kRegistryActorsTemplate, QStringLiteral("Actors"), parent), m_root(root)
{
    // Buttons and lines, also at the root; the selection stays visible.
    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QString::number(kRegistryActorsTree));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kRegistryIdentifierBox));
    m_set = new QPushButton(QStringLiteral("Set"), this);
    m_set->setObjectName(QString::number(kRegistrySetButton));
    m_set->setAutoDefault(false);
    connect(m_set, &QPushButton::clicked, this, &CRegistryActorsPage::OnSet);
    // Only newly selected rows are passed on; a deselection alone leaves m_item and m_actor as
    // they were.
    connect(m_tree->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) {
                if (!selected.indexes().isEmpty())
                    OnSelChanged(m_tree->itemFromIndex(selected.indexes().front()));
            });

    auto* row = new QHBoxLayout;
    row->addWidget(m_edit, 1);
    row->addWidget(m_set);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(row);
}

bool CRegistryActorsPage::OnSetActive()
{
    // m_firstActivation makes Fill run once; later activations keep the tree and its selection.
    if (m_firstActivation != 0) {
        Fill();
        m_firstActivation = 0;
    }
    return CPropertyPage::OnSetActive();
}

void CRegistryActorsPage::Fill()
{
    // Without a root the tree stays empty, so no actor is ever selected and Set does nothing.
    if (m_root == nullptr)
        return;
    const RegistryTreeItem tree = ListActorTree(m_root);
    // The root item gets no UserRole data, which is how OnSelChanged tells it apart.
    auto* root = new QTreeWidgetItem(QStringList(QString::fromStdString(tree.text)));
    m_tree->addTopLevelItem(root);
    AddChildren(root, tree);
    root->setExpanded(true);
}

void CRegistryActorsPage::DoDataExchange(bool save)
{
    if (save)
        m_identifier = m_edit->text();
    else
        m_edit->setText(m_identifier);
}

void CRegistryActorsPage::OnSelChanged(QTreeWidgetItem* item)
{
    if (item == nullptr)
        return;
    ts_actor* actor = ActorOf(item);
    // The root item carries no actor.
    if (actor == nullptr)
        return;
    m_item = item;
    m_actor = actor;
    m_identifier = QString::fromUtf8(actor->identifier);
    UpdateData(false);
}

void CRegistryActorsPage::OnSet()
{
    if (m_actor == nullptr)
        return;
    // Box text is read into m_identifier first, so the name typed is the one set. No document is
    // passed, unlike the list pages.
    UpdateData(true);
    const std::string shown =
        SetRegistryIdentifier(RegistryKind::Actors, m_actor, m_identifier.toStdString(), nullptr);
    // m_item is set together with m_actor, so it is non-null here. The item shows the text the
    // call returns, not the typed text.
    m_item->setText(0, QString::fromStdString(shown));
}
