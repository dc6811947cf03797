// DataItemStateList: the editors' list with check icons (see the header).
#include "app/dialogs/DataItemStateList.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace {

// The tick state lives in each item's data under this role, not in its icon, so IsTicked still
// works when the icons failed to load.
constexpr int kTickedRole = Qt::UserRole;
constexpr int kIconSize = 12;

} // namespace

// (Outside any namespace: the resource initialiser is declared where it is called.)
static QIcon LoadIcon(const char* name)
{
    // The resource file must be registered before the ":/" path below can be opened.
    Q_INIT_RESOURCE(dialogs);
    const QPixmap picture(QStringLiteral(":/trellik/datapage/%1.xpm").arg(QLatin1String(name)));
    // A missing pixmap gives a null icon, which makes HasIcons false for the whole list.
    return picture.isNull() ? QIcon() : QIcon(picture);
}

DataItemStateList::DataItemStateList(const QString& column, int width, QWidget* parent)
    : QTreeWidget(parent), m_unset(LoadIcon("IDI_FLAG_UNSET")), m_set(LoadIcon("IDI_FLAG_SET"))
{
    setColumnCount(1);
    setHeaderLabels({column});
    setHeaderHidden(true);
    // The header is hidden, yet its section width still sets the column's width.
    header()->resizeSection(0, width);
    setRootIsDecorated(false);
    setIndentation(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(kIconSize, kIconSize));
    setUniformRowHeights(true);
}

void DataItemStateList::SetRows(const std::vector<std::string>& texts,
                                const std::vector<bool>& ticked, bool icons)
{
    clear();
    QList<QTreeWidgetItem*> items;
    for (size_t i = 0; i < texts.size(); ++i) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, QString::fromStdString(texts[i]));
        // A ticked list shorter than texts counts the missing rows as clear: with three texts and
        // ticked {true}, rows 1 and 2 are unticked.
        item->setData(0, kTickedRole, i < ticked.size() && ticked[i]);
        // Icons are set only when asked for and both loaded; rows without one keep a null icon,
        // which SetTicked and StateIconRect test.
        if (icons && HasIcons())
            item->setIcon(0, item->data(0, kTickedRole).toBool() ? m_set : m_unset);
        items.push_back(item);
    }
    addTopLevelItems(items);
}

void DataItemStateList::SetRowText(int row, const std::string& text)
{
    // topLevelItem gives null for a row out of range, so such a row is ignored.
    if (QTreeWidgetItem* item = topLevelItem(row))
        item->setText(0, QString::fromStdString(text));
}

void DataItemStateList::SetTicked(int row, bool ticked)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (item == nullptr)
        return;
    item->setData(0, kTickedRole, ticked);
    // A row created without an icon stays without one; only its stored state changes.
    if (!item->icon(0).isNull())
        item->setIcon(0, ticked ? m_set : m_unset);
}

bool DataItemStateList::IsTicked(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    return item != nullptr && item->data(0, kTickedRole).toBool();
}

int DataItemStateList::SelectedRow() const
{
    // With single selection at most one row is selected, so the first found is the selection.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected())
            return i;
    return -1;
}

QRect DataItemStateList::StateIconRect(int row) const
{
    const QTreeWidgetItem* item = topLevelItem(row);
    if (item == nullptr || item->icon(0).isNull())
        return {};
    // The option is filled as the view fills it for painting, so the style returns the rectangle
    // where the icon is actually drawn.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualItemRect(item);
    option.features |= QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    option.icon = item->icon(0);
    option.text = item->text(0);
    option.decorationSize = iconSize();
    option.index = indexFromItem(item);
    return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, this);
}

void DataItemStateList::mousePressEvent(QMouseEvent* event)
{
    // The base handles the press first, so the row is already selected when the signal is emitted.
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint pos = event->position().toPoint();
    const QTreeWidgetItem* item = itemAt(pos);
    if (item == nullptr)
        return;
    const int row = indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
    // For a row without an icon the rectangle is empty and contains no point, so no signal is
    // emitted.
    if (StateIconRect(row).contains(pos))
        emit stateIconClicked(row);
}
