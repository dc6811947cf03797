// Slicing a mesh by the body: the cut tables, the ties and the straightening walk.
//
// Every plane is in the space of the body's root, which hangs untransformed under the mesh actor,
// so the mesh's own vertices are cut directly. A cut keeps the part of the mesh in front of every
// plane of its row (n . p + d >= 0); a "-" plane is the handle's plane with all four numbers
// negated.
#include "app/character/BodySlicing.h"

#include "app/character/BipedTables.h"
#include "app/character/BodyInternal.h"

#include "app/geometry/PolygonList.h"
#include "app/glue/ActorTransforms.h"
#include "app/glue/MeshEditing.h"
#include "app/glue/ModelCuts.h"
#include "app/glue/ModelTransforms.h"
#include "app/glue/VectorUtilities.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// [SECTION] Cut tables

enum class PlaneKind : uint8_t {
    Height, // H: horizontal, at two thirds of the mesh's height, the part above kept
    Middle, // X: the plane x = 0, the part at x >= 0 kept
    Start,  // a bone's start handle plane
    End     // a bone's end handle plane
};

struct PlaneRef
{
    PlaneKind kind;
    uint8_t bone;
    bool negate;
};

constexpr PlaneRef H = {PlaneKind::Height, 0, false};
constexpr PlaneRef nH = {PlaneKind::Height, 0, true};
constexpr PlaneRef X = {PlaneKind::Middle, 0, false};
constexpr PlaneRef nX = {PlaneKind::Middle, 0, true};
constexpr PlaneRef S(BipedBone b)
{
    return {PlaneKind::Start, b, false};
}
constexpr PlaneRef nS(BipedBone b)
{
    return {PlaneKind::Start, b, true};
}
constexpr PlaneRef E(BipedBone b)
{
    return {PlaneKind::End, b, false};
}
constexpr PlaneRef nE(BipedBone b)
{
    return {PlaneKind::End, b, true};
}

constexpr uint8_t kMaxCutPlanes = 4;

struct PieceRow
{
    BipedBone bone;   // whose piece slot takes the result
    const char* name; // null: the bone's name
    uint8_t count;
    PlaneRef planes[kMaxCutPlanes];
};

// In the order they are made.
constexpr PieceRow kPieces[] = {
    {kHead, nullptr, 1, {S(kHead)}},
    {kLeftHand, nullptr, 2, {H, S(kLeftHand)}},
    {kLeftLowerArm, nullptr, 3, {H, S(kLeftLowerArm), E(kLeftLowerArm)}},
    {kLeftUpperArm, nullptr, 3, {H, S(kLeftUpperArm), E(kLeftUpperArm)}},
    {kRightHand, nullptr, 2, {H, S(kRightHand)}},
    {kRightLowerArm, nullptr, 3, {H, S(kRightLowerArm), E(kRightLowerArm)}},
    {kRightUpperArm, nullptr, 3, {H, S(kRightUpperArm), E(kRightUpperArm)}},
    {kLeftFoot, nullptr, 3, {nH, X, S(kLeftFoot)}},
    {kLeftLowerLeg, nullptr, 4, {nH, X, S(kLeftLowerLeg), E(kLeftLowerLeg)}},
    {kRightFoot, nullptr, 3, {nH, nX, S(kRightFoot)}},
    {kRightLowerLeg, nullptr, 4, {nH, nX, S(kRightLowerLeg), E(kRightLowerLeg)}},
    {kLeftUpperLeg, nullptr, 4, {nH, X, S(kLeftUpperLeg), E(kLeftUpperLeg)}},
    {kRightUpperLeg, nullptr, 4, {nH, nX, S(kRightUpperLeg), E(kRightUpperLeg)}},
    {kLeftPelvis, "Pelvis", 3, {E(kRightPelvis), E(kLeftPelvis), S(kLowerSpine)}},
    {kLowerSpine, nullptr, 2, {E(kLowerSpine), S(kUpperSpine)}},
    {kUpperSpine, nullptr, 4, {E(kUpperSpine), E(kNeck), E(kLeftCollar), E(kRightCollar)}},
};

struct PatchRow
{
    const char* name;
    BipedJoint joint; // whose patch slot takes the result
    uint8_t count;
    PlaneRef planes[kMaxCutPlanes];
    BipedBone first;  // the bone leading into the joint, whose piece the first ties refer to
    BipedBone second; // the bone leaving it
};

// In the order they are made.
constexpr PatchRow kPatches[] = {
    {"JNeck", kHeadBaseJoint, 2, {nS(kHead), nE(kNeck)}, kUpperSpine, kHead},
    {"JLeftShoulder",
     kLeftShoulderJoint,
     4,
     {nS(kLeftUpperArm), nE(kLeftCollar), nS(kHead), H},
     kUpperSpine,
     kLeftUpperArm},
    {"JLeftElbow",
     kLeftElbowJoint,
     3,
     {nE(kLeftUpperArm), nS(kLeftLowerArm), H},
     kLeftUpperArm,
     kLeftLowerArm},
    {"JLeftWrist",
     kLeftWristJoint,
     3,
     {nE(kLeftLowerArm), nS(kLeftHand), H},
     kLeftLowerArm,
     kLeftHand},
    {"JRightShoulder",
     kRightShoulderJoint,
     4,
     {nS(kRightUpperArm), nE(kRightCollar), nS(kHead), H},
     kUpperSpine,
     kRightUpperArm},
    {"JRightElbow",
     kRightElbowJoint,
     3,
     {nE(kRightUpperArm), nS(kRightLowerArm), H},
     kRightUpperArm,
     kRightLowerArm},
    {"JRightWrist",
     kRightWristJoint,
     3,
     {nE(kRightLowerArm), nS(kRightHand), H},
     kRightLowerArm,
     kRightHand},
    {"JUpperChest",
     kMidSpineJoint,
     2,
     {nS(kUpperSpine), nE(kUpperSpine)},
     kLowerSpine,
     kUpperSpine},
    {"JLowerChest", kPelvisJoint, 2, {nS(kLowerSpine), nE(kLowerSpine)}, kLeftPelvis, kLowerSpine},
    {"JLeftHip",
     kLeftHipJoint,
     4,
     {X, nH, nE(kLeftPelvis), nS(kLeftUpperLeg)},
     kLeftPelvis,
     kLeftUpperLeg},
    {"JLeftKnee",
     kLeftKneeJoint,
     3,
     {X, nE(kLeftUpperLeg), nS(kLeftLowerLeg)},
     kLeftUpperLeg,
     kLeftLowerLeg},
    {"JLeftAnkle",
     kLeftAnkleJoint,
     3,
     {X, nE(kLeftLowerLeg), nS(kLeftFoot)},
     kLeftLowerLeg,
     kLeftFoot},
    {"JRightHip",
     kRightHipJoint,
     4,
     {nX, nH, nE(kRightPelvis), nS(kRightUpperLeg)},
     kLeftPelvis,
     kRightUpperLeg},
    {"JRightKnee",
     kRightKneeJoint,
     3,
     {nX, nE(kRightUpperLeg), nS(kRightLowerLeg)},
     kRightUpperLeg,
     kRightLowerLeg},
    {"JRightAnkle",
     kRightAnkleJoint,
     3,
     {nX, nE(kRightLowerLeg), nS(kRightFoot)},
     kRightLowerLeg,
     kRightFoot},
};

// The order in which the tie lists are built (rows of kPatches).
constexpr uint8_t kTieOrder[] = {0, 1, 2, 3, 4, 5, 6, 8, 7, 9, 10, 11, 12, 13, 14};

// The chains the straightening walks, in order.
constexpr BipedBone kChains[] = {kRightPelvis, kLeftPelvis, kLowerSpine, kRightCollar, kLeftCollar};

// Where H lies between the mesh's lowest and highest point.
constexpr float kHeightFraction = 0.6666666865348816f;

// [SECTION] Results

// Whether some actor of the tree, other than except, shows the model.
bool shown_elsewhere(const ts_actor* actor, const ts_model* model, const ts_actor* except)
{
    if (actor == nullptr)
        return false;
    if (actor != except && actor->model == model)
        return true;
    for (const ts_actor* c = actor->children; c != nullptr; c = c->next)
        if (shown_elsewhere(c, model, except))
            return true;
    return false;
}

// Frees a result of an earlier slicing: its display actor, and the model unless another actor of
// the scene still shows it.
void free_result(ts_model*& model, ts_actor*& display, const ts_actor* scene)
{
    if (display != nullptr) {
        if (display->prev != nullptr)
            TsActorRemove(display);
        TsActorFree(display);
        display = nullptr;
    }
    if (model != nullptr && !shown_elsewhere(scene, model, nullptr)) {
        TsModelRemove(model);
        TsModelFree(model);
    }
    model = nullptr;
}

void free_ties(ts_actor* jointActor, BodyJoint& joint)
{
    if (joint.firstTies != nullptr && TsResIsChild(jointActor, joint.firstTies))
        TsResFree(joint.firstTies);
    if (joint.secondTies != nullptr && TsResIsChild(jointActor, joint.secondTies))
        TsResFree(joint.secondTies);
    joint.firstTies = nullptr;
    joint.secondTies = nullptr;
    joint.firstTieCount = 0;
    joint.secondTieCount = 0;
}

void free_earlier_results(Body* body, const ts_actor* scene)
{
    for (uint32_t b = 0; b < body->boneCount; b++)
        free_result(body->bones[b].piece, body->bones[b].pieceActor, scene);
    for (uint32_t j = 0; j < body->jointCount; j++) {
        BodyJoint* joint = GetBodyJoint(body->joints[j]);
        if (joint == nullptr)
            continue;
        free_result(joint->patch, joint->patchActor, scene);
        free_ties(body->joints[j], *joint);
    }
}

// [SECTION] Cutting

struct CutPlanes
{
    ts_vector4 height; // H
    ts_vector4 middle; // X
};

ts_vector4 plane_of(const Body* body, const CutPlanes& fixed, const PlaneRef& ref)
{
    ts_vector4 p = {};
    switch (ref.kind) {
    case PlaneKind::Height:
        p = fixed.height;
        break;
    case PlaneKind::Middle:
        p = fixed.middle;
        break;
    case PlaneKind::Start:
        p = body->bones[ref.bone].startPlane;
        break;
    case PlaneKind::End:
        p = body->bones[ref.bone].endPlane;
        break;
    }
    if (ref.negate)
        for (float& v : p.v)
            v = -v;
    return p;
}

// How far behind a plane every corner of a face must be for the face to be left out before the
// cut: far beyond the rounding of the corners the cut makes inside the face.
constexpr float kSurelyBehind = 1e-3f;

// The mesh without the faces that lie wholly behind one of the planes (a new, unregistered model
// with the same vertices at the same indices, which the caller frees); null when memory runs out.
// Cutting it gives the very model that cutting the whole mesh gives, since the cut treats every
// face on its own and a face behind a plane leaves nothing in front; the cut's working lists are
// as long as the faces it is given.
ts_model* faces_in_reach(const ts_model* mesh, const ts_vector4* planes, uint8_t count)
{
    std::vector<uint16_t> kept;
    kept.reserve(mesh->nfaces);
    for (uint32_t f = 0; f < mesh->nfaces; f++) {
        const ts_face& face = mesh->faces[f];
        bool behind = false;
        if (face.vertices[0] < mesh->nvertices && face.vertices[1] < mesh->nvertices &&
            face.vertices[2] < mesh->nvertices)
            for (uint8_t i = 0; i < count && !behind; i++) {
                behind = true;
                for (int k = 0; k < 3 && behind; k++)
                    behind = PlaneDistance(planes[i], mesh->vertices[face.vertices[k]].p) <
                             -kSurelyBehind;
            }
        if (!behind)
            kept.push_back(uint16_t(f));
    }
    ts_model* reach = TsModelAllocate(mesh->identifier, mesh->nvertices, int32_t(kept.size()));
    if (reach == nullptr)
        return nullptr;
    reach->flags = mesh->flags;
    std::memcpy(reach->vertices, mesh->vertices, sizeof(ts_vertex) * mesh->nvertices);
    for (size_t i = 0; i < kept.size(); i++)
        reach->faces[i] = mesh->faces[kept[i]];
    return reach;
}

// The part of the mesh in front of the row's planes, named and registered, with its display actor
// under the root; null when nothing is left (the empty model is freed). cutFailed is set when the
// glue could not make the cut.
ts_model* cut(ts_model* mesh, const Body* body, const CutPlanes& fixed, const PlaneRef* refs,
              uint8_t count, const char* name, ts_actor*& display, bool& cutFailed)
{
    ts_vector4 planes[kMaxCutPlanes];
    for (uint8_t i = 0; i < count; i++)
        planes[i] = plane_of(body, fixed, refs[i]);
    ts_model* reach = faces_in_reach(mesh, planes, count);
    if (reach == nullptr) {
        cutFailed = true;
        return nullptr;
    }
    ts_model* model = nullptr;
    if (reach->nfaces > 0) {
        PlaneCut list = {};
        list.type = kCutPlaneList;
        list.planes = planes;
        list.count = count;
        model = SplitModelByPlanes(reach, &list);
        if (model == nullptr)
            cutFailed = true;
    }
    TsModelFree(reach);
    if (model == nullptr)
        return nullptr;
    if (model->nfaces == 0) {
        TsModelFree(model);
        return nullptr;
    }
    char* old = model->identifier;
    model->identifier = TsResStrDup(model, name);
    if (old != nullptr && TsResIsChild(model, old))
        TsResFree(old);
    model->flags = TS_MODF_UPDATEABLE;
    TsModelAdd(model);
    display = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    if (display != nullptr) {
        display->model = model;
        display->render_style = TS_RSTYLE_FACES;
        TsActorAdd(body->root, display);
    }
    return model;
}

void tidy(ts_model* model)
{
    if (model == nullptr)
        return;
    OptimiseModel(model);
    TsModelUpdate(model, TS_MODU_ALL);
}

// [SECTION] Ties

// A list of the patch's vertices found in the piece: (1 + piece index) << 16 | patch index.
uint16_t tie(const ts_model* patch, const ts_model* piece, uint32_t* list)
{
    uint16_t count = 0;
    for (uint32_t v = 0; v < patch->nvertices; v++) {
        const int32_t found = FindCoincidentVertex(piece, &patch->vertices[v].p, kTieTolerance);
        if (found > 0)
            list[count++] = uint32_t(found) << 16 | v;
    }
    return count;
}

// [SECTION] Straightening

ts_vector3 minus(const ts_vector3& a, const ts_vector3& b)
{
    return ts_vector3{{a.v[0] - b.v[0], a.v[1] - b.v[1], a.v[2] - b.v[2]}};
}

ts_vector3 plus(const ts_vector3& a, const ts_vector3& b)
{
    return ts_vector3{{a.v[0] + b.v[0], a.v[1] + b.v[1], a.v[2] + b.v[2]}};
}

// The model's vertices turned by r about the point.
void turn_model(ts_model* model, const ts_matrix34& r, const ts_vector3& about)
{
    if (model == nullptr || model->vertices == nullptr)
        return;
    for (uint32_t i = 0; i < model->nvertices; i++) {
        const ts_vector3 from = minus(model->vertices[i].p, about);
        ts_vector3 to;
        TsMatrix34ApplyV(&to, &from, &r);
        model->vertices[i].p = plus(to, about);
    }
}

void update(ts_model* model)
{
    if (model != nullptr)
        TsModelUpdate(model, TS_MODU_ALL);
}

void straighten(BodyBone* bone)
{
    if (bone->parent == nullptr || bone->jointCount < 2 || bone->parentJoint >= kBodyMaxBoneJoints)
        return;
    const BodyJoint* endJoint = GetBodyJoint(bone->joints[bone->jointCount - 1]);
    ts_model* patch = endJoint != nullptr ? endJoint->patch : nullptr;

    // Carried along with the joint it hangs on.
    const ts_vector3 d =
        minus(GetActorTranslation(bone->parent->joints[bone->parentJoint]), bone->restPositions[0]);
    AddToModelVertices(bone->piece, &d);
    AddToModelVertices(patch, &d);
    update(bone->piece);
    update(patch);
    for (uint32_t k = 1; k < bone->jointCount; k++)
        SetActorTranslation(bone->joints[k], plus(GetActorTranslation(bone->joints[k]), d));
    for (uint32_t k = 0; k < bone->jointCount; k++)
        bone->restPositions[k] = plus(bone->restPositions[k], d);

    // Turned about its start joint onto its axis.
    ts_vector3 a;
    SetAxisDirectionVector(&a, int32_t(bone->axisCode));
    const ts_vector3 start = GetActorTranslation(bone->joints[0]);
    const ts_vector3 e = minus(GetActorTranslation(bone->joints[bone->jointCount - 1]), start);
    ts_vector3 c = {{a.v[1] * e.v[2] - a.v[2] * e.v[1], a.v[2] * e.v[0] - a.v[0] * e.v[2],
                     a.v[0] * e.v[1] - a.v[1] * e.v[0]}};
    const float length = std::sqrt(c.v[0] * c.v[0] + c.v[1] * c.v[1] + c.v[2] * c.v[2]);
    if (length <= kBodyTinyLength) {
        c = ts_vector3{{1, 0, 0}};
    } else {
        for (float& v : c.v)
            v /= length;
    }
    for (float& v : c.v)
        v = -v;
    ts_matrix34 r;
    TsMatrix34Rotate(&r, BodyDegreesToAngle(AngleBetweenVectors(&e, &a)), &c);
    turn_model(bone->piece, r, start);
    turn_model(patch, r, start);
    for (uint32_t k = 1; k < bone->jointCount; k++) {
        const ts_vector3 from = minus(GetActorTranslation(bone->joints[k]), start);
        ts_vector3 to;
        TsMatrix34ApplyV(&to, &from, &r);
        SetActorTranslation(bone->joints[k], plus(to, start));
    }
    for (uint32_t k = 0; k < bone->jointCount; k++)
        bone->restPositions[k] = GetActorTranslation(bone->joints[k]);
    update(bone->piece);
    update(patch);
}

const ts_actor* scene_root(const ts_actor* actor)
{
    while (actor->parent != nullptr)
        actor = actor->parent;
    return actor;
}

} // namespace

int32_t FindCoincidentVertex(const ts_model* model, const ts_vector3* point, float tolerance)
{
    if (model == nullptr || point == nullptr || model->vertices == nullptr)
        return -1;
    for (uint32_t i = 0; i < model->nvertices; i++) {
        const ts_vector3& p = model->vertices[i].p;
        const float dx = p.v[0] - point->v[0];
        const float dy = p.v[1] - point->v[1];
        const float dz = p.v[2] - point->v[2];
        if (dx * dx + dy * dy + dz * dz < tolerance)
            return int32_t(i) + 1;
    }
    return -1;
}

int SliceByBody(ts_actor* meshActor, Body* body)
{
    if (meshActor == nullptr || body == nullptr || body->kind != kBodyKindBiped ||
        body->boneCount < kBipedBoneCount || body->jointCount < kBipedJointCount)
        return 1;
    ts_model* mesh = meshActor->model;
    if (mesh == nullptr || mesh->vertices == nullptr || mesh->faces == nullptr ||
        mesh->nvertices == 0 || mesh->nfaces == 0)
        return 1;

    // The planes as the body stands now, whether or not it was drawn since it last moved; and the
    // joints as they stand are where the straightening starts from, since the mesh is cut there.
    PoseBody(body, nullptr);
    for (uint32_t b = 0; b < body->boneCount; b++) {
        BodyBone& bone = body->bones[b];
        for (uint32_t k = 0; k < bone.jointCount && k < kBodyMaxBoneJoints; k++)
            bone.restPositions[k] = GetActorTranslation(bone.joints[k]);
    }
    free_earlier_results(body, scene_root(meshActor));

    float low = mesh->vertices[0].p.v[1], high = low;
    for (uint32_t i = 1; i < mesh->nvertices; i++) {
        low = std::fmin(low, mesh->vertices[i].p.v[1]);
        high = std::fmax(high, mesh->vertices[i].p.v[1]);
    }
    const float h = low + (high - low) * kHeightFraction;
    const CutPlanes fixed = {ts_vector4{{0, 1, 0, -h}}, ts_vector4{{1, 0, 0, 0}}};

    bool cutFailed = false;
    for (const PieceRow& row : kPieces) {
        BodyBone& bone = body->bones[row.bone];
        bone.piece =
            cut(mesh, body, fixed, row.planes, row.count,
                row.name != nullptr ? row.name : bone.name.c_str(), bone.pieceActor, cutFailed);
    }
    for (const PatchRow& row : kPatches) {
        BodyJoint* joint = GetBodyJoint(body->joints[row.joint]);
        if (joint != nullptr)
            joint->patch = cut(mesh, body, fixed, row.planes, row.count, row.name,
                               joint->patchActor, cutFailed);
    }

    for (uint32_t b = 0; b < body->boneCount; b++)
        tidy(body->bones[b].piece);
    for (const PatchRow& row : kPatches)
        if (const BodyJoint* joint = GetBodyJoint(body->joints[row.joint]))
            tidy(joint->patch);

    for (uint8_t r : kTieOrder) {
        const PatchRow& row = kPatches[r];
        ts_actor* jointActor = body->joints[row.joint];
        BodyJoint* joint = GetBodyJoint(jointActor);
        const ts_model* first = body->bones[row.first].piece;
        const ts_model* second = body->bones[row.second].piece;
        if (joint == nullptr || joint->patch == nullptr || first == nullptr || second == nullptr ||
            joint->patch->nvertices == 0)
            continue;
        const size_t bytes = sizeof(uint32_t) * joint->patch->nvertices;
        joint->firstTies =
            static_cast<uint32_t*>(TsResAllocate(jointActor, bytes, TS_MEMORY_APPLICATION));
        joint->secondTies =
            static_cast<uint32_t*>(TsResAllocate(jointActor, bytes, TS_MEMORY_APPLICATION));
        if (joint->firstTies == nullptr || joint->secondTies == nullptr) {
            free_ties(jointActor, *joint);
            continue;
        }
        joint->firstTieCount = tie(joint->patch, first, joint->firstTies);
        joint->secondTieCount = tie(joint->patch, second, joint->secondTies);
    }

    for (BipedBone start : kChains)
        for (BodyBone* bone = &body->bones[start]; bone != nullptr; bone = bone->next)
            straighten(bone);
    // The joints moved: every bone is worked out again at the next draw.
    for (uint32_t b = 0; b < body->boneCount; b++)
        body->bones[b].flags |= kBoneDirty;
    return cutFailed ? 1 : 0;
}
