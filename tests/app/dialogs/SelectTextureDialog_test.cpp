// The texture selection dialog offscreen: the caption and columns by kind, the rows in the order
// the dialog shows them, the preview and the choice, Cancel that forgets it, and the blend
// tables' empty list.
#include "app/dialogs/SelectTextureDialog.h"

#include "MappingDialogsFixture.h"
#include "app/dialogs/DialogFields.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// The dialog's list, found by its object name.
QTreeWidget* List(const CSelectTextureDialog& dialog)
{
    // The list's object name is "list" followed by kSelectTextureList's digits.
    return dialog.findChild<QTreeWidget*>(QStringLiteral("list%1").arg(kSelectTextureList));
}

class SelectTextureDialogTest : public MappingDialogsTest
{
protected:
    void SetUp() override
    {
        MappingDialogsTest::SetUp();
        // A fresh parent widget per test, handed to each dialog as its owner.
        m_owner = std::make_unique<QWidget>();
    }

    void TearDown() override
    {
        // The owner goes first; each map is then taken out of the registry with TsMapRemove before
        // its memory is freed.
        m_owner.reset();
        for (ts_pixelmap* pm : m_maps) {
            TsMapRemove(pm);
            TsPixelmapFree(pm);
        }
        MappingDialogsTest::TearDown();
    }

    // A registered 4 x 4 map of one RGB 565 colour.
    ts_pixelmap* Map(const char* name, uint16_t colour)
    {
        // A 4 x 4 RGB 565 map with no pixel data passed in; the loop fills every pixel.
        ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_RGB_565, 4, 4, nullptr, 0);
        pm->identifier = TsResStrDup(pm, name);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                static_cast<uint16_t*>(pm->pixels)[y * pm->row_bytes / 2 + x] = colour;
        // Registered so the dialog's list can find it, and kept in m_maps so TearDown can remove
        // and free it.
        TsMapAdd(pm);
        m_maps.push_back(pm);
        return pm;
    }

    static QStringList Rows(QTreeWidget* list)
    {
        QStringList rows;
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = list->topLevelItem(i);
            // Each row is joined as identifier, width and height, for example "A 4 4".
            rows << item->text(0) + " " + item->text(1) + " " + item->text(2);
        }
        return rows;
    }

    QWidget* Owner() const { return m_owner.get(); }

private:
    std::unique_ptr<QWidget> m_owner;
    std::vector<ts_pixelmap*> m_maps;
};

} // namespace

TEST_F(SelectTextureDialogTest, ListsTheTexturesAsACBWithTheirSizes)
{
    // Registered C, B, A: the engine enumerates A, B, C.
    Map("C", 0x001F);
    Map("B", 0x07E0);
    Map("A", 0xF800);
    // Kind 0 lists textures; kinds 1 and 2 are the shade and blend tables tested at the end.
    CSelectTextureDialog dialog(Owner(), 0);
    EXPECT_EQ(dialog.windowTitle(), "Select a texture...");
    auto* list = List(dialog);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->headerItem()->text(0), "Identifier");
    EXPECT_EQ(list->headerItem()->text(1), "Width");
    EXPECT_EQ(list->headerItem()->text(2), "Height");
    EXPECT_EQ(list->columnWidth(0), 120);
    // Rows come as A, C, B, neither the registration order nor the alphabetical one; the test pins
    // the order the dialog shows.
    EXPECT_EQ(Rows(list), (QStringList{"A 4 4", "C 4 4", "B 4 4"}));
    // Nothing is chosen until a row becomes current.
    EXPECT_EQ(dialog.Selected(), nullptr);
}

TEST_F(SelectTextureDialogTest, SelectingARowPreviewsItAndOkKeepsTheChoice)
{
    Map("blue", 0x001F);
    ts_pixelmap* red = Map("red", 0xF800);
    CSelectTextureDialog dialog(Owner(), 0);
    dialog.show();
    auto* list = List(dialog);
    // Red was registered last and becomes the top row, matching the previous test, where the last
    // one registered, A, came first.
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_EQ(dialog.Selected(), red);
    const QImage preview = dialog.PreviewImage();
    // The preview is 140 x 140, and its centre pixel turns the 565 value 0xF800 into full red,
    // 255, 0, 0.
    ASSERT_EQ(preview.size(), QSize(140, 140));
    EXPECT_EQ(QColor(preview.pixel(70, 70)), QColor(255, 0, 0));
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("ok%1").arg(kOkButton)),
                      Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Selected(), red);
}

TEST_F(SelectTextureDialogTest, CancelForgetsTheChoice)
{
    Map("red", 0xF800);
    CSelectTextureDialog dialog(Owner(), 0);
    dialog.show();
    auto* list = List(dialog);
    list->setCurrentItem(list->topLevelItem(0));
    ASSERT_NE(dialog.Selected(), nullptr);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cancel%1").arg(kCancelButton)),
                      Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Cancel clears the choice that was made before it.
    EXPECT_EQ(dialog.Selected(), nullptr);
}

TEST_F(SelectTextureDialogTest, BlendTablesListNothingAndOtherKindsSaySo)
{
    Map("red", 0xF800);
    // Blend and shade kinds list nothing even though a map is registered, and any other kind, 9
    // here, gets a placeholder caption.
    CSelectTextureDialog blend(Owner(), 2);
    EXPECT_EQ(blend.windowTitle(), "Select a blend table...");
    EXPECT_EQ(List(blend)->topLevelItemCount(), 0);
    CSelectTextureDialog shade(Owner(), 1);
    EXPECT_EQ(shade.windowTitle(), "Select a shade table...");
    EXPECT_EQ(List(shade)->topLevelItemCount(), 0);
    CSelectTextureDialog odd(Owner(), 9);
    EXPECT_EQ(odd.windowTitle(), "You should never see this text...");
}
