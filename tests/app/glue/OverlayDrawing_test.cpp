// Overlay drawing, pixel by pixel: text boxes placed and clamped on a pixelmap whose origin is off
// its centre, the rectangle handed back, labels too wide for the pixelmap cut at its edges (never a
// pixel outside it), calls that draw nothing, and lines moved by the pixelmap's x base.
#include "app/glue/OverlayDrawing.h"

#include "GlueEngineFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kBackground = 0;
constexpr uint32_t kFill = 1;
constexpr uint32_t kOutline = 2;
constexpr uint32_t kText = 3;
constexpr uint32_t kAround = 9;

// The buffer's pixels, row by row, whatever the pixelmap's origin.
std::vector<uint8_t> BufferPixels(const ts_pixelmap* pm)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < pm->height; y++) {
        const uint8_t* row =
            static_cast<const uint8_t*>(pm->pixels) + intptr_t(pm->base_y + y) * pm->row_bytes;
        out.insert(out.end(), row + pm->base_x, row + pm->base_x + pm->width);
    }
    return out;
}

void SetBufferPixel(ts_pixelmap* pm, int x, int y, uint8_t colour)
{
    static_cast<uint8_t*>(pm->pixels)[intptr_t(y) * pm->row_bytes + x] = colour;
}

// The label as the drawing rules place it, made pixel by pixel in buffer positions (the text
// through the engine's own text drawing at the place the label's rules give).
void DrawExpected(ts_pixelmap* pm, int x, int y, int w, const std::vector<const char*>& texts)
{
    const int h = 12 * int(texts.size());
    for (int j = y + 2; j <= y + h; j++)
        for (int i = x + 1; i <= x + w + 5; i++)
            if (i >= 0 && i < pm->width && j >= 0 && j < pm->height)
                SetBufferPixel(pm, i, j, kFill);
    for (int i = x; i <= x + w + 6; i++)
        for (int j : {y + 1, y + h + 1})
            if (i >= 0 && i < pm->width && j >= 0 && j < pm->height)
                SetBufferPixel(pm, i, j, kOutline);
    for (int j = y + 1; j <= y + h + 1; j++)
        for (int i : {x, x + w + 6})
            if (i >= 0 && i < pm->width && j >= 0 && j < pm->height)
                SetBufferPixel(pm, i, j, kOutline);
    for (size_t k = 0; k < texts.size(); k++)
        if (texts[k] != nullptr)
            TsPixelmapText(pm, x + 3, y + 3 + 12 * int(k), kText, nullptr, texts[k]);
}

int WidestText(const std::vector<const char*>& texts)
{
    int w = 0;
    for (const char* t : texts)
        if (t != nullptr)
            w = std::max(w, int(TsPixelmapTextWidth(nullptr, TsFontProp7x9, t)));
    return w;
}

using OverlayDrawingTest = GlueEngineTest;

} // namespace

TEST_F(OverlayDrawingTest, TextBoxesArePlacedInsideThePixelmap)
{
    const std::vector<const char*> one = {"Top"};
    const std::vector<const char*> two = {"Front", "x 1.5"};
    const std::vector<const char*> withNull = {nullptr, "ok"};
    const int wOne = WidestText(one);
    const int wTwo = WidestText(two);
    struct Case
    {
        const char* name;
        const std::vector<const char*>* texts;
        int askX, askY;
        int x, y; // where the rules put it on an 80 x 40 pixelmap
    };
    const Case kCases[] = {
        {"x = 0 is drawn at 1", &one, 0, 0, 1, 1},
        {"inside stays", &two, 10, 5, 10, 5},
        {"negative is drawn at 1", &one, -7, -3, 1, 1},
        {"crossing the right edge moves left", &one, 70, 4, 80 - wOne - 6, 4},
        {"just inside the right edge", &one, 80 - wOne - 6, 4, 80 - wOne - 6, 4},
        {"one more crosses", &one, 80 - wOne - 5, 4, 80 - wOne - 6, 4},
        {"crossing the bottom moves up", &two, 3, 30, 3, 40 - 24 - 2},
        {"far past both", &two, 300, 300, 80 - wTwo - 6, 40 - 24 - 2},
        {"a null line counts as empty", &withNull, 20, 10, 20, 10},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, 80, 40, nullptr, 0);
        pm->origin_x = 13; // off centre: drawing positions are relative to it
        pm->origin_y = 7;
        TsPixelmapFill(pm, kBackground);
        int16_t x = int16_t(c.askX);
        int16_t y = int16_t(c.askY);
        int rect[4] = {-1, -1, -1, -1};
        DrawTextBox(pm, &x, &y, uint8_t(c.texts->size()), c.texts->data(), kFill, kOutline,
                    kText, rect);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
        const int w = WidestText(*c.texts);
        const int h = 12 * int(c.texts->size());
        EXPECT_EQ(rect[0], c.x);
        EXPECT_EQ(rect[1], c.y);
        EXPECT_EQ(rect[2], c.x + w + 5);
        EXPECT_EQ(rect[3], c.y + h + 1);

        ts_pixelmap* expected = TsPixelmapAllocate(TS_PMT_INDEX_8, 80, 40, nullptr, 0);
        TsPixelmapFill(expected, kBackground);
        DrawExpected(expected, c.x, c.y, w, *c.texts);
        EXPECT_EQ(BufferPixels(pm), BufferPixels(expected));
        // The text is really there.
        const std::vector<uint8_t> drawn = BufferPixels(pm);
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), kText), drawn.end());
        TsPixelmapFree(expected);
        TsPixelmapFree(pm);
    }
    EXPECT_TRUE(Failures().empty());
}

TEST_F(OverlayDrawingTest, ALabelWiderThanThePixelmapIsCutAtItsEdges)
{
    // The label goes into a part of a larger buffer; nothing may reach the pixels around it.
    ts_pixelmap* whole = TsPixelmapAllocate(TS_PMT_INDEX_8, 120, 60, nullptr, 0);
    TsPixelmapFill(whole, kAround);
    ts_pixelmap* part = TsPixelmapAllocateSub(whole, 30, 12, 50, 20);
    ASSERT_NE(part, nullptr);
    part->origin_x = 40;
    part->origin_y = 3;
    TsPixelmapFill(part, kBackground);

    const char* texts[] = {"A label far wider than the part it is drawn in", "second", "third"};
    int16_t x = 12;
    int16_t y = 6;
    int rect[4];
    DrawTextBox(part, &x, &y, 3, texts, kFill, kOutline, kText, rect);
    EXPECT_EQ(x, 1); // moved left as far as the rules allow
    EXPECT_EQ(y, 1);

    for (int j = 0; j < 60; j++)
        for (int i = 0; i < 120; i++) {
            const bool inside = i >= 30 && i < 80 && j >= 12 && j < 32;
            const uint8_t pixel = static_cast<uint8_t*>(whole->pixels)[j * whole->row_bytes + i];
            if (!inside) {
                ASSERT_EQ(pixel, kAround) << i << "," << j;
            }
        }
    // Inside, the part shows the fill, the outline's left edge and text.
    const std::vector<uint8_t> drawn = BufferPixels(part);
    for (uint32_t colour : {kFill, kOutline, kText})
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), colour), drawn.end()) << colour;
    EXPECT_EQ(drawn[2 * 50 + 1], kOutline); // (x, y + 1)
    TsPixelmapFree(part);
    TsPixelmapFree(whole);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(OverlayDrawingTest, NoPixelmapOrNoLinesDrawsAndChangesNothing)
{
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, 20, 20, nullptr, 0);
    TsPixelmapFill(pm, kBackground);
    const char* texts[] = {"x"};
    int16_t x = 0;
    int16_t y = -4;
    int rect[4] = {7, 7, 7, 7};
    DrawTextBox(pm, &x, &y, 0, texts, kFill, kOutline, kText, rect);
    DrawTextBox(nullptr, &x, &y, 1, texts, kFill, kOutline, kText, rect);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -4);
    EXPECT_EQ(rect[0], 7);
    EXPECT_EQ(rect[3], 7);
    const std::vector<uint8_t> drawn = BufferPixels(pm);
    EXPECT_EQ(std::count(drawn.begin(), drawn.end(), uint8_t(kBackground)), 400);

    // Without a rectangle the label is still drawn.
    DrawTextBox(pm, &x, &y, 1, texts, kFill, kOutline, kText, nullptr);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
    EXPECT_EQ(TsPixelmapPixelGet(pm, 1, 2), kOutline);
    TsPixelmapFree(pm);
    EXPECT_TRUE(Failures().empty());
}

TEST_F(OverlayDrawingTest, LinesLoseThePixelmapsXBase)
{
    ts_pixelmap* whole = TsPixelmapAllocate(TS_PMT_INDEX_8, 40, 10, nullptr, 0);
    TsPixelmapFill(whole, kAround);
    ts_pixelmap* part = TsPixelmapAllocateSub(whole, 20, 4, 20, 6);
    ASSERT_NE(part, nullptr);
    ASSERT_EQ(part->base_x, 20);
    ASSERT_EQ(part->base_y, 4);
    TsPixelmapFill(part, kBackground);

    // x in the whole buffer's columns, y in the part's rows.
    DrawOffsetLine(part, 22, 1, 26, 1, kFill);
    for (int i = 0; i < 20; i++)
        EXPECT_EQ(TsPixelmapPixelGet(part, i, 1), (i >= 2 && i <= 6) ? kFill : kBackground) << i;

    // Without an x base the line goes where it is asked; no pixelmap draws nothing.
    DrawOffsetLine(whole, 0, 0, 3, 0, kOutline);
    EXPECT_EQ(TsPixelmapPixelGet(whole, 3, 0), kOutline);
    EXPECT_EQ(TsPixelmapPixelGet(whole, 4, 0), kAround);
    DrawOffsetLine(nullptr, 0, 0, 3, 0, kOutline);
    TsPixelmapFree(part);
    TsPixelmapFree(whole);
    EXPECT_TRUE(Failures().empty());
}
