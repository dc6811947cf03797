// CGroovyMenu: the popup menu of the 3D view's context menus. Besides ordinary text items it can
// carry material items, each drawn as the material's small thumbnail followed by its name (the
// widget of such an item asks the menu how large it is and lets the menu draw it).
#pragma once

#include "app/dialogs/BitmapQImage.h"

#include <QMenu>
#include <QRect>
#include <QSize>

#include <cstdint>

class CMaterialObject;
class QPainter;
class QWidgetAction;

// What one drawing of a material item asks for.
struct MenuItemDrawRecord
{
    QRect rect;
    CMaterialObject* material = nullptr;
    bool drawEntire = false;      // the whole item is drawn
    bool selectionChange = false; // the item's selection changed
    bool selected = false;
};

class CGroovyMenu : public QMenu
{
    Q_OBJECT

public:
    // Thumbnail sizes 22 x 22.
    explicit CGroovyMenu(QWidget* parent = nullptr);
    ~CGroovyMenu() override;

    // Appends a material item with the command id (the action's data) and the material object.
    QWidgetAction* AppendMaterialItem(uint32_t id, CMaterialObject* material);
    // A material item's size: the thumbnail width plus 106 by the thumbnail height.
    QSize MeasureItem() const;
    // Draws a material item: the thumbnail (inset by 2) and the name, or "(missin material)"
    // without a thumbnail; a black frame while selected, removed when the selection leaves.
    void DrawItem(QPainter& painter, const MenuItemDrawRecord& record) const;
    // The text a material item shows.
    static QString ItemText(CMaterialObject* material);
    // Shows the menu at a screen point until an item is chosen or the menu is closed: the chosen
    // action, or null.
    QAction* Track(const QPoint& globalPosition);
    // A material item was clicked: it is the chosen one and the menu closes.
    void ChooseItem(QAction* action);

    int GetThumbnailWidth() const { return m_thumbnailWidth; }
    int GetThumbnailHeight() const { return m_thumbnailHeight; }

private:
    int m_thumbnailWidth = 22;
    int m_thumbnailHeight = 22;
    QAction* m_chosen = nullptr;
};
