// CMaterialListBox: the items live in a small list model (the material and the picture made of its
// thumbnail); a delegate hands every tile to DrawItem. See the header.
#include "app/dialogs/MaterialListBox.h"

#include "app/dialogs/BitmapQImage.h"
#include "app/dialogs/DataListCtrl.h"
#include "app/document/MaterialObject.h"

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The picture and the name stand this far inside the tile's edges.
constexpr int kTileInset = 2;

} // namespace

// [SECTION] Model and delegate

class MaterialListModel : public QAbstractListModel
{
public:
    // One row of the list: the material, the picture made from its thumbnail, and whether that
    // picture has been made. Made stays false until a thumbnail was available, and Redraw clears
    // it together with the picture.
    struct Item
    {
        CMaterialObject* material = nullptr;
        QImage picture;
        bool made = false;
    };

    // The list box is both the QObject parent, so the model goes with it, and the source of the
    // tile size and font used for tooltips.
    explicit MaterialListModel(CMaterialListBox* box) : QAbstractListModel(box), m_box(box) {}

    int rowCount(const QModelIndex& parent) const override
    {
        // A flat list: only the invisible root has rows.
        return parent.isValid() ? 0 : int(items.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // An out-of-range row gives an empty QVariant rather than reading past the vector.
        if (!index.isValid() || index.row() >= int(items.size()))
            return QVariant();
        CMaterialObject* material = items[size_t(index.row())].material;
        if (role == Qt::DisplayRole) {
            // The name serves the view's keyboard search; the tile draws its own.
            const char* name = material != nullptr ? material->GetName() : nullptr;
            return name != nullptr ? QString::fromUtf8(name) : QString();
        }
        if (role == Qt::ToolTipRole) {
            // Only a name the tile shortens has one: the tile shows the others whole.
            const char* name = material != nullptr ? material->GetName() : nullptr;
            const QString whole = QString::fromUtf8(name != nullptr ? name : "");
            // Shortened with the viewport's font and the tile width from MeasureItem, as DrawItem
            // shortens it. A name that fits comes back unchanged, so it equals whole and gets no
            // tooltip.
            const QString shown = CMaterialListBox::TileName(m_box->viewport()->fontMetrics(), name,
                                                             m_box->MeasureItem().width());
            return shown != whole ? QVariant(whole) : QVariant();
        }
        return QVariant();
    }

    void Insert(int row, CMaterialObject* material)
    {
        // The begin and end calls bracket the vector change so the view and selection model move
        // their rows with it; row must lie in 0 to the item count.
        beginInsertRows(QModelIndex(), row, row);
        // The new item has no picture yet and is not made, so its picture is made when it is first
        // painted.
        Item item;
        item.material = material;
        items.insert(items.begin() + row, std::move(item));
        endInsertRows();
    }

    void Remove(int row)
    {
        beginRemoveRows(QModelIndex(), row, row);
        items.erase(items.begin() + row);
        endRemoveRows();
    }

    void Reset()
    {
        beginResetModel();
        items.clear();
        endResetModel();
    }

    // Public so the list box can read and edit rows in place. Any change in the number of rows
    // must go through Insert, Remove or Reset, which notify the view.
    std::vector<Item> items;

private:
    CMaterialListBox* m_box;
};

class MaterialTileDelegate : public QAbstractItemDelegate
{
public:
    explicit MaterialTileDelegate(CMaterialListBox* box) : QAbstractItemDelegate(box), m_box(box) {}

    // The view always repaints a whole tile.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        // The delegate always asks for a whole tile; selectionChange stays false.
        MaterialTileDraw draw;
        draw.rect = option.rect;
        draw.material = m_box->GetItemMaterial(index.row());
        draw.drawEntire = true;
        draw.selected = (option.state & QStyle::State_Selected) != 0;
        // Set only for this call so DrawItem uses the item's kept picture; cleared afterwards so
        // other callers of DrawItem get a picture made fresh.
        m_box->m_drawIndex = index.row();
        m_box->DrawItem(*painter, draw);
        m_box->m_drawIndex = -1;
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Every row has the same size.
        return m_box->MeasureItem();
    }

private:
    CMaterialListBox* m_box;
};

// [SECTION] Construction

CMaterialListBox::CMaterialListBox(QWidget* parent) : QListView(parent)
{
    m_model = new MaterialListModel(this);
    setModel(m_model);
    setItemDelegate(new MaterialTileDelegate(this));
    // List mode flowing top to bottom with wrapping lays the tiles in columns that fill downwards
    // and then start a new column; Adjust lays them out again on resize.
    setViewMode(QListView::ListMode);
    setFlow(QListView::TopToBottom);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setMovement(QListView::Static);
    setUniformItemSizes(true);
    setSpacing(0);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // With no vertical scroll bar, the columns scroll sideways only.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The Base colour is what shows behind and between the tiles.
    QPalette colours = palette();
    colours.setColor(QPalette::Base, QColor::fromRgb(kMaterialTileBackground));
    setPalette(colours);
    // Sent for a double click on any item.
    connect(this, &QListView::doubleClicked, this, [this](const QModelIndex&) { emit DblClk(); });
}

CMaterialListBox::~CMaterialListBox() = default;

void CMaterialListBox::SetColumnWidth(int width)
{
    m_itemWidth = width;
    ApplyTileSize();
}

void CMaterialListBox::SetItemHeight(int height)
{
    m_itemHeight = height;
    ApplyTileSize();
}

void CMaterialListBox::ApplyTileSize()
{
    // Uniform sizes are cached by the view: a new tile size lays the list out again.
    scheduleDelayedItemsLayout();
    viewport()->update();
}

// [SECTION] Items

int CMaterialListBox::AddMaterial(CMaterialObject* material)
{
    // A null material is not added.
    if (material == nullptr)
        return -1;
    // The end of the list, unless the list is sorted.
    int row = int(m_model->items.size());
    if (m_sorted) {
        // After the items that compare equal, as a sorted list box inserts.
        const auto at =
            std::upper_bound(m_model->items.begin(), m_model->items.end(), material,
                             [](CMaterialObject* m, const MaterialListModel::Item& item) {
                                 // upper_bound passes the new material first, so this finds the
                                 // first item that sorts after it. For names a, b, b, c, a new b
                                 // goes at row 3. The search assumes the items are already in
                                 // order.
                                 return CompareItem(m, item.material) < 0;
                             });
        row = int(at - m_model->items.begin());
    }
    // Raised around the row change so that any selection change it causes does not send SelChange.
    ++m_selecting;
    m_model->Insert(row, material);
    --m_selecting;
    return row;
}

void CMaterialListBox::SelectMaterial(CMaterialObject* material)
{
    const int index = FindMaterial(0, material);
    if (index >= 0)
        SetCurSel(index);
}

int CMaterialListBox::FindMaterial(int start, CMaterialObject* material) const
{
    const int count = GetCount();
    if (start < 0)
        start = 0;
    // Matches by pointer, not by name.
    for (int i = start; i < count; i++)
        if (m_model->items[size_t(i)].material == material)
            return i;
    return -1;
}

int CMaterialListBox::RemoveMaterial(CMaterialObject* material)
{
    const int index = FindMaterial(0, material);
    if (index < 0)
        return -1;
    ++m_selecting;
    m_model->Remove(index);
    --m_selecting;
    // The count after the removal, not the removed index.
    return GetCount();
}

QSize CMaterialListBox::MeasureItem() const
{
    return QSize(m_itemWidth, m_itemHeight);
}

int CMaterialListBox::CompareItem(CMaterialObject* first, CMaterialObject* second)
{
    const char* a = first != nullptr ? first->GetName() : nullptr;
    const char* b = second != nullptr ? second->GetName() : nullptr;
    // A null material or null name sorts after every named one; for "x" against null the result is
    // -1.
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : (a == nullptr ? 1 : -1);
    const int order = std::strcmp(a, b);
    // strcmp's sign is normalised to -1, 0 or 1.
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int CMaterialListBox::GetCount() const
{
    return int(m_model->items.size());
}

CMaterialObject* CMaterialListBox::GetItemMaterial(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_model->items[size_t(index)].material;
}

int CMaterialListBox::GetCurSel() const
{
    const QModelIndexList rows = selectionModel()->selectedIndexes();
    // Single selection leaves at most one selected index.
    return rows.isEmpty() ? -1 : rows.front().row();
}

void CMaterialListBox::SetCurSel(int index)
{
    ++m_selecting;
    if (index < 0 || index >= GetCount()) {
        // Any out-of-range index, -1 included, clears the selection.
        selectionModel()->clearSelection();
    } else {
        const QModelIndex row = m_model->index(index);
        // Moves the current index and the selection together; scrollTo then brings the tile into
        // view.
        selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
        scrollTo(row);
    }
    --m_selecting;
}

void CMaterialListBox::ResetContent()
{
    ++m_selecting;
    m_model->Reset();
    --m_selecting;
}

QRect CMaterialListBox::GetItemRect(int index) const
{
    if (index < 0 || index >= GetCount())
        return QRect();
    return visualRect(m_model->index(index));
}

void CMaterialListBox::Redraw(CMaterialObject* material)
{
    for (int i = 0; i < GetCount(); i++) {
        MaterialListModel::Item& item = m_model->items[size_t(i)];
        // A null material matches every item.
        if (material != nullptr && item.material != material)
            continue;
        // Dropping the picture and the made flag makes the next paint ask the material for its
        // thumbnail again.
        item.picture = QImage();
        item.made = false;
        if (material != nullptr)
            viewport()->update(GetItemRect(i));
    }
    if (material == nullptr)
        viewport()->update();
}

bool CMaterialListBox::HasPicture(int index) const
{
    return index >= 0 && index < GetCount() && m_model->items[size_t(index)].made;
}

const QImage* CMaterialListBox::Picture(int index)
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    MaterialListModel::Item& item = m_model->items[size_t(index)];
    // A picture is made only once per item, until Redraw clears it.
    if (!item.made && item.material != nullptr) {
        // Null while the material cannot make it yet (no renderer): asked again next time.
        if (const BitmapImage* thumbnail = item.material->GetLargeThumbnail()) {
            item.picture = QImageFromBitmap(*thumbnail);
            item.made = true;
        }
    }
    // Points into the item vector, so Insert, Remove or Reset can leave it dangling.
    return item.made ? &item.picture : nullptr;
}

// [SECTION] Drawing

QString CMaterialListBox::TileName(const QFontMetrics& metrics, const char* name, int tileWidth)
{
    if (name == nullptr)
        return QString();
    // Measured as drawn, to the terminating zero (the one the dots are measured with draws
    // nothing).
    const CDataListCtrl::TextWidthMeasurer measure = [&metrics](const std::string& text) {
        return metrics.horizontalAdvance(QString::fromUtf8(text.c_str()));
    };
    return QString::fromStdString(
        CDataListCtrl::FitTextToWidth(measure, name, tileWidth, 2 * kTileInset));
}

void CMaterialListBox::DrawItem(QPainter& painter, const MaterialTileDraw& draw)
{
    const QRect& r = draw.rect;
    const int left = r.x(), top = r.y();
    const int right = r.x() + r.width(), bottom = r.y() + r.height();
    QColor textBackground;
    bool drawn = false;
    // A whole-tile draw fills nothing here: the paint event has already erased the background to
    // black, which serves as the text background.
    if (draw.drawEntire) {
        // The black erased background shows.
        textBackground = QColor::fromRgb(kMaterialTileBackground);
        drawn = true;
    }
    // A selected tile is filled blue, both when drawn whole and when only its selection changed.
    if (draw.selected && (draw.drawEntire || draw.selectionChange)) {
        painter.fillRect(r, QColor::fromRgb(kMaterialTileSelected));
        textBackground = QColor::fromRgb(kMaterialTileSelected);
        drawn = true;
    }
    if (!draw.selected && draw.selectionChange) {
        painter.fillRect(r, QColor::fromRgb(kMaterialTileBackground));
        textBackground = QColor::fromRgb(kMaterialTileBackground);
        drawn = true;
    }
    // A tile that is neither drawn whole nor changed in selection is left as it stands.
    if (!drawn)
        return;

    const int textHeight = painter.fontMetrics().height();
    // The picture: copied unscaled from its top-left corner, leaving the name line free.
    const QImage* picture = nullptr;
    QImage fresh;
    // The delegate's item uses its kept picture. Any other call makes a picture from the thumbnail
    // that is used for this drawing only and never stored.
    if (m_drawIndex >= 0 && GetItemMaterial(m_drawIndex) == draw.material) {
        picture = Picture(m_drawIndex);
    } else if (draw.material != nullptr) {
        if (const BitmapImage* thumbnail = draw.material->GetLargeThumbnail()) {
            fresh = QImageFromBitmap(*thumbnail);
            picture = &fresh;
        }
    }
    if (picture != nullptr && !picture->isNull()) {
        // The picture is cut to the tile less its insets and the name line. In a 64 x 76 tile with
        // a 13-pixel font, that is at most 60 x 59 pixels.
        const int w = std::min(right - left - 2 * kTileInset, picture->width());
        const int h = std::min(bottom - top - textHeight - 2 * kTileInset, picture->height());
        // A tile too small for any picture area draws only the name.
        if (w > 0 && h > 0)
            painter.drawImage(QPoint(left + kTileInset, top + kTileInset), *picture,
                              QRect(0, 0, w, h));
    }
    // The name, white on an opaque background, shortened to fit the tile and clipped to it.
    const char* name = draw.material != nullptr ? draw.material->GetName() : nullptr;
    if (name != nullptr && name[0] != '\0') {
        // save and restore keep the clip, pen and background from carrying over to the next tile.
        painter.save();
        painter.setClipRect(r);
        painter.setPen(QColor::fromRgb(kMaterialTileText));
        // Opaque mode fills the text's cells with the tile's background colour, so the name reads
        // over the picture.
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(textBackground);
        // The text line's top sits an inset plus one text height above the tile's bottom; adding
        // the ascent turns that top into the baseline.
        painter.drawText(QPoint(left + kTileInset,
                                bottom - textHeight - kTileInset + painter.fontMetrics().ascent()),
                         TileName(painter.fontMetrics(), name, r.width()));
        painter.restore();
    }
}

bool CMaterialListBox::OnEraseBkgnd(QPainter& painter)
{
    // The caller's clip region limits the fill.
    painter.fillRect(viewport()->rect(), QColor::fromRgb(kMaterialTileBackground));
    return true;
}

void CMaterialListBox::paintEvent(QPaintEvent* event)
{
    // A paint right after the items changed draws them where they now stand.
    executeDelayedItemsLayout();
    {
        QPainter painter(viewport());
        painter.setClipRegion(event->region());
        // Erasing first blackens the area past the last tile. The scoped painter ends before the
        // base class opens its own on the viewport, since a device takes one active painter at a
        // time.
        OnEraseBkgnd(painter);
    }
    QListView::paintEvent(event);
}

void CMaterialListBox::selectionChanged(const QItemSelection& selected,
                                        const QItemSelection& deselected)
{
    QListView::selectionChanged(selected, deselected);
    // m_selecting is nonzero during selection changes made by code.
    if (m_selecting == 0)
        emit SelChange();
}
