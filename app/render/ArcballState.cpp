/*
 * Runs a trackball drag from viewport points to a rotation matrix. Mouse turns a pixel into a
 * point of the plane running from -1 to 1 across the viewport, and BeginDrag keeps that point as
 * the drag's start. Each Update maps the start and current points onto the ball, takes the
 * rotation between them on top of the rotation held at the drag's start, and stores the result in
 * resultMatrix, composed with baseMatrix. EndDrag keeps the rotation and matrix reached as the
 * starting state for the next drag.
 */
#include "app/render/ArcballState.h"

#include <cmath>

void ArcballState::Init()
{
    const ts_quat identity = {0, 0, 0, 1};
    centre = identity;
    downPoint = identity;
    currentPoint = identity;
    downRotation = identity;
    currentRotation = identity;
    radius = kArcballRadius;
    TsMatrix34Identity(&baseMatrix);
    TsMatrix34Identity(&resultMatrix);
}

void ArcballState::Place(const ts_quat& newCentre, float newRadius)
{
    centre = newCentre;
    radius = newRadius;
}

void ArcballState::Mouse(int32_t vx, int32_t vy, const ts_pixelmap* viewport)
{
    mouse = {{float(vx), float(vy), 0}};
    if (viewport == nullptr || viewport->width == 0 || viewport->height == 0)
        return;
    const int32_t w = viewport->width, h = viewport->height;
    // x is negated and y is not: with w = 640, vx = 0 gives 1 and vx = 640 gives -1; with h = 480,
    // vy = 0 gives -1 and vy = 480 gives 1.
    currentPoint.x = float(vx - w / 2) * -2.0f / float(w);
    currentPoint.y = float(vy - h / 2) * 2.0f / float(h);
}

void ArcballState::BeginDrag()
{
    downPoint = currentPoint;
    // Tells the next Update to take the rotation already held in baseMatrix out again.
    dragStarting = 1;
}

void ArcballState::EndDrag()
{
    downRotation = currentRotation;
    baseMatrix = resultMatrix;
}

ts_quat ArcballState::MouseOnSphere(const ts_quat& point, const ts_quat& centre, float radius)
{
    // With radius 0.65, a point at x 0.65 gives p.x 1, m 1 and z 0. A point at x 1.3 gives m 4, so
    // it is scaled back to x 1 on the rim.
    ts_quat p = {(point.x - centre.x) / radius, (point.y - centre.y) / radius, 0, 0};
    const float m = p.x * p.x + p.y * p.y;
    if (m <= 1.0f) {
        p.z = std::sqrt(1.0f - m);
    } else {
        const float s = 1.0f / std::sqrt(m);
        p.x *= s;
        p.y *= s;
        p.z = 0;
    }
    p.w = 0;
    return p;
}

ts_quat ArcballState::QuatFromBallPoints(const ts_quat& from, const ts_quat& to)
{
    // Cross product then dot product of two unit points. Equal points give (0, 0, 0, 1), the
    // identity.
    return {from.y * to.z - from.z * to.y, from.z * to.x - from.x * to.z,
            from.x * to.y - from.y * to.x, from.x * to.x + from.y * to.y + from.z * to.z};
}

void ArcballState::Update(const ts_vector3* translation)
{
    from = MouseOnSphere(downPoint, centre, radius);
    to = MouseOnSphere(currentPoint, centre, radius);
    dragRotation = QuatFromBallPoints(from, to);
    TsQuatMul(&currentRotation, &dragRotation, &downRotation);
    ts_quat inverse;
    TsQuatInvert(&inverse, &currentRotation);
    TsQuatToMatrix34(&resultMatrix, &inverse);
    // After EndDrag, baseMatrix already contains the rotation from earlier drags, and
    // currentRotation starts again from downRotation. Folding in the inverse of the first result
    // keeps that rotation from being applied twice. This step is skipped when the inverse cannot
    // be taken.
    if (dragStarting != 0) {
        dragStarting = 0;
        ts_matrix34 undo;
        if (TsMatrix34Inverse(&undo, &resultMatrix) != 0)
            TsMatrix34Pre(&baseMatrix, &undo);
    }
    ts_matrix34 result;
    TsMatrix34Mul(&result, &baseMatrix, &resultMatrix);
    if (translation != nullptr)
        for (int k = 0; k < 3; k++)
            result.m[3][k] += translation->v[k];
    resultMatrix = result;
}
