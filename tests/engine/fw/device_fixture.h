// Fixture of the image and device tests: the framework begun by TsFwBegin (recording handler),
// fake devices (containers with the default container functions) holding fake output facilities
// whose width, height and pixel bits answer through a template, fake driver images registered
// as built-in images, and a journal in which fakes write what was asked of them.
#pragma once

#include "fw/device_private.h"
#include "fw/image_private.h"
#include "fw_fixture.h"
#include "token_fixture.h"

#include <cstdio>
#include <string>
#include <vector>

namespace devfake {

// What the fakes were asked, in order: "begin <driver> <arguments>", "free <device>",
// "find <device> <pattern>", "pixelmapNew <facility> <pairs>", "query <token name>".
inline std::vector<std::string> journal;

struct Facility
{
    ts_object object;
    char name[32];
    ts_token type;
    int32_t width;
    int32_t height;
    int32_t bits;
};

struct Device
{
    ts_object object;
    char name[32];
    ts_object_list* list;
    bool record_finds;
};

inline ts_tv_template* facility_template;

inline ts_tv_template_entry facility_entries[] = {
    {TS_TOKEN_WIDTH_I32, NULL, (intptr_t)offsetof(Facility, width), TSTV_QUERY | TSTV_ALL,
     TSTV_CONV_COPY, 0, 0},
    {TS_TOKEN_HEIGHT_I32, NULL, (intptr_t)offsetof(Facility, height), TSTV_QUERY | TSTV_ALL,
     TSTV_CONV_COPY, 0, 0},
    {TS_TOKEN_PIXEL_BITS_I32, NULL, (intptr_t)offsetof(Facility, bits), TSTV_QUERY | TSTV_ALL,
     TSTV_CONV_COPY, 0, 0},
};

inline std::string PairsText(const ts_token_value* tv)
{
    std::string text;
    for (; tv != NULL && tv->t != 0; tv++) {
        char pair[96];
        std::snprintf(pair, sizeof pair, "%s%s=%d", text.empty() ? "" : ",",
                      TsTokenIdentifier(tv->t), tv->v.i32);
        text += pair;
    }
    return text;
}

inline void FacilityFree(ts_object* o)
{
    delete (Facility*)o;
}

// The list the last pixelmapNew was given, terminator included.
inline std::vector<ts_token_value> last_tv;

inline uint32_t FacilityPixelmapNew(ts_object* self, ts_pixelmap** ppm, const ts_token_value* tv)
{
    last_tv.clear();
    for (const ts_token_value* p = tv; p != NULL; p++) {
        last_tv.push_back(*p);
        if (p->t == 0)
            break;
    }
    journal.push_back(std::string("pixelmapNew ") + ((Facility*)self)->name + " " + PairsText(tv));
    *ppm = (ts_pixelmap*)self; // the facility stands for its pixelmap
    return TS_RESULT_OK;
}

inline ts_output_facility_dispatch MakeFacilityClass()
{
    ts_output_facility_dispatch c = {};
    c.container.object.free = FacilityFree;
    c.container.object.identifier = [](ts_object* o) -> const char* {
        return ((Facility*)o)->name;
    };
    c.container.object.type = [](ts_object* o) { return ((Facility*)o)->type; };
    c.container.object.templateQuery = [](ts_object*) { return facility_template; };
    c.container.object.query = _M_ts_object_query;
    c.container.object.queryBuffer = _M_ts_object_queryBuffer;
    c.container.object.queryMany = _M_ts_object_queryMany;
    c.container.object.queryManySize = _M_ts_object_queryManySize;
    c.container.object.queryAll = _M_ts_object_queryAll;
    c.container.object.queryAllSize = _M_ts_object_queryAllSize;
    c.pixelmapNew = FacilityPixelmapNew;
    return c;
}

inline const ts_output_facility_dispatch facility_class = MakeFacilityClass();

inline void DeviceFree(ts_object* o)
{
    Device* dev = (Device*)o;
    journal.push_back(std::string("free ") + dev->name);
    TsObjectContainerFree(o, 0, NULL, NULL);
    TsResFree(dev->list);
    delete dev;
}

inline uint32_t DeviceFind(ts_object* self, ts_object** pobject, ts_token type, const char* pattern,
                           const ts_token_value* tv)
{
    Device* dev = (Device*)self;
    if (dev->record_finds)
        journal.push_back(std::string("find ") + dev->name + " " + (pattern ? pattern : "*"));
    return _M_ts_object_container_find(self, pobject, type, pattern, tv);
}

inline ts_object_container_dispatch MakeDeviceClass()
{
    ts_object_container_dispatch c = {};
    c.object.free = DeviceFree;
    c.object.identifier = [](ts_object* o) -> const char* { return ((Device*)o)->name; };
    c.object.type = [](ts_object*) -> ts_token { return TS_TOKEN_DEVICE; };
    c.listQuery = [](ts_object* o) { return ((Device*)o)->list; };
    c.tokensMatchBegin = _M_ts_object_container_tokensMatchBegin;
    c.tokensMatch = _M_ts_object_container_tokensMatch;
    c.tokensMatchEnd = _M_ts_object_container_tokensMatchEnd;
    c.addFront = _M_ts_object_container_addFront;
    c.removeFront = _M_ts_object_container_removeFront;
    c.remove = _M_ts_object_container_remove;
    c.find = DeviceFind;
    c.findMany = _M_ts_object_container_findMany;
    c.count = _M_ts_object_container_count;
    return c;
}

inline const ts_object_container_dispatch device_class = MakeDeviceClass();

struct FacilitySpec
{
    const char* name;
    ts_token type;
    int32_t width, height, bits;
};

template <typename It> void AddFacilities(Device* dev, It first, It last)
{
    for (; first != last; ++first) {
        Facility* fac = new Facility{};
        fac->object.dispatch = &facility_class.container.object;
        std::snprintf(fac->name, sizeof fac->name, "%s", first->name);
        fac->type = first->type;
        fac->width = first->width;
        fac->height = first->height;
        fac->bits = first->bits;
        _M_ts_object_container_addFront(&dev->object, &fac->object);
    }
}

inline Device* NewDevice(const char* name, std::initializer_list<FacilitySpec> facilities = {},
                         bool record_finds = false)
{
    Device* dev = new Device{};
    dev->object.dispatch = &device_class.object;
    std::snprintf(dev->name, sizeof dev->name, "%s", name);
    dev->list = TsObjectListAllocate(fw.res);
    dev->record_finds = record_finds;
    // Added at the front, so the default find (the last match in list order) meets them in the
    // order given.
    AddFacilities(dev, facilities.begin(), facilities.end());
    return dev;
}

// Fake drivers: DriverBegin<I> makes the device that drivers[I] describes.
struct DriverSpec
{
    const char* image;  // the built-in image name
    const char* device; // the device's identifier
    std::vector<FacilitySpec> facilities;
    bool refuse = false; // the entry point gives no device
    bool record_finds = false;
};

inline std::vector<DriverSpec> drivers;

template <int I> ts_object* DriverBegin(const char* arguments)
{
    const DriverSpec& d = drivers.at(I);
    journal.push_back(std::string("begin ") + d.image + " " + (arguments ? arguments : "(null)"));
    if (d.refuse)
        return NULL;
    Device* dev = NewDevice(d.device, {}, d.record_finds);
    AddFacilities(dev, d.facilities.begin(), d.facilities.end());
    return &dev->object;
}

inline const ts_driver_begin_fn driver_begins[] = {DriverBegin<0>, DriverBegin<1>, DriverBegin<2>,
                                                   DriverBegin<3>, DriverBegin<4>, DriverBegin<5>};

// The image in the list whose identifier is exactly name, or NULL.
inline ts_image* Listed(const char* name)
{
    for (ts_node* n = fw.images.head; n != (ts_node*)&fw.images.null; n = n->next) {
        ts_image* image = (ts_image*)n;
        if (image->identifier != NULL && std::strcmp(image->identifier, name) == 0)
            return image;
    }
    return NULL;
}

} // namespace devfake

// The framework begun, the fakes reset; tear-down removes the fake registrations, ends the
// framework and checks that every device made was freed.
class DeviceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::memset(&fw, 0, sizeof fw);
        TsDiagHandlerSet(&kRecordingHandler);
        DiagRecord::Clear();
        ASSERT_EQ(TsFwBegin(), (uint32_t)TS_RESULT_OK);
        TsSystemConfigSetString(TS_TOKEN_TESSERA_DRIVERS_STR, "");
        TsSystemConfigSetString(TS_TOKEN_TESSERA_DEVICES_STR, "");
        devfake::journal.clear();
        devfake::last_tv.clear();
        devfake::drivers.clear();
        devfake::facility_template = TsTVTemplateAllocate(NULL, devfake::facility_entries, 3);
    }

    void TearDown() override
    {
        fw_devices_remove_all();
        for (const char* name : m_registered)
            TsImageBuiltinRemove(name);
        TsTVTemplateFree(devfake::facility_template);
        TsFwEnd();
        std::memset(&fw, 0, sizeof fw);
    }

    // Registers a fake driver image; returns its index in devfake::drivers.
    int Driver(devfake::DriverSpec spec)
    {
        int i = (int)devfake::drivers.size();
        devfake::drivers.push_back(spec);
        EXPECT_EQ(TsImageBuiltinAddDriver(spec.image, devfake::driver_begins[i]), 0u);
        m_registered.push_back(spec.image);
        return i;
    }

    static ts_image* Listed(const char* name) { return devfake::Listed(name); }

    static const std::vector<std::string>& Journal() { return devfake::journal; }
    static const std::vector<std::string>& Failures() { return DiagRecord::failures; }

    std::vector<const char*> m_registered;
};
