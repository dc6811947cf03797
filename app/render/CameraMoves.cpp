/*
 * Does the 3D view's camera work without a window: aiming cameras at an actor, folding keypad keys
 * onto navigation keys, applying one camera-key press, and stepping the action factor.
 * AimCamerasAt builds a cube around the actor's box. It places each camera on a side of the cube
 * in the actor's space, then carries the position and view direction into the camera parent's
 * space and stores a look-up placement as a matrix. MoveCamera edits the camera's matrix through
 * CameraMatrix, or the width and height of a parallel camera, by amounts scaled by the factor that
 * NextActionFactor steps.
 */
#include "app/render/CameraMoves.h"

#include "app/render/RenderConstants.h"
#include "app/render/RenderEngine.h"
#include "app/render/ViewInput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The smallest length a direction is normalised at; shorter ones become +X.
constexpr float kMinimumDirection = 2.3841858e-7f;
// The side of the cube the cameras aim at when the selection has no extent.
constexpr float kMinimumAimSide = 1.0f;

// The action factor's steps and the rules that cycle them.
constexpr float kFactorSmallest = 0.01f;
constexpr float kFactorSmall = 0.1f;
constexpr float kFactorBelowHalf = 0.4f;
constexpr float kFactorHalf = 0.5f;
constexpr float kFactorOne = 1.0f;
constexpr float kFactorFive = 5.0f;
constexpr float kFactorTen = 10.0f;

// Camera keys: the smallest turn in degrees, degrees to engine angle units, and the zoom of a
// parallel camera per press.
constexpr float kMinimumTurnDegrees = 2.0f;
// Two degrees give 2 × 182 = 364 angle units.
constexpr float kDegreesToAngle = 182.0f;
constexpr float kZoomIn = 0.9f;
constexpr float kZoomOut = 1.1f;

ts_vector3 Sub(const ts_vector3& a, const ts_vector3& b)
{
    return {{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]}};
}

ts_vector3 Cross(const ts_vector3& a, const ts_vector3& b)
{
    return {{a.v[1] * b.v[2] - a.v[2] * b.v[1], a.v[2] * b.v[0] - a.v[0] * b.v[2],
             a.v[0] * b.v[1] - a.v[1] * b.v[0]}};
}

// v normalised, or +X when it is too short (or not finite).
ts_vector3 NormaliseOrX(const ts_vector3& v)
{
    const float length = std::sqrt(v.v[0] * v.v[0] + v.v[1] * v.v[1] + v.v[2] * v.v[2]);
    // Written as !(length > minimum) so that a NaN length also falls through. The zero vector
    // gives +X.
    if (!(length > kMinimumDirection) || !std::isfinite(length))
        return {{1, 0, 0}};
    return {{v.v[0] / length, v.v[1] / length, v.v[2] / length}};
}

// The camera's placement as a matrix, keeping where it is when it was held in another form.
ts_matrix34& CameraMatrix(ts_actor* camera)
{
    // Converts once, from the current placement, so later presses edit the same matrix in place.
    if (camera->t.type != TS_TRANSFORM_MATRIX34) {
        ts_matrix34 m;
        TsTransformToMatrix34(&m, &camera->t);
        camera->t.type = TS_TRANSFORM_MATRIX34;
        camera->t.t.mat = m;
    }
    return camera->t.t.mat;
}

bool Named(const ts_actor* camera, const char* name)
{
    // A camera with no identifier matches no name.
    return camera->identifier != nullptr && std::strcmp(camera->identifier, name) == 0;
}

} // namespace

// [SECTION] Aiming

void AimCamerasAt(RenderEngine& engine, ts_actor* actor)
{
    ts_actor* world = engine.GetWorld();
    if (world == nullptr || actor == nullptr)
        return;

    // The cube around the actor's box, in the actor's own space.
    ts_bounds3 box;
    TsActorToBounds(&box, actor);
    // min above max on any axis counts as empty; the box becomes a point at the origin, whose side
    // of 0 is then raised to 1.
    const bool empty =
        box.min.v[0] > box.max.v[0] || box.min.v[1] > box.max.v[1] || box.min.v[2] > box.max.v[2];
    if (empty)
        box = ts_bounds3{{{0, 0, 0}}, {{0, 0, 0}}};
    // side is the largest extent. A box of 2 × 4 × 1 gives side 4 and h 2, a cube of side 4 around
    // the box's centre.
    float side = 0;
    for (int k = 0; k < 3; k++)
        side = std::max(side, box.max.v[k] - box.min.v[k]);
    // A box of no extent would give the parallel cameras no size.
    if (!(side > 0) || !std::isfinite(side))
        side = kMinimumAimSide;
    const float h = side / 2;
    ts_vector3 c, min, max;
    for (int k = 0; k < 3; k++) {
        c.v[k] = (box.min.v[k] + box.max.v[k]) / 2;
        min.v[k] = c.v[k] - h;
        max.v[k] = c.v[k] + h;
    }

    ts_matrix34 toWorld;
    TsActorToActorMatrix34(&toWorld, actor, world);

    static const uint32_t kKinds[7] = {kViewTop,  kViewRight,  kViewFront, kViewBack,
                                       kViewLeft, kViewBottom, kView3D};
    for (uint32_t kind : kKinds) {
        ts_actor* camera = engine.GetCameraOfKind(kind);
        // Missing cameras and cameras without camera data are skipped.
        if (camera == nullptr || camera->type_data == nullptr)
            continue;
        auto* data = static_cast<ts_camera*>(camera->type_data);
        ts_vector3 p, u0;
        const bool parallel =
            data->type == TS_CAMERA_PARALLEL || data->type == TS_CAMERA_PARALLEL_PLAIN;
        if (data->type == TS_CAMERA_PERSPECTIVE) {
            // Sits out along the diagonal by the side on each axis: with side 4, that is c + (4,
            // 4, 4).
            p = {{c.v[0] + 2 * h, c.v[1] + 2 * h, c.v[2] + 2 * h}};
            u0 = {{0, -1, 0}};
        } else if (parallel) {
            // Each parallel camera sits at the centre of the cube face on its own side. A parallel
            // camera of any other kind sits at the max corner.
            switch (kind) {
            case kViewRight:
                p = {{max.v[0], c.v[1], c.v[2]}};
                u0 = {{0, -1, 0}};
                break;
            case kViewTop:
                p = {{c.v[0], max.v[1], c.v[2]}};
                u0 = {{0, 0, 1}};
                break;
            case kViewFront:
                p = {{c.v[0], c.v[1], max.v[2]}};
                u0 = {{0, -1, 0}};
                break;
            case kViewLeft:
                p = {{min.v[0], c.v[1], c.v[2]}};
                u0 = {{0, -1, 0}};
                break;
            case kViewBottom:
                p = {{c.v[0], min.v[1], c.v[2]}};
                u0 = {{0, 0, 1}};
                break;
            case kViewBack:
                p = {{c.v[0], c.v[1], min.v[2]}};
                u0 = {{0, -1, 0}};
                break;
            default:
                p = max;
                u0 = {{0, -1, 0}};
                break;
            }
        } else {
            // Camera types that are neither perspective nor parallel keep their placement.
            continue;
        }

        ts_matrix34 toParent;
        // camera->t is relative to the camera's parent, so world positions are carried on into the
        // parent's space.
        TsActorToActorMatrix34(&toParent, world, camera->parent);
        ts_vector3 a, b;
        // The direction is carried as a vector (ApplyV, which leaves out translation), and the
        // position as a point (ApplyP).
        const ts_vector3 direction = Sub(c, p);
        TsMatrix34ApplyV(&a, &direction, &toWorld);
        TsMatrix34ApplyV(&b, &a, &toParent);
        const ts_vector3 look = NormaliseOrX(b);
        // (u0 × look) × look is perpendicular to look. When u0 lies along look the cross product
        // is zero, and up becomes +X.
        const ts_vector3 up = NormaliseOrX(Cross(Cross(u0, look), look));
        ts_vector3 position;
        TsMatrix34ApplyP(&a, &p, &toWorld);
        TsMatrix34ApplyP(&position, &a, &toParent);

        ts_transform lookUp = {};
        lookUp.type = TS_TRANSFORM_LOOK_UP;
        lookUp.t.look_up.look = look;
        lookUp.t.look_up.up = up;
        lookUp.t.look_up.t = position;
        ts_transform matrix = {};
        matrix.type = TS_TRANSFORM_MATRIX34;
        // The look-up placement is written into the matrix form set in matrix.type, so each aimed
        // camera holds a matrix.
        TsTransformToTransform(&matrix, &lookUp);
        camera->t = matrix;

        if (parallel) {
            // The same side is used for both, and FitCameraExtents then widens it to the
            // viewport's shape.
            data->width = side;
            data->height = side;
            engine.FitCameraExtents(camera);
        }
    }
}

// [SECTION] Keys

int NavigationKey(int key)
{
    switch (key) {
    // Keypad digits laid out like the navigation block: 4 left, 6 right, 8 up, 2 down, 7 Home, 9
    // Page Up, 1 End, 3 Page Down.
    case kVkNumpad0 + 4:
        return kVkLeft;
    case kVkNumpad0 + 6:
        return kVkRight;
    case kVkNumpad0 + 8:
        return kVkUp;
    case kVkNumpad0 + 2:
        return kVkDown;
    case kVkNumpad0 + 7:
        return kVkHome;
    case kVkNumpad0 + 9:
        return kVkPageUp;
    case kVkNumpad0 + 1:
        return kVkEnd;
    case kVkNumpad0 + 3:
        return kVkPageDown;
    default:
        return key;
    }
}

bool IsNavigationKey(int key)
{
    // Folding first lets keypad twins count as navigation keys.
    switch (NavigationKey(key)) {
    case kVkLeft:
    case kVkRight:
    case kVkUp:
    case kVkDown:
    case kVkHome:
    case kVkPageUp:
    case kVkEnd:
    case kVkPageDown:
        return true;
    default:
        return false;
    }
}

void MoveCamera(ts_actor* camera, uint32_t kind, int key, float factor)
{
    auto* data = camera != nullptr ? static_cast<ts_camera*>(camera->type_data) : nullptr;
    if (data == nullptr)
        return;
    const float a = factor;
    // Factor 1 gives 0.67 degrees, which is raised to 2. Factor 10 gives 6.67 degrees, which is
    // 1213 angle units.
    const float degrees = std::max(kMinimumTurnDegrees, 2.0f * a / 3.0f);
    const ts_angle t = ts_angle(int32_t(degrees * kDegreesToAngle));
    const ts_angle minusT = ts_angle(-int32_t(degrees * kDegreesToAngle));
    const bool perspective = data->type == TS_CAMERA_PERSPECTIVE;
    // Only the plain parallel type counts here. A and Z zoom every camera that is not perspective,
    // but the arrows, End and Page Down reach only the plain type.
    const bool parallel = data->type == TS_CAMERA_PARALLEL_PLAIN;

    if (key == kVkA || key == kVkZ) {
        if (perspective) {
            // A translates by -a along the camera's z and Z by +a. On other cameras A scales width
            // and height by 0.9 (10 becomes 9) and Z by 1.1.
            TsMatrix34PreTranslate(&CameraMatrix(camera), 0, 0, key == kVkA ? -a : a);
        } else {
            const float zoom = key == kVkA ? kZoomIn : kZoomOut;
            data->width *= zoom;
            data->height *= zoom;
        }
        return;
    }

    if (perspective) {
        ts_matrix34& m = CameraMatrix(camera);
        switch (key) {
        case kVkLeft:
            // Left and Right turn about Y, Up and Down about X, and Home and Page Up about Z, each
            // by one step of ±t.
            TsMatrix34PreRotateY(&m, t);
            break;
        case kVkRight:
            TsMatrix34PreRotateY(&m, minusT);
            break;
        case kVkUp:
            TsMatrix34PreRotateX(&m, minusT);
            break;
        case kVkDown:
            TsMatrix34PreRotateX(&m, t);
            break;
        case kVkHome:
            TsMatrix34PreRotateZ(&m, t);
            break;
        case kVkPageUp:
            TsMatrix34PreRotateZ(&m, minusT);
            break;
        case kVkEnd:
            // End and Page Down slide by twice the factor along x.
            TsMatrix34PreTranslate(&m, -2 * a, 0, 0);
            break;
        case kVkPageDown:
            TsMatrix34PreTranslate(&m, 2 * a, 0, 0);
            break;
        default:
            break;
        }
        return;
    }
    if (!parallel)
        return;

    // On a plain parallel camera, End and Page Down shift it in its parent's axes by a, with
    // opposite signs. Only cameras whose identifier is one of these three names move; others
    // ignore the keys.
    if (key == kVkEnd || key == kVkPageDown) {
        const float s = key == kVkEnd ? 1.0f : -1.0f;
        if (Named(camera, "Top View") || Named(camera, "Front View"))
            TsMatrix34PostTranslate(&CameraMatrix(camera), -s * a, 0, 0);
        else if (Named(camera, "Side View"))
            TsMatrix34PostTranslate(&CameraMatrix(camera), 0, 0, s * a);
        return;
    }
    // Arrows move the parallel camera across its view, in its parent's axes.
    struct Move
    {
        float x, y, z;
    };
    Move left = {}, up = {};
    bool known = true;
    // Per view kind, the parent-space steps for Left and Up; Right and Down use their negations.
    // Other kinds, such as the 3D view, do not move.
    switch (kind) {
    case kViewRight:
        left = {0, 0, a};
        up = {0, a, 0};
        break;
    case kViewTop:
        left = {-a, 0, 0};
        up = {0, 0, -a};
        break;
    case kViewFront:
        left = {-a, 0, 0};
        up = {0, a, 0};
        break;
    case kViewLeft:
        left = {0, 0, -a};
        up = {0, a, 0};
        break;
    case kViewBottom:
        left = {a, 0, 0};
        up = {0, 0, -a};
        break;
    case kViewBack:
        left = {a, 0, 0};
        up = {0, a, 0};
        break;
    default:
        known = false;
        break;
    }
    if (!known)
        return;
    Move move;
    switch (key) {
    case kVkLeft:
        move = left;
        break;
    case kVkRight:
        move = {-left.x, -left.y, -left.z};
        break;
    case kVkUp:
        move = up;
        break;
    case kVkDown:
        move = {-up.x, -up.y, -up.z};
        break;
    // Home and Page Up do nothing on a parallel camera.
    default:
        return;
    }
    TsMatrix34PostTranslate(&CameraMatrix(camera), move.x, move.y, move.z);
}

float NextActionFactor(int key, float a)
{
    // Upward: below 0.1 goes to 0.1, below 0.4 to 0.5, then 0.5 to 1, 1 to 5 and 5 to 10. The
    // tests are exact, so a factor such as 2, or 10 going up, returns 0.
    if (key == kVkMultiply) {
        if (a < kFactorSmall)
            return kFactorSmall;
        if (a < kFactorBelowHalf)
            return kFactorHalf;
        if (a == kFactorHalf)
            return kFactorOne;
        if (a == kFactorOne)
            return kFactorFive;
        if (a == kFactorFive)
            return kFactorTen;
    } else if (key == kVkDivide) {
        // Downward: below 0.4 goes to 0.01, and 0.5 to 0.1, 1 to 0.5, 5 to 1 and 10 to 5. A factor
        // between 0.4 and 0.5 returns 0.
        if (a < kFactorBelowHalf)
            return kFactorSmallest;
        if (a == kFactorHalf)
            return kFactorSmall;
        if (a == kFactorOne)
            return kFactorHalf;
        if (a == kFactorFive)
            return kFactorOne;
        if (a == kFactorTen)
            return kFactorFive;
    }
    return 0;
}
