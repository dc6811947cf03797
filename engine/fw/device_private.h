// The device list's slot record and the helpers the framework's begin and the core's end use.
// Private to engine/fw and its tests.
#pragma once

#include "fw_state.h"

// One slot of the device table (fw.dev_slots, a DRIVER block under the anchor): the device, and the
// image that supplied it (NULL for a device from a function of the program). Both NULL: free.
struct fw_device_slot
{
    ts_object* dev;
    ts_image* image;
};

// Slots of a new table, and slots added each time a full table grows.
#define FW_DEVICE_SLOTS 16

// Removes every device of the list (the core's end).
void fw_devices_remove_all(void);

// The most characters read from TESSERA_DRIVERS_STR, from DEFAULT_DEVICE_STR and from a set-up
// text (each with its terminator in a buffer of this size plus one).
#define FW_DRIVERS_TEXT_MAX 256
#define FW_SETUP_TEXT_MAX 511
