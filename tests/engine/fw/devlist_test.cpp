// The device list with fake devices: adding from built-in driver images and from functions,
// releasing images, growing the slot table, the searches of devices and contained facilities, the
// drivers of the configuration (read once per framework run) and the core's end removing every
// device.
#include "device_fixture.h"

using devfake::FacilitySpec;
using devfake::journal;

namespace {

// The device StaticBegin hands back; each test sets it before calling TsDevAddStatic, because the
// entry point creates nothing itself.
ts_object* g_static_device;

// Journals "static" plus the arguments, or "(null)" when none were given, so a test can tell
// whether the entry point ran and what it was passed. It then returns g_static_device unchanged,
// so every call returns the same object until the global is changed.
ts_object* StaticBegin(const char* arguments)
{
    journal.push_back(std::string("static ") + (arguments ? arguments : "(null)"));
    return g_static_device;
}

// Suffix of the next device CountingBegin makes; a test resets it to zero before relying on the
// names.
int g_static_counter;

ts_object* CountingBegin(const char*)
{
    char name[16];
    // "%02d" gives dev00, dev01 and so on up to dev99 within the 16-byte buffer; counter 16 gives
    // "dev16". Each call makes a new device, so each static add adds a distinct object.
    std::snprintf(name, sizeof name, "dev%02d", g_static_counter++);
    return &devfake::NewDevice(name)->object;
}

// The two output facilities differ in width, height and pixel bits, so a single pair can tell them
// apart.
const FacilitySpec kOut8 = {"out8", TS_TOKEN_OUTPUT_FACILITY, 320, 200, 8};
const FacilitySpec kOut16 = {"out16", TS_TOKEN_OUTPUT_FACILITY, 640, 480, 16};
// A renderer facility with no size; searches restricted to the output facility type pass over it.
const FacilitySpec kRenderer = {"Default-Renderer", TS_TOKEN_RENDERER_FACILITY, 0, 0, 0};

} // namespace

using DevListTest = DeviceTest;

TEST_F(DevListTest, AddsADeviceFromABuiltInImageAndRemovesIt)
{
    Driver({"DDRAW", "DDRAW", {kOut16}});
    ts_object* dev = NULL;
    // Only "DDRAW" is registered, so finding the image expects the ".dll" suffix to be ignored.
    // The arguments "w=1" reach the driver's entry point unchanged, as the journal at the end
    // shows.
    ASSERT_EQ(TsDevAdd(&dev, "DDRAW.dll", "w=1"), 0u);
    ASSERT_NE(dev, nullptr);
    ts_image* image = Listed("DDRAW");
    ASSERT_NE(image, nullptr);
    // The one device holds one reference on its image.
    EXPECT_EQ(image->ref_count, 1);
    fw_device_slot* slots = (fw_device_slot*)fw.dev_slots;
    EXPECT_EQ(slots[0].dev, dev);
    EXPECT_EQ(slots[0].image, image);

    // Removing the device clears both fields of its slot and drops the image's only reference, so
    // the image leaves fw.images. The fake's free is journaled after the begin.
    EXPECT_EQ(TsDevRemove(dev), 0u);
    EXPECT_EQ(slots[0].dev, nullptr);
    EXPECT_EQ(slots[0].image, nullptr);
    EXPECT_EQ(Listed("DDRAW"), nullptr);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"begin DDRAW w=1", "free DDRAW"}));
}

TEST_F(DevListTest, AddFailsHarmlesslyAndReleasesTheImage)
{
    // The image exports one symbol under another name, so it has no driver entry point.
    static const ts_image_export no_entry[] = {{"SomethingElse", (void*)&CountingBegin}};
    ASSERT_EQ(TsImageBuiltinAdd("noentry", no_entry, 1), 0u);
    m_registered.push_back("noentry");
    Driver({"refuser", "refuser", {}, /*refuse=*/true});

    // The pointer holds its own address as a marker; any write by a failing TsDevAdd would change
    // it.
    ts_object* dev = (ts_object*)&dev; // untouched on failure
    ts_object* const before = dev;
    EXPECT_EQ(TsDevAdd(&dev, "C:\\drivers\\evil.dll", NULL), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(TsDevAdd(&dev, "nosuch", NULL), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(TsDevAdd(&dev, "noentry", NULL), (uint32_t)TS_RESULT_NOT_FOUND);
    // The image referenced for the attempt is released again, so it is no longer listed.
    EXPECT_EQ(Listed("noentry"), nullptr);
    EXPECT_EQ(TsDevAdd(&dev, "refuser", NULL), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(Listed("refuser"), nullptr); // the reference is released when no device comes
    EXPECT_EQ(dev, before);
    // Preset to a non-zero value, so reading zero proves that TsDevCount wrote it and that no
    // failed add left a device behind.
    uint32_t count = 99;
    EXPECT_EQ(TsDevCount(&count, NULL), 0u);
    EXPECT_EQ(count, 0u);
}

TEST_F(DevListTest, StaticDevicesHaveNoImageAndCheckAddFindsBeforeAdding)
{
    g_static_device = &devfake::NewDevice("Static")->object;
    ts_object* dev = NULL;
    // A device from a function has a slot with a NULL image, so removing it releases no image
    // reference.
    ASSERT_EQ(TsDevAddStatic(&dev, StaticBegin, "args"), 0u);
    EXPECT_EQ(dev, g_static_device);
    EXPECT_EQ(((fw_device_slot*)fw.dev_slots)[0].image, nullptr);

    Driver({"Fancy", "Fancy", {}});
    ts_object* found = NULL;
    // TsDevCheckAdd first looks among the listed devices by identifier. "Static" matches, so
    // StaticBegin does not run a second time and the journal keeps only one "static" line.
    EXPECT_EQ(TsDevCheckAdd(&found, "Static", NULL), 0u);
    EXPECT_EQ(found, g_static_device); // found by identifier: no driver started
    // "Fancy" is not listed yet, so its image's driver begins with "x". The second call, with "y",
    // finds that device, and no "begin Fancy y" is journaled.
    EXPECT_EQ(TsDevCheckAdd(&found, "Fancy", "x"), 0u);
    ts_object* fancy = found;
    EXPECT_NE(fancy, g_static_device);
    EXPECT_EQ(TsDevCheckAdd(&found, "Fancy", "y"), 0u);
    EXPECT_EQ(found, fancy);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"static args", "begin Fancy x"}));
    uint32_t count = 0;
    TsDevCount(&count, NULL);
    EXPECT_EQ(count, 2u);
}

TEST_F(DevListTest, TheSeventeenthDeviceGrowsTheTableAndKeepsTheSlots)
{
    g_static_counter = 0;
    std::vector<ts_object*> devices;
    for (int i = 0; i < 16; i++) {
        ts_object* dev = NULL;
        ASSERT_EQ(TsDevAddStatic(&dev, CountingBegin, NULL), 0u);
        devices.push_back(dev);
    }
    // The table starts with 16 slots; all 16 are now in use.
    EXPECT_EQ(fw.ndev_slots, 16u);
    void* old_table = fw.dev_slots;
    ts_object* seventeenth = NULL;
    // The seventeenth add doubles the table to 32 slots in a new block of the driver memory class.
    // The existing entries keep their indices and the new device takes index 16.
    ASSERT_EQ(TsDevAddStatic(&seventeenth, CountingBegin, NULL), 0u);
    EXPECT_EQ(fw.ndev_slots, 32u);
    EXPECT_NE(fw.dev_slots, old_table);
    EXPECT_EQ(TsResClass(fw.dev_slots), TS_MEMORY_DRIVER);
    fw_device_slot* slots = (fw_device_slot*)fw.dev_slots;
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(slots[i].dev, devices[i]) << i;
    EXPECT_EQ(slots[16].dev, seventeenth);

    // A freed slot is reused before the end of the table.
    TsDevRemove(devices[3]);
    ts_object* reuse = NULL;
    // The first free slot is index 3, so it is taken before slot 17 at the end of the table.
    ASSERT_EQ(TsDevAddStatic(&reuse, CountingBegin, NULL), 0u);
    EXPECT_EQ(slots[3].dev, reuse);
}

TEST_F(DevListTest, SearchesDevicesInSlotOrder)
{
    ts_object* a = &devfake::NewDevice("alpha")->object;
    ts_object* b = &devfake::NewDevice("beta")->object;
    ts_object* c = &devfake::NewDevice("alpine")->object;
    for (ts_object* dev : {a, b, c}) {
        g_static_device = dev;
        // A NULL output pointer is accepted. The slots hold alpha, beta and alpine in the order
        // they were added.
        ASSERT_EQ(TsDevAddStatic(NULL, StaticBegin, NULL), 0u);
    }
    ts_object* found = NULL;
    // "al*" matches alpha and alpine; the first match in slot order, alpha, is returned.
    EXPECT_EQ(TsDevFind(&found, "al*"), 0u);
    EXPECT_EQ(found, a);
    // The upper-case pattern matches "beta", so the identifier match ignores case.
    EXPECT_EQ(TsDevFind(&found, "BETA"), 0u);
    EXPECT_EQ(found, b);
    // A NULL output pointer is also accepted when nothing matches.
    EXPECT_EQ(TsDevFind(NULL, "gamma"), (uint32_t)TS_RESULT_NOT_FOUND);

    uint32_t count = 0;
    EXPECT_EQ(TsDevCount(&count, "al*"), 0u);
    EXPECT_EQ(count, 2u);

    ts_object* many[3] = {};
    count = 77;
    // All three are written in slot order, and count reports 3.
    EXPECT_EQ(TsDevFindMany(many, &count, 3, NULL), 0u);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(many[2], c);
    count = 77;
    ts_object* two[2] = {};
    // Room for two of three: the first two are written, the result is TOO_SMALL and the count
    // keeps its preset 77.
    EXPECT_EQ(TsDevFindMany(two, &count, 2, NULL), (uint32_t)TS_RESULT_TOO_SMALL);
    EXPECT_EQ(two[0], a);
    EXPECT_EQ(two[1], b);
    EXPECT_EQ(count, 77u); // not reported
}

TEST_F(DevListTest, SearchesTheFacilitiesOfEveryDevice)
{
    Driver({"one", "one", {kOut8, kRenderer}});
    Driver({"two", "two", {kOut16}});
    // Device "one" takes slot 0 and device "two" slot 1, which gives the order of the searches
    // below.
    ASSERT_EQ(TsDevAdd(NULL, "one", NULL), 0u);
    ASSERT_EQ(TsDevAdd(NULL, "two", NULL), 0u);

    ts_object* found = NULL;
    // Device one is searched first, and out8 is its only output facility.
    ASSERT_EQ(TsDevContainedFind(&found, TS_TOKEN_OUTPUT_FACILITY, NULL, NULL), 0u);
    EXPECT_STREQ(((devfake::Facility*)found)->name, "out8");
    auto bits16 = TvList({Pair(TS_TOKEN_PIXEL_BITS_I32, TvWord(16))});
    // out8 has 8 pixel bits, so the pair rules it out and the search goes on to out16 on device
    // two.
    ASSERT_EQ(TsDevContainedFind(&found, TS_TOKEN_OUTPUT_FACILITY, NULL, bits16.data()), 0u);
    EXPECT_STREQ(((devfake::Facility*)found)->name, "out16");
    EXPECT_EQ(TsDevContainedFind(&found, TS_TOKEN_OUTPUT_FACILITY, "nothing", NULL),
              (uint32_t)TS_RESULT_NOT_FOUND);

    uint32_t count = 0;
    // The renderer facility is excluded by its type; type 0 counts all three facilities.
    EXPECT_EQ(TsDevContainedCount(&count, TS_TOKEN_OUTPUT_FACILITY, NULL, NULL), 0u);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(TsDevContainedCount(&count, 0, NULL, NULL), 0u);
    EXPECT_EQ(count, 3u);

    ts_object* objects[3] = {};
    EXPECT_EQ(TsDevContainedFindMany(objects, 3, &count, 0, NULL, NULL), 0u);
    EXPECT_EQ(count, 3u);
    // Each device gives its facilities in list order (the most recently added first).
    EXPECT_STREQ(((devfake::Facility*)objects[0])->name, "Default-Renderer");
    EXPECT_STREQ(((devfake::Facility*)objects[1])->name, "out8");
    EXPECT_STREQ(((devfake::Facility*)objects[2])->name, "out16");
    // The second device has no room left: its error comes back at once.
    EXPECT_EQ(TsDevContainedFindMany(objects, 2, &count, 0, NULL, NULL),
              (uint32_t)TS_RESULT_TOO_SMALL);
}

TEST_F(DevListTest, AddsTheConfiguredDriversOncePerFrameworkRun)
{
    Driver({"first", "first", {}});
    Driver({"second", "second", {}});
    // Entries are split at ';', and empty or blank entries are skipped. The name is cut at ',' or
    // ':' and trimmed, while the arguments pass untrimmed (" w=640 "). The unknown image is
    // skipped, and the repeated "first" starts a second device with NULL arguments.
    TsSystemConfigSetString(TS_TOKEN_TESSERA_DRIVERS_STR,
                            " first , w=640 ;; second:fast;unknown.dll; ;first");
    uint32_t count = 0;
    // The first device call of the run reads the configured string and adds those drivers before
    // counting.
    EXPECT_EQ(TsDevCount(&count, NULL), 0u);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"begin first  w=640 ", "begin second fast",
                                                   "begin first (null)"}));

    // Changing the string does not add anything again in this run.
    TsSystemConfigSetString(TS_TOKEN_TESSERA_DRIVERS_STR, "second");
    // Neither this search nor the counts after it read the changed string again.
    EXPECT_EQ(TsDevFind(NULL, "nothing"), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(TsDevContainedCount(&count, 0, NULL, NULL), 0u);
    EXPECT_EQ(TsDevCount(&count, NULL), 0u);
    EXPECT_EQ(count, 3u);

    // The next framework run reads it again (the devices of this run go with the core's end).
    fw_devices_remove_all();
    ASSERT_EQ(TsFwEnd(), 0u);
    ASSERT_EQ(TsFwBegin(), 0u);
    TsSystemConfigSetString(TS_TOKEN_TESSERA_DRIVERS_STR, "second");
    journal.clear();
    EXPECT_EQ(TsDevCount(&count, NULL), 0u);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"begin second (null)"}));
}

TEST(DevListCore, CoreEndRemovesEveryDevice)
{
    // The test runs without the fixture, so the framework state is zeroed and the core begun by
    // hand.
    std::memset(&fw, 0, sizeof fw);
    TsDiagHandlerSet(&kRecordingHandler);
    ASSERT_EQ(TsCoreBegin(), 0u);
    devfake::journal.clear();
    // Assigned directly, so driver_begins[0] describes coredev.
    devfake::drivers = {{"coredev", "coredev", {kOut8}}};
    ASSERT_EQ(TsImageBuiltinAddDriver("coredev", devfake::driver_begins[0]), 0u);
    // Twenty devices exceed the 16 slots of the first table.
    for (int i = 0; i < 20; i++) // more than one table of slots
        ASSERT_EQ(TsDevAdd(NULL, "coredev", NULL), 0u);
    g_static_device = &devfake::NewDevice("static")->object;
    ASSERT_EQ(TsDevAddStatic(NULL, StaticBegin, NULL), 0u);
    // Each device from the image holds one reference: 20.
    ASSERT_EQ(devfake::Listed("coredev")->ref_count, 20);
    TsDevLastBeginSet((ts_pixelmap*)g_static_device);

    // Ending the core frees all 21 devices (20 from the image and the static one), counted by
    // their "free" lines, and clears the last-begun pixelmap.
    ASSERT_EQ(TsCoreEnd(), 0u);
    int freed = 0;
    for (const std::string& line : devfake::journal)
        freed += line.rfind("free ", 0) == 0;
    EXPECT_EQ(freed, 21);
    EXPECT_EQ(TsDevLastBeginQuery(), nullptr);
    // No fixture tear-down runs here, so the built-in registration is removed by hand.
    TsImageBuiltinRemove("coredev");
    std::memset(&fw, 0, sizeof fw);
}
