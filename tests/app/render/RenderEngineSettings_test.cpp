// The render engine's settings: what a first run with an empty store gets, a save and load round
// trip of every value, values that are short, damaged or unusable (each gives its default), a
// stored palette that no longer loads, and the working folder.
#include "RenderEngineFixture.h"

#include "app/glue/EngineLayer.h"
#include "app/glue/MaterialLocate.h"
#include "app/glue/Registry.h"
#include "app/render/CameraRecords.h"
#include "softrend.h"

#include <cmath>
#include <cstring>

namespace {

// Stored low byte first. For example, 0x123456 becomes 56 34 12 00. The ASSERT returns only from
// this helper.
void WriteWord(const char* name, uint32_t value)
{
    const uint8_t b[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                          uint8_t(value >> 24)};
    ASSERT_EQ(WriteRegistryBinary(name, b, 4), 1);
}

// On a failed read b stays zeroed, so the result is 0 beside the reported failure.
uint32_t ReadWord(const char* name)
{
    uint8_t b[4] = {};
    EXPECT_EQ(ReadRegistryBinary(name, b, 4), 1) << name;
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

// The float's bits pass through unchanged, so a stored value compares exactly.
float ReadFloat(const char* name)
{
    const uint32_t w = ReadWord(name);
    float f;
    std::memcpy(&f, &w, 4);
    return f;
}

void WriteFloat(const char* name, float f)
{
    uint32_t w;
    std::memcpy(&w, &f, 4);
    WriteWord(name, w);
}

// The buffer starts zeroed, so the result ends at the first NUL even on a short read.
std::string ReadText(const char* name)
{
    char buffer[1024] = {};
    EXPECT_EQ(ReadRegistryString(name, buffer, sizeof buffer), 1) << name;
    return buffer;
}

// A camera actor's type_data holds its camera record.
ts_camera* Record(ts_actor* camera)
{
    return static_cast<ts_camera*>(camera->type_data);
}

} // namespace

// With nothing stored: default state flags, hook flags 0xFF and the quad layout, with viewports 1,
// 2, 4 and 8 showing Right, Top, Front and 3D. There is no palette and the folder is unchanged.
// Transparency is allowed with colour 1, and no message box appears.
TEST_F(RenderEngineTest, FirstRunWithAnEmptyStore)
{
    const std::filesystem::path folder = std::filesystem::current_path();
    Start();
    ASSERT_EQ(Started(), 1);
    const uint32_t f = RenderEngine::GetStateFlags();
    EXPECT_EQ(f, kDefaultStateFlags);
    EXPECT_EQ(f, kStateTranslate | kStateObjectLevel | kStateDragWireframe | kStateRotateSecond);
    EXPECT_EQ(RenderEngine::GetHookOptionFlags(), 0xFFu);
    EXPECT_EQ(engine->GetViewportLayout(), kLayoutQuad);
    const uint32_t kinds[4] = {kViewRight, kViewTop, kViewFront, kView3D};
    for (int i = 0; i < 4; i++) {
        uint32_t kind = 0;
        engine->GetViewportCamera(1u << i, &kind);
        EXPECT_EQ(kind, kinds[i]);
    }
    EXPECT_EQ(engine->GetPalette(), nullptr);
    EXPECT_EQ(std::filesystem::current_path(), folder);
    uint32_t colour = 0;
    EXPECT_EQ(GetTransparencyOptions(&colour), 1);
    EXPECT_EQ(colour, 1u);
    EXPECT_TRUE(Boxes().empty());
}

// The constructor ORs its own bits into the shared state flags. The high bit and the pick mode set
// before it survive.
TEST_F(RenderEngineTest, ConstructorSetsItsBitsAndKeepsTheOthers)
{
    RenderEngine::SetStateFlags(0x80000000u | kStatePickMode);
    RenderEngine first;
    EXPECT_EQ(RenderEngine::GetStateFlags(), 0x80000000u | kStatePickMode | kConstructorStateFlags);
}

// Everything set here is saved by StopDevice. The stored entries are checked, the in-memory values
// are reset, and a second Start must bring every value back. Near and far planes written before
// the first Start pass through unchanged.
TEST_F(RenderEngineTest, SettingsRoundTrip)
{
    WriteFloat("CAMERA_HITHER_Z", 0.25f);
    WriteFloat("CAMERA_YON_Z", 900.0f);
    Start();
    RenderEngine::SetStateFlags(0x12345678);
    RenderEngine::SetHookOptionFlags(0x5A);
    SetTransparencyOptions(0, 0x123456);
    engine->SetViewportLayout(kLayoutOneAboveTwoBelow);
    engine->AssignViewKind(1, kView3D);
    engine->AssignViewKind(2, kViewBack);
    engine->AssignViewKind(4, kViewNone);
    engine->AssignViewKind(8, kViewLeft);
    ts_actor* top = engine->GetCameraOfKind(kViewTop);
    top->t.type = TS_TRANSFORM_EULER;
    top->t.t.euler.e = {100, 200, 300, TS_EULER_ZYX_R, 0};
    top->t.t.euler.t = {{1.5f, -2.5f, 3.5f}};
    ts_camera* c3d = Record(engine->GetCameraOfKind(kView3D));
    c3d->field_of_view = 0x2000;
    c3d->hither_z = 0.5f;
    c3d->yon_z = 900.0f;
    const ts_transform topTransform = top->t;
    const ts_camera saved3d = *c3d;
    const std::string folder = std::filesystem::current_path().string();
    // StopDevice writes the store; the reset then drops the engine so the second Start loads from
    // the store alone.
    engine->StopDevice();
    engine.reset();

    EXPECT_EQ(ReadFloat("CAMERA_HITHER_Z"), 0.25f);
    EXPECT_EQ(ReadFloat("CAMERA_YON_Z"), 900.0f);
    EXPECT_EQ(ReadText("WORKING_FOLDER"), folder);
    EXPECT_EQ(ReadText("PALETTE_FILENAME"), "");
    EXPECT_EQ(ReadWord("TESSERA_ALLOW_TRANSPARENCY"), 0u);
    EXPECT_EQ(ReadWord("TESSERA_TRANSPARENCY_COLOUR"), 0x123456u);

    // Zeroed so that anything matching after Start can only have come from the store.
    RenderEngine::SetStateFlags(0);
    RenderEngine::SetHookOptionFlags(0);
    SetTransparencyOptions(1, 0);
    Start();
    EXPECT_EQ(RenderEngine::GetStateFlags(), 0x12345678u);
    EXPECT_EQ(RenderEngine::GetHookOptionFlags(), 0x5Au);
    uint32_t colour = 0;
    EXPECT_EQ(GetTransparencyOptions(&colour), 0);
    EXPECT_EQ(colour, 0x123456u);
    EXPECT_EQ(engine->GetViewportLayout(), kLayoutOneAboveTwoBelow);
    const uint32_t kinds[4] = {kView3D, kViewBack, kViewNone, kViewLeft};
    for (int i = 0; i < 4; i++) {
        uint32_t kind = 99;
        engine->GetViewportCamera(1u << i, &kind);
        EXPECT_EQ(kind, kinds[i]);
    }
    // Viewport 1 shows the 3D camera itself. Viewport 4, assigned no view, gives no camera.
    EXPECT_EQ(engine->GetViewportCamera(1, nullptr), engine->GetCameraOfKind(kView3D));
    EXPECT_EQ(engine->GetViewportCamera(4, nullptr), nullptr);
    top = engine->GetCameraOfKind(kViewTop);
    // Compared byte for byte, so the euler angles, order and translation all survive the round
    // trip.
    EXPECT_EQ(std::memcmp(&top->t, &topTransform, sizeof topTransform), 0);
    const ts_camera* back3d = Record(engine->GetCameraOfKind(kView3D));
    EXPECT_EQ(back3d->field_of_view, saved3d.field_of_view);
    EXPECT_EQ(back3d->hither_z, 0.5f);
    EXPECT_EQ(back3d->yon_z, 900.0f);
    // As the last run's refit to its viewport (641 x 240 in layout 4) left it.
    EXPECT_FLOAT_EQ(back3d->aspect, 641.0f / 240.0f);
}

TEST_F(RenderEngineTest, UnreadableValuesGiveTheirDefaults)
{
    // A camera that stored names and pointers of an older run, a camera the engine could not
    // project through, and values of the wrong size or out of range.
    ts_camera stale = {};
    // The Right record keeps usable values. Only its pointer fields are spoiled, and after loading
    // they read back as zero.
    stale.type = TS_CAMERA_PARALLEL_PLAIN;
    stale.field_of_view = 0x1000;
    stale.hither_z = 1.0f;
    stale.yon_z = 50.0f;
    stale.aspect = 1.0f;
    stale.width = stale.height = 7.0f;
    uint8_t bytes[kCameraRecordSize];
    EncodeCameraRecord(stale, bytes);
    std::memcpy(bytes, "\x10\x20\x30\x40", 4);      // an identifier pointer
    std::memcpy(bytes + 32, "\x50\x60\x70\x80", 4); // a user pointer
    ASSERT_EQ(WriteRegistryBinary("CAM_RIGHT_TDATA", bytes, sizeof bytes), 1);
    ts_camera flat = stale;
    // A zero near plane spoils Top. The same bytes one short spoil Front, a far plane nearer than
    // the near plane spoils 3D, and a zero width spoils Left. Each then takes the default camera
    // record.
    flat.hither_z = 0.0f;
    EncodeCameraRecord(flat, bytes);
    ASSERT_EQ(WriteRegistryBinary("CAM_TOP_TDATA", bytes, sizeof bytes), 1);
    ASSERT_EQ(WriteRegistryBinary("CAM_FRONT_TDATA", bytes, sizeof bytes - 1), 1);
    ts_camera inverted = stale;
    inverted.yon_z = 0.5f;
    EncodeCameraRecord(inverted, bytes);
    ASSERT_EQ(WriteRegistryBinary("CAM_3D_TDATA", bytes, sizeof bytes), 1);
    ts_camera narrow = stale;
    narrow.width = 0.0f;
    EncodeCameraRecord(narrow, bytes);
    ASSERT_EQ(WriteRegistryBinary("CAM_LEFT_TDATA", bytes, sizeof bytes), 1);

    uint8_t transform[kTransformRecordSize] = {};
    // Front's transform has an unknown kind and Back's is only 20 bytes, so both take their
    // default matrices at z 100 and -100.
    transform[0] = 9; // no such kind
    ASSERT_EQ(WriteRegistryBinary("CAM_FRONT_TR", transform, sizeof transform), 1);
    ASSERT_EQ(WriteRegistryBinary("CAM_BACK_TR", transform, 20), 1);
    // Flags three bytes long, layout 9, an eight-byte far plane and a one-byte assignment all fall
    // back: default flags, the quad layout, and Right in viewport 1.
    ASSERT_EQ(WriteRegistryBinary("STATE_FLAGS", "\x01\x02\x03", 3), 1);
    WriteWord("VIEWPORT_SETUP", 9);
    ASSERT_EQ(WriteRegistryBinary("CAMERA_YON_Z", "\0\0\0\0\0\0\0\0", 8), 1);
    WriteWord("CAMERA_HITHER_Z", 0x7FC00000); // NaN
    ASSERT_EQ(WriteRegistryBinary("CAM_TL_ASGN", "\x04", 1), 1);

    Start();
    ASSERT_EQ(Started(), 1);
    EXPECT_EQ(RenderEngine::GetStateFlags(), kDefaultStateFlags);
    EXPECT_EQ(engine->GetViewportLayout(), kLayoutQuad);
    uint32_t kind = 0;
    engine->GetViewportCamera(1, &kind);
    EXPECT_EQ(kind, kViewRight);

    ts_camera* right = Record(CameraNamed("Right"));
    EXPECT_EQ(right->width, 7.0f) << "used as stored (the view's first resize refits it)";
    EXPECT_EQ(right->height, 7.0f);
    EXPECT_EQ(right->identifier, nullptr);
    EXPECT_EQ(right->_reserved[1], 0u);
    for (const char* name : {"Top", "Front", "3D", "Left"}) {
        SCOPED_TRACE(name);
        const ts_camera* c = Record(CameraNamed(name));
        EXPECT_FLOAT_EQ(c->hither_z, 0.01f);
        EXPECT_FLOAT_EQ(c->yon_z, 400.0f);
        EXPECT_FLOAT_EQ(c->height, 2.0f);
    }
    EXPECT_EQ(CameraNamed("Front")->t.type, TS_TRANSFORM_MATRIX34);
    EXPECT_EQ(CameraNamed("Front")->t.t.mat.m[3][2], 100.0f);
    EXPECT_EQ(CameraNamed("Back")->t.t.mat.m[3][2], -100.0f);

    engine->StopDevice();
    // After falling back, the saved far and near planes are 400 and 0.1.
    EXPECT_EQ(ReadFloat("CAMERA_YON_Z"), 400.0f);
    EXPECT_EQ(ReadFloat("CAMERA_HITHER_Z"), 0.1f);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RenderEngineTest, StoredPaletteThatNoLongerLoads)
{
    // A palette name that points at no file gives two message boxes: a warning naming the path,
    // then a palette error with OK and an information icon. It leaves no palette and no shade
    // table, and the stored name is emptied on stop.
    const std::string missing = (m_dir / "gone.pal").string();
    ASSERT_EQ(WriteRegistryString("PALETTE_FILENAME", missing.c_str()), 1);
    Start();
    ASSERT_EQ(Started(), 1);
    const std::vector<std::string> want = {
        "Quorvel2|Warning: Error loading '" + missing + "'",
        "Palette|Error loading default palette.\nPlease load manually."};
    EXPECT_EQ(Boxes(), want);
    EXPECT_EQ(ui.MessageBox().Calls()[1].type, platform::kMbOk | platform::kMbIconInformation);
    EXPECT_EQ(engine->GetPalette(), nullptr);
    EXPECT_EQ(RenderEngine::GetInternalShadeTable(), nullptr);
    engine->StopDevice();
    EXPECT_EQ(ReadText("PALETTE_FILENAME"), "");
}

TEST_F(RenderEngineTest, StoredWorkingFolderBecomesCurrent)
{
    const std::filesystem::path elsewhere = m_dir / "Projects" / "Track";
    std::filesystem::create_directories(elsewhere);
    // Written on Windows: another letter case and back-slashes.
    std::string stored = (m_dir / "projects" / "TRACK").string();
    ASSERT_EQ(WriteRegistryString("WORKING_FOLDER", stored.c_str()), 1);
    Start();
    // The stored spelling differs in letter case, yet the folder that exists becomes current.
    EXPECT_EQ(std::filesystem::current_path(), elsewhere);

    // A folder that does not exist leaves the current one.
    engine->StopDevice();
    engine.reset();
    ASSERT_EQ(WriteRegistryString("WORKING_FOLDER", (m_dir / "nowhere").c_str()), 1);
    Start();
    // The current folder belongs to the process, so it stays where the first run put it when the
    // stored one is missing.
    EXPECT_EQ(std::filesystem::current_path(), elsewhere);
}

// The renderer's thread count is read from the store (0, one per processor, when it is missing or
// short) and never written.
TEST_F(RenderEngineTest, RendererThreadsComeFromTheStore)
{
    WriteWord("RENDER_THREADS", 3);
    Start();
    ASSERT_EQ(Started(), 1);
    EXPECT_EQ(SoftRendererThreadsQuery(), 3u);
    // A one-byte entry is too short, so loading gives 0 threads.
    ASSERT_EQ(WriteRegistryBinary("RENDER_THREADS", "\x02", 1), 1);
    ASSERT_EQ(engine->LoadRenderSettings(), 1);
    EXPECT_EQ(SoftRendererThreadsQuery(), 0u);
    ASSERT_EQ(engine->SaveRenderSettings(), 1);
    uint8_t b[4] = {};
    // The four-byte read fails because save left the one-byte entry as it was.
    EXPECT_EQ(ReadRegistryBinary("RENDER_THREADS", b, 4), 0);
}
