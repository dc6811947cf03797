// The grid textures of res/ ("YellGrid.pix", "RedGrid.pix"): 64 x 64 8-bit pixelmaps of our own
// with their palette nested, built here and saved by the engine. The test checks that the
// committed files hold exactly the grids built below. To make the files again, run this test with
// TRELLIK_WRITE_GRIDS set to a folder (for example the res/ folder of the source tree).
#include "tessera.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

struct Grid
{
    const char* file;
    const char* identifier;
    uint32_t line;  // 0xRRGGBB of the grid lines
    uint32_t field; // 0xRRGGBB between them
};

const Grid kGrids[] = {
    {"YellGrid.pix", "YellGrid", 0xFFFF00, 0x808000},
    {"RedGrid.pix", "RedGrid", 0xFF0000, 0x800000},
};

constexpr int kSize = 64;
constexpr int kCell = 16;
constexpr uint8_t kLineIndex = 1;
constexpr uint8_t kFieldIndex = 2;

ts_pixelmap* MakeGrid(const Grid& g)
{
    ts_pixelmap* palette = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, 256, nullptr, 0);
    palette->identifier = TsResStrDup(palette, g.identifier);
    for (int i = 0; i < 256; i++)
        TsPixelmapPixelSet(palette, 0, i, 0);
    TsPixelmapPixelSet(palette, 0, kLineIndex, g.line);
    TsPixelmapPixelSet(palette, 0, kFieldIndex, g.field);
    ts_pixelmap* grid = TsPixelmapAllocate(TS_PMT_INDEX_8, kSize, kSize, nullptr, 0);
    grid->identifier = TsResStrDup(grid, g.identifier);
    for (int y = 0; y < kSize; y++)
        for (int x = 0; x < kSize; x++)
            TsPixelmapPixelSet(grid, x, y,
                               (x % kCell == 0 || y % kCell == 0) ? kLineIndex : kFieldIndex);
    grid->map = palette;
    return grid;
}

class GridFilesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(TsBegin(), uint32_t(TS_RESULT_OK)); }
    void TearDown() override { TsEnd(); }
};

} // namespace

TEST_F(GridFilesTest, CommittedFilesHoldTheBuiltGrids)
{
    if (const char* out = std::getenv("TRELLIK_WRITE_GRIDS")) {
        TsWriteModeSet(TS_FS_MODE_BINARY);
        for (const Grid& g : kGrids) {
            ts_pixelmap* grid = MakeGrid(g);
            ASSERT_EQ(TsPixelmapSave((std::string(out) + "/" + g.file).c_str(), grid), 1u);
            TsPixelmapFree(grid->map);
            TsPixelmapFree(grid);
        }
    }
    for (const Grid& g : kGrids) {
        SCOPED_TRACE(g.file);
        ts_pixelmap* read =
            TsPixelmapLoad((std::string(TRELLIK_SOURCE_DIR) + "/res/" + g.file).c_str());
        ASSERT_NE(read, nullptr);
        ts_pixelmap* built = MakeGrid(g);
        EXPECT_STREQ(read->identifier, g.identifier);
        ASSERT_EQ(read->type, TS_PMT_INDEX_8);
        ASSERT_EQ(read->width, kSize);
        ASSERT_EQ(read->height, kSize);
        for (int y = 0; y < kSize; y++)
            for (int x = 0; x < kSize; x++)
                ASSERT_EQ(TsPixelmapPixelGet(read, x, y), TsPixelmapPixelGet(built, x, y))
                    << x << "," << y;
        ASSERT_NE(read->map, nullptr);
        for (int i = 0; i < 256; i++)
            EXPECT_EQ(TsPixelmapPixelGet(read->map, 0, i) & 0xFFFFFF,
                      TsPixelmapPixelGet(built->map, 0, i) & 0xFFFFFF)
                << i;
        TsPixelmapFree(built->map);
        TsPixelmapFree(built);
        TsPixelmapFree(read);
    }
}
