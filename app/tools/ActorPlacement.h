// ActorPlacement: the placement of an actor as the actor property page shows it and writes it
// back: its location and orientation in the world actor's space, the orientation as three angles
// of the engine's Euler order 0 (static X, Y, Z: pitch, roll, yaw on the page).
//
// Writing is the inverse of reading: the angles are composed again in the order they were read,
// the world placement is brought into the actor's parent's space (so an actor under a moved,
// turned or uniformly scaled parent ends where the page says), and the actor's own scale (the
// lengths of its matrix's rows) is kept. Reading and writing back without a change gives the
// placement read, to within the angles' one-unit steps and the location's six decimals.
#pragma once

#include "tessera.h"

// Control ids of the actor page (template 193 "Actor").
inline constexpr int kActorLocationXBox = 1127;
inline constexpr int kActorLocationYBox = 1128;
inline constexpr int kActorLocationZBox = 1129;
inline constexpr int kActorPitchBox = 1035;
inline constexpr int kActorRollBox = 1036;
inline constexpr int kActorYawBox = 1037;
// The scale boxes are neither filled nor read; typing in them writes the placement back as it is.
inline constexpr int kActorScaleXBox = 1038;
inline constexpr int kActorScaleYBox = 1039;
inline constexpr int kActorScaleZBox = 1040;
// Both bounds strict.
inline constexpr float kActorPlacementMin = -10000.0f;
inline constexpr float kActorPlacementMax = 10000.0f;

struct ActorPlacement
{
    ts_vector3 location = {};
    // Pitch, roll and yaw: the first, second and third angle of Euler order 0.
    ts_angle angles[3] = {};
};

// The actor's placement in world's space (TsActorToActorMatrix34): the translation row and the
// Euler order-0 angles of the matrix's rows made unit length.
ActorPlacement ReadActorPlacement(ts_actor* actor, ts_actor* world);

// Gives the actor's own transform the placement (in world's space), keeping the actor's scale.
// A transform that is a matrix, an LP matrix, a quaternion, Euler angles or a look-up pair keeps
// its kind (TsMatrix34ToTransform); an identity or a translation that cannot hold the placement
// becomes a matrix. Returns false, changing nothing, when the parent's placement in world's space
// has no inverse.
bool WriteActorPlacement(ts_actor* actor, ts_actor* world, const ActorPlacement& placement);
