// The owner-drawn material menu: the size of a material item, its drawing with and without a
// thumbnail, its selection frame, and a menu of text items working as a plain popup menu.
#include "app/shell/GroovyMenu.h"

#include "app/document/MaterialObject.h"
#include "app/glue/GlueState.h"
#include "support/qt/OffscreenApplication.h"
#include "tessera.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <QWidgetAction>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Each test gets a fresh offscreen application, a begun engine and reset glue state. TearDown
// undoes them in the reverse order, so the application is the last to go.
class GroovyMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The application sits in an optional so that it is built before TsBegin and destroyed
        // only after TsEnd.
        m_app.emplace();
        // Because this is an ASSERT inside SetUp, a failed engine start stops the test before its
        // body runs over an engine that never began.
        ASSERT_EQ(TsBegin(), uint32_t(TS_RESULT_OK));
        ResetGlueState();
    }
    void TearDown() override
    {
        // Glue state is reset on both sides of each test, so nothing a menu leaves in it carries
        // into the next test.
        ResetGlueState();
        TsEnd();
        m_app.reset();
    }

    // A material whose colour map is one colour (RGB 565).
    static ts_material* Painted(const char* name, uint16_t colour)
    {
        ts_material* material = TsMaterialAllocate(name);
        // The map is 20 by 20. The drawing test expects exactly 20 of its columns and 18 of its
        // rows to land inside a 22-pixel-high item.
        ts_pixelmap* map = TsPixelmapAllocate(TS_PMT_RGB_565, 20, 20, nullptr, 0);
        TsPixelmapFill(map, colour);
        map->identifier = TsResStrDup(map, name);
        material->colour_map = map;
        return material;
    }

    std::optional<OffscreenApplication> m_app;
};

TEST_F(GroovyMenuTest, MaterialItemsAre128By22)
{
    CGroovyMenu menu;
    // The thumbnail is a 22-pixel square, and the item is as high as that square.
    EXPECT_EQ(menu.GetThumbnailWidth(), 22);
    EXPECT_EQ(menu.GetThumbnailHeight(), 22);
    EXPECT_EQ(menu.MeasureItem(), QSize(128, 22));
}

TEST_F(GroovyMenuTest, ItemShowsTheThumbnailAndTheNameOrTheMissingText)
{
    CMaterialObject painted(Painted("red paint", 0xF800));
    CMaterialObject empty;
    EXPECT_EQ(CGroovyMenu::ItemText(&painted), QStringLiteral("red paint"));
    // A material object holding no material and a null pointer both give the same placeholder
    // text.
    EXPECT_EQ(CGroovyMenu::ItemText(&empty), QStringLiteral("(missin material)"));
    EXPECT_EQ(CGroovyMenu::ItemText(nullptr), QStringLiteral("(missin material)"));

    CGroovyMenu menu;
    // The image is exactly the item's size, 128 by 22, so every pixel that the drawing does not
    // reach keeps the white fill.
    QImage image(128, 22, QImage::Format_RGB16);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        menu.DrawItem(painter, {QRect(0, 0, 128, 22), &painted, true, false, false});
    }
    // The thumbnail copied at (2, 2), as much of it as the item less 4 pixels holds: 20 columns
    // and 18 rows; the frame is not drawn while unselected.
    EXPECT_EQ(image.pixelColor(2, 2), QColor(255, 0, 0));
    // (21, 19) is the last thumbnail pixel: column 2 + 20 − 1 and row 2 + 18 − 1.
    EXPECT_EQ(image.pixelColor(21, 19), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    // Column 22 lies one past the thumbnail's last column, and row 20 (next check) one past its
    // last row, so both stay white.
    EXPECT_EQ(image.pixelColor(22, 10), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(10, 20), QColor(Qt::white));
}

TEST_F(GroovyMenuTest, TheFrameFollowsTheSelection)
{
    CMaterialObject empty;
    CGroovyMenu menu;
    QImage image(128, 22, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRect r(0, 0, 128, 22);
    menu.DrawItem(painter, {r, &empty, true, false, true});
    // The frame reaches both outer corners of the item, (0, 0) and (127, 21).
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(127, 21), QColor(Qt::black));
    // Unselected by a selection change: the frame goes.
    menu.DrawItem(painter, {r, &empty, false, true, false});
    painter.end();
    // Only the removal of the black is checked. The colour that replaces it is not.
    EXPECT_NE(image.pixelColor(0, 0), QColor(Qt::black));
}

TEST_F(GroovyMenuTest, TextItemsWorkAsAPlainPopup)
{
    CGroovyMenu menu;
    menu.addAction(QStringLiteral("One"))->setData(1);
    QAction* two = menu.addAction(QStringLiteral("Two"));
    two->setData(2);
    // Track blocks until an item is chosen, so the click is posted on a 50 ms timer and lands
    // while the menu runs its own loop.
    QTimer::singleShot(50, [&] {
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(two).center());
    });
    QAction* chosen = menu.Track(QPoint(10, 10));
    ASSERT_NE(chosen, nullptr);
    // The data value of 2 shows the click at Two's centre chose Two and not One.
    EXPECT_EQ(chosen->data().toUInt(), 2u);
}

TEST_F(GroovyMenuTest, AClickedMaterialItemIsChosen)
{
    CMaterialObject empty;
    CGroovyMenu menu;
    // The action's data carries the id passed in, 77, which the test reads back after the click.
    QAction* item = menu.AppendMaterialItem(77, &empty);
    QTimer::singleShot(50, [&] {
        // A material item is a child widget rather than a plain action rectangle. The click goes
        // to the child of the item's size, 128 by 22, with the first child as a fallback.
        QWidget* row = menu.findChildren<QWidget*>().value(0);
        for (QWidget* w : menu.findChildren<QWidget*>())
            if (w->size() == QSize(128, 22))
                row = w;
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(5, 5));
    });
    QAction* chosen = menu.Track(QPoint(10, 10));
    EXPECT_EQ(chosen, item);
    EXPECT_EQ(chosen->data().toUInt(), 77u);
}

} // namespace
