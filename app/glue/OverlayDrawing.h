// Overlay drawing: what the 3D views draw over a rendered image, in the engine's default font
// (TsFontProp7x9).
//
// Positions given to these functions are pixel columns and rows of the pixelmap's buffer; the
// functions subtract the pixelmap's origin before they call the engine's drawing, which clips, so
// nothing is ever drawn outside the pixelmap.
#pragma once

#include "tessera.h"

#include <cstdint>

// The height of one line of a text box, in pixels.
inline constexpr int kTextBoxLineHeight = 12;

// Draws a boxed label of lines texts (a null text counts as empty) and moves it inside the
// pixelmap: with w the widest text and h = 12 x lines, x becomes width - w - 6 when x >= 1 and
// x + w + 5 >= width, then 1 when x < 1; y becomes height - h - 2 when y >= 1 and y + h + 1 >=
// height, then 1 when y < 1. x and y come back as placed. The box is filled at (x + 1, y + 2),
// (w + 5) x (h - 1), outlined at (x, y + 1), (w + 7) x (h + 1), and line i is written at
// (x + 3, y + 3 + 12 i). When rect is given it receives (x, y, x + w + 5, y + h + 1). A null
// pixelmap or no lines draws nothing and changes nothing. A label wider than the pixelmap is cut at
// its edges.
void DrawTextBox(ts_pixelmap* pixelmap, int16_t* x, int16_t* y, uint8_t lines,
                 const char* const texts[], uint32_t fillColour, uint32_t outlineColour,
                 uint32_t textColour, int rect[4]);

// Draws the engine's line from (x1, y1) to (x2, y2), with the pixelmap's x base offset taken off
// both x values (not the y values). A null pixelmap draws nothing.
void DrawOffsetLine(ts_pixelmap* pixelmap, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                    uint32_t colour);
