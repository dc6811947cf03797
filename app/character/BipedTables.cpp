// The biped's tables.
#include "app/character/BipedTables.h"

#include "app/glue/ActorControlRecord.h"
#include "app/glue/ActorTransforms.h"

namespace {
// Short aliases keep each table row on one line; N fills the link columns (parent, next, twin,
// owner) and H fills the lock columns.
constexpr int8_t N = kBipedNoLink;
constexpr int32_t H = kBipedNoHandle;
// The lock columns hold these single-axis codes, which the builder copies into the locks of each
// handle's editor record.
constexpr int32_t RX = kActorRotateXOnly;
constexpr int32_t RY = kActorRotateYOnly;
constexpr int32_t RZ = kActorRotateZOnly;
} // namespace

// The facing codes are those of the planes' normals (a handle's +X turned by the code): +X, +Y,
// -Z, -X, -Y, +Z for the codes 0 to 5. "-" where the bone has no such handle.
constexpr uint32_t kNoFacing = kAxisNone;

// One row per bone, in BipedBone order, since the builder reads rows by position. Parent and next
// are bone indices; startJoint and endJoint are joint indices. For example, Right Upper Leg runs
// from joint 1 (Right Hip) to joint 3 (Right Knee), hangs on bone 0 and continues into bone 2. An
// H lock means no handle is built, and that side's facing is kNoFacing.
const BipedBoneSpec kBipedBones[kBipedBoneCount] = {
    {"Right Pelvis", kAxisPlusX, N, 1, 0, 1, H, RZ, kNoFacing, kAxisPlusX},
    {"Right Upper Leg", kAxisMinusY, 0, 2, 1, 3, RZ, RX, kAxisMinusY, kAxisPlusY},
    {"Right Lower Leg", kAxisMinusY, 1, 3, 3, 4, RX, RX, kAxisMinusY, kAxisPlusY},
    {"Right Foot", kAxisPlusZ, 2, N, 4, 19, RX, H, kAxisMinusY, kNoFacing},
    {"Left Upper Leg", kAxisMinusY, 19, 5, 2, 5, RZ, RX, kAxisMinusY, kAxisPlusY},
    {"Left Lower Leg", kAxisMinusY, 4, 6, 5, 6, RX, RX, kAxisMinusY, kAxisPlusY},
    {"Left Foot", kAxisPlusZ, 5, N, 6, 20, RX, H, kAxisMinusY, kNoFacing},
    {"Lower Spine", kAxisPlusY, N, 8, 0, 7, RX, RX, kAxisMinusY, kAxisPlusY},
    {"Upper Spine", kAxisPlusY, 7, 17, 7, 8, RX, RX, kAxisMinusY, kAxisPlusY},
    {"Right Collar", kAxisMinusX, 8, 10, 8, 9, H, RZ, kNoFacing, kAxisPlusX},
    {"Right Upper Arm", kAxisMinusX, 9, 11, 9, 10, RZ, RY, kAxisMinusX, kAxisPlusX},
    {"Right Lower Arm", kAxisMinusX, 10, 12, 10, 11, RY, RZ, kAxisMinusX, kAxisPlusX},
    {"Right Hand", kAxisMinusX, 11, N, 11, 17, RZ, H, kAxisMinusX, kNoFacing},
    {"Left Collar", kAxisPlusX, 8, 14, 8, 12, H, RZ, kNoFacing, kAxisMinusX},
    {"Left Upper Arm", kAxisPlusX, 13, 15, 12, 13, RZ, RY, kAxisPlusX, kAxisMinusX},
    {"Left Lower Arm", kAxisPlusX, 14, 16, 13, 14, RY, RZ, kAxisPlusX, kAxisMinusX},
    {"Left Hand", kAxisPlusX, 15, N, 14, 18, RZ, H, kAxisPlusX, kNoFacing},
    {"Neck", kAxisPlusY, 8, 18, 8, 15, H, RX, kNoFacing, kAxisMinusY},
    {"Head", kAxisPlusY, 17, N, 15, 16, RX, H, kAxisPlusY, kNoFacing},
    {"Left Pelvis", kAxisMinusX, N, 4, 0, 2, H, RZ, kNoFacing, kAxisMinusX},
};

// One row per joint, in BipedJoint order, giving its rest position, mirror twin and owning bone.
// For example, Right Knee at (-2, 3, 0) twins joint 5, Left Knee at (2, 3, 0), and bone 1 ends
// there. Joints on the centre line have no twin.
const BipedJointSpec kBipedJoints[kBipedJointCount] = {
    {"Pelvis", 0.0f, 5.0f, 0.0f, N, N},
    {"Right Hip", -1.0f, 5.0f, 0.0f, 2, 0},
    {"Left Hip", 1.0f, 5.0f, 0.0f, 1, 19},
    {"Right Knee", -2.0f, 3.0f, 0.0f, 5, 1},
    {"Right Ankle", -2.0f, 1.0f, 0.0f, 6, 2},
    {"Left Knee", 2.0f, 3.0f, 0.0f, 3, 4},
    {"Left Ankle", 2.0f, 1.0f, 0.0f, 4, 5},
    {"Mid Spine", 0.0f, 6.0f, 0.0f, N, 7},
    {"Neck Base", 0.0f, 8.0f, 0.0f, N, 8},
    {"Right Shoulder", -2.0f, 8.0f, 0.0f, 12, 9},
    {"Right Elbow", -3.0f, 6.0f, 0.0f, 13, 10},
    {"Right Wrist", -3.0f, 5.0f, 0.0f, 14, 11},
    {"Left Shoulder", 2.0f, 8.0f, 0.0f, 9, 13},
    {"Left Elbow", 3.0f, 6.0f, 0.0f, 10, 14},
    {"Left Wrist", 3.0f, 5.0f, 0.0f, 11, 15},
    {"Head Base", 0.0f, 9.0f, 0.0f, N, 17},
    {"Head Top", 0.0f, 10.0f, 0.0f, N, 18},
    {"Right Finger Tip", -4.0f, 4.0f, 0.0f, 18, 12},
    {"Left Finger Tip", 4.0f, 4.0f, 0.0f, 17, 16},
    {"Right Toe Tip", -3.0f, 1.0f, 0.0f, 20, 3},
    {"Left Toe Tip", 3.0f, 1.0f, 0.0f, 19, 6},
};

// Vertex 0 is the apex at the origin, vertices 1 to 4 are the waist corners at x = 0.2, ±0.2 in y
// and z, and vertex 5 is the tip at (1, 0, 0).
const ts_vector3 kBoneModelVertices[kBoneModelVertexCount] = {
    {{0.0f, 0.0f, 0.0f}},  {{0.2f, 0.2f, -0.2f}},  {{0.2f, 0.2f, 0.2f}},
    {{0.2f, -0.2f, 0.2f}}, {{0.2f, -0.2f, -0.2f}}, {{1.0f, 0.0f, 0.0f}},
};

// The first four faces fan around vertex 0 and the last four around vertex 5. Each face indexes
// kBoneModelVertices.
const uint16_t kBoneModelFaces[kBoneModelFaceCount][3] = {
    {2, 1, 0}, {3, 2, 0}, {4, 3, 0}, {1, 4, 0}, {5, 1, 2}, {5, 2, 3}, {5, 3, 4}, {5, 4, 1},
};
