// The preprocessor's map stage (see the header).
#include "app/preprocess/TrackMapImage.h"

#include "app/gamedata/TrackMap.h"
#include "app/preprocess/PreprocessReport.h"
#include "platform/FileErrors.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Ui.h"

#include <cfloat>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace {

constexpr uint32_t kFarthestDepth = 0xFFFFFFFF;
constexpr const char* kMapTransformCaption = "Info...";

// Starts min at FLT_MAX and max at -FLT_MAX, so the first point merged through std::min and
// std::max replaces both ends of every axis, and IsEmpty reports the box as empty until then.
ts_bounds3 EmptyBox()
{
    ts_bounds3 b;
    b.min = ts_vector3{{FLT_MAX, FLT_MAX, FLT_MAX}};
    b.max = ts_vector3{{-FLT_MAX, -FLT_MAX, -FLT_MAX}};
    return b;
}

// Empty as soon as one axis has min above max; a box of a single point, with min equal to max, is
// not empty.
bool IsEmpty(const ts_bounds3& b)
{
    return b.min.v[0] > b.max.v[0] || b.min.v[1] > b.max.v[1] || b.min.v[2] > b.max.v[2];
}

// Gathers into one box, in the root actor's space, the placed boxes of the models under a root;
// each model's own box is worked out once and cached, so a model shared by many actors is scanned
// once.
class BoundsWalk
{
public:
    // Null entries are dropped here, so a null ignore entry can never match a face.
    BoundsWalk(ts_material* const* ignore, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            if (ignore[i] != nullptr)
                m_ignore.insert(ignore[i]);
    }

    // toTrack carries the actor's space into the track's space, and model is the one the actor
    // stands for. Only TS_ACTOR_MODEL actors add to the box; one without a model of its own uses
    // the model passed down from its nearest ancestor.
    void Walk(const ts_actor* actor, const ts_matrix34& toTrack, const ts_model* model,
              ts_bounds3* box)
    {
        if (actor->type == TS_ACTOR_MODEL && model != nullptr) {
            const ts_bounds3& own = ModelBox(model);
            if (!IsEmpty(own)) {
                ts_bounds3 placed;
                // The model's box is carried into track space as a whole box, and the result is
                // merged axis by axis into the running box.
                BoundsTransformMatrix34(&placed, &own, &toTrack);
                for (int k = 0; k < 3; ++k) {
                    box->min.v[k] = std::min(box->min.v[k], placed.min.v[k]);
                    box->max.v[k] = std::max(box->max.v[k], placed.max.v[k]);
                }
            }
        }
        for (const ts_actor* c = actor->children; c != nullptr; c = c->next) {
            // Each child gets its own copy of the parent's matrix, combined with the child's
            // transform c->t, so sibling placements do not leak into one another.
            ts_matrix34 m = toTrack;
            TsMatrix34PreTransform(&m, &c->t);
            Walk(c, m, c->model != nullptr ? c->model : model, box);
        }
    }

private:
    // The box of the model's vertices used by faces of materials not ignored; each model once.
    const ts_bounds3& ModelBox(const ts_model* model)
    {
        // try_emplace inserts the empty box only the first time a model is seen; when added is
        // false, the cached box is returned without scanning again.
        auto [it, added] = m_boxes.try_emplace(model, EmptyBox());
        // A model with no faces or no vertices keeps the empty box, and Walk then skips it through
        // IsEmpty.
        if (!added || model->faces == nullptr || model->vertices == nullptr)
            return it->second;
        ts_bounds3& box = it->second;
        for (uint32_t f = 0; f < model->nfaces; ++f) {
            const ts_face& face = model->faces[f];
            // A face with no material is never ignored.
            if (face.material != nullptr && m_ignore.count(face.material) != 0)
                continue;
            for (int k = 0; k < 3; ++k) {
                // A corner index past nvertices is skipped, while the face's other corners still
                // count.
                if (face.vertices[k] >= model->nvertices)
                    continue;
                const ts_vector3& p = model->vertices[face.vertices[k]].p;
                for (int a = 0; a < 3; ++a) {
                    box.min.v[a] = std::min(box.min.v[a], p.v[a]);
                    box.max.v[a] = std::max(box.max.v[a], p.v[a]);
                }
            }
        }
        return box;
    }

    std::unordered_set<const ts_material*> m_ignore;
    std::unordered_map<const ts_model*, ts_bounds3> m_boxes;
};

// What the stage puts round the track, taken down on every way out: the accessories hung under
// the track, the track under a world of its own beside the camera, the image and depth buffer.
class MapScene
{
public:
    // Remembers the parent the track has now, so the destructor can hang the track back under it.
    MapScene(ts_actor* track, ts_actor* accessories)
        : m_track(track), m_parent(track->parent), m_accessories(accessories)
    {
    }
    // Undoes Build in reverse. Each step first checks the current parent links, so it also works
    // after Build stopped partway: if the world could not be allocated, the track was never moved
    // and only the pixelmap checks run.
    ~MapScene()
    {
        if (m_image != nullptr)
            TsPixelmapFree(m_image);
        if (m_depth != nullptr)
            TsPixelmapFree(m_depth);
        // The accessories are taken off only while they still hang under the track.
        if (m_accessories != nullptr && m_accessories->parent == m_track)
            TsActorRemove(m_accessories);
        if (m_world != nullptr) {
            if (m_track->parent == m_world)
                TsActorRemove(m_track);
            TsActorFree(m_world); // with the camera
        }
        // The track goes back under its first parent only when it is loose by then.
        if (m_parent != nullptr && m_track->parent == nullptr)
            TsActorAdd(m_parent, m_track);
    }
    MapScene(const MapScene&) = delete;
    MapScene& operator=(const MapScene&) = delete;

    // World and camera are allocated before the track is moved, so a failure there leaves the tree
    // untouched. A pixelmap failure leaves the tree rearranged, which the destructor then undoes.
    bool Build()
    {
        m_world = TsActorAllocate(TS_ACTOR_NONE, nullptr);
        if (m_world == nullptr)
            return false;
        m_camera = TsActorAllocate(TS_ACTOR_CAMERA, nullptr);
        if (m_camera == nullptr)
            return false;
        if (m_track->parent != nullptr)
            TsActorRemove(m_track);
        TsActorAdd(m_world, m_track);
        if (m_accessories != nullptr) {
            if (m_accessories->parent != nullptr)
                TsActorRemove(m_accessories);
            TsActorAdd(m_track, m_accessories);
        }
        TsActorAdd(m_world, m_camera);
        m_image = TsPixelmapAllocate(TS_PMT_RGB_565, kMapImageWidth, kMapImageHeight, nullptr, 0);
        m_depth = TsPixelmapAllocate(TS_PMT_DEPTH_16, kMapImageWidth, kMapImageHeight, nullptr, 0);
        if (m_image == nullptr || m_depth == nullptr)
            return false;
        // The image's origin is put at its centre, (320, 240) for 640 x 480.
        m_image->origin_x = kMapImageWidth / 2;
        m_image->origin_y = kMapImageHeight / 2;
        return true;
    }

    ts_actor* World() const { return m_world; }
    ts_actor* Camera() const { return m_camera; }
    ts_pixelmap* Image() const { return m_image; }
    ts_pixelmap* Depth() const { return m_depth; }

private:
    ts_actor* m_track;
    ts_actor* m_parent;
    ts_actor* m_accessories;
    ts_actor* m_world = nullptr;
    ts_actor* m_camera = nullptr;
    ts_pixelmap* m_image = nullptr;
    ts_pixelmap* m_depth = nullptr;
};

} // namespace

// A null track gives the empty box. The walk starts from the identity and from the track's own
// model, so the bounds are in the track actor's own space.
void ComputeMapBounds(ts_bounds3* bounds, ts_actor* track, ts_material* const* ignore,
                      uint32_t count)
{
    *bounds = EmptyBox();
    if (track == nullptr)
        return;
    ts_matrix34 identity;
    TsMatrix34Identity(&identity);
    BoundsWalk walk(ignore, count);
    walk.Walk(track, identity, track->model, bounds);
}

bool ComputeMapView(const ts_bounds3& bounds, float buffer, uint16_t rotation, MapView* view)
{
    if (IsEmpty(bounds))
        return false;
    ts_vector3 min = bounds.min, max = bounds.max, c;
    for (int k = 0; k < 3; ++k) {
        // Each axis is widened by buffer times its size on both sides: x from 0 to 100 with buffer
        // 0.1 becomes -10 to 110, centred on 50.
        const float d = buffer * (max.v[k] - min.v[k]);
        min.v[k] -= d;
        max.v[k] += d;
        c.v[k] = (min.v[k] + max.v[k]) / 2;
    }
    // A quarter turn swaps the half extents of x and z about the centre, so the framed area
    // matches what the turned camera sees. Only x and z are used after this, so y is collapsed to
    // the centre.
    if (rotation == 90 || rotation == 270) {
        const float hx = c.v[2] - min.v[2];
        const float hz = c.v[0] - min.v[0];
        min = ts_vector3{{c.v[0] - hx, c.v[1], c.v[2] - hz}};
        max = ts_vector3{{c.v[0] + hx, c.v[1], c.v[2] + hz}};
    }
    const float sx = max.v[0] - min.v[0];
    const float sz = max.v[2] - min.v[2];
    // The negated form also rejects NaN sizes, and the isfinite tests reject sizes that
    // overflowed, for example from a very large buffer.
    if (!(sx > 0) || !(sz > 0) || !std::isfinite(sx) || !std::isfinite(sz))
        return false;
    // Fits the framed area to the image's 4:3 shape, r = 640 / 480 = 1.333. With sx 200 and sz
    // 100, a = 2 > r, so width is 200 and depth is 150. With sx = sz = 100, a = 1 < r, so width is
    // 133.3 and depth is 100.
    const float a = sx / sz;
    const float r = float(kMapImageWidth) / float(kMapImageHeight);
    if (a > r) {
        view->width = sx;
        view->depth = (a / r) * sz;
    } else if (a < r) {
        view->width = (r / a) * sx;
        view->depth = sz;
    } else {
        view->width = sx;
        view->depth = sz;
    }
    view->centreX = c.v[0];
    view->centreZ = c.v[2];
    return true;
}

// The MapScene destructor restores the track's tree and frees the buffers on every return after
// the scene is made.
MapImageResult GenerateMapImage(const MapImageRequest& request, std::string* text,
                                ts_matrix34* transform)
{
    platform::IProgress& progress = *platform::Ui().progress;
    progress.SetText("Generating map...");
    // Checked before the scene is built, so a skip here leaves the tree untouched.
    if (TsDbRendererQuery() == nullptr) {
        PreprocessLog(kNoRendererForMap);
        return MapImageResult::Skipped;
    }
    MapScene scene(request.track, request.accessories);
    if (!scene.Build()) {
        *text = kNoMemoryForMap;
        return MapImageResult::Failed;
    }

    ts_bounds3 bounds;
    ComputeMapBounds(&bounds, request.track, request.ignore.data(),
                     uint32_t(request.ignore.size()));
    MapView view;
    if (!ComputeMapView(bounds, request.buffer, request.rotation, &view)) {
        PreprocessLog(kTrackHasNoExtent);
        return MapImageResult::Skipped;
    }
    // The rotation in degrees times 182 engine units: 90 degrees gives 16380. The product is
    // formed in 32 bits before the conversion to ts_angle.
    const ts_angle turn = ts_angle(uint32_t(request.rotation) * kMapDegreeUnits);
    // Camera and transform are built from the same view and turn, so the transform that is shown
    // matches the drawn image.
    SetMapCamera(scene.Camera(), view.width, view.depth, view.centreX, view.centreZ, turn);
    ts_matrix34 m;
    BuildMapTransform(&m, view.width, view.depth, view.centreX, view.centreZ, kMapImageWidth,
                      kMapImageHeight, turn);

    // The colour image is cleared to 0 and the depth buffer to kFarthestDepth before the begin,
    // add and end render calls.
    TsPixelmapFill(scene.Image(), 0);
    TsPixelmapFill(scene.Depth(), kFarthestDepth);
    TsZbSceneRenderBegin(scene.World(), scene.Camera(), scene.Image(), scene.Depth());
    // The accessories, hung under the track by Build, are part of the subtree added here.
    TsZbSceneRenderAdd(request.track);
    TsZbSceneRenderEnd();

    progress.SetText("Saving map file...");
    const std::string path = platform::ResolvePath(request.path);
    // The file error is cleared first, so LastFileErrorLine reports only this save. An empty path
    // fails without any save being tried.
    platform::ClearFileError();
    if (request.path.empty() || TsPixelmapSave(path.c_str(), scene.Image()) == 0) {
        PreprocessLog(kErrorWritingImage);
        *text = kErrorWritingImage + platform::LastFileErrorLine();
        return MapImageResult::Failed;
    }
    // The transform is shown, and given back to the caller, only after the image has been written.
    PreprocessNotice(FormatMapTransform(m), kMapTransformCaption, platform::kMbOkInformation);
    if (transform != nullptr)
        *transform = m;
    return MapImageResult::Saved;
}
