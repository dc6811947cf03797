// Images: the static export tables (sorted, complete), the core and host images in the list,
// lookups by name (hint, halves, underscore retries) and ordinal, built-in driver images with
// their reference counts and the name-cutting rules.
#include "device_fixture.h"
#include "fw/ts_image_exports.h"

#include <cstring>
#include <vector>

namespace {

// Each row pairs an image identifier with its export names, expanded from the export X-macro, and
// the name count the tests expect.
struct StaticTable
{
    const char* identifier;
    std::vector<const char*> names;
    size_t count;
};

// The expected counts are 185 core exports, 50 host exports and 77 TSPMAP1 exports.
const StaticTable kTables[] = {
    {"TSCORE1", {TS_IMAGE_TSCORE1_EXPORTS(TS_IMAGE_EXPORT_NAME)}, 185},
    {"TSHOST1", {TS_IMAGE_TSHOST1_EXPORTS(TS_IMAGE_EXPORT_NAME)}, 50},
    {"TSPMAP1", {TS_IMAGE_TSPMAP1_EXPORTS(TS_IMAGE_EXPORT_NAME)}, 77},
};

// The same X-macro lists are expanded into function addresses, so entry i here belongs to names[i]
// of the matching kTables row.
void* const kCoreFunctions[] = {TS_IMAGE_TSCORE1_EXPORTS(TS_IMAGE_EXPORT_FUNCTION)};
void* const kHostFunctions[] = {TS_IMAGE_TSHOST1_EXPORTS(TS_IMAGE_EXPORT_FUNCTION)};

// Three distinct functions; their addresses serve as the targets of the built-in exports
// registered below.
int FunctionA()
{
    return 1;
}
int FunctionB()
{
    return 2;
}
int FunctionC()
{
    return 3;
}

} // namespace

TEST(ImageTables, AreSortedCompleteAndUnderscored)
{
    for (const StaticTable& t : kTables) {
        SCOPED_TRACE(t.identifier);
        EXPECT_EQ(t.names.size(), t.count);
        for (size_t i = 0; i < t.names.size(); i++) {
            // Every static export name begins with "_".
            EXPECT_EQ(t.names[i][0], '_') << t.names[i];
            if (i > 0) {
                // Neighbouring names must compare strictly ascending, so each table is sorted and
                // holds no duplicates.
                EXPECT_LT(std::strcmp(t.names[i - 1], t.names[i]), 0)
                    << t.names[i - 1] << " before " << t.names[i];
            }
        }
    }
}

TEST(ImageTables, TheCoreProvidesEveryFunction)
{
    // No core export is null; the trace names the export at the same index in kTables[0].
    for (size_t i = 0; i < sizeof kCoreFunctions / sizeof kCoreFunctions[0]; i++)
        EXPECT_NE(kCoreFunctions[i], nullptr) << kTables[0].names[i];
}

using ImageTest = DeviceTest;

// Every name of the host image looks up, by name and by ordinal, to its function: a driver that
// finds a service by name never calls a null pointer (those this host cannot give answer "not
// supported").
TEST_F(ImageTest, EveryHostExportLooksUpToAFunction)
{
    // HostBegin lists the host image, and referencing "TSHOST1" returns the static fw_host_image.
    ASSERT_EQ(HostBegin(), 0u);
    ts_image* host = TsImageReference("TSHOST1");
    ASSERT_EQ(host, &fw_host_image);
    const StaticTable& table = kTables[1];
    ASSERT_EQ(host->n_names, table.names.size());
    for (size_t i = 0; i < table.names.size(); i++) {
        SCOPED_TRACE(table.names[i]);
        void* function = TsImageLookupName(host, table.names[i], 0);
        EXPECT_NE(function, nullptr);
        EXPECT_EQ(function, kHostFunctions[i]);
        // Dropping the leading "_" finds the same function.
        EXPECT_EQ(TsImageLookupName(host, table.names[i] + 1, 0), function); // without the "_"
        // Ordinals are numbered from ordinal_base in table order, so index i has ordinal
        // ordinal_base + i.
        EXPECT_EQ(TsImageLookupOrdinal(host, host->ordinal_base + (uint32_t)i), function);
    }
    TsImageDereference(host);
    HostEnd();
}

TEST_F(ImageTest, FrameworkBeginListsTheCoreImageAndCoreBeginTheHostImage)
{
    ts_image* core = TsImageReference("TSCORE1");
    ASSERT_EQ(core, &fw_core_image);
    EXPECT_EQ(core->type, TS_IMAGE_TYPE_STATIC);
    TsImageDereference(core);
    // The core image stays listed after its dereference, while the host image is listed only
    // between HostBegin and HostEnd.
    EXPECT_EQ(Listed("TSCORE1"), &fw_core_image); // static images stay at 0
    EXPECT_EQ(Listed("TSHOST1"), nullptr);

    ASSERT_EQ(HostBegin(), 0u);
    EXPECT_EQ(Listed("TSHOST1"), &fw_host_image);
    // Names given without the leading "_" resolve to the host functions' addresses.
    EXPECT_EQ(TsImageLookupName(&fw_host_image, "HostInfo", 0), (void*)&HostInfo);
    EXPECT_EQ(TsImageLookupName(&fw_host_image, "HostRealByteRead", 0), (void*)&HostRealByteRead);
    HostEnd();
    EXPECT_EQ(Listed("TSHOST1"), nullptr);
}

TEST_F(ImageTest, LooksUpStaticNamesWithAndWithoutUnderscores)
{
    ts_image* core = &fw_core_image;
    struct Case
    {
        const char* name;
        void* function;
    };
    const Case cases[] = {
        {"_TsStrCmp", (void*)&TsStrCmp},
        {"TsStrCmp", (void*)&TsStrCmp},                     // tried with one "_" in front
        {"_M_ts_object_query", (void*)&_M_ts_object_query}, // tried with a second "_"
        {"__M_ts_object_query", (void*)&_M_ts_object_query},
        {"_TsAssert", (void*)&_TsAssert},
        {"EPI", nullptr}, // "_EPI" is not a name: "__EPI" is
        {"_EPI", (void*)&_EPI},
        {"__TsStrCmp", (void*)&TsStrCmp}, // tried without its first "_"
        {"TsNoSuchFunction", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TsImageLookupName(core, c.name, 0), c.function);
    }
}

TEST_F(ImageTest, HintSavesTheSearchOnlyWhenItNamesTheSameName)
{
    ts_image* core = &fw_core_image;
    uint32_t index = 0;
    // This linear scan finds the real index of "_TsStrLen" in the core names so it can be passed
    // as the hint.
    while (std::strcmp(core->names[index], "_TsStrLen") != 0)
        index++;
    // An exact hint, a hint off by one and a hint far out of range all give the same function. The
    // hint only saves the search when it names the same entry.
    EXPECT_EQ(TsImageLookupName(core, "_TsStrLen", index), (void*)&TsStrLen);
    EXPECT_EQ(TsImageLookupName(core, "_TsStrLen", index + 1), (void*)&TsStrLen);
    EXPECT_EQ(TsImageLookupName(core, "_TsStrLen", 100000), (void*)&TsStrLen);
}

TEST_F(ImageTest, LooksUpOrdinalsFromTheBase)
{
    ts_image* core = &fw_core_image;
    // Ordinals start at 1: ordinal 1 is TsAbort and ordinal 185 is functions[184]. Ordinals 0, 186
    // and 0xFFFFFFFF are all rejected; the last checks that the largest value does not wrap around
    // to a valid index.
    EXPECT_EQ(TsImageLookupOrdinal(core, 1), (void*)&TsAbort);
    EXPECT_EQ(TsImageLookupOrdinal(core, 185), core->functions[184]);
    EXPECT_EQ(TsImageLookupOrdinal(core, 0), nullptr);
    EXPECT_EQ(TsImageLookupOrdinal(core, 186), nullptr);
    EXPECT_EQ(TsImageLookupOrdinal(core, 0xFFFFFFFFu), nullptr);
}

TEST_F(ImageTest, ReferencesABuiltInImageOnceAndFreesItAtTheLastRelease)
{
    Driver({"softrend", "Software", {}});
    ts_image* first = TsImageReference("softrend");
    ASSERT_NE(first, nullptr);
    // A registered driver is loaded as a LOADED image, allocated as a TS_MEMORY_IMAGE resource and
    // owned as a child of fw.res.
    EXPECT_EQ(first->type, TS_IMAGE_TYPE_LOADED);
    EXPECT_EQ(TsResClass(first), TS_MEMORY_IMAGE);
    EXPECT_EQ(TsResIsChild(fw.res, first), 1);
    ts_image* second = TsImageReference("SOFTREND"); // the pattern ignores case
    EXPECT_EQ(second, first);
    // The second reference, matched without regard to case, returns the same image and raises the
    // count to 2 rather than loading a second copy.
    EXPECT_EQ(first->ref_count, 2);

    // The first release leaves the image listed, and the last release removes it from the list.
    TsImageDereference(first);
    EXPECT_EQ(Listed("softrend"), first);
    TsImageDereference(second);
    EXPECT_EQ(Listed("softrend"), nullptr);

    // Loaded again from the registration after it went.
    ts_image* again = TsImageReference("softrend");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->ref_count, 1);
    TsImageDereference(again);
}

TEST_F(ImageTest, CutsDriverExtensionsOnACopyOfTheName)
{
    // Three drivers are registered, including "a.b.c", whose own name contains dots.
    Driver({"DDRAW", "DDRAW", {}});
    Driver({"x", "x", {}});
    Driver({"a.b.c", "abc", {}});
    struct Case
    {
        const char* name;
        const char* identifier; // NULL: nothing found
    };
    const Case cases[] = {
        {"DDRAW.dll", "DDRAW"}, {"ddraw.DLL", "DDRAW"}, {"DDRAW.bdd", "DDRAW"}, {"DDRAW", "DDRAW"},
        {"x.BED", "x"},         {"x.Bedx", "x"}, // the extension starts ".bed"
        {"a.b.c", "a"}, // not a driver extension: the whole name, identifier cut at "."
        {"DDRAW.txt", NULL},    {"a.b", NULL},          {"nothing.dll", NULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char name[32];
        // The name is copied into a writable buffer so the check below can show the lookup leaves
        // the caller's text unchanged.
        std::strcpy(name, c.name);
        ts_image* image = TsImageReference(name);
        EXPECT_STREQ(name, c.name); // the caller's text is left as it was
        // A NULL identifier in a case means the reference must fail.
        if (c.identifier == NULL) {
            EXPECT_EQ(image, nullptr);
            continue;
        }
        ASSERT_NE(image, nullptr);
        EXPECT_STREQ(image->identifier, c.identifier);
        TsImageDereference(image);
    }
    // A literal text (read-only memory) is safe too.
    ts_image* image = TsImageReference("DDRAW.dll");
    ASSERT_NE(image, nullptr);
    TsImageDereference(image);
}

TEST_F(ImageTest, NamesArePatternsOverTheLoadedImages)
{
    Driver({"softprim", "prim", {}});
    // Before anything is loaded, the pattern "softp*" finds nothing, since no registration is
    // named "softp*" literally. Once softprim is loaded, the pattern matches it.
    EXPECT_EQ(TsImageReference("softp*"), nullptr); // nothing loaded matches, no such registration
    ts_image* prim = TsImageReference("softprim");
    ASSERT_NE(prim, nullptr);
    EXPECT_EQ(TsImageReference("softp*"), prim);
    EXPECT_EQ(TsImageReference("soft????"), prim);
    // One reference by name and two by pattern give a count of 3, so three releases are needed
    // before it leaves the list.
    EXPECT_EQ(prim->ref_count, 3);
    for (int i = 0; i < 3; i++)
        TsImageDereference(prim);
    EXPECT_EQ(Listed("softprim"), nullptr);
}

TEST_F(ImageTest, BuiltInExportsAreSortedAndFoundByNameAndOrdinal)
{
    // Registered out of order; ordinals follow the registration, names are searched sorted.
    static const ts_image_export exports[] = {
        {"Zeta", (void*)&FunctionA},
        {"_TsDrv1Begin", (void*)&FunctionB},
        {"__Double", (void*)&FunctionC},
    };
    ASSERT_EQ(TsImageBuiltinAdd("fakeimg", exports, 3), 0u);
    m_registered.push_back("fakeimg");
    ts_image* image = TsImageReference("fakeimg");
    ASSERT_NE(image, nullptr);
    // names[] comes out as Zeta, _TsDrv1Begin, __Double, which is strcmp order because 'Z' is 0x5A
    // and '_' is 0x5F, and 'T' sorts before '_'.
    ASSERT_EQ(image->n_names, 3u);
    EXPECT_STREQ(image->names[0], "Zeta");
    EXPECT_STREQ(image->names[1], "_TsDrv1Begin");
    EXPECT_STREQ(image->names[2], "__Double");

    struct Case
    {
        const char* name;
        void* function;
    };
    const Case cases[] = {
        {"TsDrv1Begin", (void*)&FunctionB}, // found by the second try, with "_"
        {"_TsDrv1Begin", (void*)&FunctionB},
        {"Zeta", (void*)&FunctionA},
        {"_Zeta", (void*)&FunctionA}, // found without its "_"
        {"_Double", (void*)&FunctionC},
        {"Double", nullptr}, // "_Double" is no name either
        {"Missing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TsImageLookupName(image, c.name, 0), c.function);
    }
    // Ordinals follow the order of the exports array: 1 is FunctionA, 3 is FunctionC, and 4 is
    // past the end.
    EXPECT_EQ(TsImageLookupOrdinal(image, 1), (void*)&FunctionA);
    EXPECT_EQ(TsImageLookupOrdinal(image, 3), (void*)&FunctionC);
    EXPECT_EQ(TsImageLookupOrdinal(image, 4), nullptr);
    TsImageDereference(image);
}

TEST_F(ImageTest, RegistrationsOutliveTheFrameworkAndLoadedImagesGoWithIt)
{
    Driver({"keeper", "keeper", {}});
    // The image is deliberately left referenced. TsFwEnd must free it, and after TsFwBegin the
    // registration can load a fresh copy with a count of 1.
    ASSERT_NE(TsImageReference("keeper"), nullptr); // left referenced: freed with the anchor
    ASSERT_EQ(TsFwEnd(), 0u);
    ASSERT_EQ(TsFwBegin(), 0u);
    EXPECT_EQ(Listed("keeper"), nullptr);
    ts_image* image = TsImageReference("keeper");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->ref_count, 1);
    TsImageDereference(image);
}

TEST_F(ImageTest, RegistrationReplacesByNameAndRefusesWhenFull)
{
    static const ts_image_export one[] = {{"TsDrv1Begin", (void*)&FunctionA}};
    static const ts_image_export two[] = {{"TsDrv1Begin", (void*)&FunctionB}};
    ASSERT_EQ(TsImageBuiltinAdd("twice", one, 1), 0u);
    // A registration whose name differs only in case replaces the earlier one, so the lookup finds
    // FunctionB.
    ASSERT_EQ(TsImageBuiltinAdd("TWICE", two, 1), 0u);
    ts_image* image = TsImageReference("twice");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(TsImageLookupName(image, "TsDrv1Begin", 0), (void*)&FunctionB);
    TsImageDereference(image);
    // Removal succeeds once and then reports NOT_FOUND, and the image can no longer be referenced.
    EXPECT_EQ(TsImageBuiltinRemove("twice"), 0u);
    EXPECT_EQ(TsImageBuiltinRemove("twice"), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(TsImageReference("twice"), nullptr);

    // Registrations keep the name text: it must stay where it is.
    static char names[TS_IMAGE_BUILTIN_MAX + 1][24];
    int added = 0;
    uint32_t result = 0;
    // Up to MAX + 1 registrations are tried and the loop stops at the first failure, which must be
    // TS_RESULT_NO_MEMORY. added counts the successes so exactly those are removed afterwards.
    while (added < TS_IMAGE_BUILTIN_MAX + 1) {
        std::snprintf(names[added], sizeof names[added], "filler%d", added);
        result = TsImageBuiltinAdd(names[added], one, 1);
        if (result != 0)
            break;
        added++;
    }
    EXPECT_EQ(result, (uint32_t)TS_RESULT_NO_MEMORY);
    for (int i = 0; i < added; i++)
        EXPECT_EQ(TsImageBuiltinRemove(names[i]), 0u);
}

TEST_F(ImageTest, HooksDoNothing)
{
    TsBeginHook();
    TsEndHook();
    // The begin and end hooks report no failures to the recording handler.
    EXPECT_TRUE(Failures().empty());
}
