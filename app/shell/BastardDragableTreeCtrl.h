// CBastardDragableTreeCtrl: the overview page's tree, which lets the user drag one item onto
// another. A drag begins when the left button, pressed on an item, moves farther than the
// platform's drag distance: a picture of the item follows the mouse (the cursor is hidden), the
// item under the mouse is marked as the drop target (none over empty space), and releasing the
// button ends the drag and sends DropItem with the dragged item and the drop target (null for
// none). The drop target is cleared when a drag begins, so a release without a move drops on
// nothing. Moving with the button down never changes the tree's selection, and the right button
// leaves the selection alone (it only asks for the context menu).
//
// Items that go while a drag runs (a hint rebuilt the tree) are not sent: a dragged item that is
// gone ends the drag without DropItem, a drop target that is gone counts as none.
#pragma once

#include <QPersistentModelIndex>
#include <QPoint>
#include <QTreeWidget>

class QLabel;

class CBastardDragableTreeCtrl : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CBastardDragableTreeCtrl(QWidget* parent = nullptr);
    ~CBastardDragableTreeCtrl() override;

    // The drag's three steps, points in viewport coordinates. Begin: the item is remembered, its
    // picture shown at the point and the cursor hidden. Move (while a drag runs): the picture
    // follows and the item under the point becomes the drop target. Button up (while a drag
    // runs): cursor back, picture gone, DropItem sent.
    void OnBeginDrag(QTreeWidgetItem* item, const QPoint& point);
    void OnMouseMove(const QPoint& point);
    void OnLButtonUp(const QPoint& point);

    // A drag runs exactly while its picture exists.
    bool IsDragging() const { return m_dragImage != nullptr; }
    QWidget* GetDragImage() const;
    QTreeWidgetItem* GetDragItem() const;
    QTreeWidgetItem* GetDropTarget() const;

signals:
    // The button was released at the end of a drag.
    void DropItem(QTreeWidgetItem* dragged, QTreeWidgetItem* target);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QTreeWidgetItem* ItemOf(const QPersistentModelIndex& index) const;
    void MarkDropTarget(QTreeWidgetItem* item);

    QLabel* m_dragImage = nullptr;
    QPersistentModelIndex m_dragItem;
    QPersistentModelIndex m_dropTarget;
    QPersistentModelIndex m_marked;
    // The left button's press that may start a drag.
    QPersistentModelIndex m_pressItem;
    QPoint m_pressPoint;
    bool m_pressed = false;
};
