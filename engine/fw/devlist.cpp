// The device list: slots of devices with the driver images that supplied them, adding devices
// from built-in driver images or from functions of the program, removing them, and the searches
// of the devices and of the facilities they contain.
//
// Invariants:
// - fw.dev_slots is a DRIVER block under the anchor of fw.ndev_slots fw_device_slot records; a
//   free slot has both words NULL. A full table grows by FW_DEVICE_SLOTS slots, the old slots
//   keeping their places.
// - Every slot with an image holds one reference on it, released when the slot is emptied.
// - The drivers named by the configuration are added once per framework run (fw.drivers_added),
//   before the first search.
#include "device_private.h"
#include "token_private.h"

#include <cstring>

static fw_device_slot* device_slots(void)
{
    return (fw_device_slot*)fw.dev_slots;
}

static const char* device_identifier(ts_object* dev)
{
    const ts_object_dispatch* d = TS_OBJECT_DISPATCH(dev);
    return d->identifier != NULL ? d->identifier(dev) : NULL;
}

static void device_free(ts_object* dev)
{
    const ts_object_dispatch* d = TS_OBJECT_DISPATCH(dev);
    if (d->free != NULL)
        d->free(dev);
}

// [SECTION] Adding and removing

// Puts the device into the first free slot, growing the table when it is full.
static uint32_t device_slot_put(ts_object* dev, ts_image* image)
{
    fw_device_slot* slots = device_slots();
    for (uint32_t i = 0; i < fw.ndev_slots; i++)
        if (slots[i].dev == NULL) {
            slots[i] = fw_device_slot{dev, image};
            return TS_RESULT_OK;
        }

    uint32_t count = fw.ndev_slots;
    fw_device_slot* grown = (fw_device_slot*)TsResAllocate(
        fw.res, (count + FW_DEVICE_SLOTS) * sizeof(fw_device_slot), TS_MEMORY_DRIVER);
    if (grown == NULL)
        return TS_RESULT_NO_MEMORY;
    for (uint32_t i = 0; i < count; i++)
        grown[i] = slots[i];
    TsResFree(slots);
    fw.dev_slots = grown;
    fw.ndev_slots = count + FW_DEVICE_SLOTS;
    grown[count] = fw_device_slot{dev, image};
    return TS_RESULT_OK;
}

// Starts a device through its entry point and puts it into a slot. The image reference, when
// there is one, becomes the slot's; the caller releases it when this fails.
static uint32_t device_add(ts_object** pdev, ts_driver_begin_fn begin, ts_image* image,
                           const char* arguments)
{
    ts_object* dev = begin(arguments);
    if (dev == NULL)
        return TS_RESULT_NOT_FOUND;
    uint32_t result = device_slot_put(dev, image);
    if (result != TS_RESULT_OK) {
        device_free(dev);
        return result;
    }
    if (pdev != NULL)
        *pdev = dev;
    return TS_RESULT_OK;
}

uint32_t TsDevAdd(ts_object** pdev, const char* image, const char* arguments)
{
    FW_UCHECK(image != NULL, TS_RESULT_NOT_FOUND);
    FW_CHECK(fw.active && fw.dev_slots != NULL, TS_RESULT_NOT_BEGUN);
    ts_image* img = TsImageReference(image);
    if (img == NULL)
        return TS_RESULT_NOT_FOUND;
    ts_driver_begin_fn begin = (ts_driver_begin_fn)TsImageLookupName(img, TS_DRIVER_ENTRY_NAME, 0);
    if (begin == NULL) {
        TsImageDereference(img);
        return TS_RESULT_NOT_FOUND;
    }
    // A driver that gives no device (or a table that cannot grow) leaves no reference behind.
    uint32_t result = device_add(pdev, begin, img, arguments);
    if (result != TS_RESULT_OK)
        TsImageDereference(img);
    return result;
}

uint32_t TsDevAddStatic(ts_object** pdev, ts_driver_begin_fn begin, const char* arguments)
{
    FW_UCHECK(begin != NULL, TS_RESULT_NOT_FOUND);
    FW_CHECK(fw.active && fw.dev_slots != NULL, TS_RESULT_NOT_BEGUN);
    return device_add(pdev, begin, NULL, arguments);
}

uint32_t TsDevCheckAdd(ts_object** pdev, const char* image, const char* arguments)
{
    FW_UCHECK(image != NULL, TS_RESULT_NOT_FOUND);
    if (TsDevFind(pdev, image) == TS_RESULT_OK)
        return TS_RESULT_OK;
    return TsDevAdd(pdev, image, arguments);
}

uint32_t TsDevRemove(ts_object* dev)
{
    FW_UCHECK(dev != NULL, TS_RESULT_OK);
    bool found = false;
    for (uint32_t i = 0; i < fw.ndev_slots; i++) {
        fw_device_slot* slot = &device_slots()[i];
        if (slot->dev != dev)
            continue;
        ts_image* image = slot->image;
        *slot = fw_device_slot{};
        // A device listed twice is freed once.
        if (!found)
            device_free(dev);
        found = true;
        if (image != NULL)
            TsImageDereference(image);
    }
    return TS_RESULT_OK;
}

void fw_devices_remove_all(void)
{
    ts_object* dev = NULL;
    while (TsDevFind(&dev, NULL) == TS_RESULT_OK)
        TsDevRemove(dev);
    // The last begun pixelmap belonged to a device that is gone.
    TsDevLastBeginSet(NULL);
}

// [SECTION] Drivers from the configuration

static char* text_trim(char* text)
{
    while (*text != '\0' && TsIsSpace((unsigned char)*text))
        text++;
    size_t n = std::strlen(text);
    while (n > 0 && TsIsSpace((unsigned char)text[n - 1]))
        text[--n] = '\0';
    return text;
}

// Adds the drivers of TESSERA_DRIVERS_STR, "name[,|:]arguments;...", once per framework run.
// Their errors are ignored: a name that no built-in image has adds nothing.
static void devices_configured_add(void)
{
    if (fw.drivers_added || !fw.active)
        return;
    fw.drivers_added = 1;
    char text[FW_DRIVERS_TEXT_MAX + 1];
    TsSystemConfigQueryString(TS_TOKEN_TESSERA_DRIVERS_STR, text, sizeof text);
    char* entry = text;
    while (entry != NULL) {
        char* next = std::strchr(entry, ';');
        if (next != NULL)
            *next++ = '\0';
        char* arguments = std::strpbrk(entry, ",:");
        if (arguments != NULL)
            *arguments++ = '\0';
        char* name = text_trim(entry);
        if (name[0] != '\0')
            TsDevAdd(NULL, name, arguments);
        entry = next;
    }
}

// [SECTION] Searches of the devices

uint32_t TsDevFind(ts_object** pdev, const char* pattern)
{
    devices_configured_add();
    for (uint32_t i = 0; i < fw.ndev_slots; i++) {
        ts_object* dev = device_slots()[i].dev;
        if (dev != NULL && TsNamePatternMatch(pattern, device_identifier(dev))) {
            if (pdev != NULL)
                *pdev = dev;
            return TS_RESULT_OK;
        }
    }
    return TS_RESULT_NOT_FOUND;
}

uint32_t TsDevFindMany(ts_object** devices, uint32_t* pcount, uint32_t max, const char* pattern)
{
    FW_UCHECK(devices != NULL || max == 0, TS_RESULT_FAIL);
    devices_configured_add();
    uint32_t n = 0;
    for (uint32_t i = 0; i < fw.ndev_slots; i++) {
        ts_object* dev = device_slots()[i].dev;
        if (dev == NULL || !TsNamePatternMatch(pattern, device_identifier(dev)))
            continue;
        if (n == max)
            return TS_RESULT_TOO_SMALL;
        devices[n++] = dev;
    }
    if (pcount != NULL)
        *pcount = n;
    return TS_RESULT_OK;
}

uint32_t TsDevCount(uint32_t* pcount, const char* pattern)
{
    devices_configured_add();
    uint32_t n = 0;
    for (uint32_t i = 0; i < fw.ndev_slots; i++) {
        ts_object* dev = device_slots()[i].dev;
        if (dev != NULL && TsNamePatternMatch(pattern, device_identifier(dev)))
            n++;
    }
    if (pcount != NULL)
        *pcount = n;
    return TS_RESULT_OK;
}

// [SECTION] Searches of the contained facilities

uint32_t TsDevContainedFind(ts_object** pobject, ts_token type, const char* pattern,
                            const ts_token_value* tv)
{
    devices_configured_add();
    for (uint32_t i = 0; i < fw.ndev_slots; i++) {
        ts_object* dev = device_slots()[i].dev;
        if (dev == NULL || TS_CONTAINER_DISPATCH(dev)->find == NULL)
            continue;
        ts_object* found = NULL;
        if (TS_CONTAINER_DISPATCH(dev)->find(dev, &found, type, pattern, tv) == TS_RESULT_OK) {
            if (pobject != NULL)
                *pobject = found;
            return TS_RESULT_OK;
        }
    }
    return TS_RESULT_NOT_FOUND;
}

uint32_t TsDevContainedFindMany(ts_object** objects, uint32_t max, uint32_t* pcount, ts_token type,
                                const char* pattern, const ts_token_value* tv)
{
    FW_UCHECK(objects != NULL || max == 0, TS_RESULT_FAIL);
    devices_configured_add();
    uint32_t total = 0;
    for (uint32_t i = 0; i < fw.ndev_slots; i++) {
        ts_object* dev = device_slots()[i].dev;
        if (dev == NULL || TS_CONTAINER_DISPATCH(dev)->findMany == NULL)
            continue;
        int32_t got = 0;
        int32_t room = max > INT32_MAX ? INT32_MAX : (int32_t)max;
        uint32_t result =
            TS_CONTAINER_DISPATCH(dev)->findMany(dev, objects, room, &got, type, pattern, tv);
        if (result != TS_RESULT_OK)
            return result;
        // A device reports at most what fitted (anything else would have been TOO_SMALL).
        uint32_t stored = got < 0 ? 0 : (uint32_t)got > max ? max : (uint32_t)got;
        objects += stored;
        max -= stored;
        total += stored;
    }
    if (pcount != NULL)
        *pcount = total;
    return TS_RESULT_OK;
}

uint32_t TsDevContainedCount(uint32_t* pcount, ts_token type, const char* pattern,
                             const ts_token_value* tv)
{
    devices_configured_add();
    uint32_t total = 0;
    for (uint32_t i = 0; i < fw.ndev_slots; i++) {
        ts_object* dev = device_slots()[i].dev;
        if (dev == NULL || TS_CONTAINER_DISPATCH(dev)->count == NULL)
            continue;
        int32_t n = 0;
        uint32_t result = TS_CONTAINER_DISPATCH(dev)->count(dev, &n, type, pattern, tv);
        if (result != TS_RESULT_OK)
            return result;
        if (n > 0)
            total += (uint32_t)n;
    }
    if (pcount != NULL)
        *pcount = total;
    return TS_RESULT_OK;
}
