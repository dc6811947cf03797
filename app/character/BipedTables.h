// The biped: the one kind of body the builder knows. Its bones, joints and the "Bone" model are
// fixed tables; skeleton files, slicing and the bone text export rely on their order, so a change
// here changes every file written before.
#pragma once

#include "tessera.h"

#include <cstdint>

inline constexpr uint32_t kBipedBoneCount = 20;
inline constexpr uint32_t kBipedJointCount = 21;

// Bones, in table order.
enum BipedBone : uint8_t {
    kRightPelvis = 0,
    kRightUpperLeg = 1,
    kRightLowerLeg = 2,
    kRightFoot = 3,
    kLeftUpperLeg = 4,
    kLeftLowerLeg = 5,
    kLeftFoot = 6,
    kLowerSpine = 7,
    kUpperSpine = 8,
    kRightCollar = 9,
    kRightUpperArm = 10,
    kRightLowerArm = 11,
    kRightHand = 12,
    kLeftCollar = 13,
    kLeftUpperArm = 14,
    kLeftLowerArm = 15,
    kLeftHand = 16,
    kNeck = 17,
    kHead = 18,
    kLeftPelvis = 19
};

// Joints, in table order (the Character bar's combo lists them in this order too).
enum BipedJoint : uint8_t {
    kPelvisJoint = 0,
    kRightHipJoint = 1,
    kLeftHipJoint = 2,
    kRightKneeJoint = 3,
    kRightAnkleJoint = 4,
    kLeftKneeJoint = 5,
    kLeftAnkleJoint = 6,
    kMidSpineJoint = 7,
    kNeckBaseJoint = 8,
    kRightShoulderJoint = 9,
    kRightElbowJoint = 10,
    kRightWristJoint = 11,
    kLeftShoulderJoint = 12,
    kLeftElbowJoint = 13,
    kLeftWristJoint = 14,
    kHeadBaseJoint = 15,
    kHeadTopJoint = 16,
    kRightFingerTipJoint = 17,
    kLeftFingerTipJoint = 18,
    kRightToeTipJoint = 19,
    kLeftToeTipJoint = 20
};

// "None" in the link and lock columns.
inline constexpr int8_t kBipedNoLink = -1;
inline constexpr int32_t kBipedNoHandle = -1;

struct BipedBoneSpec
{
    const char* name;
    uint32_t axisCode; // AxisDirection: the bone's reference direction (straightening)
    int8_t parent;     // bone index or kBipedNoLink
    int8_t next;       // bone index or kBipedNoLink
    uint8_t startJoint;
    uint8_t endJoint;
    int32_t startLock; // axis locks of the start handle's record, or kBipedNoHandle: no handle
    int32_t endLock;   // the same for the end handle
    // AxisDirection codes that turn the start and end handles of a new body: a handle's plane
    // keeps the side its +X is turned to. A limb's (and the neck's, the head's, a collar's, a
    // pelvis bone's) start handle faces along its bone and its end handle back, so that its piece
    // lies between them; the spine's face the other way, as the pieces between the spine bones
    // need; a foot's start handle faces down, keeping what is below the ankle.
    uint32_t startFacing;
    uint32_t endFacing;
};

struct BipedJointSpec
{
    const char* name;
    float x, y, z; // the joint's place in a new body
    int8_t twin;   // the mirror twin's joint index, or kBipedNoLink when not mirrored
    int8_t owner;  // the bone that ends at the joint, or kBipedNoLink
};

extern const BipedBoneSpec kBipedBones[kBipedBoneCount];
extern const BipedJointSpec kBipedJoints[kBipedJointCount];

// The "Bone" model: a double pyramid along +X of length 1 with its square waist at 0.2.
inline constexpr uint32_t kBoneModelVertexCount = 6;
inline constexpr uint32_t kBoneModelFaceCount = 8;
inline constexpr const char* kBoneModelName = "Bone";
extern const ts_vector3 kBoneModelVertices[kBoneModelVertexCount];
extern const uint16_t kBoneModelFaces[kBoneModelFaceCount][3];
