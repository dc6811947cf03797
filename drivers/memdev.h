// The headless output device "MEMORY": screens of any size and pixel type that live in ordinary
// memory, for tests, previews and tools that render without a window.
#pragma once

#include "tessera.h"

// Registers the built-in driver image "MEMORY" (call once at start-up, before the engine first
// searches its devices). TS_RESULT_OK, or TS_RESULT_NO_MEMORY when the built-in table is full.
//
// Starting it: TsDevBeginVar(&screen, "MEMORY,w=320,h=240,b=16", 0), or the attributes as
// pairs: TsDevBeginVar(&screen, "MEMORY", TS_TOKEN_WIDTH_I32, 320, ..., 0). Attributes:
// WIDTH_I32 and HEIGHT_I32 (1 to 4096; 640 x 480 when not given), PIXEL_BITS_I32 (8 indexed,
// 15, 16 (the default), 24 or 32) or PIXEL_TYPE_U8 (any type of 8 bits or more; wins over the
// bits). An 8-bit screen answers CLUT_O with a colour table of 256 entries (0x00RRGGBB).
uint32_t MemoryDeviceRegister(void);
