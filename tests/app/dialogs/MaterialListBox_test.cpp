// The material list box offscreen: finding, removing and ordering items, the tiles it draws (the
// picture, the name line, blue round a selected tile, a name too wide shortened with its tooltip),
// pictures made only for painted tiles, and which selections tell its owner.
#include "app/dialogs/MaterialListBox.h"

#include "MaterialDialogFixture.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

namespace {

class MaterialListBoxTest : public MaterialDialogTest
{
protected:
    // A material without a name.
    CMaterialObject* Unnamed()
    {
        // Created with a name first, then its identifier cleared, so the box sees a material with
        // no name.
        CMaterialObject* item = Material("unnamed");
        item->GetMaterial()->identifier = nullptr; // the string stays the material's resource
        return item;
    }

    // A material drawing a red 8 x 8 texture: its 60 x 60 thumbnail is all red.
    CMaterialObject* Red(const char* name)
    {
        // The red texture becomes the material's colour map, which the tile's picture then shows.
        CMaterialObject* item = Material(name);
        item->SetColourMap(Texture("red", nullptr, 0xF800));
        return item;
    }

    // ORs in full alpha, so grabbed pixels compare equal to the opaque constants whatever alpha
    // the grab holds.
    static QRgb Pixel(const QImage& image, const QPoint& at)
    {
        return image.pixel(at) | 0xFF000000u;
    }
};

} // namespace

TEST_F(MaterialListBoxTest, FindMaterialStartsAtZeroForNegativeStartsAndFailsAtTheCount)
{
    // The box holds a, b, a, so a sits at 0 and 2 and the start decides which of them is found.
    CMaterialListBox box;
    CMaterialObject* a = Material("a");
    CMaterialObject* b = Material("b");
    CMaterialObject* absent = Material("absent");
    box.AddMaterial(a);
    box.AddMaterial(b);
    box.AddMaterial(a);
    struct Case
    {
        const char* name;
        int start;
        CMaterialObject* material;
        int found;
    };
    // A negative start is searched from 0, the item at the start is included, and a start at or
    // past the count gives -1.
    const Case kCases[] = {
        {"start -5 searches from 0", -5, a, 0},
        {"from the start", 0, b, 1},
        {"at or after the start", 1, a, 2},
        {"the last item", 2, a, 2},
        {"a start at the count", 3, a, -1},
        {"past the count", 7, b, -1},
        {"absent", 0, absent, -1},
        {"null", 0, nullptr, -1},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(box.FindMaterial(c.start, c.material), c.found);
    }
}

TEST_F(MaterialListBoxTest, RemoveGivesTheNewCountOrMinusOne)
{
    CMaterialListBox box;
    CMaterialObject* a = Material("a");
    CMaterialObject* b = Material("b");
    box.AddMaterial(a);
    box.AddMaterial(b);
    box.AddMaterial(a);
    // RemoveMaterial drops the first matching item and returns the count left: three items less
    // one a leaves 2, with b first.
    EXPECT_EQ(box.RemoveMaterial(a), 2);
    EXPECT_EQ(box.GetItemMaterial(0), b) << "the first of a's items went";
    EXPECT_EQ(box.RemoveMaterial(Material("absent")), -1);
    EXPECT_EQ(box.RemoveMaterial(b), 1);
    EXPECT_EQ(box.RemoveMaterial(a), 0) << "removing the last item";
    EXPECT_EQ(box.RemoveMaterial(a), -1);
    // A null material is not added and gives -1.
    EXPECT_EQ(box.AddMaterial(nullptr), -1);
}

TEST_F(MaterialListBoxTest, ASortedBoxPutsCapitalsFirstAndTheUnnamedLast)
{
    // Sorted order, checked below: "Brick" comes before "asphalt" and "brick", so capitals sort
    // first; nameless materials follow every named one and keep the order they were added in.
    CMaterialObject* lower = Material("brick");
    CMaterialObject* upper = Material("Brick");
    CMaterialObject* nameless = Unnamed();
    CMaterialObject* asphalt = Material("asphalt");
    CMaterialObject* nameless2 = Unnamed();

    CMaterialListBox sorted;
    sorted.SetSorted(true);
    for (CMaterialObject* m : {nameless, lower, upper, nameless2, asphalt})
        sorted.AddMaterial(m);
    const std::vector<CMaterialObject*> expected = {upper, asphalt, lower, nameless, nameless2};
    for (int i = 0; i < sorted.GetCount(); i++)
        EXPECT_EQ(sorted.GetItemMaterial(i), expected[size_t(i)]) << i;

    // Unsorted: the order of adding.
    CMaterialListBox plain;
    // Without sorting, AddMaterial returns each new item's index in the order of adding.
    EXPECT_EQ(plain.AddMaterial(lower), 0);
    EXPECT_EQ(plain.AddMaterial(upper), 1);
    EXPECT_EQ(plain.GetItemMaterial(1), upper);

    struct Case
    {
        CMaterialObject* first;
        CMaterialObject* second;
        int order;
    };
    // CompareItem gives -1, 0 or 1: two nameless items are equal, and a named item goes before a
    // nameless one.
    const Case kCases[] = {{nameless, nameless2, 0}, {upper, nameless, -1}, {nameless, upper, 1},
                           {upper, lower, -1},       {lower, upper, 1},     {lower, lower, 0}};
    for (const Case& c : kCases)
        EXPECT_EQ(CMaterialListBox::CompareItem(c.first, c.second), c.order);
}

TEST_F(MaterialListBoxTest, ASelectedTileShowsBlueRoundItsPictureAndBlackAgainAfter)
{
    CMaterialListBox box;
    // 200 by 100 is wide enough to show both tiles in one row.
    box.resize(200, 100);
    CMaterialObject* red = Red("red");
    box.AddMaterial(red);
    box.AddMaterial(Material("grey"));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QRect tile = box.GetItemRect(0);
    // The tile is 64 by 76 with a 60-pixel picture inset by 2: the picture covers x 2 to 61, so x
    // 61 is its last column and x 62 lies in the frame.
    ASSERT_EQ(tile.size(), QSize(64, 76));
    const QPoint corner = tile.topLeft();
    const QPoint picture = corner + QPoint(10, 10);
    const QPoint pictureEdge = corner + QPoint(61, 2);
    const QPoint frameRight = corner + QPoint(62, 30);

    QImage image = box.viewport()->grab().toImage();
    // Unselected, the frame around the picture is painted in the background colour.
    EXPECT_EQ(Pixel(image, corner), kMaterialTileBackground);
    EXPECT_EQ(Pixel(image, frameRight), kMaterialTileBackground);
    EXPECT_EQ(Pixel(image, picture), 0xFFFF0000u);
    EXPECT_EQ(Pixel(image, pictureEdge), 0xFFFF0000u) << "60 pixels wide from left + 2";
    // Beyond the tiles the erased background is black.
    EXPECT_EQ(Pixel(image, QPoint(box.viewport()->width() - 2, 2)), kMaterialTileBackground);

    // Selecting paints the frame blue from the very corner, while the picture keeps its red.
    box.SelectMaterial(red);
    image = box.viewport()->grab().toImage();
    EXPECT_EQ(Pixel(image, corner), kMaterialTileSelected);
    EXPECT_EQ(Pixel(image, corner + QPoint(1, 1)), kMaterialTileSelected);
    EXPECT_EQ(Pixel(image, frameRight), kMaterialTileSelected);
    EXPECT_EQ(Pixel(image, picture), 0xFFFF0000u);
    // The name line: white text (smoothed at its edges) on blue at the foot of the tile.
    bool white = false, blue = false;
    // Scans the 14 rows above the tile's foot from the left inset; text is smoothed at its edges,
    // so any pixel above 0xC0 in all three channels counts as white.
    for (int x = tile.left() + 2; x < tile.right(); x++)
        for (int y = tile.bottom() - 14; y < tile.bottom(); y++) {
            const QRgb p = Pixel(image, QPoint(x, y));
            white = white || (qRed(p) > 0xC0 && qGreen(p) > 0xC0 && qBlue(p) > 0xC0);
            blue = blue || p == kMaterialTileSelected;
        }
    EXPECT_TRUE(white);
    EXPECT_TRUE(blue);

    // Selecting the other tile turns the first tile's frame back to the background colour.
    box.SetCurSel(1);
    image = box.viewport()->grab().toImage();
    EXPECT_EQ(Pixel(image, corner), kMaterialTileBackground);
    EXPECT_EQ(Pixel(image, frameRight), kMaterialTileBackground);
}

TEST_F(MaterialListBoxTest, PicturesAreMadeOnlyForTheTilesPainted)
{
    CMaterialListBox box;
    box.SetSorted(true);
    // Names m1000 to m1299 sort in the order they are added, so index 0 is the first tile painted.
    for (int i = 0; i < 300; i++)
        box.AddMaterial(Material(("m" + std::to_string(1000 + i)).c_str()));
    box.resize(200, 100);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The grab paints the viewport, and only then are pictures made for the tiles drawn.
    box.viewport()->grab();
    EXPECT_TRUE(box.HasPicture(0));
    EXPECT_TRUE(box.HasPicture(2));
    EXPECT_FALSE(box.HasPicture(299));
    int made = 0;
    for (int i = 0; i < box.GetCount(); i++)
        made += box.HasPicture(i);
    // Three 64-wide tiles fit across 200 pixels, and 100 high shows the first 76-high row and part
    // of the second, so at most six pictures are made.
    EXPECT_LE(made, 6) << "the tiles in view, with the one partly shown";
    // The picture is kept, and made again once asked to.
    box.Redraw(box.GetItemMaterial(0));
    EXPECT_FALSE(box.HasPicture(0));
    EXPECT_TRUE(box.HasPicture(1));
    box.viewport()->grab();
    EXPECT_TRUE(box.HasPicture(0));
}

TEST_F(MaterialListBoxTest, OnlyTheUsersChoicesTellTheOwner)
{
    CMaterialListBox box;
    box.resize(200, 100);
    CMaterialObject* a = Material("a");
    CMaterialObject* b = Material("b");
    box.AddMaterial(a);
    box.AddMaterial(b);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    QSignalSpy changed(&box, &CMaterialListBox::SelChange);
    QSignalSpy doubled(&box, &CMaterialListBox::DblClk);

    // Selections made by the program, and removing or adding items, emit no SelChange.
    box.SelectMaterial(b);
    box.SetCurSel(0);
    box.SelectMaterial(Material("absent"));
    EXPECT_EQ(box.GetCurSel(), 0) << "an absent material selects nothing";
    box.RemoveMaterial(a);
    box.AddMaterial(a);
    EXPECT_EQ(changed.count(), 0);

    // A mouse click on the second tile emits SelChange once and selects it.
    QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, box.GetItemRect(1).center());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(box.GetCurSel(), 1);
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, box.GetItemRect(1).center());
    EXPECT_EQ(doubled.count(), 1);
    // ResetContent empties the box and leaves no selection (-1).
    box.ResetContent();
    EXPECT_EQ(box.GetCount(), 0);
    EXPECT_EQ(box.GetCurSel(), -1);
}

TEST_F(MaterialListBoxTest, ANameWiderThanItsTileEndsInDotsAndShowsWholeInItsTooltip)
{
    CMaterialListBox box;
    box.resize(200, 100);
    box.AddMaterial(Material("NEW_MATERIAL"));
    box.AddMaterial(Material("ROCK"));
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    const QRect tile = box.GetItemRect(0);
    // With insets of 2 on each side, the name line has 60 of the tile's 64 pixels.
    ASSERT_EQ(tile.width(), 64);
    const QFontMetrics metrics = box.viewport()->fontMetrics();
    const QString whole = QStringLiteral("NEW_MATERIAL");
    // A precondition: if this font fitted the name in 60 pixels, the checks below would prove
    // nothing.
    ASSERT_GT(metrics.horizontalAdvance(whole), tile.width() - 4) << "the font shows it whole";

    // The name line: its longest start that fits, then the dots, inside the tile's insets.
    const QString shown = CMaterialListBox::TileName(metrics, "NEW_MATERIAL", tile.width());
    ASSERT_TRUE(shown.endsWith(QStringLiteral("..."))) << shown.toStdString();
    EXPECT_TRUE(whole.startsWith(shown.chopped(3)));
    EXPECT_GT(shown.size(), 3);
    EXPECT_LE(metrics.horizontalAdvance(shown), tile.width() - 4);
    EXPECT_EQ(CMaterialListBox::TileName(metrics, "ROCK", tile.width()), QStringLiteral("ROCK"));
    EXPECT_EQ(CMaterialListBox::TileName(metrics, nullptr, tile.width()), QString());
    // Nothing of the name is drawn in the tile's right inset.
    box.SelectMaterial(box.GetItemMaterial(0));
    const QImage image = box.viewport()->grab().toImage();
    // The two rightmost columns, from the top of the name line to the foot of the tile.
    for (int x = tile.right() - 1; x <= tile.right(); x++)
        for (int y = tile.bottom() - metrics.height() - 2; y <= tile.bottom(); y++)
            EXPECT_EQ(Pixel(image, QPoint(x, y)), kMaterialTileSelected) << x << ", " << y;

    // The tooltip over each tile: none for a name shown whole, the whole name for one cut short.
    auto hover = [&](int index) {
        const QPoint at = box.GetItemRect(index).center();
        QHelpEvent event(QEvent::ToolTip, at, box.viewport()->mapToGlobal(at));
        QApplication::sendEvent(box.viewport(), &event);
    };
    hover(1);
    EXPECT_FALSE(QToolTip::isVisible());
    hover(0);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), whole);
    // Hidden again so the tooltip does not stay up into later tests.
    QToolTip::hideText();
}
