/*
 * Shared page for the registry kinds shown as a flat list. m_kind selects the columns
 * (RegistryColumns) and the rows (ListRegistry), which are filled once, on the first activation.
 * Each row keeps its object pointer in column 0's UserRole. Selecting a row records its index and
 * object and shows the object's identifier. Set renames the object through SetRegistryIdentifier
 * with the page's document and rewrites column 0 of the recorded row.
 */
#include "app/dialogs/RegistryListPage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

RegistryListPage::RegistryListPage(RegistryKind kind, unsigned templateId, const QString& caption,
                                   int listControl, CTrellikDoc* doc, QWidget* parent)
    : CPropertyPage(templateId, caption, parent), m_kind(kind), m_doc(doc)
{
    // A report list without sorting.
    m_list = new QTreeWidget(this);
    m_list->setObjectName(QString::number(listControl));
    m_list->setRootIsDecorated(false);
    m_list->setSortingEnabled(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setAllColumnsShowFocus(true);
    // No columns until Fill; setHeaderLabels there sets the column count from the titles.
    m_list->setColumnCount(0);
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QString::number(kRegistryIdentifierBox));
    m_set = new QPushButton(QStringLiteral("Set"), this);
    m_set->setObjectName(QString::number(kRegistrySetButton));
    m_set->setAutoDefault(false);
    connect(m_set, &QPushButton::clicked, this, &RegistryListPage::OnSet);
    // Only rows whose new state is "selected" count.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection&) {
                if (!selected.indexes().isEmpty())
                    OnItemChanged(m_list->itemFromIndex(selected.indexes().front()));
            });

    auto* row = new QHBoxLayout;
    row->addWidget(m_edit, 1);
    row->addWidget(m_set);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(row);
}

bool RegistryListPage::OnSetActive()
{
    if (m_firstActivation != 0) {
        Fill();
        m_firstActivation = 0;
    }
    return CPropertyPage::OnSetActive();
}

void RegistryListPage::Fill()
{
    QStringList titles;
    const auto columns = RegistryColumns(m_kind);
    for (const RegistryColumn& column : columns)
        titles << QString::fromUtf8(column.title);
    m_list->setHeaderLabels(titles);
    // Widths are applied by index, in the same order as the titles.
    for (int i = 0; i < int(columns.size()); i++)
        m_list->setColumnWidth(i, columns[size_t(i)].width);
    QList<QTreeWidgetItem*> items;
    // Items are collected and added in one call after the loop.
    for (const RegistryRow& row : ListRegistry(m_kind).rows) {
        auto* item = new QTreeWidgetItem;
        for (int i = 0; i < int(row.cells.size()); i++)
            item->setText(i, QString::fromStdString(row.cells[size_t(i)]));
        item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(row.object)));
        items << item;
    }
    m_list->addTopLevelItems(items);
}

void RegistryListPage::DoDataExchange(bool save)
{
    if (save)
        m_identifier = m_edit->text();
    else
        m_edit->setText(m_identifier);
}

void RegistryListPage::OnItemChanged(QTreeWidgetItem* item)
{
    if (item == nullptr)
        return;
    // The row index is kept rather than the item; OnSet looks the item up again by this index.
    m_row = m_list->indexOfTopLevelItem(item);
    // A row whose object pointer is null leaves m_selected null, so Set then does nothing.
    m_selected = reinterpret_cast<void*>(item->data(0, Qt::UserRole).value<quintptr>());
    m_identifier = QString::fromUtf8(RegistryObjectIdentifier(m_kind, m_selected));
    UpdateData(false);
}

void RegistryListPage::OnSet()
{
    if (m_selected == nullptr)
        return;
    UpdateData(true);
    // The page's document is passed, unlike the actors page, which passes null.
    const std::string shown =
        SetRegistryIdentifier(m_kind, m_selected, m_identifier.toStdString(), m_doc);
    // topLevelItem gives null for an index out of range, and then the text is not updated.
    if (QTreeWidgetItem* item = m_list->topLevelItem(m_row))
        item->setText(0, QString::fromStdString(shown));
}
