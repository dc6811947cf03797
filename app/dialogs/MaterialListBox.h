// CMaterialListBox: a list of materials shown as picture tiles. Each item is one CMaterialObject
// (never owned), drawn as the material's 60 x 60 large thumbnail with its name along the foot of
// the tile, white on black, and on blue while the item is selected. The tiles flow from top to
// bottom in columns (64 x 76 pixels each by default) and scroll sideways; the background is black.
//
// Pictures are asked for only when a tile is first painted: the material makes its thumbnail then
// (its texture scaled, else the material rendered) and keeps it, and the list keeps the picture it
// made of it, so a long list fills at once and only the tiles in view cost a render. Redraw asks
// for a material's picture again (its thumbnail was made again).
//
// A name wider than its tile is cut to its longest start that fits, followed by "...", and the
// tile's tooltip shows it whole.
//
// A sorted list keeps its items in CompareItem's order. SelChange is sent when the user changes
// the selection (a click or a key); a selection made by SelectMaterial or SetCurSel sends nothing.
#pragma once

#include <QImage>
#include <QListView>
#include <QRect>
#include <QSize>

class CMaterialObject;
class QFontMetrics;
class QPainter;
class MaterialListModel;

// What one drawing of a tile asks for.
struct MaterialTileDraw
{
    QRect rect;
    CMaterialObject* material = nullptr;
    bool drawEntire = false;      // the whole tile is drawn
    bool selectionChange = false; // the tile's selection changed
    bool selected = false;
};

// The colours of the tiles.
inline constexpr QRgb kMaterialTileSelected = 0xFF0000FFu; // blue
inline constexpr QRgb kMaterialTileBackground = 0xFF000000u;
inline constexpr QRgb kMaterialTileText = 0xFFFFFFFFu;

class CMaterialListBox : public QListView
{
    Q_OBJECT

public:
    // Tiles of 64 x 76, unsorted, single selection.
    explicit CMaterialListBox(QWidget* parent = nullptr);
    ~CMaterialListBox() override;

    // Whether AddMaterial puts an item at its sorted place (else at the end).
    void SetSorted(bool sorted) { m_sorted = sorted; }
    bool IsSorted() const { return m_sorted; }
    // The tile size: the column width and the item height.
    void SetColumnWidth(int width);
    void SetItemHeight(int height);

    // Adds an item for the material, at its sorted place in a sorted list, else last. Returns its
    // index, or -1 for a null material.
    int AddMaterial(CMaterialObject* material);
    // Selects the first item, from the top, of the material; nothing when it is absent.
    void SelectMaterial(CMaterialObject* material);
    // The index of the first item at or after start whose material it is, else -1. A negative
    // start counts as 0; a start at or past the count gives -1.
    int FindMaterial(int start, CMaterialObject* material) const;
    // Deletes the material's first item: the new item count, or -1 when it is absent.
    int RemoveMaterial(CMaterialObject* material);
    // The size of every item (the column width by the item height).
    QSize MeasureItem() const;
    // Orders two materials by name: two without a name are equal (0), a named one comes first,
    // else a byte-wise, case-sensitive comparison decides. -1, 0 or 1.
    static int CompareItem(CMaterialObject* first, CMaterialObject* second);
    // The name as a tile of the width shows it in the font: whole when it fits between the
    // tile's insets, else shortened with "..." (CDataListCtrl::FitTextToWidth). Empty for null.
    static QString TileName(const QFontMetrics& metrics, const char* name, int tileWidth);
    // Draws one tile (see MaterialTileDraw).
    void DrawItem(QPainter& painter, const MaterialTileDraw& draw);
    // Fills the client area (of the painter's device) with black. True.
    bool OnEraseBkgnd(QPainter& painter);

    // [SECTION] The list
    int GetCount() const;
    // The material of the item at index, or null.
    CMaterialObject* GetItemMaterial(int index) const;
    // The selected item's index, or -1.
    int GetCurSel() const;
    // Selects the item at index (-1: none); no SelChange.
    void SetCurSel(int index);
    // Deletes every item.
    void ResetContent();
    // The rectangle of the item at index in the viewport (empty for none).
    QRect GetItemRect(int index) const;
    // Repaints the material's tiles with its picture made again, or every tile for null.
    void Redraw(CMaterialObject* material);
    // Whether the item at index has made its picture (it has been painted).
    bool HasPicture(int index) const;

signals:
    // The user changed the selection.
    void SelChange();
    // The user double-clicked a tile.
    void DblClk();

protected:
    void paintEvent(QPaintEvent* event) override;
    void selectionChanged(const QItemSelection& selected,
                          const QItemSelection& deselected) override;

private:
    friend class MaterialTileDelegate;
    // The picture of the item at index, made on first use.
    const QImage* Picture(int index);
    void ApplyTileSize();

    MaterialListModel* m_model = nullptr;
    int m_itemWidth = 64;
    int m_itemHeight = 76;
    bool m_sorted = false;
    // Set while the selection is changed by a call, not by the user.
    int m_selecting = 0;
    // The item the delegate is drawing (its kept picture is used), else -1.
    int m_drawIndex = -1;
};
