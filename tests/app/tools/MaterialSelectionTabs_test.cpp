// The selection dialog's tabs: the root's tab and one per direct sub-folder, items in reverse
// order, deeper folders ignored, "General" without a root, both modes; and the pictures: a colour
// map's image, the colour swatch with six-bit green, pixelmaps that cannot be shown.
#include "app/tools/MaterialSelectionTabs.h"

#include "MaterialToolsFixture.h"

#include <cstring>

namespace {

using MaterialSelectionTabsTest = MaterialToolsTest;

// Texts copies each item's text in the tab's own item order, so the comparisons below check the
// order as well as the names.
std::vector<std::string> Texts(const MaterialSelectionTab& tab)
{
    std::vector<std::string> texts;
    for (const MaterialSelectionItem& item : tab.items)
        texts.push_back(item.text);
    return texts;
}

// FirstPixel reads the first two bytes of the rows as one 16-bit value in host byte order; memcpy
// avoids an unaligned read from the byte buffer, and the expected values are RGB 565 pixels.
uint16_t FirstPixel(const BitmapImage& image)
{
    uint16_t pixel;
    std::memcpy(&pixel, image.rows.data(), 2);
    return pixel;
}

} // namespace

TEST_F(MaterialSelectionTabsTest, TheRootAndEachDirectSubFolderGetATab)
{
    CMaterialObject* a = Material("A");
    Material("B");
    CMaterialObject* folder = MaterialFolder("F");
    Material("C");
    Material("F1", folder);
    Material("F2", folder);
    // A folder inside F gets no tab and its materials show nowhere.
    auto* deeper = new CMaterialObject;
    deeper->MakeFolder();
    deeper->SetName("deeper");
    folder->AddChild(deeper, 1);
    deeper->AddChild(new CMaterialObject("D1"), 1);

    // The root's children were added A, B, F, C, yet the tab lists C, B, A: folders become tabs
    // rather than items, and items run newest first, so items[2] is A.
    const std::vector<MaterialSelectionTab> tabs =
        BuildMaterialSelectionTabs(doc->GetMaterialRoot());
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(tabs[0].name, "Materials");
    EXPECT_EQ(tabs[0].materialFolder, doc->GetMaterialRoot());
    EXPECT_EQ(Texts(tabs[0]), (std::vector<std::string>{"C", "B", "A"}));
    EXPECT_EQ(tabs[0].items[2].material, a);
    // A material item carries its material and no pixelmap.
    EXPECT_EQ(tabs[0].items[2].pixelmap, nullptr);
    EXPECT_EQ(tabs[1].name, "F");
    EXPECT_EQ(Texts(tabs[1]), (std::vector<std::string>{"F2", "F1"}));

    // A null root still yields exactly one tab, named "General", with no items.
    const std::vector<MaterialSelectionTab> none = BuildMaterialSelectionTabs(nullptr);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0].name, "General");
    EXPECT_TRUE(none[0].items.empty());
}

TEST_F(MaterialSelectionTabsTest, PixelmapTabsListLeavesWithPixelmaps)
{
    Texture("sky");
    CPixelmapObject* folder = TextureFolder("roads");
    Texture("tarmac", folder);
    Texture("gravel", folder);
    TextureFolder("deep", folder);
    Texture("grass");
    // This pixelmap entry has no pixelmap, so tabs[0] lists only grass and sky; the nested "deep"
    // folder gets no tab of its own.
    doc->AddPixelmap(nullptr, new CPixelmapObject(kPixelmapKindTexture)); // no pixelmap

    const std::vector<MaterialSelectionTab> tabs =
        BuildPixelmapSelectionTabs(doc->GetPixelmapRoot());
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_EQ(Texts(tabs[0]), (std::vector<std::string>{"grass", "sky"}));
    EXPECT_EQ(tabs[1].name, "roads");
    EXPECT_EQ(tabs[1].pixelmapFolder, folder);
    EXPECT_EQ(Texts(tabs[1]), (std::vector<std::string>{"gravel", "tarmac"}));
    EXPECT_NE(tabs[1].items[0].pixelmap, nullptr);
    EXPECT_EQ(BuildPixelmapSelectionTabs(nullptr)[0].name, "General");
}

TEST_F(MaterialSelectionTabsTest, PicturesAreTheColourMapOrASwatch)
{
    // The swatch packs 0xRRGGBB into 565: red 0xFF keeps its top five bits, 0x1F << 11 = 0xF800,
    // and green 0xFF keeps six bits, 0x3F << 5 = 0x07E0.
    CMaterialObject* red = Material("red", nullptr, 0x00FF0000);
    std::unique_ptr<BitmapImage> swatch = MaterialSelectionPicture(red);
    ASSERT_NE(swatch, nullptr);
    EXPECT_EQ(swatch->width, 32);
    EXPECT_EQ(swatch->height, 32);
    EXPECT_EQ(swatch->bits, 16);
    EXPECT_EQ(FirstPixel(*swatch), 0xF800);
    EXPECT_EQ(FirstPixel(*MaterialSelectionPicture(Material("green", nullptr, 0x0000FF00))),
              0x07E0);

    // A 4 by 4 pure-blue 565 texture; once it is the colour map, the 32-pixel-wide picture comes
    // from the map rather than the colour, and blue 0x001F survives the resampling.
    CPixelmapObject* blue = Texture("blue", nullptr, 0x001F, 4);
    red->GetMaterial()->colour_map = blue->GetPixelmap();
    std::unique_ptr<BitmapImage> mapped = MaterialSelectionPicture(red);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(mapped->width, 32) << "resampled to the picture's size";
    EXPECT_EQ(FirstPixel(*mapped), 0x001F);
    ASSERT_NE(PixelmapSelectionPicture(blue), nullptr);

    // A map the picture maker cannot take (a depth buffer) gives the swatch, and for a pixelmap
    // no picture.
    ts_pixelmap* depth = TsPixelmapAllocate(TS_PMT_DEPTH_16, 4, 4, nullptr, 0);
    // The depth pixelmap is wrapped in a document object so that PixelmapSelectionPicture can be
    // asked about it as well.
    auto* odd = new CPixelmapObject(depth, kPixelmapKindTexture);
    doc->AddPixelmap(nullptr, odd);
    red->GetMaterial()->colour_map = depth;
    // 0xF800 is red's swatch again, so an unusable colour map falls back to the material colour.
    EXPECT_EQ(FirstPixel(*MaterialSelectionPicture(red)), 0xF800);
    EXPECT_EQ(PixelmapSelectionPicture(odd), nullptr);
    red->GetMaterial()->colour_map = nullptr;
    // A null material gives no picture at all.
    EXPECT_EQ(MaterialSelectionPicture(nullptr), nullptr);
}
