// CLightObject, CCameraObject, CBackgroundObject, CPaletteObject and CSoundBankObject.
// The small scene items: palettes (load, save, archive), lights (names, switching, markers, the
// order in which they go), cameras (the view kinds, markers, the archive record) and backgrounds.
#include "app/document/BackgroundObject.h"
#include "app/document/CameraObject.h"
#include "app/document/LightObject.h"
#include "app/document/PaletteObject.h"
#include "app/document/SoundBankObject.h"

#include "DocumentEngineFixture.h"
#include "ImageFixtures.h"

#include "app/document/Archive.h"
#include "app/glue/StockObjects.h"
#include "app/render/CameraRecords.h"
#include "support/FifoWatchdog.h"
#include "support/TempDir.h"

#include <cmath>
#include <cstring>
#include <filesystem>

namespace {

// Each test gets its own temporary folder, `dir`, for the files it writes, and the paths below are
// built inside it with `operator/`.
class SceneItemsTest : public DocumentEngineTest
{
protected:
    SceneItemsTest() : DocumentEngineTest(true) {}
    TempDir dir;
};

// Counts only direct children by walking the sibling list from `children` along `next`;
// grandchildren are not counted, and an actor with no children gives 0. The actor must not be
// null.
int ChildCount(const ts_actor* actor)
{
    int n = 0;
    for (const ts_actor* c = actor->children; c != nullptr; c = c->next)
        ++n;
    return n;
}

} // namespace

// [SECTION] Palettes

TEST_F(SceneItemsTest, PaletteLoadSaveAndArchive)
{
    const std::string first = (dir / "first.pal").string();
    const std::string second = (dir / "second.pal").string();
    // The names written here, "first" and "second", are the identifiers that `GetName` is checked
    // against after each load.
    ASSERT_TRUE(WriteEnginePixelmaps(first, {"first"}));
    ASSERT_TRUE(WriteEnginePixelmaps(second, {"second"}));

    CPaletteObject palette;
    const std::string missing = (dir / "missing.pal").string();
    // A missing file makes `LoadFile` return 0, adds a warning that becomes the last entry in
    // `Warnings()`, and leaves the palette null.
    EXPECT_EQ(palette.LoadFile(missing.c_str()), 0);
    ASSERT_FALSE(Warnings().empty());
    EXPECT_EQ(Warnings().back(), "Warning: Error loading '" + missing + "'");
    EXPECT_EQ(palette.GetPalette(), nullptr);
    // A fifo is refused unread (nothing waits on it) and named as no regular file.
    const std::string fifo = (dir / "fifo.pal").string();
    std::string why;
    // On failure `MakeFifo` fills `why`, which is then shown in the assertion message.
    ASSERT_TRUE(MakeFifo(fifo, &why)) << why;
    {
        // The braces end the watchdog before the checks that follow. If `Released()` reported
        // true, `LoadFile` would have blocked opening the fifo.
        FifoWatchdog watchdog({fifo});
        EXPECT_EQ(palette.LoadFile(fifo.c_str()), 0);
        EXPECT_EQ(Warnings().back(),
                  "Warning: Error loading '" + fifo + "'\n" + fifo + " is not a regular file.");
        EXPECT_FALSE(watchdog.Released()) << "the palette waited on the fifo";
    }
    // After two failed loads there is still no palette and no file name, so `Save` has no path and
    // returns 0.
    EXPECT_EQ(palette.GetPalette(), nullptr);
    EXPECT_EQ(palette.GetFileName(), nullptr);
    EXPECT_EQ(palette.Save(), 0);

    ASSERT_EQ(palette.LoadFile(first.c_str()), 1);
    // The first pixelmap is kept so the test can check that a second load leaves it alive. The
    // test frees it itself at the end.
    ts_pixelmap* earlier = palette.GetPalette();
    EXPECT_STREQ(palette.GetName(), "first");
    ASSERT_EQ(palette.LoadFile(second.c_str()), 1);
    EXPECT_NE(palette.GetPalette(), earlier);
    EXPECT_STREQ(palette.GetFileName(), second.c_str());
    EXPECT_STREQ(earlier->identifier, "first") << "the earlier palette is not freed";
    palette.SetName("main");
    EXPECT_STREQ(palette.GetName(), "main");

    const std::string copy = (dir / "copy.pal").string();
    // `SaveAs` makes `copy` the item's file name, which is why the archive below carries `copy`
    // and not `second`.
    EXPECT_EQ(palette.SaveAs(copy.c_str()), 1);
    EXPECT_TRUE(std::filesystem::exists(copy));

    Archive out = Archive::ForStoring();
    // Only the path goes into the archive. Loading restores the name but does not read the file,
    // so `back` has no palette.
    palette.Serialize(out);
    CPaletteObject back;
    Archive in = Archive::ForLoading(out.Bytes());
    back.Serialize(in);
    EXPECT_STREQ(back.GetFileName(), copy.c_str());
    EXPECT_EQ(back.GetPalette(), nullptr);

    // An item without a path stores an empty string and comes back without one.
    CPaletteObject none;
    Archive noneOut = Archive::ForStoring();
    none.Serialize(noneOut);
    // An empty path is stored as a single zero byte.
    EXPECT_EQ(noneOut.Bytes(), std::vector<uint8_t>{0});
    CPaletteObject noneBack;
    Archive noneIn = Archive::ForLoading(noneOut.Bytes());
    noneBack.Serialize(noneIn);
    EXPECT_EQ(noneBack.GetFileName(), nullptr);
    EXPECT_EQ(noneBack.Save(), 0);

    // The test frees both pixelmaps it loaded, the earlier one and the current one.
    TsPixelmapFree(earlier);
    TsPixelmapFree(palette.GetPalette());
}

// [SECTION] Lights

TEST_F(SceneItemsTest, LightNames)
{
    struct Case
    {
        const char* actorName;
        const char* lightName;
        const char* actorAfter;
        const char* lightAfter;
    };
    // How missing names are filled in: with neither name, both become "LIGHT". With only the light
    // named "Bulb", the actor takes "Bulb". With only the actor named "Lamp", the light still gets
    // "LIGHT", not the actor's name.
    static const Case kCases[] = {
        {nullptr, nullptr, "LIGHT", "LIGHT"},
        {"Lamp", "Bulb", "Lamp", "Bulb"},
        {nullptr, "Bulb", "Bulb", "Bulb"},
        {"Lamp", nullptr, "Lamp", "LIGHT"},
    };
    ts_actor* lights = Actor("Lights");
    for (const Case& c : kCases) {
        ts_actor* actor = TsActorAllocate(TS_ACTOR_LIGHT, nullptr);
        if (c.actorName != nullptr)
            actor->identifier = TsResStrDup(actor, c.actorName);
        ts_light* data = static_cast<ts_light*>(actor->type_data);
        if (c.lightName != nullptr)
            data->identifier = TsResStrDup(actor, c.lightName);
        // Constructing the object puts the actor under `lights`. The object is destroyed at the
        // end of each pass, which takes the actor out again, as the check after the loop shows.
        CLightObject light(lights, actor);
        EXPECT_STREQ(light.GetIdentifier(), c.actorAfter);
        EXPECT_STREQ(light.GetLight()->identifier, c.lightAfter);
        EXPECT_EQ(actor->parent, lights);
        EXPECT_TRUE(light.IsEnabled());
    }
    EXPECT_EQ(lights->children, nullptr) << "each light left the scene with its item";
}

TEST_F(SceneItemsTest, LightSwitchingAndMarkers)
{
    ts_actor* lights = Actor("Lights");
    // Made on the heap so that the `delete` below can be checked while `lights` still exists.
    auto* light = new CLightObject(lights, TsActorAllocate(TS_ACTOR_LIGHT, nullptr));
    light->SetModelShown(1);
    // A second call must not add a second marker child.
    light->SetModelShown(1);
    EXPECT_EQ(ChildCount(light->GetActor()), 1);
    EXPECT_TRUE(light->IsModelShown());
    ts_actor* marker = light->GetActor()->children;
    EXPECT_EQ(marker->render_style, TS_RSTYLE_EDGES);
    // Comparing pointers shows that the stock lightbox model is shared: each `CreateStockModel`
    // call returns the same model.
    EXPECT_EQ(marker->model, CreateStockModel(kStockLightbox, nullptr, nullptr, nullptr));

    // A child the marker did not make stays when the marker goes.
    ts_actor* other = Actor("other", light->GetActor());
    light->SetModelShown(0);
    light->SetModelShown(0);
    EXPECT_EQ(ChildCount(light->GetActor()), 1);
    EXPECT_EQ(light->GetActor()->children, other);
    EXPECT_FALSE(light->IsModelShown());

    light->Disable();
    EXPECT_FALSE(light->IsEnabled());
    light->Enable();
    EXPECT_TRUE(light->IsEnabled());
    light->Disable();
    delete light; // a disabled light is not disabled again, and leaves the scene
    EXPECT_EQ(lights->children, nullptr);

    // A default-constructed item has no actor. `Enable` leaves it disabled, the getters return
    // null, and `SetModelShown` must simply not crash.
    CLightObject empty;
    empty.Enable();
    EXPECT_FALSE(empty.IsEnabled());
    EXPECT_EQ(empty.GetLight(), nullptr);
    EXPECT_EQ(empty.GetIdentifier(), nullptr);
    empty.SetModelShown(1);
}

// [SECTION] Cameras

TEST_F(SceneItemsTest, CameraViewKinds)
{
    struct Case
    {
        int kind;
        uint8_t type;
        float position[3];
    };
    // Kind 0 is a perspective camera at +Z 100. Kinds 1, 2 and 3 are parallel cameras at +Y, +Z
    // and +X. The out-of-range kinds 7 and -1 fall back to kind 0.
    static const Case kCases[] = {
        {0, TS_CAMERA_PERSPECTIVE, {0, 0, 100}},    {1, TS_CAMERA_PARALLEL_PLAIN, {0, 100, 0}},
        {2, TS_CAMERA_PARALLEL_PLAIN, {0, 0, 100}}, {3, TS_CAMERA_PARALLEL_PLAIN, {100, 0, 0}},
        {7, TS_CAMERA_PERSPECTIVE, {0, 0, 100}},    {-1, TS_CAMERA_PERSPECTIVE, {0, 0, 100}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.kind);
        CCameraObject camera("View", c.kind);
        ts_actor* actor = camera.GetActor();
        ASSERT_NE(actor, nullptr);
        ts_camera* data = camera.GetCamera();
        ASSERT_NE(data, nullptr);
        EXPECT_STREQ(camera.GetIdentifier(), "View");
        EXPECT_STREQ(data->identifier, "View");
        EXPECT_EQ(data->type, c.type);
        // These view defaults are the same for every kind.
        EXPECT_EQ(data->field_of_view, 8190);
        EXPECT_FLOAT_EQ(data->hither_z, 0.01f);
        EXPECT_FLOAT_EQ(data->yon_z, 400.0f);
        EXPECT_FLOAT_EQ(data->aspect, 1.46f);
        EXPECT_FLOAT_EQ(data->width, 2.0f);
        EXPECT_FLOAT_EQ(data->height, 2.0f);
        ts_matrix34 m;
        // Row 3 of the 3x4 matrix holds the translation, which is compared with the expected
        // position.
        TsTransformToMatrix34(&m, &actor->t);
        for (int i = 0; i < 3; ++i)
            EXPECT_FLOAT_EQ(m.m[3][i], c.position[i]);
        // Every camera looks along its -Z at the origin.
        ts_vector3 forward = {{0, 0, -1}};
        ts_vector3 world;
        // Worked example: kind 3 sits at (100,0,0), so its -Z axis maps to (-1,0,0), which is
        // -position/100. Each camera is 100 units from the origin, so this unit vector points at
        // the origin.
        TsMatrix34ApplyV(&world, &forward, &m);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(world.v[i], -c.position[i] / 100.0f, 1e-5) << "axis " << i;
        // The object does not free the actor here; the test frees it on each pass.
        TsActorFree(actor);
    }
}

TEST_F(SceneItemsTest, CameraNamesAndMarker)
{
    CCameraObject camera("One", 0);
    camera.SetName("Two");
    EXPECT_STREQ(camera.GetIdentifier(), "Two");
    EXPECT_STREQ(camera.GetCamera()->identifier, "Two");
    // A null name is ignored, and the previous name "Two" stays on both the actor and the camera.
    camera.SetName(nullptr);
    EXPECT_STREQ(camera.GetIdentifier(), "Two");
    camera.SetMarkerShown(1);
    camera.SetMarkerShown(1);
    EXPECT_EQ(ChildCount(camera.GetActor()), 1);
    EXPECT_EQ(camera.GetActor()->children->model,
              CreateStockModel(kStockCamera, nullptr, nullptr, nullptr));
    // The camera marker is drawn with faces, while the light marker is drawn with edges.
    EXPECT_EQ(camera.GetActor()->children->render_style, TS_RSTYLE_FACES);
    camera.SetMarkerShown(0);
    EXPECT_EQ(ChildCount(camera.GetActor()), 0);
    TsActorFree(camera.GetActor());

    // Without an actor, `SetName` and `SetMarkerShown` change nothing and the getters stay null.
    CCameraObject none;
    none.SetName("x");
    none.SetMarkerShown(1);
    EXPECT_EQ(none.GetCamera(), nullptr);
    EXPECT_EQ(none.GetIdentifier(), nullptr);
}

TEST_F(SceneItemsTest, CameraRecordRoundTripsAndRefusesDamage)
{
    CCameraObject camera("Chase", 1);
    // A quaternion placement, so the record is not just a matrix.
    ts_actor* actor = camera.GetActor();
    actor->t.type = TS_TRANSFORM_QUAT;
    // (0, 0.6, 0, 0.8) is a unit quaternion, because 0.36 + 0.64 = 1.
    actor->t.t.quat.q = {0.0f, 0.6f, 0.0f, 0.8f};
    actor->t.t.quat.t = {{1.0f, 2.0f, 3.0f}};
    // The camera's own name differs from the actor's "Chase", so the record has to carry both
    // names.
    camera.GetCamera()->identifier = TsResStrDup(actor, "ChaseCam");

    Archive out = Archive::ForStoring();
    camera.Serialize(out);
    ASSERT_FALSE(out.Failed());
    // After the transform and camera records come the two names, 5 and 8 characters long, each
    // with one extra byte.
    ASSERT_EQ(out.Bytes().size(), kTransformRecordSize + kCameraRecordSize + 1 + 5 + 1 + 8);

    CCameraObject back;
    Archive in = Archive::ForLoading(out.Bytes());
    back.Serialize(in);
    ASSERT_FALSE(in.Failed()) << in.Error();
    ASSERT_NE(back.GetActor(), nullptr);
    // Loading builds a new actor rather than reusing the stored one.
    EXPECT_NE(back.GetActor(), actor);
    uint8_t a[kTransformRecordSize], b[kTransformRecordSize];
    // Both transforms are encoded and compared byte for byte, so the quaternion must come back
    // exactly.
    EncodeTransformRecord(actor->t, a);
    EncodeTransformRecord(back.GetActor()->t, b);
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << "the same transform bytes";
    const ts_camera* c = back.GetCamera();
    EXPECT_EQ(c->type, TS_CAMERA_PARALLEL_PLAIN);
    EXPECT_EQ(c->field_of_view, 8190);
    EXPECT_FLOAT_EQ(c->yon_z, 400.0f);
    EXPECT_FLOAT_EQ(c->aspect, 1.46f);
    EXPECT_STREQ(back.GetIdentifier(), "Chase");
    EXPECT_STREQ(c->identifier, "ChaseCam");

    // Cut anywhere: a clean failure and no camera.
    const std::vector<uint8_t>& whole = out.Bytes();
    // Every prefix shorter than the whole record, including zero bytes, must fail and leave no
    // actor behind.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        CCameraObject partial;
        Archive cutIn = Archive::ForLoading(whole.data(), cut);
        partial.Serialize(cutIn);
        EXPECT_TRUE(cutIn.Failed()) << cut;
        EXPECT_EQ(partial.GetActor(), nullptr) << cut;
    }
    // A transform kind that does not exist.
    std::vector<uint8_t> damaged = whole;
    // The record starts with the transform kind, and 0x40 names no kind, so the load fails and
    // leaves no actor.
    damaged[0] = 0x40;
    CCameraObject refused;
    Archive damagedIn = Archive::ForLoading(damaged);
    refused.Serialize(damagedIn);
    EXPECT_TRUE(damagedIn.Failed());
    EXPECT_EQ(refused.GetActor(), nullptr);

    // Both the original actor and the loaded actor are freed by the test.
    TsActorFree(actor);
    TsActorFree(back.GetActor());
}

TEST_F(SceneItemsTest, BackgroundAndSoundBank)
{
    ts_pixelmap* pm = TinyIndexedPixelmap("sky");
    CBackgroundObject background(pm);
    EXPECT_EQ(background.GetPixelmap(), pm);
    EXPECT_EQ(CBackgroundObject().GetPixelmap(), nullptr);
    Archive out = Archive::ForStoring();
    background.Serialize(out);
    // The background item writes nothing when stored, even though it holds a pixelmap.
    EXPECT_TRUE(out.Bytes().empty());
    CSoundBankObject bank;
    (void)bank;
    // The background keeps the pointer it was given, not a copy, and the test frees that pixelmap.
    TsPixelmapFree(pm);
}
