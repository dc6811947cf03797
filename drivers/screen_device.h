// What the built-in output devices share: a device object (a container) holding one output
// facility; screens that are memory pixelmaps owned by the device; and the colour table of an
// 8-bit screen. A device kind supplies its names, the facility's pixelmapNew and the class table
// of its screens; everything else is here.
//
// Invariants:
// - The facility, the screens' attribute template and every screen are resource blocks under the
//   device; a screen's pixels and colour table are blocks under the screen. Removing the device
//   frees all of it.
// - Every screen record starts with a screen_record, whose pixelmap comes first, so a screen is a
//   ts_pixelmap (and a ts_object) whose class reports the device: the copy dispatch then sees a
//   screen and an ordinary memory buffer as pixelmaps of different devices, both accessible.
// - Before a screen's memory goes (its own free, or the device's), the kind's release hook runs,
//   so whoever shows the screen's pixels can stop in time.
#pragma once

#include "tessera.h"

#define SCREEN_CLUT_ENTRIES 256

struct screen_device;
struct screen_record;

// What one kind of output device supplies.
struct screen_device_kind
{
    const char* name;          // the device's identifier and its screens' ("MEMORY")
    const char* facility_name; // the output facility's identifier ("MEMORY-Output")
    const char* clut_name;     // the colour tables' identifier ("MEMORY-CLUT")
    // The facility's pixelmapNew, given the device.
    uint32_t (*pixelmap_new)(screen_device* dev, ts_pixelmap** ppm, const ts_token_value* tv);
    // Runs before a screen's memory is freed; may be NULL.
    void (*screen_release)(screen_record* screen);
};

struct screen_device
{
    ts_object object;
    ts_object_list* list;
    ts_object* facility;
    ts_tv_template* screen_template;
    const screen_device_kind* kind;
};

// An 8-bit screen's colour lookup table: 256 colours 0x00RRGGBB, all black at first.
struct screen_clut
{
    ts_object object;
    const char* name;
    uint32_t entries[SCREEN_CLUT_ENTRIES];
};

// The head of every screen record.
struct screen_record
{
    ts_pixelmap pm;
    screen_device* device;
    screen_clut* clut; // 8-bit screens only
    int32_t bits;      // the depth the screen answers for PIXEL_BITS_I32
};

// A new device of the kind (the driver entry point's work); NULL when memory runs out.
ts_object* screen_device_begin(const screen_device_kind* kind);

// The class table of a kind's screens before the kind changes any slot: the memory class's
// methods, with the object slots that make the record a screen of its device (free runs the
// release hook; the template answers identifier, size, pixel type, PIXEL_BITS_I32 and CLUT_O).
// Double buffering copies the source onto the screen (stretched when the sizes differ).
ts_device_pixelmap_dispatch screen_class_defaults(void);

// A new screen of width x height pixels of the type, in a zeroed record of record_size bytes
// (at least sizeof (screen_record)) under the device, with zeroed pixels and, for 8-bit screens,
// a colour table. The caller checks the size and type first. NULL when memory runs out.
screen_record* screen_new(screen_device* dev, const ts_device_pixelmap_dispatch* screen_class,
                          size_t record_size, uint8_t type, int32_t bits, int32_t width,
                          int32_t height);

// The value of the first pair of the token in the list (a NULL list has none), or fallback.
int32_t screen_tv_int(const ts_token_value* tv, ts_token token, int32_t fallback);
