// The image module's helpers for the framework's begin and end and for the host services. Private
// to engine/fw and its tests.
#pragma once

#include "fw_state.h"

// Free callback of the IMAGE resource class: releases the images in the freed image's import
// array.
void fw_image_free(void* block, uint8_t res_class, size_t size);

// Add the static image "TSCORE1" to the image list (framework begin) and remove it (framework
// end).
void fw_core_image_add(void);
void fw_core_image_remove(void);

// Add the static image "TSHOST1" (host begin) and remove it (host end).
void fw_host_image_add(void);
void fw_host_image_remove(void);

// The static images themselves, for the tests.
extern ts_image fw_core_image;
extern ts_image fw_host_image;
