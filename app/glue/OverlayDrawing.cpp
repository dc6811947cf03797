// Overlay drawing over the engine's pixelmap functions.
#include "app/glue/OverlayDrawing.h"

// Pulls a box back from the far edge, then up to 1: with limit 320, extent 100 and at 250, 250 +
// 100 + 5 >= 320, so at becomes 320 - 100 - 6 = 214; a box wider than the limit goes negative and
// ends at 1.
static int32_t clamp_corner(int32_t at, int32_t extent, int32_t limit, int32_t farMargin,
                            int32_t backOff)
{
    if (at >= 1 && at + extent + farMargin >= limit)
        at = limit - extent - backOff;
    if (at < 1)
        at = 1;
    return at;
}

void DrawTextBox(ts_pixelmap* pixelmap, int16_t* x, int16_t* y, uint8_t lines,
                 const char* const texts[], uint32_t fillColour, uint32_t outlineColour,
                 uint32_t textColour, int rect[4])
{
    if (pixelmap == nullptr || lines == 0)
        return;
    TS_UASSERT("DrawTextBox needs a place and its texts" && x != nullptr && y != nullptr &&
               texts != nullptr);
    if (x == nullptr || y == nullptr || texts == nullptr)
        return;

    ts_font* font = TsFontProp7x9;
    // Null texts add no width; when every text is null, w stays 0 and the box is still drawn.
    int32_t w = 0;
    for (int i = 0; i < lines; i++) {
        if (texts[i] == nullptr)
            continue;
        const int32_t width = TsPixelmapTextWidth(pixelmap, font, texts[i]);
        if (width > w)
            w = width;
    }
    // Every line counts toward the height, null or not, so empty lines still take space.
    const int32_t h = kTextBoxLineHeight * lines;

    const int32_t left = clamp_corner(*x, w, pixelmap->width, 5, 6);
    const int32_t top = clamp_corner(*y, h, pixelmap->height, 1, 2);
    *x = int16_t(left);
    *y = int16_t(top);

    // Placement is worked out in buffer coordinates and converted to origin-relative ones only in
    // each engine call.
    const int32_t ox = pixelmap->origin_x;
    const int32_t oy = pixelmap->origin_y;
    TsPixelmapRectangleFill(pixelmap, left + 1 - ox, top + 2 - oy, w + 5, h - 1, fillColour);
    TsPixelmapRectangle(pixelmap, left - ox, top + 1 - oy, w + 7, h + 1, outlineColour);
    // rect gets buffer coordinates, before the origin is taken off.
    if (rect != nullptr) {
        rect[0] = left;
        rect[1] = top;
        rect[2] = left + w + 5;
        rect[3] = top + h + 1;
    }
    for (int i = 0; i < lines; i++)
        if (texts[i] != nullptr)
            TsPixelmapText(pixelmap, left + 3 - ox, top + 3 + kTextBoxLineHeight * i - oy,
                           textColour, font, texts[i]);
}

void DrawOffsetLine(ts_pixelmap* pixelmap, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    uint32_t colour)
{
    if (pixelmap == nullptr)
        return;
    const int32_t base = pixelmap->base_x;
    TsPixelmapLine(pixelmap, x1 - base, y1, x2 - base, y2, colour);
}
