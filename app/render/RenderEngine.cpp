// RenderEngine: the module's start and end, the diagnostic handler, the render engine's life cycle,
// the output device with its back and depth buffers, the engine root with its cameras and lights,
// the editor's internal data and the switch to and from the full-screen device.
//
// Invariants:
// - The screen, back buffer and depth buffer are all set or all null; the viewport buffers exist
//   only while they are (BuildViewports makes them, FreeViewports frees them).
// - The engine root and its seven cameras are made once, by the first successful start; the
//   settings, viewports and device switch rely on the cameras existing from then on.
// - A start-up failure queues a quit; from then on nothing renders.
#include "app/render/RenderEngine.h"

#include "app/glue/EngineLayer.h"
#include "app/glue/RenderEngineQueries.h"
#include "app/glue/SceneRender.h"
#include "app/glue/SelectionSet.h"
#include "app/glue/StockObjects.h"
#include "app/render/FindHookTarget.h"
#include "app/render/RenderEngineShared.h"
#include "platform/MessageBox.h"
#include "platform/Ui.h"

#include <filesystem>
#include <system_error>

namespace {

// Captions and texts of the module.
constexpr const char* kDiagCaption = "Quorvel2";
constexpr const char* kErrorCaption = platform::kCaptionErrorBang;
constexpr const char* kDeviceFailure = "Could not start Tessera device";
constexpr const char* kScreenFormatFailure =
    "Error! Screen format must be either 8bpp indexed or 16bpp (RGB:565) hi-colour. "
    "m_scree->type = %i";
constexpr const char* kBackBufferFailure = "Could not allocate back buffer";
constexpr const char* kDepthBufferFailure = "Could not allocate depth buffer";
constexpr const char* kInternalDataFailure = "Error loading internal data!";
constexpr const char* kLayerStartError = "Error initialising Tessera class.";
constexpr const char* kFullScreenError = "Could not start 3Dfx driver.";

// The full-screen device's mode.
constexpr int32_t kFullScreenWidth = 640;
constexpr int32_t kFullScreenHeight = 480;
constexpr int32_t kFullScreenBits = 16;

// The camera defaults.
constexpr ts_angle kCameraFieldOfView = 0x1FFE;
constexpr float kCameraHither = 0.01f;
constexpr float kCameraYon = 400.0f;
constexpr float kCameraAspect = 1.46f;
constexpr float kCameraExtent = 2.0f;
constexpr float kCameraDistance = 100.0f;

// The lights.
constexpr float kLightAttenuation = 1.0f;
constexpr const char* kLight1Name = "Light 1";
constexpr const char* kLight2Name = "Light 2";
constexpr float kLight1Position[3] = {10.0f, 10.0f, 10.0f};
constexpr float kLight2Position[3] = {-40.0f, 40.0f, -40.0f};

// The internal data.
constexpr const char* kYellowGridFile = "YellGrid.pix";
constexpr const char* kRedGridFile = "RedGrid.pix";
constexpr const char* kYellowGridName = "YellowGrid";
constexpr const char* kRedGridName = "RedGrid";
constexpr const char* kShadeTableName = "__INTERNAL_SHADE_TABLE";
constexpr uint16_t kShadeTableShades = 256;

// The current folder is read into a buffer of this size.
constexpr size_t kFolderBufferSize = 1024;

// What the glue asks of the render engine.
class SharedQueries : public RenderEngineQueries
{
public:
    ts_pixelmap* GetInternalShadeTable() override { return RenderEngine::GetInternalShadeTable(); }
    ts_pixelmap* GetCurrentPalette() override { return RenderEngine::GetCurrentPalette(); }
};

SharedQueries g_queries;

void install_queries()
{
    SetRenderEngineQueries(&g_queries);
}

bool screen_type_supported(const ts_pixelmap* screen)
{
    return screen->type == TS_PMT_INDEX_8 || screen->type == TS_PMT_RGB_565;
}

// A pixelmap's identifier replaced by an engine string owned by the pixelmap.
void rename_pixelmap(ts_pixelmap* pm, const char* name)
{
    if (pm->identifier != nullptr)
        TsResFree(const_cast<char*>(pm->identifier));
    pm->identifier = TsResStrDup(pm, name);
}

// The folder the process runs in, or "." when it cannot be read.
std::string current_folder()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    if (error || folder.string().size() >= kFolderBufferSize)
        return ".";
    return folder.string();
}

// A camera's placement: the images of its x, y and z axes (rows 0 to 2, the engine's row-vector
// matrices) and its position. Cameras look down their own -z. The side views are quarter turns
// that look along the world axes, placed on the side they are named after, with the up vectors
// the views have when they are aimed at a selection.
struct CameraPlacement
{
    float x[3], y[3], z[3], position[3];
};

constexpr float D = kCameraDistance;
constexpr CameraPlacement kRightPlacement = {{0, 0, -1}, {0, 1, 0}, {1, 0, 0}, {D, 0, 0}};
constexpr CameraPlacement kTopPlacement = {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {0, D, 0}};
constexpr CameraPlacement kFrontPlacement = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, D}};
constexpr CameraPlacement kLeftPlacement = {{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, {-D, 0, 0}};
constexpr CameraPlacement kBottomPlacement = {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}, {0, -D, 0}};
constexpr CameraPlacement kBackPlacement = {{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, -D}};
constexpr CameraPlacement k3DPlacement = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, D}};

void place_camera(ts_actor* camera, const CameraPlacement& p)
{
    ts_transform& t = camera->t;
    t.type = TS_TRANSFORM_MATRIX34;
    for (int i = 0; i < 3; i++) {
        t.t.mat.m[0][i] = p.x[i];
        t.t.mat.m[1][i] = p.y[i];
        t.t.mat.m[2][i] = p.z[i];
        t.t.mat.m[3][i] = p.position[i];
    }
}

void set_camera_defaults(ts_actor* camera, uint8_t type)
{
    ts_camera* c = static_cast<ts_camera*>(camera->type_data);
    c->type = type;
    c->field_of_view = kCameraFieldOfView;
    c->hither_z = kCameraHither;
    c->yon_z = kCameraYon;
    c->aspect = kCameraAspect;
    c->width = kCameraExtent;
    c->height = kCameraExtent;
}

ts_actor* make_light(ts_actor* root, const char* name, const float position[3])
{
    ts_actor* light = TsActorAllocate(TS_ACTOR_LIGHT, nullptr);
    if (light == nullptr)
        return nullptr;
    TsActorAdd(root, light);
    light->identifier = TsResStrDup(light, name);
    ts_light* record = static_cast<ts_light*>(light->type_data);
    record->type = TS_LIGHT_POINT;
    record->attenuation_c = kLightAttenuation;
    TsMatrix34Translate(&light->t.t.mat, position[0], position[1], position[2]);
    light->t.type = TS_TRANSFORM_MATRIX34;
    return light;
}

} // namespace

// [SECTION] Shared state

RenderEngineShared& TheRenderShared()
{
    static RenderEngineShared shared;
    return shared;
}

void RequestRenderQuit()
{
    RenderEngineShared& s = TheRenderShared();
    s.quitPending = true;
    if (s.quitHandler != nullptr)
        s.quitHandler(kStartFailureExitCode);
}

int ShowRenderMessage(const std::string& text, const std::string& caption, unsigned type)
{
    return platform::Ui().messageBox->Show(text, caption, type);
}

void RenderEngine::ResetSharedState()
{
    TheRenderShared() = RenderEngineShared();
}

// [SECTION] Module functions

const ts_diaghandler WindowsDiagHandler = {"Windows Tessera Error Handler", WindowsDiagWarning,
                                           WindowsDiagFailure};

void WindowsDiagWarning(const char* text)
{
    ShowRenderMessage(text != nullptr ? text : "", kDiagCaption, platform::kMbOkExclamation);
}

void WindowsDiagFailure(const char* text)
{
    ShowRenderMessage(text != nullptr ? text : "", kDiagCaption, platform::kMbOkStop);
}

uint32_t TakeFirstFound(void* item, void* out)
{
    if (out != nullptr)
        *static_cast<void**>(out) = item;
    return 1;
}

int RenderEngine::BeginTessera()
{
    TsBegin();
    TsDiagHandlerSet(&WindowsDiagHandler);
    install_queries();
    return 1;
}

int RenderEngine::EndTessera()
{
    TsZbEnd();
    TsEnd();
    RenderEngineShared& s = TheRenderShared();
    s.internalShadeTable = nullptr;
    s.currentPalette = nullptr;
    SetRenderEngineQueries(nullptr);
    return 1;
}

void RenderEngine::SetQuitRequestHandler(QuitRequestHandler handler)
{
    TheRenderShared().quitHandler = handler;
}

bool RenderEngine::IsQuitPending()
{
    return TheRenderShared().quitPending;
}

void RenderEngine::ClearQuitPending()
{
    TheRenderShared().quitPending = false;
}

void RenderEngine::SetDeviceSetups(const std::string& window, const std::string& fullScreen)
{
    TheRenderShared().windowSetup = window;
    TheRenderShared().fullScreenSetup = fullScreen;
}

void RenderEngine::SetRenderSuspended(int flag)
{
    TheRenderShared().suspended = flag;
}

int RenderEngine::IsRenderSuspended()
{
    return TheRenderShared().suspended;
}

// [SECTION] Construction

RenderEngine::RenderEngine()
{
    RenderEngineShared& s = TheRenderShared();
    s.suspended = 0;
    s.stateFlags |= kConstructorStateFlags;
    static const uint32_t kTypes[4] = {kEngineObjectSetType, kEngineFaceSetType,
                                       kEngineVertexSetType, kEngineEdgeSetType};
    for (int i = 0; i < 4; i++)
        m_selections[i] = AllocSelectionSet(kTypes[i], kSelectionSetCapacity);
}

RenderEngine::~RenderEngine()
{
    for (SelectionSet*& set : m_selections) {
        FreeSelectionSet(set);
        set = nullptr;
    }
}

// [SECTION] Device start and stop

int RenderEngine::StartDevice(WindowSurface* window, int32_t width, int32_t height,
                              FindHookTarget* hookTarget)
{
    RenderEngineShared& s = TheRenderShared();
    install_queries();
    // A second start replaces the device the first one made.
    if (m_screen != nullptr) {
        TsZbEnd();
        FreeDeviceBuffers();
    }

    // 1. The search path: the current folder, then our own resources.
    std::string searchPath = current_folder();
    const std::string resources = FindResourceFolder();
    if (!resources.empty())
        searchPath += ";" + resources;
    TsSystemConfigSetString(TS_TOKEN_TESSERA_PATH_STR, searchPath.c_str());

    // 2. Sizes, window, hook target.
    m_screenWidth = m_bufferWidth = m_windowWidth = width;
    m_screenHeight = m_bufferHeight = m_windowHeight = height;
    m_window = window;
    if (hookTarget != nullptr)
        s.findHookTarget = hookTarget;

    // 3 to 9. Screen, buffers, renderer, label callback.
    if (!BeginDeviceBuffers(s.windowSetup, false, StartFailure::Quit))
        return 0;

    // 10, 11. The engine root and the cameras.
    if (m_engineRoot == nullptr)
        MakeCameras();

    // 12, 13. Settings, viewports.
    LoadRenderSettings();
    BuildViewports();

    // 14. Internal data.
    if (LoadInternalData() == 0) {
        TsFailure(kInternalDataFailure);
        RequestRenderQuit();
    }

    // 15. Lights.
    if (m_engineRoot != nullptr && !m_lightsMade) {
        ts_actor* light1 = make_light(m_engineRoot, kLight1Name, kLight1Position);
        if (light1 != nullptr) {
            ts_actor* marker = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
            if (marker != nullptr) {
                TsActorAdd(light1, marker);
                marker->model = CreateStockModel(kStockLightbox, nullptr, nullptr, nullptr);
                marker->material = GetStockMaterial(kStockRed, 1);
                marker->render_style = TS_RSTYLE_FACES;
            }
            TsLightEnable(light1);
        }
        ts_actor* light2 = make_light(m_engineRoot, kLight2Name, kLight2Position);
        if (light2 != nullptr)
            TsLightEnable(light2);
        m_lightsMade = true;
    }

    // 16. Find hooks.
    InstallFindHooks();
    return 1;
}

bool RenderEngine::BeginDeviceBuffers(const std::string& setup, bool fullScreen,
                                      StartFailure onFailure)
{
    const bool quit = onFailure == StartFailure::Quit;
    uint32_t result;
    if (fullScreen)
        result = TsDevBeginVar(
            &m_screen, setup.c_str(), TS_TOKEN_WINDOW_FULLSCREEN_B, 1, TS_TOKEN_WINDOW_HANDLE_H,
            m_window, TS_TOKEN_WIDTH_I32, kFullScreenWidth, TS_TOKEN_HEIGHT_I32, kFullScreenHeight,
            TS_TOKEN_PIXEL_BITS_I32, kFullScreenBits, TS_TOKEN_PIXEL_TYPE_U8, TS_PMT_RGB_565, 0);
    else
        result = TsDevBeginVar(&m_screen, setup.c_str(), TS_TOKEN_WINDOW_HANDLE_H, m_window,
                               TS_TOKEN_WINDOW_FULLSCREEN_B, 0, 0);
    if (result != TS_RESULT_OK || m_screen == nullptr) {
        m_screen = nullptr;
        if (fullScreen) {
            ShowRenderMessage(kFullScreenError, kErrorCaption, platform::kMbOkExclamation);
        } else {
            TsFailure(kDeviceFailure);
            if (quit)
                RequestRenderQuit();
        }
        return false;
    }
    if (!screen_type_supported(m_screen)) {
        TsFailure(kScreenFormatFailure, int(m_screen->type));
        if (quit)
            RequestRenderQuit();
        FreeDeviceBuffers();
        return false;
    }
    m_backBuffer = TsPixelmapMatch(m_screen, TS_PMMATCH_OFFSCREEN);
    if (m_backBuffer == nullptr) {
        TsFailure(kBackBufferFailure);
        if (quit)
            RequestRenderQuit();
        FreeDeviceBuffers();
        return false;
    }
    m_depthBuffer = TsPixelmapMatch(m_backBuffer, TS_PMMATCH_DEPTH_16);
    if (m_depthBuffer == nullptr) {
        TsFailure(kDepthBufferFailure);
        if (quit)
            RequestRenderQuit();
        FreeDeviceBuffers();
        return false;
    }
    TsZbBegin();
    if (!fullScreen && m_screenWidth >= 1 && m_screenHeight >= 1) {
        TsPixelmapResize(m_screen, m_screenWidth, m_screenHeight);
        TsPixelmapResize(m_backBuffer, m_bufferWidth, m_bufferHeight);
        TsPixelmapResize(m_depthBuffer, m_bufferWidth, m_bufferHeight);
    }
    m_backBuffer->origin_x = int16_t(m_backBuffer->width / 2);
    m_backBuffer->origin_y = int16_t(m_backBuffer->height / 2);
    TsZbSetRenderBoundsCallback(CollectScreenLabels);
    if (m_palette != nullptr)
        TsPixelmapPaletteSet(m_screen, m_palette);
    return true;
}

void RenderEngine::FreeDeviceBuffers()
{
    FreeViewports();
    if (m_depthBuffer != nullptr)
        TsPixelmapFree(m_depthBuffer);
    if (m_backBuffer != nullptr)
        TsPixelmapFree(m_backBuffer);
    if (m_screen != nullptr)
        TsPixelmapFree(m_screen);
    m_depthBuffer = m_backBuffer = m_screen = nullptr;
}

void RenderEngine::MakeCameras()
{
    m_engineRoot = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    if (m_engineRoot == nullptr)
        return;
    // Made in this order, each added at the head of the root's children.
    static const CameraSlot kOrder[kCameraCount] = {kCam3D,   kCamRight,  kCamTop, kCamFront,
                                                    kCamLeft, kCamBottom, kCamBack};
    for (CameraSlot slot : kOrder) {
        ts_actor* camera = TsActorAllocate(TS_ACTOR_CAMERA, nullptr);
        if (camera == nullptr)
            continue;
        TsActorAdd(m_engineRoot, camera);
        m_cameras[slot] = camera;
    }
    static const CameraPlacement* const kPlacements[kCameraCount] = {
        &kRightPlacement,  &kTopPlacement,  &kFrontPlacement, &kLeftPlacement,
        &kBottomPlacement, &kBackPlacement, &k3DPlacement};
    for (int slot = 0; slot < kCameraCount; slot++) {
        if (m_cameras[slot] == nullptr)
            continue;
        set_camera_defaults(m_cameras[slot],
                            slot == kCam3D ? TS_CAMERA_PERSPECTIVE : TS_CAMERA_PARALLEL_PLAIN);
        place_camera(m_cameras[slot], *kPlacements[slot]);
    }
}

void RenderEngine::SetWorld(ts_actor* world)
{
    m_world = world;
    if (world != nullptr && m_engineRoot != nullptr && m_engineRoot->parent == nullptr)
        TsActorAdd(world, m_engineRoot);
}

int RenderEngine::LoadInternalData()
{
    if (InitTesseraLayer() == 0)
        ShowRenderMessage(kLayerStartError, kErrorCaption, platform::kMbOk);

    ts_pixelmap* yellow = LoadSinglePixelmap(kYellowGridFile);
    if (yellow == nullptr)
        return 0;
    rename_pixelmap(yellow, kYellowGridName);
    TsMapAdd(yellow);

    ts_pixelmap* red = TsPixelmapLoad(kRedGridFile);
    if (red == nullptr)
        return 0;
    rename_pixelmap(red, kRedGridName);
    TsMapAdd(red);

    RenderEngineShared& s = TheRenderShared();
    if (m_screen != nullptr && m_screen->type == TS_PMT_INDEX_8) {
        s.internalShadeTable = nullptr;
    } else if (m_screen != nullptr && m_screen->type == TS_PMT_RGB_565) {
        s.internalShadeTable = MakeShadeTable(m_palette, kShadeTableShades);
        if (s.internalShadeTable != nullptr) {
            rename_pixelmap(s.internalShadeTable, kShadeTableName);
            TsTableAdd(s.internalShadeTable);
        }
    }
    return 1;
}

int RenderEngine::StopDevice()
{
    TsZbEnd();
    FreeDeviceBuffers();
    SaveRenderSettings();
    return 1;
}

// [SECTION] The device switch

void RenderEngine::EndDevice()
{
    TsZbEnd();
    FreeDeviceBuffers();
    ts_object* device = nullptr;
    while (TsDevFind(&device, nullptr) == TS_RESULT_OK && device != nullptr) {
        TsDevRemove(device);
        device = nullptr;
    }
}

int RenderEngine::Start3DfxDevice()
{
    if (m_3dfxActive != 0)
        return 1;
    EndDevice();
    if (!BeginDeviceBuffers(TheRenderShared().fullScreenSetup, true, StartFailure::Report)) {
        // Back to the window so the view keeps a screen.
        RestartWindowDevice();
        return 0;
    }
    m_screenWidth = m_bufferWidth = m_screen->width;
    m_screenHeight = m_bufferHeight = m_screen->height;
    m_layout = kLayoutSingle;
    BuildViewports();
    m_3dfxActive = 1;
    return 1;
}

int RenderEngine::RestartWindowDevice()
{
    EndDevice();
    m_3dfxActive = 0;
    m_screenWidth = m_bufferWidth = m_windowWidth;
    m_screenHeight = m_bufferHeight = m_windowHeight;
    if (!BeginDeviceBuffers(TheRenderShared().windowSetup, false, StartFailure::Report))
        return 0;
    BuildViewports();
    return 1;
}
