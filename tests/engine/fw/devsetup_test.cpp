// Device set-up with fake devices and facilities: set-up texts and the facility they select, the
// configured default device and device arguments, a caller's pairs overriding and appending (63 at
// most), the variadic form, the older single-device start, and the default renderer, primitive and
// format searches recorded step by step.
#include "device_fixture.h"

using devfake::FacilitySpec;
using devfake::journal;

namespace {

// kWide and kVga share width 640, and kSmall and kVga share 8 bits, so several selections need
// more than one pair to pick one facility.
const FacilitySpec kSmall = {"small", TS_TOKEN_OUTPUT_FACILITY, 320, 200, 8};
const FacilitySpec kWide = {"wide", TS_TOKEN_OUTPUT_FACILITY, 640, 400, 16};
const FacilitySpec kVga = {"vga", TS_TOKEN_OUTPUT_FACILITY, 640, 480, 8};
const FacilitySpec kHigh = {"high", TS_TOKEN_OUTPUT_FACILITY, 800, 600, 16};

// The fake facility hands itself back as the pixelmap, so casting back gives its name; NULL shows
// as "(none)".
const char* FacilityName(ts_pixelmap* pm)
{
    return pm != NULL ? ((devfake::Facility*)pm)->name : "(none)";
}

// An object that answers object-valued queries from its fields and writes each query down.
struct QueryObject
{
    ts_object object;
    const char* name;
    // Up to two tokens, each paired with the answer at the same index.
    ts_token token[2];
    ts_object* answer[2];
};

// Every query is journaled, misses included, so a test sees the order of queries. A token is
// answered only when it matches and its answer is non-NULL; otherwise the result is NOT_FOUND.
uint32_t QueryObjectQuery(ts_object* self, ts_value* pvalue, ts_token token)
{
    QueryObject* q = (QueryObject*)self;
    journal.push_back(std::string("query ") + q->name + " " + TsTokenIdentifier(token));
    for (int i = 0; i < 2; i++)
        if (q->token[i] == token && q->answer[i] != NULL) {
            pvalue->o = q->answer[i];
            return TS_RESULT_OK;
        }
    return TS_RESULT_NOT_FOUND;
}

ts_object_dispatch MakeQueryClass()
{
    // Value-initialised, so every dispatch entry other than query stays zero.
    ts_object_dispatch c = {};
    c.query = QueryObjectQuery;
    return c;
}

const ts_object_dispatch kQueryClass = MakeQueryClass();

// With the defaults, both tokens are 0 and both answers NULL, so the object answers no query.
QueryObject MakeQueryObject(const char* name, ts_token t0 = 0, ts_object* a0 = NULL,
                            ts_token t1 = 0, ts_object* a1 = NULL)
{
    QueryObject q = {};
    q.object.dispatch = &kQueryClass;
    q.name = name;
    q.token[0] = t0;
    q.answer[0] = a0;
    q.token[1] = t1;
    q.answer[1] = a1;
    return q;
}

ts_object* g_static_device;

// Unlike the device list tests' version, this one journals nothing, so the journals below show
// only begins, finds, queries and pixelmapNew calls.
ts_object* StaticBegin(const char*)
{
    return g_static_device;
}

} // namespace

class DevSetupTest : public DeviceTest
{
protected:
    // Adds a device of the program (no image).
    ts_object* AddStatic(devfake::Device* dev)
    {
        // The global is set before the add because StaticBegin returns whatever it holds at that
        // moment.
        g_static_device = &dev->object;
        EXPECT_EQ(TsDevAddStatic(NULL, StaticBegin, NULL), 0u);
        return g_static_device;
    }
};

TEST_F(DevSetupTest, PicksTheFacilityOfTheRequestedWidthAndHeight)
{
    Driver({"DDRAW", "DDRAW", {kSmall, kWide, kVga}});
    ts_pixelmap* pm = NULL;
    // The device name comes before the first comma. The driver begins with NULL arguments, and w
    // and h reach pixelmapNew as width and height pairs; 640 by 480 selects vga.
    ASSERT_EQ(TsDevBegin(&pm, "DDRAW,w=640,h=480"), 0u);
    EXPECT_STREQ(FacilityName(pm), "vga");
    // The pixelmap just begun is recorded as the last begun.
    EXPECT_EQ(TsDevLastBeginQuery(), pm);
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"begin DDRAW (null)",
                                        "pixelmapNew vga WIDTH_I32=640,HEIGHT_I32=480"}));

    // The device is listed now: a second start finds it instead of starting the driver again.
    journal.clear();
    // The lower-case name matches the listed device, so the driver is not begun again. The single
    // journal line is the pixelmapNew that picks wide (640 by 400).
    ASSERT_EQ(TsDevBegin(&pm, "ddraw,w=640,h=400"), 0u);
    EXPECT_STREQ(FacilityName(pm), "wide");
    EXPECT_EQ(Journal().size(), 1u);
}

TEST_F(DevSetupTest, ReadsTheDeviceNameAndArgumentsOfSetUpTexts)
{
    Driver({"DDRAW", "DDRAW", {kSmall, kVga}});
    Driver({"WIN16", "WIN16", {kWide, kHigh}});
    // Both devices are listed first, DDRAW in slot 0, so "any device" searches meet its facilities
    // before WIN16's.
    ASSERT_EQ(TsDevAdd(NULL, "DDRAW", NULL), 0u);
    ASSERT_EQ(TsDevAdd(NULL, "WIN16", NULL), 0u);
    struct Case
    {
        const char* setup;
        uint32_t result;
        const char* facility;
    };
    const Case cases[] = {
        {" * ,b=16", 0, "wide"},    // any device: the first 16-bit facility of any of them
        {"*,w=800", 0, "high"},     //
        {"", 0, "small"},           // any device, any facility
        {"  WIN16  ", 0, "wide"},   // the name is trimmed
        {"WIN16,h=600", 0, "high"}, //
        {"DDRAW,b=16", TS_RESULT_NOT_FOUND, NULL}, // that device has none
        {"NOPE,w=640", TS_RESULT_NOT_FOUND, NULL}, // no such device or image
        {"DDRAW,nosuchtoken=3", 0, "small"},       // pairs that name no token are dropped
    };
    for (const Case& c : cases) {
        // Labels any failure with the set-up text of the case.
        SCOPED_TRACE(c.setup);
        ts_pixelmap* pm = NULL;
        EXPECT_EQ(TsDevBegin(&pm, c.setup), c.result);
        if (c.facility != NULL)
            EXPECT_STREQ(FacilityName(pm), c.facility);
        else
            EXPECT_EQ(pm, nullptr);
    }
}

TEST_F(DevSetupTest, LongTextsAreCutNotOverrun)
{
    Driver({"DDRAW", "DDRAW", {kSmall, kVga}});
    std::string longName(2000, 'D');
    ts_pixelmap* pm = NULL;
    // The 2000-character name matches no device, and no image is referenced under it.
    EXPECT_EQ(TsDevBegin(&pm, longName.c_str()), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(TsImageReference(longName.c_str()), nullptr);
    // Arguments past the 511th character of the text are not read.
    std::string padded = "DDRAW,w=640" + std::string(600, ' ') + ",h=200";
    // ",h=200" lies past the limit and is not read. With w=640 alone, vga is the only match; had
    // h=200 been read, neither facility would fit (vga is 480 high, small is 320 wide).
    ASSERT_EQ(TsDevBegin(&pm, padded.c_str()), 0u);
    EXPECT_STREQ(FacilityName(pm), "vga");
}

TEST_F(DevSetupTest, UsesTheConfiguredDefaultDeviceAndDeviceArguments)
{
    Driver({"DDRAW", "DDRAW", {kSmall, kVga}});
    // Used as the set-up text when the caller passes NULL.
    TsSystemConfigSetString(TS_TOKEN_DEFAULT_DEVICE_STR, "DDRAW,w=640");
    // " ddraw " matches DDRAW once trimmed and compared without case, and its arguments
    // "mode=fast,x" go to the driver's begin. "other" names another device, and the later DDRAW
    // entry is not used.
    TsSystemConfigSetString(TS_TOKEN_TESSERA_DEVICES_STR,
                            "other,a=1; ddraw ,mode=fast,x;DDRAW,second");
    ts_pixelmap* pm = NULL;
    ASSERT_EQ(TsDevBegin(&pm, NULL), 0u);
    EXPECT_STREQ(FacilityName(pm), "vga");
    EXPECT_EQ(Journal().at(0), "begin DDRAW mode=fast,x");
}

TEST_F(DevSetupTest, CallersPairsOverrideAndAppend)
{
    Driver({"DDRAW", "DDRAW", {kSmall, kWide, kVga}});
    auto tv =
        TvList({Pair(TS_TOKEN_HEIGHT_I32, TvWord(400)), Pair(TS_TOKEN_PIXEL_BITS_I32, TvWord(16))});
    ts_pixelmap* pm = NULL;
    // The caller's height replaces the parsed 480 in place, and the pixel bits are appended after
    // the parsed pairs. 640 by 400 at 16 bits selects wide, and the order stays width, height,
    // bits.
    ASSERT_EQ(TsDevBeginTV(&pm, "DDRAW,w=640,h=480", tv.data()), 0u);
    EXPECT_STREQ(FacilityName(pm), "wide");
    EXPECT_EQ(Journal().back(), "pixelmapNew wide WIDTH_I32=640,HEIGHT_I32=400,PIXEL_BITS_I32=16");

    // Without set-up arguments the caller's list is used as it is.
    ASSERT_EQ(TsDevBeginTV(&pm, "DDRAW", tv.data()), 0u);
    // The device is listed already, so no begin is journaled, and the caller's two pairs arrive as
    // they are.
    EXPECT_EQ(Journal().back(), "pixelmapNew wide HEIGHT_I32=400,PIXEL_BITS_I32=16");
}

TEST_F(DevSetupTest, TheSixtyFourthPairFails)
{
    Driver({"DDRAW", "DDRAW", {kVga}});
    std::vector<ts_token_value> pairs;
    for (int i = 0; i < 63; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "TEST_EXTRA%02d_I32", i);
        // Each name is new and creates a distinct token, which must be non-zero.
        ts_token t = TsTokenCreate(name, 0);
        ASSERT_NE(t, 0u);
        pairs.push_back(Pair(t, TvWord(i)));
    }
    // The zero token ends the list.
    pairs.push_back(Pair(0, TvWord(0)));

    // One parsed pair and 62 appended make 63: they fit.
    std::vector<ts_token_value> fits(pairs.begin() + 1, pairs.end());
    ts_pixelmap* pm = NULL;
    // The parsed "w=640" plus 62 appended pairs makes 63.
    ASSERT_EQ(TsDevBeginTV(&pm, "DDRAW,w=640", fits.data()), 0u);
    // 63 pairs plus the terminator.
    EXPECT_EQ(devfake::last_tv.size(), 64u);
    EXPECT_TRUE(Failures().empty());

    // A 64th does not.
    journal.clear();
    pm = NULL;
    // One parsed pair plus 63 appended makes 64. The call fails with a diagnostic, pm stays NULL
    // and no pixelmapNew reaches the facility.
    EXPECT_EQ(TsDevBeginTV(&pm, "DDRAW,w=640", pairs.data()), (uint32_t)TS_RESULT_FAIL);
    EXPECT_EQ(pm, nullptr);
    EXPECT_EQ(Failures(), (std::vector<std::string>{"Failure: Too many token value pairs"}));
    EXPECT_TRUE(Journal().empty());
}

TEST_F(DevSetupTest, VariadicPairsAreReadByTheirTokensTypes)
{
    Driver({"DDRAW", "DDRAW", {kSmall, kVga}});
    static const char title[] = "Title";
    ts_pixelmap* pm = NULL;
    // Each value is read by the type its token's name ends in: I32 as an int, F as a float (passed
    // as a double under variadic promotion), CSTR as a pointer. A zero token ends the list.
    ASSERT_EQ(TsDevBeginVar(&pm, "DDRAW", TS_TOKEN_WIDTH_I32, 640, TS_TOKEN_FOG_MIN_F, 0.25f,
                            TS_TOKEN_TITLE_CSTR, title, TS_TOKEN_HEIGHT_I32, 480, 0),
              0u);
    EXPECT_STREQ(FacilityName(pm), "vga");
    ASSERT_EQ(devfake::last_tv.size(), 5u);
    EXPECT_EQ(devfake::last_tv[0].v.i32, 640);
    EXPECT_EQ(devfake::last_tv[1].v.f, 0.25f);
    // The string is passed by its address: the list holds the same pointer.
    EXPECT_EQ(devfake::last_tv[2].v.cstr, title);
    EXPECT_EQ(devfake::last_tv[3].t, (ts_token)TS_TOKEN_HEIGHT_I32);
    EXPECT_EQ(devfake::last_tv[3].v.i32, 480);
    EXPECT_EQ(devfake::last_tv[4].t, 0u);
}

TEST_F(DevSetupTest, TheOlderStartRefusesASecondDevice)
{
    Driver({"DDRAW", "DDRAW", {kVga}});
    // The older start returns the pixelmap itself, or NULL on failure.
    ts_pixelmap* pm = TsDevBeginOld("DDRAW");
    ASSERT_NE(pm, nullptr);
    // A second start while a last-begun pixelmap is set is refused with a diagnostic.
    EXPECT_EQ(TsDevBeginOld("DDRAW"), nullptr);
    EXPECT_EQ(Failures(), (std::vector<std::string>{"Failure: Device already active"}));
    // Clearing the last-begun pixelmap lets the next attempt reach the driver lookup; "NOPE" has
    // no image.
    TsDevLastBeginSet(NULL);
    EXPECT_EQ(TsDevBeginOld("NOPE"), nullptr);
    EXPECT_EQ(Failures().back(), "Failure: Could not start driver");
}

TEST_F(DevSetupTest, RendererSearchRunsItsStepsInOrder)
{
    // REC is listed first and journals its finds. The two drivers journal theirs too, and none
    // holds a facility, so every step misses.
    AddStatic(devfake::NewDevice("REC", {}, /*record_finds=*/true));
    Driver({"softrndf", "softrndf", {}, false, true});
    Driver({"softrend", "softrend", {}, false, true});
    QueryObject dest = MakeQueryObject("dest");
    ts_object* rf = NULL;
    // The destination is asked for its own renderer facility, then its output facility. The typed
    // name, then the untyped name, is searched on the listed devices. softrndf is then begun and
    // the typed name searched again on every device, then softrend is begun and the untyped name
    // searched, each pass in slot order.
    EXPECT_EQ(TsRendererFacilityFind(&rf, &dest.object, TS_TOKEN_FLOAT),
              (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "query dest RENDERER_FACILITY_O",
                             "query dest OUTPUT_FACILITY_O",
                             "find REC Default-Renderer-Float",
                             "find REC Default-Renderer",
                             "begin softrndf (null)",
                             "find REC Default-Renderer-Float",
                             "find softrndf Default-Renderer-Float",
                             "begin softrend (null)",
                             "find REC Default-Renderer",
                             "find softrndf Default-Renderer",
                             "find softrend Default-Renderer",
                         }));

    // Fixed point asks for "softrndx", which is not built in; the drivers already listed are not
    // started again.
    journal.clear();
    // With no destination, no query is made. Both drivers are listed already, so the typed and
    // untyped passes run twice over the three devices with no begin.
    EXPECT_EQ(TsRendererFacilityFind(&rf, NULL, TS_TOKEN_FIXED), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "find REC Default-Renderer-Fixed",
                             "find softrndf Default-Renderer-Fixed",
                             "find softrend Default-Renderer-Fixed",
                             "find REC Default-Renderer",
                             "find softrndf Default-Renderer",
                             "find softrend Default-Renderer",
                             "find REC Default-Renderer-Fixed",
                             "find softrndf Default-Renderer-Fixed",
                             "find softrend Default-Renderer-Fixed",
                             "find REC Default-Renderer",
                             "find softrndf Default-Renderer",
                             "find softrend Default-Renderer",
                         }));

    // Any other scalar type searches the untyped name only.
    journal.clear();
    // With scalar type 0, six finds are made in all, the first on REC, none of them for a typed
    // name.
    EXPECT_EQ(TsRendererFacilityFind(&rf, NULL, 0), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(Journal().front(), "find REC Default-Renderer");
    EXPECT_EQ(Journal().size(), 6u);
}

TEST_F(DevSetupTest, RendererSearchStopsAtTheFirstStepThatGivesOne)
{
    // DEV holds a facility named exactly Default-Renderer and journals its finds.
    devfake::Device* withDefault = devfake::NewDevice(
        "DEV", {{"Default-Renderer", TS_TOKEN_RENDERER_FACILITY, 0, 0, 0}}, true);
    AddStatic(withDefault);
    Driver({"softrend", "softrend", {}});
    ts_object* own = &devfake::NewDevice("own")->object;
    ts_object* viaOutput = &devfake::NewDevice("viaOutput")->object;
    // output answers the renderer facility query with viaOutput. destOwn answers it directly, and
    // destOutput answers only the output facility query, with output.
    QueryObject output = MakeQueryObject("output", TS_TOKEN_RENDERER_FACILITY_O, viaOutput);
    QueryObject destOwn = MakeQueryObject("destOwn", TS_TOKEN_RENDERER_FACILITY_O, own);
    QueryObject destOutput =
        MakeQueryObject("destOutput", TS_TOKEN_OUTPUT_FACILITY_O, &output.object);

    ts_object* rf = NULL;
    // The destination's own renderer facility is taken before any device search.
    ASSERT_EQ(TsRendererFacilityFind(&rf, &destOwn.object, TS_TOKEN_FLOAT), 0u);
    EXPECT_EQ(rf, own);
    // destOutput has no renderer facility of its own, so the renderer facility of its output
    // facility is taken.
    ASSERT_EQ(TsRendererFacilityFind(&rf, &destOutput.object, TS_TOKEN_FLOAT), 0u);
    EXPECT_EQ(rf, viaOutput);
    journal.clear();
    // Without a destination, the typed name misses on DEV and the untyped name finds its facility.
    // The search stops there, so softrend is never begun.
    ASSERT_EQ(TsRendererFacilityFind(&rf, NULL, TS_TOKEN_FLOAT), 0u);
    EXPECT_STREQ(((devfake::Facility*)rf)->name, "Default-Renderer");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"find DEV Default-Renderer-Float",
                                                   "find DEV Default-Renderer"}));
    // These two were never added to the device list, so the test frees them itself.
    devfake::DeviceFree(own);
    devfake::DeviceFree(viaOutput);
}

TEST_F(DevSetupTest, PrimitiveAndFormatSearchesUseTheirOwnNames)
{
    AddStatic(devfake::NewDevice("REC", {}, true));
    ts_object* found = NULL;
    // The primitive library search uses its own names, typed then untyped, twice, and REC is the
    // only device searched.
    EXPECT_EQ(TsPrimitiveLibraryFind(&found, NULL, TS_TOKEN_FLOAT), (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "find REC Default-Primitives-Float", "find REC Default-Primitives",
                             "find REC Default-Primitives-Float", "find REC Default-Primitives"}));

    // The renderer's own format, then its facility's, then the defaults.
    devfake::Device* renderer =
        devfake::NewDevice("renderer", {{"model", TS_TOKEN_GEOMETRY_V1_MODEL, 0, 0, 0}});
    devfake::Device* facility =
        devfake::NewDevice("facility", {{"buckets", TS_TOKEN_GEOMETRY_V1_BUCKETS, 0, 0, 0}});
    // The model format is found among the renderer object's contained facilities.
    ASSERT_EQ(TsGeometryFormatFind(&found, &renderer->object, NULL, TS_TOKEN_FLOAT,
                                   TS_TOKEN_GEOMETRY_V1_MODEL),
              0u);
    EXPECT_STREQ(((devfake::Facility*)found)->name, "model");
    // BUCKETS is not held by the renderer, so the facility object's contained facilities supply
    // it.
    ASSERT_EQ(TsGeometryFormatFind(&found, &renderer->object, &facility->object, TS_TOKEN_FLOAT,
                                   TS_TOKEN_GEOMETRY_V1_BUCKETS),
              0u);
    EXPECT_STREQ(((devfake::Facility*)found)->name, "buckets");
    journal.clear();
    // Neither object holds LIGHTING, so the search falls back to the default format names. Only
    // REC is searched, since renderer and facility are not in the device list.
    EXPECT_EQ(TsGeometryFormatFind(&found, &renderer->object, &facility->object, TS_TOKEN_FIXED,
                                   TS_TOKEN_GEOMETRY_LIGHTING),
              (uint32_t)TS_RESULT_NOT_FOUND);
    EXPECT_EQ(Journal(), (std::vector<std::string>{
                             "find REC Default-Format-Fixed", "find REC Default-Format",
                             "find REC Default-Format-Fixed", "find REC Default-Format"}));
    // Neither device was added to the list, so the test frees both.
    devfake::DeviceFree(&renderer->object);
    devfake::DeviceFree(&facility->object);
}

TEST(DevSetupOld, EndFreesTheLastBegunPixelmapAndPaletteCallsNeedOne)
{
    std::memset(&fw, 0, sizeof fw);
    TsDiagHandlerSet(&kRecordingHandler);
    DiagRecord::Clear();
    ASSERT_EQ(TsCoreBegin(), 0u);
    // With no last-begun pixelmap, both palette calls and the end do nothing and raise no failure,
    // which is checked below.
    TsDevPaletteEntrySetOld(1, 0x123456); // no pixelmap: nothing happens
    TsDevPaletteSetOld(NULL);
    TsDevEndOld();

    // An 8 by 8 memory pixelmap of 8-bit indices, with no device behind it.
    ts_pixelmap* pm = TsPixelmapAllocate(TS_PMT_INDEX_8, 8, 8, NULL, 0);
    ASSERT_NE(pm, nullptr);
    TsDevLastBeginSet(pm);
    // The entry is ignored, and no failure is recorded.
    TsDevPaletteEntrySetOld(1, 0x123456); // a plain memory pixelmap has no colour table
    // The end takes the last-begun pixelmap and leaves none recorded.
    TsDevEndOld();
    EXPECT_EQ(TsDevLastBeginQuery(), nullptr);
    EXPECT_TRUE(DiagRecord::failures.empty());
    ASSERT_EQ(TsCoreEnd(), 0u);
    std::memset(&fw, 0, sizeof fw);
}
