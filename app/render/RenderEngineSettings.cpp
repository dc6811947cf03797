// RenderEngine: the settings kept across runs (tool state, find-hook options, the engine layer's
// options, palette, working folder, clipping values, layout, the seven cameras and the four view
// kinds), as values of the registry key of the glue (Registry.h), and the renderer's thread count,
// which is only read.
//
// Words and floats are stored as 4 little-endian bytes, the cameras' transforms and records through
// their explicit codecs (CameraRecords.h). A value that is missing, of the wrong size or unusable
// (a camera the engine could not project through, a layout beyond the last, a float that is not
// finite) gives the default; only a stored palette that does not load is reported.
#include "app/render/RenderEngine.h"

#include "app/glue/EngineLayer.h"
#include "app/glue/MaterialLocate.h"
#include "app/glue/Registry.h"
#include "app/render/CameraRecords.h"
#include "app/render/RenderEngineShared.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "softrend.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kStateFlagsValue = "STATE_FLAGS";
constexpr const char* kHookOptionsValue = "HOOK_OPTION_FLAGS";
constexpr const char* kLayerFlagsValue = "TESSERA_STATE_FLAGS";
constexpr const char* kAllowTransparencyValue = "TESSERA_ALLOW_TRANSPARENCY";
constexpr const char* kTransparencyColourValue = "TESSERA_TRANSPARENCY_COLOUR";
constexpr const char* kPaletteValue = "PALETTE_FILENAME";
constexpr const char* kWorkingFolderValue = "WORKING_FOLDER";
constexpr const char* kHitherValue = "CAMERA_HITHER_Z";
constexpr const char* kYonValue = "CAMERA_YON_Z";
constexpr const char* kLayoutValue = "VIEWPORT_SETUP";
// How many threads the renderer may draw on (0 or missing: one per processor). Set by hand in the
// settings file; the editor reads it and never writes it.
constexpr const char* kRenderThreadsValue = "RENDER_THREADS";

// In the order the values are handled: Right, Top, Front, 3D, Left, Bottom, Back.
constexpr const char* kTransformValues[7] = {"CAM_RIGHT_TR", "CAM_TOP_TR",  "CAM_FRONT_TR",
                                             "CAM_3D_TR",    "CAM_LEFT_TR", "CAM_BOTTOM_TR",
                                             "CAM_BACK_TR"};
constexpr const char* kCameraValues[7] = {"CAM_RIGHT_TDATA", "CAM_TOP_TDATA",  "CAM_FRONT_TDATA",
                                          "CAM_3D_TDATA",    "CAM_LEFT_TDATA", "CAM_BOTTOM_TDATA",
                                          "CAM_BACK_TDATA"};
constexpr const char* kCameraNames[7] = {"Right", "Top", "Front", "3D", "Left", "Bottom", "Back"};
// The bottom-right value has always been called "CAM_TS_ASGN".
constexpr const char* kViewKindValues[4] = {"CAM_TL_ASGN", "CAM_TR_ASGN", "CAM_BL_ASGN",
                                            "CAM_TS_ASGN"};

constexpr uint32_t kDefaultLayerFlags = 0;
constexpr uint32_t kDefaultAllowTransparency = 1;
constexpr uint32_t kDefaultTransparencyColour = 1;
constexpr float kDefaultHither = 0.1f;
constexpr float kDefaultYon = 400.0f;
constexpr uint32_t kDefaultLayout = kLayoutQuad;
constexpr uint32_t kDefaultViewKinds[4] = {kViewRight, kViewTop, kViewFront, kView3D};

constexpr uint32_t kStringBufferSize = 1024;
constexpr const char* kPaletteError = "Error loading default palette.\nPlease load manually.";
constexpr const char* kPaletteCaption = "Palette";

void write_word(const char* name, uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                              uint8_t(value >> 24)};
    WriteRegistryBinary(name, bytes, sizeof bytes);
}

void write_float(const char* name, float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof word);
    write_word(name, word);
}

uint32_t read_word(const char* name, uint32_t fallback)
{
    uint8_t bytes[4];
    if (ReadRegistryBinary(name, bytes, sizeof bytes) == 0)
        return fallback;
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

float read_float(const char* name, float fallback)
{
    uint8_t bytes[4];
    if (ReadRegistryBinary(name, bytes, sizeof bytes) == 0)
        return fallback;
    const uint32_t word = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
                          uint32_t(bytes[3]) << 24;
    float value;
    std::memcpy(&value, &word, sizeof value);
    return std::isfinite(value) ? value : fallback;
}

// A stored string, or "" when there is none.
std::string read_string(const char* name)
{
    char buffer[kStringBufferSize];
    if (ReadRegistryString(name, buffer, sizeof buffer) == 0)
        return std::string();
    return buffer;
}

ts_camera* camera_record(ts_actor* camera)
{
    if (camera == nullptr || camera->type != TS_ACTOR_CAMERA)
        return nullptr;
    return static_cast<ts_camera*>(camera->type_data);
}

} // namespace

int RenderEngine::SaveRenderSettings()
{
    // An engine that never read its settings holds none of the user's: writing its zeros would
    // lose the stored layout and cameras.
    if (!m_settingsLoaded)
        return 1;
    static const CameraSlot kSettingsOrder[7] = {kCamRight, kCamTop,    kCamFront, kCam3D,
                                                 kCamLeft,  kCamBottom, kCamBack};
    const RenderEngineShared& s = TheRenderShared();
    write_word(kStateFlagsValue, s.stateFlags);
    write_word(kHookOptionsValue, s.hookOptionFlags);
    write_word(kLayerFlagsValue, GetTesseraStateFlags());
    uint32_t colour = 0;
    const int allow = GetTransparencyOptions(&colour);
    write_word(kAllowTransparencyValue, uint32_t(allow));
    write_word(kTransparencyColourValue, colour);

    WriteRegistryString(kPaletteValue, m_paletteFileName.c_str());

    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    if (!error && folder.size() < kStringBufferSize)
        WriteRegistryString(kWorkingFolderValue, folder.c_str());

    write_float(kHitherValue, m_hither);
    write_float(kYonValue, m_yon);
    write_word(kLayoutValue, m_layout);

    for (int i = 0; i < 7; i++) {
        ts_actor* camera = m_cameras[kSettingsOrder[i]];
        if (camera == nullptr)
            continue;
        uint8_t bytes[kTransformRecordSize];
        EncodeTransformRecord(camera->t, bytes);
        WriteRegistryBinary(kTransformValues[i], bytes, sizeof bytes);
    }
    for (int i = 0; i < 7; i++) {
        const ts_camera* c = camera_record(m_cameras[kSettingsOrder[i]]);
        if (c == nullptr)
            continue;
        uint8_t bytes[kCameraRecordSize];
        EncodeCameraRecord(*c, bytes);
        WriteRegistryBinary(kCameraValues[i], bytes, sizeof bytes);
    }
    for (int i = 0; i < 4; i++)
        write_word(kViewKindValues[i], m_viewKinds[i]);
    return 1;
}

int RenderEngine::LoadRenderSettings()
{
    RenderEngineShared& s = TheRenderShared();
    static const CameraSlot kSettingsOrder[7] = {kCamRight, kCamTop,    kCamFront, kCam3D,
                                                 kCamLeft,  kCamBottom, kCamBack};
    // 1, 2. The words.
    s.stateFlags = read_word(kStateFlagsValue, kDefaultStateFlags);
    s.hookOptionFlags = read_word(kHookOptionsValue, kDefaultHookOptionFlags);
    SetTesseraStateFlags(read_word(kLayerFlagsValue, kDefaultLayerFlags));
    const uint32_t allow = read_word(kAllowTransparencyValue, kDefaultAllowTransparency);
    const uint32_t colour = read_word(kTransparencyColourValue, kDefaultTransparencyColour);
    SetTransparencyOptions(int(allow), colour);

    // 3. The palette.
    const std::string palettePath = read_string(kPaletteValue);
    if (!palettePath.empty()) {
        ts_pixelmap* palette = LoadSinglePixelmap(palettePath.c_str());
        if (palette == nullptr) {
            TsWarning("Error loading '%s'", palettePath.c_str());
            ShowRenderMessage(kPaletteError, kPaletteCaption, platform::kMbOkInformation);
        } else {
            SetPaletteObject(palette, palettePath.c_str());
        }
    }

    // 4. The working folder.
    const std::string folder = read_string(kWorkingFolderValue);
    if (!folder.empty()) {
        std::error_code error;
        std::filesystem::current_path(platform::ResolvePath(folder), error);
    }

    // 5. Clipping values and layout.
    m_hither = read_float(kHitherValue, kDefaultHither);
    m_yon = read_float(kYonValue, kDefaultYon);
    m_layout = read_word(kLayoutValue, kDefaultLayout);
    if (m_layout > kLayoutLast)
        m_layout = kDefaultLayout;
    SoftRendererThreadsSet(read_word(kRenderThreadsValue, 0));

    // 6, 7. The cameras.
    for (int i = 0; i < 7; i++) {
        ts_actor* camera = m_cameras[kSettingsOrder[i]];
        if (camera == nullptr)
            continue;
        uint8_t bytes[kTransformRecordSize];
        ts_transform transform;
        if (ReadRegistryBinary(kTransformValues[i], bytes, sizeof bytes) != 0 &&
            DecodeTransformRecord(bytes, sizeof bytes, &transform))
            camera->t = transform;
    }
    for (int i = 0; i < 7; i++) {
        ts_camera* c = camera_record(m_cameras[kSettingsOrder[i]]);
        if (c == nullptr)
            continue;
        uint8_t bytes[kCameraRecordSize];
        ts_camera stored;
        if (ReadRegistryBinary(kCameraValues[i], bytes, sizeof bytes) != 0 &&
            DecodeCameraRecord(bytes, sizeof bytes, &stored) && IsCameraUsable(stored))
            *c = stored;
        c->identifier = nullptr;
        c->_reserved[1] = 0;
    }

    // 8. View kinds.
    for (int i = 0; i < 4; i++)
        m_viewKinds[i] = read_word(kViewKindValues[i], kDefaultViewKinds[i]);
    ResolveViewCameras();

    // 9. Names.
    for (int i = 0; i < 7; i++) {
        ts_actor* camera = m_cameras[kSettingsOrder[i]];
        if (camera == nullptr)
            continue;
        if (camera->identifier != nullptr)
            TsResFree(camera->identifier);
        camera->identifier = TsResStrDup(camera, kCameraNames[i]);
        if (ts_camera* c = camera_record(camera))
            c->_reserved[1] = 0;
    }
    m_settingsLoaded = true;
    return 1;
}
