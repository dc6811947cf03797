// The render engine's device start: screens of 16 and 8 bits with and without the internal shade
// table, the start-up failures (no device, an unsupported screen, a grid that does not load), the
// cameras and lights it makes, the world it hangs its root under, the diagnostic handler, and the
// switch to the full-screen device and back.
#include "RenderEngineFixture.h"

#include "app/glue/EngineLayer.h"
#include "app/glue/Registry.h"
#include "app/glue/RegistryQueries.h"
#include "app/glue/RenderEngineQueries.h"
#include "app/glue/StockObjects.h"
#include "app/render/FindHookTarget.h"

#include <cmath>
#include <filesystem>

namespace {

// A 1 x 256 palette pixelmap of 32-bit entries saved to path.
void WritePalette(const std::string& path)
{
    // The palette is a single column, 1 wide and 256 high, so each entry is one row and pixels are
    // set at x 0, y i.
    ts_pixelmap* palette = TsPixelmapAllocate(TS_PMT_RGBX_888, 1, 256, nullptr, 0);
    palette->identifier = TsResStrDup(palette, "test palette");
    // Entry i holds i in bits 16 to 23 and 255 - i in the low byte, so no two entries match; entry
    // 1, for example, is 0x0100FE.
    for (int i = 0; i < 256; i++)
        TsPixelmapPixelSet(palette, 0, i, uint32_t(i) << 16 | uint32_t(255 - i));
    // Binary mode is set before the save so the file is written in that form whatever mode an
    // earlier step left.
    TsWriteModeSet(TS_FS_MODE_BINARY);
    // An ASSERT that fails here returns only from this helper; the calling test carries on to its
    // own checks.
    ASSERT_EQ(TsPixelmapSave(path.c_str(), palette), 1u);
    TsPixelmapFree(palette);
}

// Exact match against the "caption|text" strings that Boxes() builds; a box whose text only
// contains box does not count.
bool HasBox(const std::vector<std::string>& boxes, const std::string& box)
{
    for (const std::string& b : boxes)
        if (b == box)
            return true;
    return false;
}

} // namespace

TEST_F(RenderEngineTest, SixteenBitStartMakesTheShadeTableFromTheStoredPalette)
{
    const std::string palette = (m_dir / "default.pal").string();
    WritePalette(palette);
    // The palette file name is stored in the registry before the start, and the start loads the
    // palette from it.
    ASSERT_EQ(WriteRegistryString("PALETTE_FILENAME", palette.c_str()), 1);
    // The set-up string asks the MEMORY device for a 16-bit screen, which comes out as RGB 565.
    Start("MEMORY,b=16");
    ASSERT_EQ(Started(), 1);
    EXPECT_EQ(engine->GetScreen()->type, TS_PMT_RGB_565);
    ts_pixelmap* table = RenderEngine::GetInternalShadeTable();
    ASSERT_NE(table, nullptr);
    // The table is reached three ways below: the engine's getter, a name search of the registered
    // tables and the glue query; all must give this one pointer.
    EXPECT_STREQ(table->identifier, "__INTERNAL_SHADE_TABLE");
    EXPECT_EQ(table->height, 256);
    EXPECT_TRUE(IsTableRegistered(table));
    EXPECT_EQ(FindFirstTable("__INTERNAL_SHADE_TABLE"), table);
    // The glue asks the engine for the same table and palette.
    EXPECT_EQ(QueryInternalShadeTable(), table);
    EXPECT_EQ(QueryCurrentPalette(), engine->GetPalette());
    // The stored name is kept as given, so it compares equal to the full path written above.
    EXPECT_EQ(engine->GetPaletteFileName(), palette);
    EXPECT_FALSE(RenderEngine::IsQuitPending());
    // A clean start shows no box and queues no quit.
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RenderEngineTest, ShadeTableOnlyOnSixteenBitScreensWithAPalette)
{
    // Each case is one of the three combinations of depth and palette that must not make a table;
    // 16 bits with a palette is the test above.
    struct Case
    {
        const char* name;
        const char* setup;
        bool palette;
        uint8_t screenType;
    };
    static const Case kCases[] = {
        {"16 bits without a palette", "MEMORY,b=16", false, TS_PMT_RGB_565},
        {"8 bits with a palette", "MEMORY,b=8", true, TS_PMT_INDEX_8},
        {"8 bits without a palette", "MEMORY,b=8", false, TS_PMT_INDEX_8},
    };
    const std::string palette = (m_dir / "default.pal").string();
    WritePalette(palette);
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Every case writes the setting afresh, so a palette stored by one case is not seen by the
        // next.
        ASSERT_EQ(WriteRegistryString("PALETTE_FILENAME", c.palette ? palette.c_str() : ""), 1);
        Start(c.setup);
        ASSERT_EQ(Started(), 1);
        EXPECT_EQ(engine->GetScreen()->type, c.screenType);
        EXPECT_EQ(RenderEngine::GetInternalShadeTable(), nullptr);
        EXPECT_EQ(FindFirstTable("__INTERNAL_SHADE_TABLE"), nullptr);
        // The palette is loaded whenever a name is stored, at either depth; only the table depends
        // on the depth.
        EXPECT_EQ(engine->GetPalette() != nullptr, c.palette);
        // The device is stopped and the engine dropped inside the loop, so each case starts from
        // no engine, as the first did.
        engine->StopDevice();
        engine.reset();
    }
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RenderEngineTest, UnsupportedScreenTypeFailsTheStartAndQueuesAQuit)
{
    // A 24-bit request yields a screen of type TS_PMT_RGB_888, which the engine refuses; the
    // message prints that type as a number.
    Start("MEMORY,b=24");
    EXPECT_EQ(Started(), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    // ui.MessageBox() is the scripted facade the fixture installs; Calls() holds each box shown,
    // in order.
    const auto& box = ui.MessageBox().Calls()[0];
    EXPECT_EQ(box.caption, "Quorvel2");
    EXPECT_EQ(box.type, platform::kMbOk | platform::kMbIconStop);
    EXPECT_NE(box.text.find("Error! Screen format must be either 8bpp indexed or 16bpp "
                            "(RGB:565) hi-colour. m_scree->type = " +
                            std::to_string(int(TS_PMT_RGB_888))),
              std::string::npos)
        << box.text;
    // A failed start both flags the quit and calls the handler the fixture installed, which
    // records the exit code in s_quits.
    EXPECT_TRUE(RenderEngine::IsQuitPending());
    EXPECT_EQ(s_quits, std::vector<int>{kStartFailureExitCode});
    // Nothing was kept, and nothing renders.
    EXPECT_EQ(engine->GetScreen(), nullptr);
    EXPECT_EQ(engine->GetBackBuffer(), nullptr);
    // With no screen, RenderViews draws nothing and still returns 1.
    EXPECT_EQ(engine->RenderViews(0), 1);
}

TEST_F(RenderEngineTest, DeviceThatDoesNotStartFailsTheStart)
{
    // A device name that neither registered driver answers to, so the device fails before any
    // screen type is checked.
    Start("NO_SUCH_DEVICE");
    EXPECT_EQ(Started(), 0);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("Could not start Tessera device"), std::string::npos);
    EXPECT_TRUE(RenderEngine::IsQuitPending());
    EXPECT_EQ(engine->GetScreen(), nullptr);
    // A stop after a failed start frees nothing twice and stores none of the engine's zeros.
    engine->StopDevice();
    uint32_t layout = 0;
    // ReadRegistryBinary returns 0 when no VIEWPORT_SETUP value exists, so the stop stored
    // nothing; after a good start it does, as the stop test shows.
    EXPECT_EQ(ReadRegistryBinary("VIEWPORT_SETUP", &layout, 4), 0);
}

TEST_F(RenderEngineTest, MissingRedGridIsReportedAndTheStartGoesOn)
{
    // The resource folder gets the yellow grid and every stock model file but no red grid, so only
    // the red grid fails to load.
    const std::filesystem::path res = m_dir / "res";
    std::filesystem::create_directories(res);
    std::filesystem::copy_file(std::filesystem::path(TRELLIK_SOURCE_DIR) / "res" / "YellGrid.pix",
                               res / "YellGrid.pix");
    for (const char* f : kStockModelFileNames)
        std::filesystem::copy_file(std::filesystem::path(TRELLIK_SOURCE_DIR) / "res" / f, res / f);
    // The shared render state names the folder the engine loads its resources from at start.
    TheRenderShared().resourceFolder = res.string();

    // A fake target shows that the hooks were installed.
    struct Target : FindHookTarget
    {
        std::vector<std::string> maps;
        void AdoptFoundMaterial(ts_material*) override {}
        bool LoadMaterialItem(const std::string&) override { return false; }
        void AdoptFoundShadeTable(ts_pixelmap*) override {}
        bool LoadShadeTableItem(const std::string&) override { return false; }
        // Records each path the map hook tries and loads nothing, so the number of tries shows.
        ts_pixelmap* LoadPixelmapItem(const std::string& path, int) override
        {
            maps.push_back(path);
            return nullptr;
        }
    } target;
    // Zero option bits in the engine and in the registry, so neither the current flags nor a
    // stored value lets a hook ask during the start.
    RenderEngine::SetHookOptionFlags(0);
    ASSERT_EQ(WriteRegistryBinary("HOOK_OPTION_FLAGS", "\0\0\0\0", 4), 1);

    Start();
    EXPECT_EQ(Started(), 1);
    // The failure box is shown yet StartDevice still returns 1; the failure is signalled by the
    // queued quit instead.
    EXPECT_TRUE(HasBox(Boxes(), "Quorvel2|Failure: Error loading internal data!"))
        << ::testing::PrintToString(Boxes());
    EXPECT_TRUE(RenderEngine::IsQuitPending());
    EXPECT_NE(FindFirstMap("YellowGrid"), nullptr);
    EXPECT_EQ(FindFirstMap("RedGrid"), nullptr);

    // The lights are made even though internal data failed to load, and Light 1 still gets its
    // marker child.
    ts_actor* light1 = nullptr;
    ts_actor* light2 = nullptr;
    for (ts_actor* a = engine->GetEngineRoot()->children; a != nullptr; a = a->next) {
        if (a->identifier != nullptr && std::string(a->identifier) == "Light 1")
            light1 = a;
        if (a->identifier != nullptr && std::string(a->identifier) == "Light 2")
            light2 = a;
    }
    ASSERT_NE(light1, nullptr);
    ASSERT_NE(light2, nullptr);
    EXPECT_NE(light1->children, nullptr);

    // The hook target is set only after the start, so the start's own lookups were not recorded.
    RenderEngine::SetFindHookTarget(&target);
    EXPECT_EQ(TsMapFind("ground.tif"), nullptr);
    // Four tries for one name: the bare base name, then with .tif, .pix and .tga, as the hook
    // tests show.
    EXPECT_EQ(target.maps.size(), 4u);

    // After the quit request nothing renders: the back buffer keeps what it holds.
    TsPixelmapFill(engine->GetBackBuffer(), 0x1234);
    engine->RenderViews(0);
    // Pixel takes screen coordinates and subtracts the pixelmap's origin before reading.
    EXPECT_EQ(Pixel(engine->GetBackBuffer(), 5, 5), 0x1234u);
}

TEST_F(RenderEngineTest, CamerasAndLightsAfterAStartWithNoSettings)
{
    Start();
    ASSERT_EQ(Started(), 1);
    struct Want
    {
        const char* name;
        uint32_t kind;
        uint8_t type;
        float position[3];
    };
    // Each view's camera sits 100 units from the origin along its axis; only 3D is perspective,
    // and it sits where Front does.
    static const Want kWant[] = {
        {"Right", kViewRight, TS_CAMERA_PARALLEL_PLAIN, {100, 0, 0}},
        {"Top", kViewTop, TS_CAMERA_PARALLEL_PLAIN, {0, 100, 0}},
        {"Front", kViewFront, TS_CAMERA_PARALLEL_PLAIN, {0, 0, 100}},
        {"3D", kView3D, TS_CAMERA_PERSPECTIVE, {0, 0, 100}},
        {"Left", kViewLeft, TS_CAMERA_PARALLEL_PLAIN, {-100, 0, 0}},
        {"Bottom", kViewBottom, TS_CAMERA_PARALLEL_PLAIN, {0, -100, 0}},
        {"Back", kViewBack, TS_CAMERA_PARALLEL_PLAIN, {0, 0, -100}},
    };
    // Exactly seven cameras hang under the engine root, one per kind.
    int cameras = 0;
    for (ts_actor* a = engine->GetEngineRoot()->children; a != nullptr; a = a->next)
        cameras += a->type == TS_ACTOR_CAMERA ? 1 : 0;
    EXPECT_EQ(cameras, 7);
    for (const Want& w : kWant) {
        SCOPED_TRACE(w.name);
        ts_actor* camera = CameraNamed(w.name);
        ASSERT_NE(camera, nullptr);
        // The kind lookup and the name lookup must give the same actor.
        EXPECT_EQ(engine->GetCameraOfKind(w.kind), camera);
        const ts_camera* c = static_cast<const ts_camera*>(camera->type_data);
        EXPECT_EQ(c->type, w.type);
        // Every camera shares these projection values, whatever its type.
        EXPECT_EQ(c->field_of_view, 0x1FFE);
        EXPECT_FLOAT_EQ(c->hither_z, 0.01f);
        EXPECT_FLOAT_EQ(c->yon_z, 400.0f);
        EXPECT_FLOAT_EQ(c->height, 2.0f);
        // The camera data carries no identifier; the name lives on the actor.
        EXPECT_EQ(c->identifier, nullptr);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(camera->t.t.mat.m[3][i], w.position[i]);
    }
    // The four viewports show Right, Top, Front and 3D.
    const uint32_t kinds[4] = {kViewRight, kViewTop, kViewFront, kView3D};
    // Viewports are addressed by one bit each: 1, 2, 4 and 8 for the four in turn.
    const uint32_t bits[4] = {1, 2, 4, 8};
    for (int i = 0; i < 4; i++) {
        // Kind starts at 99 so the check below sees whether the call wrote it.
        uint32_t kind = 99;
        EXPECT_EQ(engine->GetViewportCamera(bits[i], &kind), engine->GetCameraOfKind(kinds[i]));
        EXPECT_EQ(kind, kinds[i]);
    }

    ts_actor* light1 = nullptr;
    int lights = 0;
    for (ts_actor* a = engine->GetEngineRoot()->children; a != nullptr; a = a->next)
        if (a->type == TS_ACTOR_LIGHT) {
            lights++;
            const ts_light* l = static_cast<const ts_light*>(a->type_data);
            // Both lights are point lights.
            EXPECT_EQ(l->type, TS_LIGHT_POINT);
            EXPECT_EQ(l->attenuation_c, 1.0f);
            if (std::string(a->identifier) == "Light 1")
                light1 = a;
            else
                EXPECT_EQ(a->t.t.mat.m[3][0], -40.0f);
        }
    EXPECT_EQ(lights, 2);
    ASSERT_NE(light1, nullptr);
    // Light 1 sits at y = 10.
    EXPECT_EQ(light1->t.t.mat.m[3][1], 10.0f);
    ts_actor* marker = light1->children;
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->type, TS_ACTOR_MODEL);
    // The stock getters are expected to return the engine's shared stock objects, so the marker's
    // model and material are compared by pointer.
    EXPECT_EQ(marker->model, CreateStockModel(kStockLightbox, nullptr, nullptr, nullptr));
    EXPECT_EQ(marker->material, GetStockMaterial(kStockRed, 1));
    EXPECT_EQ(marker->render_style, TS_RSTYLE_FACES);
    // With no resource folder changed both grids load and no box is shown, unlike the missing-grid
    // test.
    EXPECT_NE(FindFirstMap("YellowGrid"), nullptr);
    EXPECT_NE(FindFirstMap("RedGrid"), nullptr);
    EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());
}

// Each side camera looks along a world axis at the origin, with the up vector the views get when
// they are aimed at a selection: up = (u0 x look) x look.
TEST_F(RenderEngineTest, SideCamerasLookAlongTheirAxes)
{
    Start();
    struct Want
    {
        uint32_t kind;
        float up0[3];
    };
    // up0 is the starting up vector for each kind; Top and Bottom, which look along y, start from
    // z instead.
    static const Want kWant[] = {
        {kViewRight, {0, -1, 0}}, {kViewTop, {0, 0, 1}},    {kViewFront, {0, -1, 0}},
        {kViewLeft, {0, -1, 0}},  {kViewBottom, {0, 0, 1}}, {kViewBack, {0, -1, 0}},
    };
    // Plain cross product, out = a x b, written out by components.
    auto cross = [](const float a[3], const float b[3], float out[3]) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };
    for (const Want& w : kWant) {
        SCOPED_TRACE(w.kind);
        ts_actor* camera = engine->GetCameraOfKind(w.kind);
        ASSERT_NE(camera, nullptr);
        const auto& m = camera->t.t.mat.m;
        float look[3], toOrigin[3];
        for (int i = 0; i < 3; i++) {
            look[i] = -m[2][i]; // the camera looks down its own -z
            // Every side camera sits 100 units out, so its negated position over 100 is the unit
            // vector toward the origin.
            toOrigin[i] = -m[3][i] / 100.0f;
        }
        float q[3], up[3];
        // For Right: look = (-1, 0, 0) and up0 = (0, -1, 0) give q = (0, 0, -1), then up = q x
        // look = (0, 1, 0), the world y axis.
        cross(w.up0, look, q);
        cross(q, look, up);
        for (int i = 0; i < 3; i++) {
            // Exact float equality holds because every value here is 0 or plus or minus 1.
            EXPECT_EQ(look[i], toOrigin[i]);
            EXPECT_EQ(m[1][i], up[i]);
        }
        // A rotation: x = y cross z.
        float x[3];
        // Checking x = y x z makes sure the rows form a right-handed basis, not a reflection.
        cross(m[1], m[2], x);
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(m[0][i], x[i]);
    }
}

TEST_F(RenderEngineTest, SetWorldTwiceKeepsTheRootUnderTheFirstWorld)
{
    Start();
    ts_actor* other = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    // A second SetWorld changes the world pointer but leaves the root where the first call hung
    // it.
    engine->SetWorld(other);
    EXPECT_EQ(engine->GetEngineRoot()->parent, world);
    EXPECT_EQ(engine->GetWorld(), other);
    // The test frees the second world itself, since the root was never put under it.
    TsActorFree(other);
}

TEST_F(RenderEngineTest, DiagnosticHandlerShowsBoxesAndEndsNothing)
{
    // No Start is needed: the diagnostic handler is in place from the fixture's set-up.
    TsWarning("careful %d", 7);
    TsFailure("broken %s", "file");
    ASSERT_EQ(ui.MessageBox().Calls().size(), 2u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text, "Warning: careful 7");
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "Quorvel2");
    // Warnings get the exclamation icon and failures the stop icon; each text is prefixed with its
    // kind.
    EXPECT_EQ(ui.MessageBox().Calls()[0].type, platform::kMbOk | platform::kMbIconExclamation);
    EXPECT_EQ(ui.MessageBox().Calls()[1].text, "Failure: broken file");
    EXPECT_EQ(ui.MessageBox().Calls()[1].type, platform::kMbOk | platform::kMbIconStop);
    // Unlike a failed start, a failure diagnostic queues no quit and calls no quit handler.
    EXPECT_FALSE(RenderEngine::IsQuitPending());
    EXPECT_TRUE(s_quits.empty());
}

TEST_F(RenderEngineTest, StopDeviceFreesTheBuffersAndSavesTheSettings)
{
    Start();
    engine->StopDevice();
    EXPECT_EQ(engine->GetScreen(), nullptr);
    EXPECT_EQ(engine->GetBackBuffer(), nullptr);
    EXPECT_EQ(engine->GetDepthBuffer(), nullptr);
    EXPECT_EQ(engine->GetViewportBuffer(1), nullptr);
    uint8_t layout[4] = {};
    // VIEWPORT_SETUP is read as four bytes; only the first is checked.
    ASSERT_EQ(ReadRegistryBinary("VIEWPORT_SETUP", layout, 4), 1);
    EXPECT_EQ(layout[0], 1);
    // After the stop there is nothing to draw into, and RenderViews still returns 1.
    EXPECT_EQ(engine->RenderViews(0), 1);
}

TEST_F(RenderEngineTest, FullScreenSwitchAndBack)
{
    Start();
    // The fixture set both device set-ups to MEMORY, so the full-screen device starts headless
    // too.
    ASSERT_EQ(engine->Start3DfxDevice(), 1);
    EXPECT_EQ(engine->Is3DfxActive(), 1);
    EXPECT_EQ(engine->GetViewportLayout(), kLayoutSingle);
    ASSERT_NE(engine->GetScreen(), nullptr);
    // The full-screen mode is 640 x 480 in 16 bits, whatever the window size.
    EXPECT_EQ(engine->GetScreen()->width, 640);
    EXPECT_EQ(engine->GetScreen()->height, 480);
    EXPECT_EQ(engine->GetScreen()->type, TS_PMT_RGB_565);
    // The back buffer's origin is its centre: half of 640 and half of 480.
    EXPECT_EQ(engine->GetBackBuffer()->origin_x, 320);
    EXPECT_EQ(engine->GetBackBuffer()->origin_y, 240);
    // In the single layout viewport 1 draws straight into the back buffer.
    EXPECT_EQ(engine->GetViewportBuffer(1), engine->GetBackBuffer());
    EXPECT_EQ(engine->RenderViews(0), 1);

    // The window resizes meanwhile; the full-screen mode stays.
    engine->Resize(300, 200, 300, 200);
    EXPECT_EQ(engine->GetScreen()->width, 640);

    ASSERT_EQ(engine->RestartWindowDevice(), 1);
    EXPECT_EQ(engine->Is3DfxActive(), 0);
    EXPECT_EQ(engine->GetViewportLayout(), kLayoutSingle);
    // The window device comes back at the size from the resize, not that of the first start.
    EXPECT_EQ(engine->GetScreen()->width, 300);
    EXPECT_EQ(engine->GetBackBuffer()->height, 200);
    EXPECT_EQ(engine->RenderViews(0), 1);
    EXPECT_TRUE(Boxes().empty()) << ::testing::PrintToString(Boxes());
}

TEST_F(RenderEngineTest, FailedFullScreenStartKeepsAWindowScreen)
{
    Start();
    // A full-screen set-up the registered drivers cannot start; the window set-up stays MEMORY.
    RenderEngine::SetDeviceSetups("MEMORY", "3DFX_WIN");
    EXPECT_EQ(engine->Start3DfxDevice(), 0);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_EQ(ui.MessageBox().Calls()[0].text, "Could not start 3Dfx driver.");
    EXPECT_EQ(ui.MessageBox().Calls()[0].caption, "Error!");
    // This box has its own caption, not the engine's, and an exclamation icon.
    EXPECT_EQ(ui.MessageBox().Calls()[0].type, platform::kMbOk | platform::kMbIconExclamation);
    EXPECT_EQ(engine->Is3DfxActive(), 0);
    ASSERT_NE(engine->GetScreen(), nullptr);
    // The window screen from the first start is kept at its width.
    EXPECT_EQ(engine->GetScreen()->width, kWidth);
    EXPECT_NE(engine->GetViewportBuffer(1), nullptr);
    // The view draws again.
    TsPixelmapFill(engine->GetBackBuffer(), 0x1234);
    engine->RenderViews(0);
    EXPECT_EQ(Pixel(engine->GetScreen(), kWidth - 1, kHeight - 1), 0u);
    // A failed full-screen start queues no quit.
    EXPECT_FALSE(RenderEngine::IsQuitPending());
}

TEST_F(RenderEngineTest, WindowDeviceThatDoesNotRestartIsReported)
{
    Start();
    ASSERT_EQ(engine->Start3DfxDevice(), 1);
    // The window set-up now names no device, so only the return from full screen fails.
    RenderEngine::SetDeviceSetups("NO_SUCH_DEVICE", "MEMORY");
    EXPECT_EQ(engine->RestartWindowDevice(), 0);
    ASSERT_EQ(ui.MessageBox().Calls().size(), 1u);
    EXPECT_NE(ui.MessageBox().Calls()[0].text.find("Could not start Tessera device"),
              std::string::npos);
    // The full-screen screen is gone and no window screen replaced it.
    EXPECT_EQ(engine->GetScreen(), nullptr);
    EXPECT_EQ(engine->GetViewportBuffer(1), nullptr);
    // Nothing to draw into: rendering, hit tests and picks do nothing.
    EXPECT_EQ(engine->RenderViews(0), 1);
    // A pick with no viewport buffer returns 0.
    EXPECT_EQ(engine->PickInViewport(kSelectionObjects | kPickToggle, 1, 5, 5, -1, -1, nullptr), 0);
    // Unlike a failed first start, this failure queues no quit.
    EXPECT_FALSE(RenderEngine::IsQuitPending());
}

TEST_F(RenderEngineTest, SecondStartReplacesTheDevice)
{
    Start();
    // A second StartDevice on a running engine, at 320 x 200, with the same null arguments the
    // fixture passes.
    ASSERT_EQ(engine->StartDevice(nullptr, 320, 200, nullptr), 1);
    EXPECT_EQ(engine->GetScreen()->width, 320);
    int cameras = 0, lights = 0;
    for (ts_actor* a = engine->GetEngineRoot()->children; a != nullptr; a = a->next) {
        cameras += a->type == TS_ACTOR_CAMERA ? 1 : 0;
        lights += a->type == TS_ACTOR_LIGHT ? 1 : 0;
    }
    // The cameras and lights are not made a second time: still seven and two.
    EXPECT_EQ(cameras, 7);
    EXPECT_EQ(lights, 2);
    EXPECT_EQ(engine->RenderViews(0), 1);
}
