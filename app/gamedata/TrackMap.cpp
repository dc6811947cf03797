// Track maps and quick mapping (see the header).
#include "app/gamedata/TrackMap.h"

#include "platform/Numbers.h"
#include "platform/Paths.h"

#include <cmath>

// These texts are indexed by the map command's choices. The resolution texts follow the order of
// kResolutions, so choice 1 reads "640x400" and draws 640 x 400.
const char* const kMapResolutionTexts[kMapResolutionCount] = {"640x480", "640x400", "320x200"};
const char* const kMapDepthTexts[kMapDepthCount] = {"16bit", "8bit"};
const char* const kMapRotationTexts[kMapRotationCount] = {"0", "90", "180", "270"};

namespace {

struct Resolution
{
    int width;
    int height;
};
// Image sizes by resolution choice, read only through MapResolutionOf, which checks the index
// first.
constexpr Resolution kResolutions[kMapResolutionCount] = {{640, 480}, {640, 400}, {320, 200}};

// Depth choice 0 is the only one that is drawn: any other value, not just 1, ends in EightBit.
constexpr int kSixteenBitChoice = 0;
// The depth buffer is filled with this value before the render.
constexpr uint32_t kFarthestDepth = 0xFFFFFFFF;
constexpr uint16_t kMapCoordinatesUpdate = 4;

// What the map command put round the track, taken down again on every way out.
class MapScene
{
public:
    // The parent is taken before Build moves the track, so the destructor knows where to put it
    // back; a track that had no parent stays without one.
    explicit MapScene(ts_actor* track) : m_track(track), m_parent(track->parent) {}
    // Each pointer is checked on its own, so a scene that Build or AllocateImages left half made
    // is taken down too.
    ~MapScene()
    {
        if (m_colour != nullptr)
            TsPixelmapFree(m_colour);
        if (m_depth != nullptr)
            TsPixelmapFree(m_depth);
        if (m_camera != nullptr) {
            if (m_camera->parent != nullptr)
                TsActorRemove(m_camera);
            TsActorFree(m_camera);
        }
        // The track leaves the root before the root is freed. It goes back to its old parent only
        // if it is then detached, so a track that Build never moved keeps its place.
        if (m_root != nullptr) {
            if (m_track->parent == m_root)
                TsActorRemove(m_track);
            TsActorFree(m_root);
        }
        if (m_parent != nullptr && m_track->parent == nullptr)
            TsActorAdd(m_parent, m_track);
    }
    MapScene(const MapScene&) = delete;
    MapScene& operator=(const MapScene&) = delete;

    // The track taken from its parent, under a root of its own beside a new camera.
    bool Build()
    {
        // Both actors are allocated before the track is touched, so a failure leaves the track
        // where it was and the destructor frees whichever actor exists.
        m_root = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        m_camera = TsActorAllocate(TS_ACTOR_CAMERA, nullptr);
        if (m_root == nullptr || m_camera == nullptr)
            return false;
        if (m_track->parent != nullptr)
            TsActorRemove(m_track);
        TsActorAdd(m_root, m_track);
        TsActorAdd(m_root, m_camera);
        return true;
    }

    // The colour image (its origin at its centre) and its depth buffer.
    bool AllocateImages(int width, int height)
    {
        // Widths and heights come from kResolutions, at most 640, so they fit in uint16_t.
        m_colour =
            TsPixelmapAllocate(TS_PMT_RGB_565, uint16_t(width), uint16_t(height), nullptr, 0);
        m_depth =
            TsPixelmapAllocate(TS_PMT_DEPTH_16, uint16_t(width), uint16_t(height), nullptr, 0);
        if (m_colour == nullptr || m_depth == nullptr)
            return false;
        // A 640 x 480 image gets its origin at (320, 240).
        m_colour->origin_x = int16_t(width / 2);
        m_colour->origin_y = int16_t(height / 2);
        return true;
    }

    ts_actor* Root() const { return m_root; }
    ts_actor* Camera() const { return m_camera; }
    ts_pixelmap* Colour() const { return m_colour; }
    ts_pixelmap* Depth() const { return m_depth; }

private:
    ts_actor* m_track;
    ts_actor* m_parent;
    ts_actor* m_root = nullptr;
    ts_actor* m_camera = nullptr;
    ts_pixelmap* m_colour = nullptr;
    ts_pixelmap* m_depth = nullptr;
};

} // namespace

// [SECTION] Map camera and map transform

void SetMapCamera(ts_actor* camera, float viewWidth, float viewDepth, float centreX, float centreZ,
                  ts_angle turn)
{
    // The actor must be a camera, because its type data is read as ts_camera.
    ts_camera* data = static_cast<ts_camera*>(camera->type_data);
    data->type = TS_CAMERA_PARALLEL;
    data->hither_z = kMapCameraHither;
    data->yon_z = kMapCameraYon;
    data->width = viewWidth;
    data->height = viewDepth;
    camera->t.type = TS_TRANSFORM_MATRIX34;
    ts_matrix34& m = camera->t.t.mat;
    // RotateX replaces the whole matrix, so nothing of the old transform remains. The turn follows
    // the tilt, and the translation row is written last so neither rotation moves it.
    TsMatrix34RotateX(&m, kMapCameraTilt);
    if (turn != 0)
        TsMatrix34PostRotateY(&m, turn);
    // For centre (10, -5), the camera stands at (10, 100, -5).
    m.m[3][0] = centreX;
    m.m[3][1] = kMapCameraHeight;
    m.m[3][2] = centreZ;
}

void BuildMapTransform(ts_matrix34* transform, float viewWidth, float viewDepth, float centreX,
                       float centreZ, int imageWidth, int imageHeight, ts_angle turn)
{
    // Example: take a view 400 wide centred on x = 100 and an image 640 wide. Then x = 300 gives
    // (300 - 100) x 1.6 + 320 = column 640, the right edge, and x = -100 gives column 0.
    TsMatrix34Translate(transform, -centreX, 0.0f, -centreZ);
    if (turn != 0)
        TsMatrix34PostRotateY(transform, ts_angle(-turn));
    // The Y scale of 0 drops heights, so points at any height over one spot fall on the same
    // pixel.
    TsMatrix34PostScale(transform, float(imageWidth) / viewWidth, 0.0f,
                        float(imageHeight) / viewDepth);
    TsMatrix34PostRotateX(transform, kMapCameraTilt);
    // Integer halves mean an odd size would round down, though every listed size is even.
    transform->m[3][0] += float(imageWidth / 2);
    transform->m[3][1] += float(imageHeight / 2);
}

std::string FormatMapTransform(const ts_matrix34& t)
{
    // Elements are read row by row with the translation row last, matching the format's four
    // lines.
    const auto e = [&t](int row, int column) { return double(t.m[row][column]); };
    return platform::FormatC(kMapTransformFormat, e(0, 0), e(0, 1), e(0, 2), e(1, 0), e(1, 1),
                             e(1, 2), e(2, 0), e(2, 1), e(2, 2), e(3, 0), e(3, 1), e(3, 2));
}

// [SECTION] The map

bool MapResolutionOf(int choice, int* width, int* height)
{
    // When false, width and height are left as they were.
    if (choice < 0 || choice >= kMapResolutionCount)
        return false;
    *width = kResolutions[choice].width;
    *height = kResolutions[choice].height;
    return true;
}

const char* TrackMapResultText(TrackMapResult result)
{
    switch (result) {
    case TrackMapResult::Saved:
        return nullptr;
    case TrackMapResult::UnsupportedResolution:
        return kUnsupportedResolution;
    case TrackMapResult::EightBit:
        return kEightBitMapsNotSupported;
    case TrackMapResult::NoExtent:
        return kTrackHasNoExtent;
    case TrackMapResult::NoRenderer:
        return kNoRendererForMap;
    case TrackMapResult::NoMemory:
        return kNoMemoryForMap;
    case TrackMapResult::WriteFailed:
        return kErrorWritingImage;
    }
    // Reached only by a value outside the listed results, which gets no text.
    return nullptr;
}

TrackMapResult GenerateTrackMapImage(ts_actor* track, const MapOptions& options,
                                     ts_matrix34* transform)
{
    int width = 0, height = 0;
    // The option and renderer checks come before the scene exists, so these results leave both the
    // track and the transform untouched.
    if (!MapResolutionOf(options.resolutionChoice, &width, &height))
        return TrackMapResult::UnsupportedResolution;
    if (options.depthChoice != kSixteenBitChoice)
        return TrackMapResult::EightBit;
    if (TsDbRendererQuery() == nullptr)
        return TrackMapResult::NoRenderer;

    // From here on, every return runs the scene's destructor, which gives the track back.
    MapScene scene(track);
    if (!scene.Build() || !scene.AllocateImages(width, height))
        return TrackMapResult::NoMemory;

    // These are the bounds of the track's whole tree, and only X and Z frame the map.
    ts_bounds3 bounds;
    TsActorToBounds(&bounds, track);
    float extent[3], centre[3];
    // Example: X from -100 to 300 gives extent 400 and centre 100.
    for (int k = 0; k < 3; ++k) {
        extent[k] = bounds.max.v[k] - bounds.min.v[k];
        centre[k] = (bounds.max.v[k] + bounds.min.v[k]) / 2.0f;
    }
    // An empty tree, or one flat in X or Z, would divide by nothing.
    if (!(extent[0] > 0.0f) || !(extent[2] > 0.0f) || !std::isfinite(extent[0]) ||
        !std::isfinite(extent[2]))
        return TrackMapResult::NoExtent;

    // The camera and the transform get the same view, so the transform's pixels match the drawn
    // image. No turn is passed, so the image is never turned. The transform is set from here on,
    // even when the save later fails.
    SetMapCamera(scene.Camera(), extent[0], extent[2], centre[0], centre[2]);
    BuildMapTransform(transform, extent[0], extent[2], centre[0], centre[2], width, height);

    // The colour image is cleared to 0 and the depth to the farthest value, so only what the
    // render draws marks the image.
    TsPixelmapFill(scene.Colour(), 0);
    TsPixelmapFill(scene.Depth(), kFarthestDepth);
    TsZbSceneRenderBegin(scene.Root(), scene.Camera(), scene.Colour(), scene.Depth());
    TsZbSceneRenderAdd(track);
    TsZbSceneRenderEnd();

    // An empty file name ends in WriteFailed without a save being tried, and a save that returns 0
    // counts as a failure too.
    const std::string path = platform::ResolvePath(options.outputFileName);
    if (options.outputFileName.empty() || TsPixelmapSave(path.c_str(), scene.Colour()) == 0)
        return TrackMapResult::WriteFailed;
    return TrackMapResult::Saved;
}

// [SECTION] Quick mapping

void QuickMapTransform(ts_model* model, ts_matrix34* transform)
{
    // The fit spans the model's extent along +X and +Z, and the scale then multiplies every axis
    // by 1000.
    TsModelFitMap(model, TS_FITMAP_PLUS_X, TS_FITMAP_PLUS_Z, transform);
    TsMatrix34PostScale(transform, kQuickMapScale, kQuickMapScale, kQuickMapScale);
}

void QuickMapActor(ts_actor* actor, ts_material* material)
{
    // The model is used without a check, so actor->model must not be null.
    ts_model* model = actor->model;
    ts_matrix34 transform;
    QuickMapTransform(model, &transform);
    // The actor takes the material before its model is mapped, and the model is updated only after
    // the plane map is applied.
    actor->material = material;
    TsModelApplyMap(model, TS_APPLYMAP_PLANE, &transform);
    TsModelUpdate(model, kMapCoordinatesUpdate);
}
