// The texture selection dialog's rows: the registered maps or shade tables of a kind in the order
// the dialog shows them, their sizes, a pixelmap without a name, and the captions.
#include "app/tools/TextureChoice.h"

#include "ToolsFixture.h"

using namespace tools_test;

namespace {

class TextureChoiceTest : public ToolsTest
{
protected:
    void TearDown() override
    {
        for (ts_pixelmap* pm : m_pixelmaps) {
            TsMapRemove(pm);
            TsTableRemove(pm);
            TsPixelmapFree(pm);
        }
        ToolsTest::TearDown();
    }

    ts_pixelmap* Pixelmap(const char* name, uint16_t w, uint16_t h)
    {
        ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, w, h, nullptr, 0);
        pm->identifier = name != nullptr ? TsResStrDup(pm, name) : nullptr;
        m_pixelmaps.push_back(pm);
        return pm;
    }

    static std::vector<std::string> Names(const std::vector<TextureRow>& rows)
    {
        std::vector<std::string> names;
        for (const TextureRow& r : rows)
            names.push_back(r.identifier);
        return names;
    }

private:
    std::vector<ts_pixelmap*> m_pixelmaps;
};

} // namespace

TEST_F(TextureChoiceTest, EachRowAfterTheFirstGoesInSecond)
{
    // The registry enumerates newest first: registering C, B, A enumerates A, B, C.
    ts_pixelmap* c = TsMapAdd(Pixelmap("C", 4, 8));
    TsMapAdd(Pixelmap("B", 16, 2));
    ts_pixelmap* a = TsMapAdd(Pixelmap("A", 64, 32));
    const std::vector<TextureRow> rows = ListTextureRows(kTextureKindTexture);
    EXPECT_EQ(Names(rows), (std::vector<std::string>{"A", "C", "B"}));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].pixelmap, a);
    EXPECT_EQ(rows[0].width, "64");
    EXPECT_EQ(rows[0].height, "32");
    EXPECT_EQ(rows[1].pixelmap, c);
    EXPECT_EQ(rows[1].width, "4");
    // Shade tables are a registry of their own; blend tables list nothing.
    EXPECT_TRUE(ListTextureRows(kTextureKindShadeTable).empty());
    EXPECT_TRUE(ListTextureRows(kTextureKindBlendTable).empty());
    EXPECT_TRUE(ListTextureRows(7).empty());
}

TEST_F(TextureChoiceTest, ShadeTablesAreListedFromTheirOwnRegistry)
{
    TsTableAdd(Pixelmap("dark", 256, 64));
    TsTableAdd(Pixelmap("shade", 256, 32));
    // The "*" of the enumeration matches named pixelmaps only.
    TsTableAdd(Pixelmap(nullptr, 256, 16));
    const std::vector<TextureRow> rows = ListTextureRows(kTextureKindShadeTable);
    ASSERT_EQ(Names(rows), (std::vector<std::string>{"shade", "dark"}));
    EXPECT_EQ(rows[1].height, "64");
    EXPECT_TRUE(ListTextureRows(kTextureKindTexture).empty());
}

TEST_F(TextureChoiceTest, TheCaptionFollowsTheKind)
{
    EXPECT_STREQ(SelectTextureCaption(0), "Select a texture...");
    EXPECT_STREQ(SelectTextureCaption(1), "Select a shade table...");
    EXPECT_STREQ(SelectTextureCaption(2), "Select a blend table...");
    EXPECT_STREQ(SelectTextureCaption(3), "You should never see this text...");
    EXPECT_STREQ(SelectTextureCaption(-1), "You should never see this text...");
}
