// ArcballState: the virtual trackball that turns a dragged actor in a perspective viewport (after
// Shoemake). The view keeps one and feeds it viewport points; the ball gives the rotation as a
// matrix composed with the actor's placement when the drag began. Quaternions and points are four
// floats x, y, z, w.
#pragma once

#include "tessera.h"

#include <cstdint>

// The ball's radius after Init, in viewport halves.
inline constexpr float kArcballRadius = 0.65f;

struct ArcballState
{
    ts_vector3 mouse = {};
    ts_quat centre = {0, 0, 0, 1};
    float radius = kArcballRadius;
    ts_quat downPoint = {0, 0, 0, 1};
    ts_quat currentPoint = {0, 0, 0, 1};
    ts_quat downRotation = {0, 0, 0, 1};
    ts_quat dragRotation = {0, 0, 0, 1};
    ts_quat currentRotation = {0, 0, 0, 1};
    ts_matrix34 baseMatrix = {};
    ts_matrix34 resultMatrix = {};
    ts_quat from = {};
    ts_quat to = {};
    int32_t dragStarting = 0;

    // Centre, points and rotations the identity, the radius kArcballRadius, both matrices the
    // identity.
    void Init();
    void Place(const ts_quat& centre, float radius);
    // The viewport point (vx, vy) of the viewport whose buffer is given; the current point is
    // left as it was for a buffer of no size (or none).
    void Mouse(int32_t vx, int32_t vy, const ts_pixelmap* viewport);
    void BeginDrag();
    void EndDrag();
    // translation: added to the result's translation row (null: none).
    void Update(const ts_vector3* translation);

    // The point on the unit ball under a point of the viewport's plane (on the rim outside it).
    static ts_quat MouseOnSphere(const ts_quat& point, const ts_quat& centre, float radius);
    // The rotation by twice the angle between two ball points.
    static ts_quat QuatFromBallPoints(const ts_quat& from, const ts_quat& to);
};
