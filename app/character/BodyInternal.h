// What the character tools share beyond Body.h: the module's state, the placement helpers of the
// body's actors and the pose pass that the draw and the slicing both run.
#pragma once

#include "app/character/Body.h"

#include <cstdint>

struct BodyToolsState
{
    Body* activeBody = nullptr;
    BodyBone* selectedBone = nullptr;
    // The mode word of the tool buttons (BodyCommands.h); nothing reads it.
    uint32_t modeWord = 0;
    // The models every body shares, made by the first CreateBody.
    ts_model* boneModel = nullptr;
    ts_model* handlePlane = nullptr;
};

BodyToolsState& TheBodyToolsState();

// The translation of an actor's placement (zero for an identity placement), and setting it (an
// identity placement becomes a matrix first).
ts_vector3 GetActorTranslation(const ts_actor* actor);
void SetActorTranslation(ts_actor* actor, const ts_vector3& p);

// The record of a joint actor (the user pointer of its editor record), or null.
BodyJoint* GetBodyJoint(const ts_actor* joint);

// Marks dirty every bone of the body whose joint list holds the actor.
void MarkBonesHolding(Body* body, const ts_actor* joint);

// Works out the matrices of every dirty bone, places the bones and handles along their joints and
// writes the handles' cutting planes, as a draw does; with add set, each bone and handle is given
// to it (the scene render's add) while placed. Every actor keeps its stored placement afterwards.
void PoseBody(Body* body, void (*add)(ts_actor*));

// Degrees to the engine's 16-bit angle, truncated (the factor of the character tools).
ts_angle BodyDegreesToAngle(float degrees);

// Lengths at or below this count as zero.
inline constexpr float kBodyTinyLength = 2.384185791015625e-7f;
