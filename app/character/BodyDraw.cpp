// Drawing the body and the callbacks that keep it consistent while it is dragged.
//
// Bones and handles are never drawn by the scene render itself (their render style is "none"):
// after each render the hook places each bone actor over its joints and each handle at its offset
// along the bone, adds them to the render with the style "faces", and puts every placement back.
// Between draws a handle's placement therefore holds its offset along the bone in its X
// translation and the orientation of its cutting plane in its rotation.
#include "app/character/Body.h"

#include "app/character/BodyInternal.h"

#include "app/glue/ActorControlRecord.h"
#include "app/glue/ActorTransforms.h"
#include "app/glue/StockObjects.h"
#include "app/glue/VectorUtilities.h"

#include <cmath>

namespace {

// The engine's 16-bit angle steps to a degree.
constexpr double kAngleUnitsPerDegree = 182.04444444444445;
constexpr float kBoneThickness = 0.8f;
constexpr float kRightAngle = 90.0f;
constexpr float kHalfTurn = 180.0f;

ts_vector3 sub(const ts_vector3& a, const ts_vector3& b)
{
    return ts_vector3{{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]}};
}

float length_of(const ts_vector3& v)
{
    return std::sqrt(v.v[0] * v.v[0] + v.v[1] * v.v[1] + v.v[2] * v.v[2]);
}

// The handle's placement as a matrix (identity for an identity placement).
ts_matrix34 placement_matrix(const ts_actor* actor)
{
    ts_matrix34 m;
    TsMatrix34Identity(&m);
    TsTransformToMatrix34(&m, &actor->t);
    return m;
}

// Works out the matrices of segment k (joint k - 1 to joint k) of a dirty bone.
void update_segment(BodyBone& bone, uint32_t k)
{
    BodySegment& segment = bone.segments[k - 1];
    const ts_vector3 start = GetActorTranslation(bone.joints[0]);
    ts_vector3 d = sub(GetActorTranslation(bone.joints[k]), start);
    const float length = length_of(d);
    bone.length = length;
    if (length <= kBodyTinyLength) {
        d = ts_vector3{{1, 0, 0}};
    } else {
        for (float& c : d.v)
            c /= length;
    }
    TsMatrix34Scale(&segment.matrix, length, kBoneThickness, kBoneThickness);

    // a = +X x d
    ts_vector3 axis = {{0, -d.v[2], d.v[1]}};
    const float axisLength = length_of(axis);
    if (axisLength <= kBodyTinyLength) {
        axis = ts_vector3{{1, 0, 0}};
    } else {
        for (float& c : axis.v)
            c /= axisLength;
    }
    const ts_vector3 plusX = {{1, 0, 0}};
    float angle = AngleBetweenVectors(&plusX, &d);
    segment.flipped = 0;
    if (angle > kRightAngle) {
        TsMatrix34Scale(&segment.matrix, -length, kBoneThickness, kBoneThickness);
        for (float& c : axis.v)
            c = -c;
        angle = kHalfTurn - angle;
        segment.flipped = 1;
    }
    const ts_angle turn = BodyDegreesToAngle(angle);
    TsMatrix34PostRotate(&segment.matrix, turn, &axis);
    TsMatrix34PostTranslate(&segment.matrix, start.v[0], start.v[1], start.v[2]);
    if (bone.startHandle != nullptr || bone.endHandle != nullptr)
        TsMatrix34Rotate(&segment.rotation, turn, &axis);
}

// Puts the handle at its offset along segment k, gives it to add, writes its plane.
void place_handle(ts_actor* handle, const BodySegment& segment, const ts_vector3& from,
                  ts_vector4* plane, void (*add)(ts_actor*))
{
    ts_matrix34 m = placement_matrix(handle);
    ts_vector3 p = {{m.m[3][0], m.m[3][1], m.m[3][2]}};
    if (segment.flipped)
        for (float& c : p.v)
            c = -c;
    ts_vector3 along;
    TsMatrix34ApplyV(&along, &p, &segment.rotation);
    for (int i = 0; i < 3; i++)
        m.m[3][i] = along.v[i] + from.v[i];
    handle->t.type = TS_TRANSFORM_MATRIX34;
    handle->t.t.mat = m;

    if (add != nullptr) {
        handle->render_style = TS_RSTYLE_FACES;
        add(handle);
        handle->render_style = TS_RSTYLE_NONE;
    }
    // The plane's normal is the handle's +X; it passes through the handle.
    const ts_vector3 plusX = {{1, 0, 0}};
    ts_vector3 normal;
    TsMatrix34ApplyV(&normal, &plusX, &m);
    const float d = -(normal.v[0] * m.m[3][0] + normal.v[1] * m.m[3][1] + normal.v[2] * m.m[3][2]);
    *plane = ts_vector4{{normal.v[0], normal.v[1], normal.v[2], d}};
}

} // namespace

ts_angle BodyDegreesToAngle(float degrees)
{
    return ts_angle(int32_t(double(degrees) * kAngleUnitsPerDegree));
}

void PoseBody(Body* body, void (*add)(ts_actor*))
{
    if (body == nullptr)
        return;
    ts_material* green = GetStockMaterial(kStockGreen, 1);
    ts_material* blue = GetStockMaterial(kStockBlue, 1);
    const BodyBone* selected = GetSelectedBone();
    for (uint32_t b = 0; b < body->boneCount; b++) {
        BodyBone& bone = body->bones[b];
        if (bone.jointCount < 2 || bone.jointCount > kBodyMaxBoneJoints)
            continue;
        for (uint32_t k = 1; k < bone.jointCount; k++) {
            if (bone.flags & kBoneDirty) {
                if (k == bone.jointCount - 1)
                    bone.flags &= ~kBoneDirty;
                update_segment(bone, k);
            }
            const BodySegment& segment = bone.segments[k - 1];
            bone.boneActor->material = &bone == selected ? blue : green;

            const ts_transform savedBone = bone.boneActor->t;
            const ts_transform savedStart =
                bone.startHandle != nullptr ? bone.startHandle->t : ts_transform{};
            const ts_transform savedEnd =
                bone.endHandle != nullptr ? bone.endHandle->t : ts_transform{};
            bone.boneActor->t.type = TS_TRANSFORM_MATRIX34;
            bone.boneActor->t.t.mat = segment.matrix;
            if (add != nullptr) {
                bone.boneActor->render_style = TS_RSTYLE_FACES;
                add(bone.boneActor);
                bone.boneActor->render_style = TS_RSTYLE_NONE;
            }
            const ts_vector3 from = GetActorTranslation(bone.joints[k - 1]);
            if (bone.startHandle != nullptr)
                place_handle(bone.startHandle, segment, from, &bone.startPlane, add);
            if (bone.endHandle != nullptr)
                place_handle(bone.endHandle, segment, from, &bone.endPlane, add);

            bone.boneActor->t = savedBone;
            if (bone.startHandle != nullptr)
                bone.startHandle->t = savedStart;
            if (bone.endHandle != nullptr)
                bone.endHandle->t = savedEnd;
        }
    }
}

void DrawBody(Body* body)
{
    PoseBody(body, TsZbSceneRenderAdd);
}

void DrawActiveBodyHook(ts_pixelmap*, ts_pixelmap*, ts_actor* world, ts_actor*)
{
    Body* body = GetActiveBody();
    if (body == nullptr || body->root == nullptr)
        return;
    // Only into a render of the scene the body is part of (not into another world's).
    if (world != nullptr) {
        const ts_actor* a = body->root;
        while (a != nullptr && a != world)
            a = a->parent;
        if (a == nullptr)
            return;
    }
    DrawBody(body);
}

// [SECTION] Callbacks

namespace {

// Sets or clears the label flag of the handles that belong to the joint on each of its bones.
void label_joint_handles(ts_actor* joint, bool on)
{
    BodyJoint* record = GetBodyJoint(joint);
    if (record == nullptr || record->body == nullptr)
        return;
    Body* body = record->body;
    for (uint32_t b = 0; b < body->boneCount; b++) {
        BodyBone& bone = body->bones[b];
        if (bone.jointCount == 0)
            continue;
        ts_actor* handle = nullptr;
        if (bone.joints[0] == joint)
            handle = bone.startHandle != nullptr ? bone.startHandle : bone.endHandle;
        else if (bone.joints[bone.jointCount - 1] == joint)
            handle = bone.endHandle != nullptr ? bone.endHandle : bone.startHandle;
        ActorControlRecord* control = GetActorControlRecord(handle);
        if (control == nullptr)
            continue;
        if (on)
            control->flags |= kActorShowNameLabel;
        else
            control->flags &= ~kActorShowNameLabel;
    }
}

// The proposal as a matrix placement, when it is of a kind that is not a matrix.
void make_matrix(ts_transform* t)
{
    if (t->type == TS_TRANSFORM_MATRIX34 || t->type == TS_TRANSFORM_MATRIX34_LP)
        return;
    ts_matrix34 m;
    TsMatrix34Identity(&m);
    TsTransformToMatrix34(&m, t);
    t->type = TS_TRANSFORM_MATRIX34;
    t->t.mat = m;
}

} // namespace

void OnJointSelected(ts_actor* joint)
{
    label_joint_handles(joint, true);
}

void OnJointDeselected(ts_actor* joint)
{
    label_joint_handles(joint, false);
}

uint8_t OnJointMoved(ts_actor* joint, ts_transform* proposed)
{
    if (joint == nullptr || proposed == nullptr)
        return 0;
    joint->t = *proposed;
    BodyJoint* record = GetBodyJoint(joint);
    if (record == nullptr || record->body == nullptr)
        return 0;
    Body* body = record->body;
    MarkBonesHolding(body, joint);
    if ((record->mirrored & kJointMirrored) && record->twin < body->jointCount) {
        ts_actor* twin = body->joints[record->twin];
        ts_vector3 p = GetActorTranslation(joint);
        p.v[0] = -p.v[0];
        SetActorTranslation(twin, p);
        MarkBonesHolding(body, twin);
    }
    return 0;
}

uint8_t ConstrainBoneHandle(ts_actor* handle, ts_transform* proposed)
{
    const ActorControlRecord* control = GetActorControlRecord(handle);
    if (control == nullptr || control->user == nullptr || proposed == nullptr)
        return 0;
    BodyBone* bone = static_cast<BodyBone*>(control->user);
    const bool isStart = handle == bone->startHandle;
    make_matrix(proposed);

    float x = proposed->t.mat.m[3][0];
    const float before = x;
    if (bone->startHandle != nullptr && bone->endHandle != nullptr) {
        if (isStart) {
            const float end = GetActorTranslation(bone->endHandle).v[0];
            if (x > end)
                x = end;
        } else {
            const float start = GetActorTranslation(bone->startHandle).v[0];
            if (x < start)
                x = start;
        }
    }
    // A proposal that is not a number stops at the length.
    if (!(x <= bone->length))
        x = bone->length;
    if (x < 0)
        x = 0;
    const uint8_t held = x != before ? 1 : 0; // a NaN proposal was held too
    proposed->t.mat.m[3][0] = x;
    handle->t = *proposed;

    // The same handle of the bone on the other side takes the mirror image.
    if (bone->jointCount > 1) {
        const BodyJoint* end = GetBodyJoint(bone->joints[bone->jointCount - 1]);
        if (end != nullptr && (end->mirrored & kJointMirrored) && end->body != nullptr &&
            end->twin < end->body->jointCount) {
            const BodyJoint* twin = GetBodyJoint(end->body->joints[end->twin]);
            BodyBone* mirror = twin != nullptr ? twin->owner : nullptr;
            ts_actor* other = nullptr;
            if (mirror != nullptr && mirror != bone)
                other = isStart ? mirror->startHandle : mirror->endHandle;
            if (other != nullptr) {
                ts_matrix34 flip;
                SetMirrorXMatrix(&flip);
                other->t = *proposed;
                other->t.type = TS_TRANSFORM_MATRIX34;
                TsMatrix34Post(&other->t.t.mat, &flip);
                for (int i = 0; i < 3; i++)
                    other->t.t.mat.m[3][i] = proposed->t.mat.m[3][i];
                mirror->flags |= kBoneDirty;
            }
        }
    }
    bone->flags |= kBoneDirty;
    return held;
}
