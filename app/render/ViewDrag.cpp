/*
 * Carries out the 3D view's mouse work without the window. The depth helpers turn a viewport point
 * into a point in an actor's space at a chosen screen depth. TrackMouse keeps the shared drag
 * state (TheDragState) current. Each step function changes an actor or the selected vertices for
 * one mouse move and returns a DragStep. The step is Applied when it made the change itself, or a
 * Translation or Rotation whose matrix the view records and later carries out through
 * ApplyDragStep. The press helpers compute the grab offsets that the translation and vertex steps
 * keep. MapRoadFacePair remembers the last face pair through its pointer arguments so that
 * repeated clicks step the rotation.
 */
#include "app/render/ViewDrag.h"

#include "app/glue/ActorTransforms.h"
#include "app/glue/InternalObject.h"
#include "app/glue/MeshEditing.h"
#include "app/glue/RoadMapping.h"
#include "app/glue/SelectionSet.h"
#include "app/glue/VectorUtilities.h"
#include "app/render/DragState.h"
#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Internal type bits of markers: held on an axis, and named after their position.
constexpr uint32_t kMarkerOnXAxis = 0x200;
constexpr uint32_t kMarkerOnYAxis = 0x400;
constexpr uint32_t kMarkerOnZAxis = 0x800;
// RenameMarker acts only when this bit and kMarkerNamedByPositionToo are both set.
constexpr uint32_t kMarkerNamedByPosition = 0x20000;
constexpr uint32_t kMarkerNamedByPositionToo = 0x1;
// ApplyActorTransform mode words of the drags.
constexpr uint32_t kScaleMode = kTransformAboutCentre | 0x20 | kTransformPre;
// TrackballStep passes a full matrix whose translation row it has already filled with the drag's
// start position.
constexpr uint32_t kTrackballMode = kTransformSet | kTransformLockRotation;
constexpr uint32_t kRollingBallMode = kTransformLockRotation | kTransformPre;
// A recorded step carried out as the undo stack carries it (compose mode).
constexpr uint32_t kRecordedStepMode = kTransformAboutCentre | kTransformPre;
// Scale factors per move.
constexpr float kShrink = 0.95f;
constexpr float kGrow = 1.05f;
// Passed to TsMatrix34RollingBall together with the pixel deltas of the move.
constexpr int kRollingBallRadius = 50;
// Degrees to engine angle units (truncated after multiplying).
constexpr float kDegreesToAngle = 182.0f;

ts_vector3 Add(const ts_vector3& a, const ts_vector3& b)
{
    return {{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2]}};
}

ts_vector3 Sub(const ts_vector3& a, const ts_vector3& b)
{
    return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]}};
}

// Rejects points with an infinite or NaN component, which the back-projection can produce.
bool IsFinite(const ts_vector3& v)
{
    return std::isfinite(v.v[0]) && std::isfinite(v.v[1]) && std::isfinite(v.v[2]);
}

// A default DragStep (from {}) has kind None, which is how the steps report "nothing changed".
DragStep Recorded(DragStep::Kind kind, const ts_matrix34& change)
{
    DragStep step;
    step.kind = kind;
    step.change = change;
    return step;
}

DragStep Applied()
{
    DragStep step;
    step.kind = DragStep::Kind::Applied;
    return step;
}

} // namespace

// [SECTION] Points

ts_matrix34 PlacementOf(const ts_actor* actor)
{
    ts_matrix34 m;
    // Whatever kind of transform the actor holds, it is read here as a 3×4 matrix.
    TsTransformToMatrix34(&m, &actor->t);
    return m;
}

ts_vector3 PositionOf(const ts_actor* actor)
{
    const ts_matrix34 m = PlacementOf(actor);
    // Row 3 of the matrix is its translation.
    return {{m.m[3][0], m.m[3][1], m.m[3][2]}};
}

ts_transform MatrixTransformOf(const ts_matrix34& m)
{
    ts_transform t = {};
    t.type = TS_TRANSFORM_MATRIX34;
    t.t.mat = m;
    return t;
}

bool MouseAtDepth(ts_actor* actor, ts_actor* camera, const ts_pixelmap* buffer, int32_t vx,
                  int32_t vy, const ts_vector3& reference, ts_vector3* out)
{
    if (actor == nullptr || camera == nullptr || buffer == nullptr)
        return false;
    // The buffer's origin is used as the viewport centre and also as its half-size when
    // normalising, so a zero or negative value is refused rather than divided by.
    const float ox = buffer->origin_x, oy = buffer->origin_y;
    if (ox <= 0 || oy <= 0)
        return false;
    ts_matrix4 toScreen, fromScreen;
    if (TsActorToScreenMatrix4(&toScreen, actor, camera) == 0)
        return false;
    if (TsMatrix4Inverse(&fromScreen, &toScreen) == 0)
        return false;
    ts_vector4 s;
    // Projecting the reference gives the depth (z) and w that the mouse point must share.
    TsMatrix4ApplyP(&s, &reference, &toScreen);
    // With origin (320, 240), vx = 480 gives nx = 0.5 and vy = 120 gives ny = (120 − 240) / −240 =
    // 0.5. The y axis is flipped because pixel rows grow downward.
    const float nx = (float(vx) - ox) / ox;
    const float ny = (float(vy) - oy) / -oy;
    // Multiplying by the reference's w undoes the perspective divide, so the point lands at the
    // reference's depth.
    const ts_vector4 screen = {{nx * s.v[3], ny * s.v[3], s.v[2], s.v[3]}};
    ts_vector4 q;
    TsMatrix4Apply(&q, &screen, &fromScreen);
    *out = {{q.v[0], q.v[1], q.v[2]}};
    return IsFinite(*out);
}

bool MouseAtActorOrigin(ts_actor* actor, ts_actor* camera, const ts_pixelmap* buffer, int32_t vx,
                        int32_t vy, ts_vector3* out)
{
    ts_vector3 local;
    if (!MouseAtDepth(actor, camera, buffer, vx, vy, ts_vector3{{0, 0, 0}}, &local))
        return false;
    const ts_matrix34 m = PlacementOf(actor);
    // The result is in actor-local space; the placement carries it into the parent's space.
    TsMatrix34ApplyP(out, &local, &m);
    return true;
}

void TrackMouse(RenderEngine& engine, ts_actor* world, ts_actor* camera, uint32_t kind,
                ts_pixelmap* buffer, int32_t x, int32_t y)
{
    DragState& drag = TheDragState();
    // The previous point must be copied from the last one before the last one is overwritten.
    // Otherwise the delta would always be zero.
    drag.previousX = drag.lastX;
    drag.previousY = drag.lastY;
    // For example, last (100, 50) and now (104, 47) give a delta of (4, −3).
    drag.deltaX = x - drag.previousX;
    drag.deltaY = y - drag.previousY;
    drag.lastX = x;
    drag.lastY = y;

    drag.hitViewport = engine.HitTestViewport(x, y);
    // Clearing the label bit makes a hit on a viewport's label count as that viewport. A result of
    // 0 means no viewport is under the point.
    const uint32_t bit = drag.hitViewport & ~kViewportOnLabel;
    if (bit != 0 && bit != engine.GetActiveViewport()) {
        engine.SetActiveViewport(bit);
        // The point is read in the viewport it is in, through that viewport's camera.
        camera = engine.GetViewportCamera(bit, &kind);
        buffer = engine.GetViewportBuffer(bit);
    }

    int32_t vx = x, vy = y;
    // Converts the window point into viewport pixels in place.
    engine.ToViewportPoint(&vx, &vy);
    drag.viewportX = vx;
    drag.viewportY = vy;

    // The mouse in the world: the viewport point on the screen plane, carried back into the
    // world actor's space and through its placement.
    if (world == nullptr || camera == nullptr || buffer == nullptr || buffer->origin_x <= 0 ||
        buffer->origin_y <= 0)
        return;
    ts_matrix4 toScreen, fromScreen;
    if (TsActorToScreenMatrix4(&toScreen, world, camera) == 0 ||
        TsMatrix4Inverse(&fromScreen, &toScreen) == 0)
        return;
    const ts_vector3 origin = {{0, 0, 0}};
    ts_vector4 s;
    // Only the w of the world actor's origin is taken. It scales x and y so they share the
    // origin's depth.
    TsMatrix4ApplyP(&s, &origin, &toScreen);
    const float ox = buffer->origin_x, oy = buffer->origin_y;
    const float nx = (float(vx) - ox) / ox, ny = (float(vy) - oy) / -oy;
    const ts_vector4 screen = {{nx * s.v[3], ny * s.v[3], 0, 1}};
    ts_vector4 q;
    TsMatrix4Apply(&q, &screen, &fromScreen);
    const ts_vector3 local = {{q.v[0], q.v[1], q.v[2]}};
    const ts_matrix34 m = PlacementOf(world);
    TsMatrix34ApplyP(&drag.mouseWorld, &local, &m);

    const auto* data = static_cast<const ts_camera*>(camera->type_data);
    if (data == nullptr)
        return;
    // A perspective view clears the position entirely. A plain parallel view zeroes only the axis
    // it looks along: a top or bottom view yields points on y = 0. Other camera types keep all
    // three components.
    if (data->type == TS_CAMERA_PERSPECTIVE) {
        drag.mouseWorld = {{0, 0, 0}};
    } else if (data->type == TS_CAMERA_PARALLEL_PLAIN) {
        switch (kind) {
        case kViewRight:
        case kViewLeft:
            drag.mouseWorld.v[0] = 0;
            break;
        case kViewTop:
        case kViewBottom:
            drag.mouseWorld.v[1] = 0;
            break;
        case kViewFront:
        case kViewBack:
            drag.mouseWorld.v[2] = 0;
            break;
        default:
            break;
        }
    }
}

void ArcballMouseAt(const RenderEngine& engine, ArcballState& arcball, int32_t x, int32_t y)
{
    int32_t vx = x, vy = y;
    engine.ToViewportPoint(&vx, &vy);
    // Unlike TrackMouse, this never switches viewports. It always uses the active viewport's
    // buffer.
    arcball.Mouse(vx, vy, engine.GetViewportBuffer(engine.GetActiveViewport()));
}

// [SECTION] Press

ts_vector3 ActorGrabOffset(ts_actor* actor, ts_actor* camera, const ts_pixelmap* buffer, int32_t vx,
                           int32_t vy)
{
    ts_vector3 mouse;
    if (MouseAtActorOrigin(actor, camera, buffer, vx, vy, &mouse))
        return Sub(PositionOf(actor), mouse);
    return {{0, 0, 0}};
}

void GrabSelectedVertices(const SelectionSet* set, ts_actor* camera, const ts_pixelmap* buffer,
                          int32_t vx, int32_t vy, ts_vector3* grabOffset)
{
    // Only the first index is checked against the vertex count, because only the first vertex is
    // read here.
    if (set == nullptr || set->count == 0 || set->model == nullptr || set->actor == nullptr ||
        set->indices[0] >= set->model->nvertices || set->model->vertices == nullptr)
        return;
    const ts_vector3& first = set->model->vertices[set->indices[0]].p;
    ts_vector3 mouse;
    // MouseAtDepth works in set->actor's local space, so the offset is in model space and is not
    // carried through the placement.
    if (MouseAtDepth(set->actor, camera, buffer, vx, vy, first, &mouse))
        *grabOffset = Sub(first, mouse);
}

// [SECTION] Steps

void RenameMarker(ts_actor* actor)
{
    const uint32_t code = GetInternalTypeCode(actor);
    // Both naming bits must be set; any other marker or actor keeps its identifier.
    if ((code & kMarkerNamedByPosition) == 0 || (code & kMarkerNamedByPositionToo) == 0)
        return;
    const ts_vector3 position = PositionOf(actor);
    char name[128];
    // This gives, for example, "X 1.000, Y 0.000, Z -2.500". snprintf truncates anything beyond
    // 127 characters.
    std::snprintf(name, sizeof name, "X %.3f, Y %.3f, Z %.3f", double(position.v[0]),
                  double(position.v[1]), double(position.v[2]));
    std::string identifier;
    MakeInternalIdentifier(identifier, code, int32_t(GetInternalSubIndex(actor)), name);
    if (actor->identifier != nullptr)
        TsResFree(actor->identifier);
    actor->identifier = TsResStrDup(actor, identifier.c_str());
}

DragStep TranslateStep(ts_actor* actor, ts_actor* camera, const ts_pixelmap* buffer, int32_t vx,
                       int32_t vy, uint32_t state, ts_vector3* grabOffset)
{
    ts_vector3 v;
    if (!MouseAtActorOrigin(actor, camera, buffer, vx, vy, &v))
        return {};
    const ts_matrix34 placement = PlacementOf(actor);
    const ts_vector3 position = {{placement.m[3][0], placement.m[3][1], placement.m[3][2]}};
    // g is an alias of the caller's offset, so the axis cuts below persist into every later step
    // of the drag.
    ts_vector3& g = *grabOffset;

    if (IsInternalActor(actor)) {
        const uint32_t code = GetInternalTypeCode(actor);
        // A marker on the X axis loses y and z from both the mouse and the offset, so only x
        // follows the mouse. If several axis bits are set, more is cleared: X together with Y
        // clears all three components.
        if ((code & kMarkerOnXAxis) != 0)
            v.v[1] = v.v[2] = g.v[1] = g.v[2] = 0;
        if ((code & kMarkerOnYAxis) != 0)
            v.v[0] = v.v[2] = g.v[0] = g.v[2] = 0;
        if ((code & kMarkerOnZAxis) != 0)
            v.v[0] = v.v[1] = g.v[0] = g.v[1] = 0;
        // The name is made from the position the marker has before this step is applied.
        RenameMarker(actor);
    }

    // Axis locks: the first row that matches holds the other components where they are.
    const bool x = (state & kStateAxisX) != 0, y = (state & kStateAxisY) != 0,
               z = (state & kStateAxisZ) != 0;
    // hold(k) makes v + g equal the position on axis k, so the move on that axis is 0. For
    // example, position.y = 3 and g.y = 0.5 give v.y = 2.5, and the move is 2.5 + 0.5 − 3 = 0.
    auto hold = [&](int k) { v.v[k] = position.v[k] - g.v[k]; };
    // Two locked axes allow movement in their plane, and one locked axis allows movement along it.
    // Pairs are tested first, so with all three locked only z is held.
    if (x && y) {
        hold(2);
    } else if (x && z) {
        hold(1);
    } else if (y && z) {
        hold(0);
    } else if (x) {
        hold(1);
        hold(2);
    } else if (y) {
        hold(0);
        hold(2);
    } else if (z) {
        hold(0);
        hold(1);
    }

    // The step composes before the placement, in the actor's own axes: the move in the parent's
    // axes is carried back through the placement's linear part so the actor lands where the
    // mouse is also when it is turned or scaled.
    ts_vector3 move = Sub(Add(v, g), position);
    ts_matrix34 linear = placement, inverse;
    // Clearing the translation row leaves only the linear part to invert. If that part is
    // singular, the move stays in the parent's axes.
    linear.m[3][0] = linear.m[3][1] = linear.m[3][2] = 0;
    if (TsMatrix34Inverse(&inverse, &linear) != 0) {
        ts_vector3 local;
        // For an actor scaled by 2, a parent-space move of (4, 0, 0) becomes (2, 0, 0) locally.
        // Composed before the placement, it moves the actor by 4 again.
        TsMatrix34ApplyV(&local, &move, &inverse);
        move = local;
    }
    ts_matrix34 step;
    TsMatrix34Identity(&step);
    step.m[3][0] = move.v[0];
    step.m[3][1] = move.v[1];
    step.m[3][2] = move.v[2];
    return Recorded(DragStep::Kind::Translation, step);
}

DragStep ScaleStep(ts_actor* actor, int32_t dx, int32_t dy, uint32_t state)
{
    if (IsInternalActor(actor))
        RenameMarker(actor);
    // (3, −2) grows the actor, (3, 1) and (−1, 0) shrink it, and a move of (0, 0) grows it.
    const float f = dx < 0 || dy > 0 ? kShrink : kGrow;
    const bool x = (state & kStateAxisX) != 0, y = (state & kStateAxisY) != 0,
               z = (state & kStateAxisZ) != 0;
    // The locked axes take the factor and the others stay at 1. With no lock, all three axes
    // scale.
    float sx = f, sy = f, sz = f;
    if (x && y)
        sz = 1;
    else if (x && z)
        sy = 1;
    else if (y && z)
        sx = 1;
    else if (x)
        sy = sz = 1;
    else if (y)
        sx = sz = 1;
    else if (z)
        sx = sy = 1;
    ts_matrix34 scale;
    TsMatrix34Scale(&scale, sx, sy, sz);
    const ts_transform t = MatrixTransformOf(scale);
    // Applied directly; no matrix goes back for the undo stack.
    ApplyActorTransform(actor, kScaleMode, &t);
    return Applied();
}

DragStep TrackballStep(ts_actor* actor, ArcballState& arcball, const ts_vector3& position)
{
    // Refreshes resultMatrix from the ball's latest mouse point.
    arcball.Update(nullptr);
    // The actor turns where it stands.
    ts_matrix34 result = arcball.resultMatrix;
    // The translation row is replaced by the drag's start position, so the actor stays there while
    // it turns.
    for (int k = 0; k < 3; k++)
        result.m[3][k] = position.v[k];
    const ts_transform t = MatrixTransformOf(result);
    ApplyActorTransform(actor, kTrackballMode, &t);
    return Applied();
}

DragStep ParallelTurnStep(ts_actor* actor, ts_actor* camera, const ts_pixelmap* buffer, int32_t vx,
                          int32_t vy, const ts_vector3& grabPoint, const ts_matrix34& startMatrix)
{
    ts_vector3 mouse;
    if (!MouseAtActorOrigin(actor, camera, buffer, vx, vy, &mouse))
        return {};
    const ts_vector3 position = PositionOf(actor);
    const ts_vector3 from = Sub(grabPoint, position);
    const ts_vector3 to = Sub(mouse, position);
    const float degrees = AngleBetweenVectors(&from, &to);
    // The actor is reset to its placement at the press, so the returned rotation is the whole
    // angle since the press, not an increment. The reset stays in effect until the caller applies
    // the step.
    actor->t = MatrixTransformOf(startMatrix);
    ts_matrix34 turn;
    const ts_vector3 axis = {{0, 1, 0}};
    // The value is truncated after multiplying. For example, 45 degrees becomes 8190 units and 0.5
    // degrees becomes 91.
    TsMatrix34Rotate(&turn, ts_angle(int32_t(degrees * kDegreesToAngle)), &axis);
    return Recorded(DragStep::Kind::Rotation, turn);
}

DragStep RollingBallStep(ts_actor* actor, int32_t dx, int32_t dy, uint32_t state)
{
    ts_matrix34 r;
    // dy is negated because pixel rows grow downward.
    TsMatrix34RollingBall(&r, dx, -dy, kRollingBallRadius);
    const bool x = (state & kStateAxisX) != 0, y = (state & kStateAxisY) != 0,
               z = (state & kStateAxisZ) != 0;
    // Two or more locks give None, although r has already been computed.
    if ((x && y) || (x && z) || (y && z))
        return {};
    // With one lock, r is split into static XYZ Euler angles and then becomes the turn about that
    // axis by that one angle.
    if (x || y || z) {
        ts_euler euler = {};
        euler.order = TS_EULER_XYZ_S;
        TsMatrix34ToEuler(&euler, &r);
        if (x)
            TsMatrix34RotateX(&r, euler.a);
        else if (y)
            TsMatrix34RotateY(&r, euler.b);
        else
            TsMatrix34RotateZ(&r, euler.c);
    }
    // An actor with a model gets a recorded rotation. Any other actor is turned at once with
    // kRollingBallMode.
    if (actor->model != nullptr)
        return Recorded(DragStep::Kind::Rotation, r);
    const ts_transform t = MatrixTransformOf(r);
    ApplyActorTransform(actor, kRollingBallMode, &t);
    return Applied();
}

DragStep MoveSelectedVertices(const SelectionSet* set, ts_actor* camera, const ts_pixelmap* buffer,
                              int32_t vx, int32_t vy, const ts_vector3& grabOffset)
{
    if (set == nullptr || set->count == 0 || set->actor == nullptr || set->model == nullptr)
        return {};
    ts_model* model = set->model;
    if (set->indices[0] >= model->nvertices || model->vertices == nullptr)
        return {};
    const ts_vector3 first = model->vertices[set->indices[0]].p;
    ts_vector3 target;
    if (!MouseAtDepth(set->actor, camera, buffer, vx, vy, first, &target))
        return {};
    // d = target + offset − first vertex. Every selected vertex gets the same d, so the selection
    // keeps its shape.
    const ts_vector3 d = Sub(Add(target, grabOffset), first);
    for (uint32_t i = 0; i < set->count; i++)
        if (set->indices[i] < model->nvertices) {
            ts_vector3& p = model->vertices[set->indices[i]].p;
            p = Add(p, d);
        }
    TsModelUpdate(model, TS_MODU_VERTICES);
    return Applied();
}

void ApplyDragStep(ts_actor* actor, const DragStep& step)
{
    uint32_t operation = 0;
    // None and Applied steps return without touching the actor. The kind selects the lock bit that
    // is added to kRecordedStepMode.
    if (step.kind == DragStep::Kind::Translation)
        operation = kTransformLockTranslation;
    else if (step.kind == DragStep::Kind::Rotation)
        operation = kTransformLockRotation;
    else
        return;
    const ts_transform t = MatrixTransformOf(step.change);
    ApplyActorTransform(actor, kRecordedStepMode | operation, &t);
}

// [SECTION] Whole-scene drags

bool HoldCarriedActor(ts_actor* actor, ts_actor* root, CarriedActor* carried)
{
    if (actor == nullptr || root == nullptr || actor == root)
        return false;
    // Walks up the ancestors. The root itself and actors outside its subtree are refused.
    const ts_actor* above = actor->parent;
    while (above != nullptr && above != root)
        above = above->parent;
    if (above == nullptr)
        return false;
    CarriedActor held;
    held.actor = actor;
    held.start = PlacementOf(actor);
    TsActorToActorMatrix34(&held.parentToRoot, actor->parent, root);
    // *carried is written only after the inverse succeeds.
    if (TsMatrix34Inverse(&held.rootToParent, &held.parentToRoot) == 0)
        return false;
    *carried = held;
    return true;
}

bool RootMotion(const ts_matrix34& start, const ts_matrix34& now, ts_matrix34* motion)
{
    ts_matrix34 inverse;
    if (TsMatrix34Inverse(&inverse, &start) == 0)
        return false;
    // With translations only: a start of (0, 0, 10) and a now of (0, 0, 12) give a motion of (0,
    // 0, 2).
    TsMatrix34Mul(motion, &now, &inverse);
    return true;
}

ts_matrix34 CarriedPlacement(const CarriedActor& carried, const ts_matrix34& motion)
{
    // Into the root's space, moved there, and back into the parent's.
    ts_matrix34 inRoot, moved, placement;
    // With an identity motion, the result is start × parentToRoot × rootToParent = start, so the
    // actor stays put.
    TsMatrix34Mul(&inRoot, &carried.start, &carried.parentToRoot);
    TsMatrix34Mul(&moved, &inRoot, &motion);
    TsMatrix34Mul(&placement, &moved, &carried.rootToParent);
    return placement;
}

// [SECTION] Road-map pen

bool MapRoadFacePair(ts_actor* actor, ts_model* model, uint16_t face, uint16_t adjacent,
                     ts_material* material, const ts_model** lastModel, uint16_t* lastFaceA,
                     uint16_t* lastFaceB, uint8_t* rotation)
{
    const uint16_t faces[2] = {face, adjacent};
    // Room for exactly the two faces added below.
    SelectionSet* set = AllocSelectionSet(kSelectFaces, 2);
    if (set == nullptr)
        return false;
    for (uint16_t f : faces) {
        SelectionItem item = {};
        item.index = f;
        item.model = model;
        item.actor = actor;
        AddToSelectionSet(set, &item);
    }
    UnweldSelectedFaces(model, 2, faces);
    // The same two faces of the same model turn a quarter further.
    if (model == *lastModel && ((faces[0] == *lastFaceA && faces[1] == *lastFaceB) ||
                                (faces[0] == *lastFaceB && faces[1] == *lastFaceA)))
        *rotation = uint8_t((*rotation + 1) % 4);
    *lastFaceA = faces[0];
    *lastFaceB = faces[1];
    *lastModel = model;
    MapRoadSegment(set, kRoadMapQuad, 0, 0, ts_scalar(*rotation), 0);
    for (uint16_t f : faces)
        if (f < model->nfaces)
            model->faces[f].material = material;
    TsModelUpdate(model, TS_MODU_VERTICES | TS_MODU_FACES);
    // The set exists only for this call; the faces keep their mapping after it is freed.
    FreeSelectionSet(set);
    return true;
}
