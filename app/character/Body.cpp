// The body module: its state, the biped builder and the body's destruction.
//
// The builder makes everything before it touches the module's state, so a failure part way frees
// what it made and leaves the active body as it was. A body's actors own their editor records
// (engine blocks under each actor); the joint records and the bone array are heap memory that the
// destruction deletes before the actors go.
#include "app/character/Body.h"

#include "app/character/BipedTables.h"
#include "app/character/BodyInternal.h"

#include "app/glue/ActorControlRecord.h"
#include "app/glue/ActorTransforms.h"
#include "app/glue/InternalObject.h"
#include "app/glue/RegistryQueries.h"
#include "app/glue/SceneRender.h"
#include "app/glue/StockObjects.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>

// [SECTION] Module state

BodyToolsState& TheBodyToolsState()
{
    static BodyToolsState state;
    return state;
}

void InitBodyTools()
{
    AddRenderHook(DrawActiveBodyHook);
    TheBodyToolsState().modeWord = 0;
}

void ExitBodyTools() {}

void ResetBodyToolsState()
{
    BodyToolsState& state = TheBodyToolsState();
    if (state.activeBody != nullptr)
        DestroyBody(state.activeBody);
    state = BodyToolsState{};
}

Body* GetActiveBody()
{
    return TheBodyToolsState().activeBody;
}

void SetSelectedBone(BodyBone* bone)
{
    TheBodyToolsState().selectedBone = bone;
}

BodyBone* GetSelectedBone()
{
    return TheBodyToolsState().selectedBone;
}

// [SECTION] Helpers shared by the module

ts_vector3 GetActorTranslation(const ts_actor* actor)
{
    if (actor == nullptr || actor->t.type == TS_TRANSFORM_IDENTITY)
        return ts_vector3{{0, 0, 0}};
    // Every kind of placement keeps its translation where the matrix keeps its last row.
    const ts_scalar* t = actor->t.t.mat.m[3];
    return ts_vector3{{t[0], t[1], t[2]}};
}

void SetActorTranslation(ts_actor* actor, const ts_vector3& p)
{
    if (actor->t.type == TS_TRANSFORM_IDENTITY) {
        actor->t.type = TS_TRANSFORM_MATRIX34;
        TsMatrix34Identity(&actor->t.t.mat);
    }
    for (int i = 0; i < 3; i++)
        actor->t.t.mat.m[3][i] = p.v[i];
}

BodyJoint* GetBodyJoint(const ts_actor* joint)
{
    const ActorControlRecord* record = GetActorControlRecord(joint);
    return record != nullptr ? static_cast<BodyJoint*>(record->user) : nullptr;
}

void MarkBonesHolding(Body* body, const ts_actor* joint)
{
    for (uint32_t b = 0; b < body->boneCount; b++) {
        BodyBone& bone = body->bones[b];
        for (uint32_t j = 0; j < bone.jointCount; j++)
            if (bone.joints[j] == joint)
                bone.flags |= kBoneDirty;
    }
}

// [SECTION] Building

namespace {

// The shared "Bone" model, made and registered when no registered one is kept.
ts_model* shared_bone_model()
{
    BodyToolsState& state = TheBodyToolsState();
    if (state.boneModel != nullptr && IsModelRegistered(state.boneModel))
        return state.boneModel;
    ts_model* model = TsModelAllocate(kBoneModelName, kBoneModelVertexCount, kBoneModelFaceCount);
    if (model == nullptr)
        return nullptr;
    for (uint32_t v = 0; v < kBoneModelVertexCount; v++)
        model->vertices[v].p = kBoneModelVertices[v];
    for (uint32_t f = 0; f < kBoneModelFaceCount; f++)
        for (int k = 0; k < 3; k++)
            model->faces[f].vertices[k] = kBoneModelFaces[f][k];
    model->flags = TS_MODF_UPDATEABLE;
    TsModelAdd(model);
    state.boneModel = model;
    return model;
}

// The shared handle plane (the stock X plane of unit size about the origin), made and registered
// when no registered one is kept.
ts_model* shared_handle_plane()
{
    BodyToolsState& state = TheBodyToolsState();
    if (state.handlePlane != nullptr && IsModelRegistered(state.handlePlane))
        return state.handlePlane;
    const ts_vector3 origin = {{0, 0, 0}};
    const ts_vector3 size = {{1, 1, 1}};
    ts_model* plane = CreateStockModel(kStockXPlane, &origin, &size, nullptr);
    if (plane == nullptr)
        return nullptr;
    TsModelAdd(plane);
    state.handlePlane = plane;
    return plane;
}

bool set_internal_name(ts_actor* actor, uint32_t kind, const char* name)
{
    std::string identifier;
    MakeInternalIdentifier(identifier, kind, 0, name);
    actor->identifier = TsResStrDup(actor, identifier.c_str());
    return actor->identifier != nullptr;
}

// A model actor with an editor record of its own (an engine block under the actor); null when the
// engine has no memory.
ts_actor* new_recorded_actor(ts_model* model, uint8_t style)
{
    ts_actor* actor = TsActorAllocate(TS_ACTOR_MODEL, nullptr);
    if (actor == nullptr)
        return nullptr;
    void* block = TsResAllocate(actor, sizeof(ActorControlRecord), TS_MEMORY_APPLICATION);
    if (block == nullptr) {
        TsActorFree(actor);
        return nullptr;
    }
    actor->type_data = new (block) ActorControlRecord{};
    actor->model = model;
    actor->render_style = style;
    return actor;
}

// Where a new bone's end handle stands along the bone: at the usual offset when it faces on past
// the end joint (the spine's: the piece beyond it reaches over the joint), else short of the end
// joint (its bone's piece lies before it).
float end_handle_offset(const BipedBoneSpec& spec)
{
    const BipedJointSpec& a = kBipedJoints[spec.startJoint];
    const BipedJointSpec& b = kBipedJoints[spec.endJoint];
    const ts_vector3 along = {{b.x - a.x, b.y - a.y, b.z - a.z}};
    ts_matrix34 facing;
    TsMatrix34Identity(&facing);
    SetAxisRotationMatrix(&facing, int32_t(spec.endFacing));
    // The plane's normal is the handle's +X: the matrix's first row.
    const float dot =
        facing.m[0][0] * along.v[0] + facing.m[0][1] * along.v[1] + facing.m[0][2] * along.v[2];
    if (dot > 0)
        return kEndHandleOffset;
    const float length =
        std::sqrt(along.v[0] * along.v[0] + along.v[1] * along.v[1] + along.v[2] * along.v[2]);
    return std::max(length - kEndHandleMargin, kStartHandleOffset);
}

// A handle of the bone: the X plane turned by the axis code, offset along the bone.
ts_actor* new_handle(BodyBone* bone, ts_model* plane, int32_t axisCode, float offset, int32_t locks,
                     const char* name)
{
    ts_actor* handle = new_recorded_actor(plane, TS_RSTYLE_NONE);
    if (handle == nullptr)
        return nullptr;
    if (!set_internal_name(handle, kBodyHandleIdentifierKind, name)) {
        TsActorFree(handle);
        return nullptr;
    }
    handle->t.type = TS_TRANSFORM_MATRIX34;
    TsMatrix34Identity(&handle->t.t.mat);
    SetAxisRotationMatrix(&handle->t.t.mat, axisCode);
    handle->t.t.mat.m[3][0] = offset;
    ActorControlRecord* record = GetActorControlRecord(handle);
    record->flags = kActorChangeThroughCallback;
    record->locks = uint32_t(locks);
    record->change = ConstrainBoneHandle;
    record->user = bone;
    return handle;
}

// Frees what a body holds, however far it was built: the joint records, the joint actors, the
// root with the actors under it, the arrays and the record.
void free_body(Body* body)
{
    BodyToolsState& state = TheBodyToolsState();
    if (state.selectedBone != nullptr && body->bones != nullptr &&
        state.selectedBone >= body->bones && state.selectedBone < body->bones + body->boneCount)
        state.selectedBone = nullptr;
    delete[] body->bones;
    body->bones = nullptr;
    if (body->joints != nullptr) {
        for (uint32_t j = 0; j < body->jointCount; j++) {
            ts_actor* joint = body->joints[j];
            if (joint == nullptr)
                continue;
            delete GetBodyJoint(joint);
            if (joint->prev != nullptr)
                TsActorRemove(joint);
            TsActorFree(joint);
        }
        delete[] body->joints;
        body->joints = nullptr;
    }
    if (body->root != nullptr) {
        if (body->root->prev != nullptr)
            TsActorRemove(body->root);
        TsActorFree(body->root);
        body->root = nullptr;
    }
    body->~Body();
    TsResFree(body);
}

// Builds the biped into body (allocated, kind set); false when the engine ran out of something
// (the caller frees what was made).
bool build_biped(Body* body, ts_model* boneModel, ts_model* plane, ts_model* marker,
                 ts_material* red)
{
    body->bones = new (std::nothrow) BodyBone[kBipedBoneCount];
    if (body->bones == nullptr)
        return false;
    body->boneCount = kBipedBoneCount;
    body->root = TsActorAllocate(TS_ACTOR_NONE, nullptr);
    if (body->root == nullptr ||
        !set_internal_name(body->root, kBodyRootIdentifierKind, kBipedRootName))
        return false;
    body->joints = new (std::nothrow) ts_actor*[kBipedJointCount]();
    if (body->joints == nullptr)
        return false;
    body->jointCount = kBipedJointCount;

    // The joint markers, selectable from the start.
    for (uint32_t j = 0; j < kBipedJointCount; j++) {
        ts_actor* joint = new_recorded_actor(marker, TS_RSTYLE_FACES);
        if (joint == nullptr)
            return false;
        body->joints[j] = joint;
        joint->material = red;
        ActorControlRecord* record = GetActorControlRecord(joint);
        record->select = OnJointSelected;
        record->deselect = OnJointDeselected;
    }

    for (uint32_t b = 0; b < kBipedBoneCount; b++) {
        const BipedBoneSpec& spec = kBipedBones[b];
        BodyBone& bone = body->bones[b];
        bone.joints[0] = body->joints[spec.startJoint];
        bone.joints[1] = body->joints[spec.endJoint];
        bone.jointCount = 2;
        bone.restPositions[0] =
            ts_vector3{{kBipedJoints[spec.startJoint].x, kBipedJoints[spec.startJoint].y,
                        kBipedJoints[spec.startJoint].z}};
        bone.restPositions[1] =
            ts_vector3{{kBipedJoints[spec.endJoint].x, kBipedJoints[spec.endJoint].y,
                        kBipedJoints[spec.endJoint].z}};
        bone.name = spec.name;
        bone.axisCode = spec.axisCode;
        bone.flags = kBoneDirty;
        bone.parent = spec.parent != kBipedNoLink ? &body->bones[spec.parent] : nullptr;
        bone.parentJoint = spec.parent != kBipedNoLink ? 1 : 0;
        bone.next = spec.next != kBipedNoLink ? &body->bones[spec.next] : nullptr;

        bone.boneActor = new_recorded_actor(boneModel, TS_RSTYLE_NONE);
        if (bone.boneActor == nullptr)
            return false;
        TsActorAdd(body->root, bone.boneActor);
        if (spec.startLock != kBipedNoHandle) {
            bone.startHandle = new_handle(&bone, plane, int32_t(spec.startFacing),
                                          kStartHandleOffset, spec.startLock, kStartHandleName);
            if (bone.startHandle == nullptr)
                return false;
            TsActorAdd(body->root, bone.startHandle);
        }
        if (spec.endLock != kBipedNoHandle) {
            bone.endHandle = new_handle(&bone, plane, int32_t(spec.endFacing),
                                        end_handle_offset(spec), spec.endLock, kEndHandleName);
            if (bone.endHandle == nullptr)
                return false;
            TsActorAdd(body->root, bone.endHandle);
        }
    }

    for (uint32_t j = 0; j < kBipedJointCount; j++) {
        const BipedJointSpec& spec = kBipedJoints[j];
        ts_actor* joint = body->joints[j];
        SetActorTranslation(joint, ts_vector3{{spec.x, spec.y, spec.z}});
        if (!set_internal_name(joint, kBodyJointIdentifierKind, spec.name))
            return false;
        BodyJoint* record = new (std::nothrow) BodyJoint{};
        if (record == nullptr)
            return false;
        record->mirrored = spec.twin != kBipedNoLink ? kJointMirrored : 0;
        record->twin = spec.twin != kBipedNoLink ? uint8_t(spec.twin) : 0;
        record->body = body;
        record->owner = spec.owner != kBipedNoLink ? &body->bones[spec.owner] : nullptr;
        ActorControlRecord* control = GetActorControlRecord(joint);
        control->flags = kActorChangeThroughCallback;
        control->locks = 0;
        control->change = OnJointMoved;
        control->user = record;
        TsActorAdd(body->root, joint);
    }
    body->firstBone = &body->bones[0];
    return true;
}

} // namespace

Body* CreateBody(uint32_t kind)
{
    ts_model* boneModel = shared_bone_model();
    BodyToolsState& state = TheBodyToolsState();
    if (kind != kBodyKindBiped || state.activeBody != nullptr || boneModel == nullptr)
        return nullptr;
    const ts_vector3 origin = {{0, 0, 0}};
    const ts_vector3 size = {{1, 1, 1}};
    ts_model* marker = CreateStockModel(kStockSphere, &origin, &size, nullptr);
    ts_model* plane = shared_handle_plane();
    ts_material* red = GetStockMaterial(kStockRed, 1);
    if (marker == nullptr || plane == nullptr || red == nullptr)
        return nullptr;

    void* block = TsResAllocate(nullptr, sizeof(Body), TS_MEMORY_APPLICATION);
    if (block == nullptr)
        return nullptr;
    Body* body = new (block) Body{};
    body->kind = kind;
    if (!build_biped(body, boneModel, plane, marker, red)) {
        free_body(body);
        return nullptr;
    }
    state.activeBody = body;
    return body;
}

int DestroyBody(Body* body)
{
    if (body == nullptr)
        return 0;
    BodyToolsState& state = TheBodyToolsState();
    if (state.activeBody == body)
        state.activeBody = nullptr;
    free_body(body);
    return 1;
}
