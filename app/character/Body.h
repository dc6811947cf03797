// The character body: a skeleton of engine actors that the user fits into a character mesh. Joint
// actors are dragged in the 3D view, bones run from joint to joint, and cutting handles on the
// bones mark where the mesh is cut between neighbouring bones (BodySlicing.h).
//
// At most one body exists at a time, the active body. Its actors hang under a root actor that the
// caller adds under a scene actor, so the body is drawn and picked with the scene; every actor of
// it except the bones carries an internal identifier, so saving and the overview tree leave it
// out. Every actor but the root carries an editor record (ActorControlRecord) through which the
// selection and transform code reaches the callbacks below, which keep the body consistent while
// joints and handles are dragged.
//
// Ownership: the Body record is an engine block with no parent (class TS_MEMORY_APPLICATION); the
// bone array and the joint records are heap memory; the actors, their editor records and the tie
// lists of the joints are engine blocks under the body's actors. DestroyBody frees all of it. The
// "Bone" model and the handle plane model are shared by every body and stay registered.
//
// All of it is state of the user-interface thread.
#pragma once

#include "tessera.h"

#include <cstdint>
#include <string>

struct Body;
struct BodyBone;

// Kinds of body: the biped is the only one the builder knows.
inline constexpr uint32_t kBodyKindBiped = 0;

// BodyBone::flags: the bone's matrices must be worked out again at the next draw.
inline constexpr uint32_t kBoneDirty = 0x1;
// BodyJoint::mirrored: the joint has a mirror twin on the other side.
inline constexpr uint32_t kJointMirrored = 0x1;

inline constexpr uint32_t kBodyMaxBoneJoints = 3;
inline constexpr uint32_t kBodyMaxSegments = kBodyMaxBoneJoints - 1;

// Internal identifier kinds of the body's actors (InternalObject.h).
inline constexpr uint32_t kBodyRootIdentifierKind = 0;
inline constexpr uint32_t kBodyJointIdentifierKind = 0x40141;
inline constexpr uint32_t kBodyHandleIdentifierKind = 0x60304;
inline constexpr const char* kBipedRootName = "Biped Skeleton";
inline constexpr const char* kStartHandleName = "Start";
inline constexpr const char* kEndHandleName = "End";

// Where the builder puts the handles along their bone, from the start joint: an end handle that
// faces on past its end joint (the spine's) at kEndHandleOffset, any other kEndHandleMargin short
// of the end joint (as the bone is built).
inline constexpr float kStartHandleOffset = 0.2f;
inline constexpr float kEndHandleOffset = 0.5f;
inline constexpr float kEndHandleMargin = 0.2f;

// One stretch of a bone between two of its joints, as the last draw worked it out.
struct BodySegment
{
    ts_matrix34 matrix;   // the bone actor's matrix: the "Bone" model stretched over the segment
    uint32_t flipped;     // 1 when drawn through the negative-X scale (pointing away from +X)
    ts_matrix34 rotation; // the rotation alone, which places the handles
};

struct BodyBone
{
    std::string name;
    uint32_t flags = 0;    // kBoneDirty
    uint32_t axisCode = 0; // AxisDirection: the fixed orientation of the bone's handles
    float length = 0;      // start joint to end joint, as the last draw measured it
    ts_actor* boneActor = nullptr;
    ts_actor* startHandle = nullptr; // or null
    ts_actor* endHandle = nullptr;   // or null
    // The cutting planes of the handles: unit normal and d, normal . p + d = 0 on the plane, the
    // kept side positive. Written by the draw.
    ts_vector4 startPlane{};
    ts_vector4 endPlane{};
    // The bone's piece of a sliced mesh, and the actor that shows it under the root; null until
    // sliced.
    ts_model* piece = nullptr;
    ts_actor* pieceActor = nullptr;
    BodyBone* parent = nullptr;
    uint8_t parentJoint = 0; // index in the parent's joint list of the joint this bone hangs on
    ts_actor* joints[kBodyMaxBoneJoints] = {};
    // The joint positions when the body was built, read from a file or last straightened.
    ts_vector3 restPositions[kBodyMaxBoneJoints] = {};
    uint32_t jointCount = 0;
    BodyBone* next = nullptr; // the bone that carries on from this bone's end joint
    BodySegment segments[kBodyMaxSegments] = {};
};

// The record of a joint, reached through the joint actor's editor record (its user pointer).
struct BodyJoint
{
    uint32_t mirrored = 0; // kJointMirrored
    Body* body = nullptr;
    BodyBone* owner = nullptr; // the bone whose end joint this is; null for the pelvis
    // The joint patch of a sliced mesh and the actor that shows it; null until sliced.
    ts_model* patch = nullptr;
    ts_actor* patchActor = nullptr;
    uint8_t twin = 0; // the mirror twin's index in the joint array (read only when mirrored)
    // Tie lists (BodySlicing.h): engine blocks under the joint actor, or null.
    uint16_t firstTieCount = 0;
    uint32_t* firstTies = nullptr;
    uint16_t secondTieCount = 0;
    uint32_t* secondTies = nullptr;
};

struct Body
{
    uint32_t kind;
    ts_actor* root;    // type none; every actor of the body is its child
    ts_actor** joints; // jointCount joint actors
    uint32_t jointCount;
    BodyBone* bones; // boneCount bones
    uint32_t boneCount;
    BodyBone* firstBone;
};

// [SECTION] Module

// At start-up, once the engine runs: registers DrawActiveBodyHook with the scene render and clears
// the mode word. ExitBodyTools, at shut-down after the engine has ended, does nothing.
void InitBodyTools();
void ExitBodyTools();

// Forgets the module's state as it is before start-up: destroys the active body (the engine must
// still run when there is one), forgets the shared models, the selected bone and the mode word.
// For test fixtures, between engine runs.
void ResetBodyToolsState();

// Builds a body of the kind (only kBodyKindBiped), makes it the active body and returns it; the
// caller adds its root actor under a scene actor. The "Bone" model and the handle plane model are
// made and registered on the first call and shared after. Null, with the active body left as it
// was, for another kind, while a body is active (at most one exists: destroy it first), when the
// shared stock sphere was not loaded at start-up, or when the engine cannot make what it needs
// (everything made so far is freed).
Body* CreateBody(uint32_t kind);

// Takes the body out of the scene and frees it with its actors, bones and joint records; the
// active body is cleared when it was this one. The "Bone" model, the handle plane and the stock
// sphere stay registered, as do the models of a sliced mesh. 1; 0 for a null body.
int DestroyBody(Body* body);

// The active body, or null.
Body* GetActiveBody();

// The bone drawn in the selection colour (null: none). Nothing in the editor selects a bone yet.
void SetSelectedBone(BodyBone* bone);
BodyBone* GetSelectedBone();

// [SECTION] Drawing

// The render hook: draws the active body, if any, into the scene render in progress, when the
// body hangs in the world being rendered (or the world is not given). The other arguments are the
// render's and are not used.
void DrawActiveBodyHook(ts_pixelmap* colour, ts_pixelmap* depth, ts_actor* world, ts_actor* camera);

// Inside a Z-buffer scene render: works out the matrices of every dirty bone, places the bones and
// handles along their joints, adds them to the render and writes the handles' cutting planes. The
// actors keep their stored placements between draws.
void DrawBody(Body* body);

// [SECTION] Callbacks of the body's editor records

// A joint is added to or removed from an actor selection: the name labels of the handles that
// belong to it (on the bones it starts or ends) are switched on or off.
void OnJointSelected(ts_actor* joint);
void OnJointDeselected(ts_actor* joint);

// A joint is dragged: takes the proposed placement, moves a mirrored twin to the mirror position
// (-x, y, z) and marks the bones of both dirty. Returns 0.
uint8_t OnJointMoved(ts_actor* joint, ts_transform* proposed);

// A handle is dragged: its offset along the bone (the X translation) is held between the other
// handle and within 0 and the bone's length, the handle takes the placement, the same handle of
// the mirror bone takes its mirror image, and the bones are marked dirty. Returns 1 when the offset
// was held back, else 0. The proposal is written as the handle took it.
uint8_t ConstrainBoneHandle(ts_actor* handle, ts_transform* proposed);
