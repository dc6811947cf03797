// CBastardDragableTreeCtrl: the drag by hand over Qt's mouse events (see the header).
#include "app/shell/BastardDragableTreeCtrl.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

CBastardDragableTreeCtrl::CBastardDragableTreeCtrl(QWidget* parent) : QTreeWidget(parent)
{
    // Qt's built-in drag and drop is off, and the drag is run by hand from the mouse events below.
    setDragDropMode(QAbstractItemView::NoDragDrop);
}

CBastardDragableTreeCtrl::~CBastardDragableTreeCtrl()
{
    // Deletes the picture of a drag still running when the tree is destroyed.
    delete m_dragImage;
}

QTreeWidgetItem* CBastardDragableTreeCtrl::ItemOf(const QPersistentModelIndex& index) const
{
    // Items are held as persistent indexes, so an item removed during a drag turns into null here
    // instead of a dangling pointer.
    return index.isValid() ? itemFromIndex(QModelIndex(index)) : nullptr;
}

QWidget* CBastardDragableTreeCtrl::GetDragImage() const
{
    return m_dragImage;
}

QTreeWidgetItem* CBastardDragableTreeCtrl::GetDragItem() const
{
    return ItemOf(m_dragItem);
}

QTreeWidgetItem* CBastardDragableTreeCtrl::GetDropTarget() const
{
    return ItemOf(m_dropTarget);
}

void CBastardDragableTreeCtrl::MarkDropTarget(QTreeWidgetItem* item)
{
    // The previous mark's colours are cleared, if its item still exists, before a new item is
    // marked, so at most one item is marked.
    if (QTreeWidgetItem* old = ItemOf(m_marked)) {
        old->setData(0, Qt::BackgroundRole, QVariant());
        old->setData(0, Qt::ForegroundRole, QVariant());
    }
    m_marked = QPersistentModelIndex();
    if (item == nullptr)
        return;
    // Colours the item with the palette's selection colours without selecting it.
    item->setBackground(0, palette().brush(QPalette::Highlight));
    item->setForeground(0, palette().brush(QPalette::HighlightedText));
    m_marked = QPersistentModelIndex(indexFromItem(item));
}

// [SECTION] The drag

void CBastardDragableTreeCtrl::OnBeginDrag(QTreeWidgetItem* item, const QPoint& point)
{
    // A begin while a drag already runs is ignored.
    if (item == nullptr || IsDragging())
        return;
    m_dragItem = QPersistentModelIndex(indexFromItem(item));
    // A release without a move drops on nothing, not on what an earlier drag left.
    m_dropTarget = QPersistentModelIndex();
    // The label is a child of the viewport, so it moves in viewport coordinates. It lets mouse
    // events through to the tree beneath.
    m_dragImage = new QLabel(viewport());
    m_dragImage->setObjectName(QStringLiteral("dragImage"));
    m_dragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_dragImage->setFrameShape(QFrame::Box);
    m_dragImage->setAutoFillBackground(true);
    m_dragImage->setText(item->text(0));
    m_dragImage->adjustSize();
    m_dragImage->move(point);
    m_dragImage->show();
    // The picture stands in for the cursor until OnLButtonUp restores it.
    viewport()->setCursor(Qt::BlankCursor);
}

void CBastardDragableTreeCtrl::OnMouseMove(const QPoint& point)
{
    if (!IsDragging())
        return;
    m_dragImage->move(point);
    QTreeWidgetItem* hit = itemAt(point);
    // Over empty space the target becomes none, but the last mark stays until the release.
    m_dropTarget =
        hit != nullptr ? QPersistentModelIndex(indexFromItem(hit)) : QPersistentModelIndex();
    if (hit != nullptr) {
        // The picture is hidden while the mark is painted, then shown at the point again.
        m_dragImage->hide();
        MarkDropTarget(hit);
        m_dragImage->show();
        m_dragImage->move(point);
    }
}

void CBastardDragableTreeCtrl::OnLButtonUp(const QPoint&)
{
    if (!IsDragging())
        return;
    viewport()->unsetCursor();
    m_dragImage->hide();
    MarkDropTarget(nullptr);
    delete m_dragImage;
    m_dragImage = nullptr;
    // Read before m_dragItem is cleared. If the item went during the drag this is null and
    // DropItem is not sent.
    QTreeWidgetItem* dragged = ItemOf(m_dragItem);
    QTreeWidgetItem* target = ItemOf(m_dropTarget);
    m_dragItem = QPersistentModelIndex();
    if (dragged != nullptr)
        emit DropItem(dragged, target);
}

// [SECTION] Mouse events

void CBastardDragableTreeCtrl::mousePressEvent(QMouseEvent* event)
{
    // The right button asks for the context menu only; the selection stays.
    if (event->button() == Qt::RightButton) {
        // The base is not called, so the tree's selection and current item stay as they were.
        event->accept();
        return;
    }
    QTreeWidget::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        const QPoint point = event->position().toPoint();
        QTreeWidgetItem* item = itemAt(point);
        // Only a press on an item can start a drag; a press on empty space never does.
        m_pressed = item != nullptr;
        m_pressItem =
            item != nullptr ? QPersistentModelIndex(indexFromItem(item)) : QPersistentModelIndex();
        m_pressPoint = point;
    }
}

void CBastardDragableTreeCtrl::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (IsDragging()) {
        OnMouseMove(point);
        return;
    }
    if (m_pressed && (event->buttons() & Qt::LeftButton)) {
        // Moving with the button down selects nothing: it may become a drag.
        if ((point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            // Cleared so the drag begins only once. The picture starts at the press point and at
            // once moves to the current point.
            m_pressed = false;
            OnBeginDrag(ItemOf(m_pressItem), m_pressPoint);
            OnMouseMove(point);
        }
        // The base is skipped while the button is held after a press on an item, so these moves
        // never change the selection.
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CBastardDragableTreeCtrl::mouseReleaseEvent(QMouseEvent* event)
{
    if (IsDragging() && event->button() == Qt::LeftButton) {
        // The view's own handling sees the release where the drag began, so the release over the
        // drop target selects nothing.
        QMouseEvent atStart(event->type(), QPointF(m_pressPoint),
                            QPointF(viewport()->mapToGlobal(m_pressPoint)), event->button(),
                            event->buttons(), event->modifiers());
        QTreeWidget::mouseReleaseEvent(&atStart);
    } else {
        QTreeWidget::mouseReleaseEvent(event);
    }
    // Only the left button ends a press. OnLButtonUp does nothing unless a drag runs.
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    OnLButtonUp(event->position().toPoint());
}
